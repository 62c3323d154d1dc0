#pragma once

#include "Quaternion.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Navora {

// The keyframed camera path of a camera-path storyboard sequence. Each key
// gives a camera (eye, direction to the target, up) and how the segment to
// the next key is timed and how the view turns along it. From the keys the
// path derives a C1 curve of cubic Bezier segments through the eyes, a
// timing of piecewise-linear speed (ramp up, cruise, ramp down, wait) and an
// orientation per key, and answers where the camera is and looks at any
// time.
//
// A handle: copies share one body (keys and derived tables), destroyed with
// the last copy. Every change of the key list rebuilds all derived tables at
// once and writes the computed cruise speeds and moving times back into the
// keys. GUI thread only; copies share the body without locking.
class PVNAVORAUI_EXPORT CameraPath {
public:
    // Which of a key's duration and speed is given.
    enum SpeedControl : std::int32_t {
        KeepSpeed = 0, // cruise at the previous segment's speed, no ramp at this key
        SetTime = 1,   // duration given, cruise speed solved
        SetSpeed = 2,  // speed given, duration computed
    };

    // How the view turns on the segment that starts at a key; any other
    // value behaves as InterpolateDirection.
    enum ViewTransition : std::int32_t {
        InterpolateDirection = 0,
        InterpolateFocusPoint = 1,
        LookAlongPath = 2,
    };

    struct Key {
        Vector3 eye;
        // Target minus eye; its length (the focus distance) is interpolated too.
        Vector3 direction;
        // Need be neither unit length nor perpendicular to direction.
        Vector3 up;
        std::int32_t viewTransition = InterpolateDirection;
        double duration = 0.0;    // s, moving time to the next key (after the wait)
        double speed = 0.0;       // m/s, cruise speed of the segment from this key
        double waitingTime = 0.0; // s standing still at the key; above 0 the camera rests here
        std::int32_t speedControl = SetTime;
    };

    // One cubic piece between neighbouring keys with its arc-length table.
    struct Segment {
        static constexpr int kSamples = 50;

        Vector3 p0, p1, p2, p3;
        double parameterStep = -1.0;    // -1 until Init
        std::vector<double> arcLengths; // length from p0 to sample j
        Vector3 startTangent;           // p1 - p0
        Vector3 endTangent;             // p3 - p2

        void Init(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, int samples);
        Vector3 PointAt(double u) const;
        Vector3 TangentAt(double u) const;
        // Point and tangent at a path length from p0.
        void PointAtLength(double length, Vector3& point, Vector3& tangent) const;
        double GetLength() const { return arcLengths.empty() ? 0.0 : arcLengths.back(); }
    };

    // A stretch of time over which the speed changes linearly.
    struct TimingSection {
        double startTime = 0.0;
        double endTime = 0.0;
        double startLength = 0.0; // path length from the first key
        double endLength = 0.0;
        double startSpeed = 0.0;
        double endSpeed = 0.0;
        std::int32_t keyIndex = 0; // the key whose segment or waiting time this is

        // Path length covered from the section's start up to time t.
        double DistanceAt(double t) const;
    };

    // Samples per segment, the sound values the timing falls back on for
    // keys it cannot time as given, and the duration given to the last key.
    static constexpr double kMinimumSpeed = 0.1;    // m/s
    static constexpr double kMinimumDuration = 0.1; // s
    static constexpr double kLastKeyDuration = 3.0; // s

    // An empty path with a new body of its own.
    CameraPath();
    CameraPath(const CameraPath& other) = default;
    CameraPath& operator=(const CameraPath& other) = default;
    ~CameraPath();

    void Clear();
    void AddKey(const Key& key);
    void SetKeys(std::vector<Key> keys);

    std::size_t GetKeyCount() const;
    bool HasSegments() const;
    // Keys are not range-checked beyond answering 0 (or the zero key) for an
    // index outside 0 <= index < GetKeyCount().
    double GetKeyTime(int key, bool withWaitingTime) const;
    double GetKeySpeed(int key) const;
    // When the camera reaches the key, before its waiting time.
    double GetKeyStartTime(int key) const;
    // Reaching the last key; 0 with fewer than two keys.
    double GetDuration() const;
    // The same, by the name the shots use.
    double GetTotalTime() const { return GetDuration(); }
    // Path length from the first key to the key (0 for the first key and
    // for an index outside the keys).
    double GetKeyLength(int key) const;
    // The camera at time t (clamped to the duration from above). False with
    // fewer than two keys, the outputs then untouched.
    bool Evaluate(double t, Vector3& eye, Vector3& direction, Vector3& up) const;

    // The keys with their computed durations and speeds, and the derived
    // tables, for readers that show or check the timing.
    const std::vector<Key>& GetKeys() const;
    const std::vector<Segment>& GetSegments() const;
    const std::vector<TimingSection>& GetTimingSections() const;
    const std::vector<double>& GetKeyLengths() const;
    const std::vector<double>& GetKeyStartTimes() const;
    const std::vector<Quaternion>& GetKeyOrientations() const;

    // Whether two handles share one body.
    bool SharesBodyWith(const CameraPath& other) const { return impl == other.impl; }

    // The orientation with forward normalise(d) as matrix row 0, the up
    // made perpendicular as row 1 and their side as row 2.
    static Quaternion FrameOrientation(const Vector3& direction, const Vector3& up);
    // Looking along a path direction with world Z as up.
    static Quaternion TangentFrame(const Vector3& pathDirection);
    // The handle at an interior key: along the mean of the unit directions
    // from the previous eye and to the next one, a third of the shorter
    // distance long; zero when a neighbour is within 0.001 or the
    // directions cancel.
    static Vector3 ComputeKeyTangent(const Vector3& previous, const Vector3& eye, const Vector3& next);

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

} // namespace Navora
