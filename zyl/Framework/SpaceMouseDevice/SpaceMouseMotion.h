#pragma once

#include "pvframework_export.h"

#include <cstdint>
#include <functional>
#include <map>

namespace zyl {

class SpaceMouseParam;

// The last deflection one 3D mouse reported, waiting to be turned into
// motion. framesLeft counts the processing rounds the record survives
// without a report of its own.
struct MotionRecord {
    std::int32_t framesLeft = 0;
    // A report brought values that have not been processed yet.
    bool fresh = false;
    // Translation x, y, z, then rotation x, y, z, in device counts.
    float axes[6] = {0, 0, 0, 0, 0, 0};
};

// The records of every device, by device handle; processed in ascending
// order of handle.
using MotionRecords = std::map<std::uint64_t, MotionRecord>;

// The rule that turns device deflections into the six motion values handed
// to the 3D view: motion = counts x 8e-6 x speed factor x elapsed
// milliseconds, masked by the translation and rotation switches and negated
// in camera mode. Pure functions of the records, the parameters and the
// elapsed time, so that they run without a device.
class PVFRAMEWORK_EXPORT SpaceMouseMotion {
public:
    static constexpr float kScale = 0.000008f;
    // Rounds a record lives after its device's last report.
    static constexpr std::int32_t kFramesToLive = 5;
    // What the first processing (and any gap over kMaxGapMilliseconds) counts.
    static constexpr std::uint32_t kFirstMilliseconds = 10;
    static constexpr std::uint32_t kMaxGapMilliseconds = 500;

    using Sink = std::function<void(float* motion)>;

    // Milliseconds since the last processing: kFirstMilliseconds when there
    // was none (lastTick 0), else the absolute 32-bit difference with 0 taken
    // as 1 and anything above kMaxGapMilliseconds as kFirstMilliseconds.
    static std::uint32_t ElapsedMilliseconds(std::uint64_t lastTick, std::uint64_t now);

    // The factor of a speed level 0..4 (0.25, 0.5, 1, 2, 4); false for any
    // other level.
    static bool SpeedFactor(int speed, float& factor);

    // A report of translation or rotation for a device: the record is made
    // when missing and lives kFramesToLive rounds again; MarkFresh asks for
    // its processing in the next round.
    static void SetTranslation(MotionRecords& records, std::uint64_t device, const float translation[3]);
    static void SetRotation(MotionRecords& records, std::uint64_t device, const float rotation[3]);
    static void MarkFresh(MotionRecords& records, std::uint64_t device);

    // While the program is in the background every device is held still:
    // all axes 0 and fresh, so that the next round hands on zero motion and
    // removes the records.
    static void HoldStill(MotionRecords& records);

    // One processing round: each record that is fresh, or whose life ran
    // out (then zeroed), is turned into motion and handed to sink; a record
    // whose axes are all 0 is removed. Nothing happens for an invalid speed
    // level (returns false). The sink may change the records: the round goes
    // on with the record after the processed one's handle. Allocates nothing.
    static bool Process(MotionRecords& records, const SpaceMouseParam& parameters, std::uint32_t elapsedMilliseconds,
                        const Sink& sink);

    // A motion of the rule back in device counts, as a first processing
    // (kFirstMilliseconds) at the speed factor 1 yields them: the form in
    // which the navigation library's 3D-mouse controller filters its input.
    // Speed, elapsed time, masks and sign stay in the values.
    static void ToDeviceCounts(const float* motion, float counts[6]);
};

} // namespace zyl
