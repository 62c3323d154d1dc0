/*
 * Keeps the latest six axis values per device and turns them into scaled motions for a sink. The
 * setters store values and renew a record's life, and MarkFresh or HoldStill releases the record
 * for delivery. Process then delivers each fresh record once, and drops a record after delivering
 * it when its axes are all zero. The elapsed time it scales by comes from ElapsedMilliseconds.
 */
#include "SpaceMouseDevice/SpaceMouseMotion.h"

#include "SpaceMouseDevice/SpaceMouseParam.h"

namespace zyl {

namespace {

constexpr float kSpeedFactors[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

MotionRecord& Touch(MotionRecords& records, std::uint64_t device)
{
    // Indexing inserts a record for a device not seen before; either setter refills the life that
    // Process counts down.
    MotionRecord& record = records[device];
    record.framesLeft = SpaceMouseMotion::kFramesToLive;
    return record;
}

bool AllZero(const MotionRecord& record)
{
    for (float axis : record.axes) {
        if (axis != 0.0f)
            return false;
    }
    return true;
}

} // namespace

std::uint32_t SpaceMouseMotion::ElapsedMilliseconds(std::uint64_t lastTick, std::uint64_t now)
{
    // Zero means there is no earlier tick to measure from.
    if (lastTick == 0)
        return kFirstMilliseconds;
    // The tick counter is read as a wrapping 32-bit millisecond clock: the
    // difference is taken modulo 2^32 as a signed number, so a wrap counts
    // forward and a clock that went back counts its distance.
    const auto difference =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(lastTick));
    // Widening to 64 bits before negating keeps the most negative 32-bit difference from
    // overflowing. A wrap from 0xFFFFFFF0 to 0x10 gives 32.
    std::uint32_t elapsed = difference < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(difference))
                                           : static_cast<std::uint32_t>(difference);
    // A zero would cancel the whole motion, since Process multiplies by the elapsed time.
    if (elapsed == 0)
        elapsed = 1;
    if (elapsed > kMaxGapMilliseconds)
        elapsed = kFirstMilliseconds;
    return elapsed;
}

bool SpaceMouseMotion::SpeedFactor(int speed, float& factor)
{
    if (speed < 0 || speed >= static_cast<int>(sizeof kSpeedFactors / sizeof kSpeedFactors[0]))
        return false;
    factor = kSpeedFactors[speed];
    return true;
}

void SpaceMouseMotion::SetTranslation(MotionRecords& records, std::uint64_t device, const float translation[3])
{
    MotionRecord& record = Touch(records, device);
    for (int i = 0; i < 3; ++i)
        record.axes[i] = translation[i];
}

void SpaceMouseMotion::SetRotation(MotionRecords& records, std::uint64_t device, const float rotation[3])
{
    MotionRecord& record = Touch(records, device);
    for (int i = 0; i < 3; ++i)
        record.axes[3 + i] = rotation[i];
}

void SpaceMouseMotion::MarkFresh(MotionRecords& records, std::uint64_t device)
{
    auto it = records.find(device);
    if (it != records.end())
        it->second.fresh = true;
}

void SpaceMouseMotion::HoldStill(MotionRecords& records)
{
    for (auto& entry : records) {
        for (float& axis : entry.second.axes)
            axis = 0.0f;
        // Marked fresh, the zeroed record is delivered once more as a standstill and then erased
        // by Process.
        entry.second.fresh = true;
    }
}

bool SpaceMouseMotion::Process(MotionRecords& records, const SpaceMouseParam& parameters,
                               std::uint32_t elapsedMilliseconds, const Sink& sink)
{
    float factor = 0.0f;
    // An invalid speed level leaves before any record is aged or delivered.
    if (!SpeedFactor(parameters.speed(), factor))
        return false;
    const float scale = factor * kScale;
    const float elapsed = static_cast<float>(elapsedMilliseconds);

    auto it = records.begin();
    while (it != records.end()) {
        const std::uint64_t handle = it->first;
        MotionRecord& record = it->second;
        record.framesLeft -= 1;
        // An expired record skips the freshness test, so the sink gets a final zero motion.
        if (record.framesLeft <= 0) {
            for (float& axis : record.axes)
                axis = 0.0f;
        } else if (!record.fresh) {
            ++it;
            continue;
        }

        float motion[6];
        for (int i = 0; i < 6; ++i)
            motion[i] = record.axes[i];
        record.fresh = false;
        if (!parameters.isPanZoom())
            motion[0] = motion[1] = motion[2] = 0.0f;
        if (!parameters.isRotate())
            motion[3] = motion[4] = motion[5] = 0.0f;
        for (float& value : motion)
            value = value * scale * elapsed;
        // The stored axes decide, not the filtered motion: a device pushed only along a disabled
        // axis group keeps its record. From here on, only the copies in motion and handle may be
        // used.
        if (AllZero(record))
            records.erase(it);
        if (parameters.navigationMode() == SpaceMouseNavigation::kCameraMode) {
            for (float& value : motion)
                value = -value;
        }
        if (sink)
            sink(motion);
        // The sink may have added or removed records.
        it = records.upper_bound(handle);
    }
    return true;
}

void SpaceMouseMotion::ToDeviceCounts(const float* motion, float counts[6])
{
    // Only the base scale and base interval are divided out, so speed, elapsed time and
    // camera-mode sign remain: at factor 4 and the base interval, an axis of 10 returns as 40.
    const float unit = kScale * static_cast<float>(kFirstMilliseconds);
    for (int i = 0; i < 6; ++i)
        counts[i] = motion[i] / unit;
}

} // namespace zyl
