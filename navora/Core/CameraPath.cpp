#include "CameraPath.h"

#include "Log.h"
#include "ShotMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

constexpr double kInteriorHandleMinDistance = 0.001;
constexpr double kInteriorHandleMinDirection2 = 1e-6;
constexpr double kLinearSectionMinDuration = 1e-4;
constexpr double kTimingTolerance = 0.01;

// Time to cover a length while the speed changes linearly from v0 to v1:
// twice the length over the sum of the end speeds. A part without length
// takes no time whatever its speeds, so that a stretch at rest never
// divides 0 by 0. The timing makes sure that a part with length has a
// positive cruise speed at one end.
double PartTime(double length, double v0, double v1)
{
    if (!(length > 0.0))
        return 0.0;
    return 2.0 * length / (v0 + v1);
}

Vector3 MatrixRow(const Quaternion& q, int row)
{
    double m[3][3];
    q.ToRotationMatrix(m);
    return Vector3(m[row][0], m[row][1], m[row][2]);
}

} // namespace

struct CameraPath::Impl {
    std::vector<Segment> segments;
    std::vector<TimingSection> timingSections;
    std::vector<double> keyLengths;
    std::vector<double> keyStartTimes;
    std::vector<Key> keys;
    std::vector<Quaternion> keyOrientations;

    void Rebuild();
    void ComputeTiming();
    void AppendSection(const TimingSection& section, bool check);
    void CheckTiming() const;
    void ComputeKeyOrientations();
    void EvaluateAt(double t, Vector3& eye, Vector3& direction, Vector3& up) const;
    void InterpolateView(int k, double t, const Vector3& eye, const Vector3& tangent, Vector3& direction,
                         Vector3& up) const;
};

// ---- Segment

void CameraPath::Segment::Init(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, int samples)
{
    p0 = a;
    p1 = b;
    p2 = c;
    p3 = d;
    samples = std::max(samples, 2);
    parameterStep = 1.0 / (samples - 1);
    arcLengths.assign(static_cast<std::size_t>(samples), 0.0);
    Vector3 previous = PointAt(0.0);
    for (int j = 1; j < samples; ++j) {
        const Vector3 point = PointAt(j * parameterStep);
        arcLengths[j] = arcLengths[j - 1] + (point - previous).Length();
        previous = point;
    }
    startTangent = p1 - p0;
    endTangent = p3 - p2;
}

Vector3 CameraPath::Segment::PointAt(double u) const
{
    // The Bernstein form written as offsets from p0 (its weights sum to 1),
    // so that a segment whose points coincide is exactly that point and has
    // length 0, not a few rounding errors.
    const double v = 1.0 - u;
    return p0 + (p1 - p0) * (3.0 * u * v * v) + (p2 - p0) * (3.0 * u * u * v) + (p3 - p0) * (u * u * u);
}

Vector3 CameraPath::Segment::TangentAt(double u) const
{
    const double v = 1.0 - u;
    return p0 * (-3.0 * v * v) + p1 * (3.0 * v * (1.0 - 3.0 * u)) + p2 * (3.0 * u * (2.0 - 3.0 * u)) +
           p3 * (3.0 * u * u);
}

void CameraPath::Segment::PointAtLength(double length, Vector3& point, Vector3& tangent) const
{
    const std::size_t last = arcLengths.size() > 0 ? arcLengths.size() - 1 : 0;
    double u = 0.0;
    if (last >= 1) {
        std::size_t j = 1;
        if (last > 1) {
            while (j < last && length >= arcLengths[j])
                ++j;
        }
        const double interval = arcLengths[j] - arcLengths[j - 1];
        const double fraction = (length - arcLengths[j - 1]) / interval;
        // A sample interval of length 0 only occurs in a segment that
        // collapsed to one point, where every parameter gives that point.
        if (std::isfinite(fraction))
            u = std::clamp((fraction + static_cast<double>(j - 1)) * parameterStep, 0.0, 1.0);
    }
    point = PointAt(u);
    tangent = TangentAt(u);
}

// ---- TimingSection

double CameraPath::TimingSection::DistanceAt(double t) const
{
    const double span = endTime - startTime;
    if (!(std::fabs(span) >= kLinearSectionMinDuration))
        return endLength - startLength;
    const double dt = t - startTime;
    return startSpeed * dt + (endSpeed - startSpeed) * dt * dt / (2.0 * span);
}

// ---- Orientation helpers

Quaternion CameraPath::FrameOrientation(const Vector3& direction, const Vector3& up)
{
    // The same orientation of a view as the shots use.
    return ShotMath::Orientation(direction, up);
}

Quaternion CameraPath::TangentFrame(const Vector3& pathDirection)
{
    return FrameOrientation(pathDirection, Vector3(0.0, 0.0, 1.0));
}

Vector3 CameraPath::ComputeKeyTangent(const Vector3& previous, const Vector3& eye, const Vector3& next)
{
    const double a = (eye - previous).Length();
    const double b = (next - eye).Length();
    Vector3 direction;
    if (a > kInteriorHandleMinDistance && b > kInteriorHandleMinDistance)
        direction = (eye - previous) * (1.0 / a) + (next - eye) * (1.0 / b);
    if (!(direction.LengthSquared() > kInteriorHandleMinDirection2))
        return Vector3();
    direction = direction * (1.0 / direction.Length());
    return direction * (std::min(a, b) / 3.0);
}

// ---- Rebuild

void CameraPath::Impl::Rebuild()
{
    segments.clear();
    timingSections.clear();
    keyLengths.clear();
    keyStartTimes.clear();
    keyOrientations.clear();
    const std::size_t n = keys.size();
    if (n < 2)
        return;

    // One handle serves both sides of an interior key, so the tangent is
    // continuous there; the path's ends get a third of their chord.
    segments.resize(n - 1);
    Vector3 previousEndHandle;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector3& e0 = keys[i].eye;
        const Vector3& e1 = keys[i + 1].eye;
        const Vector3 third((e1.x - e0.x) / 3.0, (e1.y - e0.y) / 3.0, (e1.z - e0.z) / 3.0);
        const Vector3 startHandle = i == 0 ? third : previousEndHandle;
        const Vector3 endHandle = i + 2 < n ? ComputeKeyTangent(e0, e1, keys[i + 2].eye) : third;
        segments[i].Init(e0, e0 + startHandle, e1 - endHandle, e1, Segment::kSamples);
        previousEndHandle = endHandle;
    }

    keyLengths.assign(n, 0.0);
    for (std::size_t i = 0; i + 1 < n; ++i)
        keyLengths[i + 1] = keyLengths[i] + segments[i].GetLength();

    ComputeTiming();
    ComputeKeyOrientations();
}

void CameraPath::Impl::AppendSection(const TimingSection& section, bool check)
{
    timingSections.push_back(section);
    if (check)
        CheckTiming();
}

// The timing presumes a positive cruise speed on every segment with length.
// Keys that would break that (a keep-speed key with no speed to keep, a
// given speed or duration not above 0, a timed segment of length 0) are
// timed with the nearest sound value, which is written into the key, and
// logged like the timing's own checks; the clock never divides by zero and
// never runs backwards.
void CameraPath::Impl::ComputeTiming()
{
    const std::size_t n = keys.size();
    double t = 0.0;      // clock
    double v = 0.0;      // speed at the end of the last section
    double cruise = 0.0; // cruise speed of the last segment
    keyStartTimes.assign(n, 0.0);

    for (std::size_t i = 0; i + 1 < n; ++i) {
        Key& key = keys[i];
        const Key& next = keys[i + 1];
        const std::int32_t index = static_cast<std::int32_t>(i);
        const double li = keyLengths[i];
        keyStartTimes[i] = t;

        if (key.waitingTime > 0.0) {
            AppendSection({t, t + key.waitingTime, li, li, 0.0, 0.0, index}, false);
            t += key.waitingTime;
        }

        const double f = keyLengths[i + 1] - li;
        const bool hasLength = f > 0.0;
        std::int32_t control = key.speedControl;
        bool rampUp = key.waitingTime != 0.0 || control != KeepSpeed;
        const bool rampDown = next.waitingTime > 0.0 || i + 2 == n;

        if (control != SetTime && control != SetSpeed && hasLength && !(cruise > 0.0)) {
            // Nothing to keep (the first key, or after a segment at rest):
            // timed as the shot editor shows such a key, with its time.
            const double given = key.duration;
            if (!(key.duration > 0.0))
                key.duration = kMinimumDuration;
            ZYL_LOG_WARN(L"camera path key " << i << L" keeps the speed of a segment that has none; timed as "
                                             << L"set time of " << key.duration << L" s (given " << given << L" s)");
            control = SetTime;
            rampUp = true;
        }
        if (control == SetTime && !(key.duration > 0.0)) {
            ZYL_LOG_WARN(L"camera path key " << i << L" sets a time of " << key.duration
                                             << L" s to the next key; timed as " << kMinimumDuration << L" s");
            key.duration = kMinimumDuration;
        }
        if (control == SetSpeed && !(key.speed > 0.0)) {
            ZYL_LOG_WARN(L"camera path key " << i << L" sets a speed of " << key.speed << L" m/s; timed as "
                                             << kMinimumSpeed << L" m/s");
            key.speed = kMinimumSpeed;
        }

        double m = 0.0, h = 0.0, l = 0.0;
        if (rampUp && rampDown) {
            m = h = l = f / 3.0;
        } else if (rampUp) {
            m = h = f / 2.0;
        } else if (rampDown) {
            h = l = f / 2.0;
        } else {
            h = f;
        }

        double hold = 0.0; // a timed segment without length stands still
        if (control == SetTime) {
            const double T = key.duration;
            if (hasLength) {
                // The positive root of T a^2 + (T v - 2(l + m) - h) a - (2l + h) v = 0,
                // which makes the moving time T; for q > 0 in the form that
                // does not cancel.
                const double q = (T * v - 2.0 * (l + m) - h) / T;
                const double c = (2.0 * l + h) * v / T;
                const double root = std::sqrt(q * q / 4.0 + c);
                cruise = q > 0.0 ? c / (root + q / 2.0) : root - q / 2.0;
                if (!(cruise > 0.0) || !std::isfinite(cruise)) {
                    ZYL_LOG_WARN(L"camera path key " << i << L" gives no cruise speed for a time of " << T
                                                     << L" s; timed at " << kMinimumSpeed << L" m/s");
                    cruise = kMinimumSpeed;
                }
            } else {
                ZYL_LOG_WARN(L"camera path key " << i << L" sets a time of " << T
                                                 << L" s on a segment of length 0; the camera stands at the key "
                                                 << L"for that time");
                cruise = 0.0;
                hold = T;
            }
        } else if (control == SetSpeed) {
            cruise = key.speed;
        }

        const double e = rampDown ? 0.0 : cruise;
        const double t1 = t + PartTime(m, v, cruise);
        const double t2 = t1 + PartTime(h, cruise, cruise) + hold;
        const double t3 = t2 + PartTime(l, cruise, e);

        if (key.speedControl != SetSpeed)
            key.speed = cruise;
        if (key.speedControl != SetTime)
            key.duration = t3 - t;

        AppendSection({t, t1, li, li + m, v, cruise, index}, true);
        AppendSection({t1, t2, li + m, li + m + h, cruise, cruise, index}, true);
        AppendSection({t2, t3, li + m + h, li + m + h + l, cruise, e, index}, true);

        t = t3;
        v = e;
    }

    keyStartTimes[n - 1] = t;
    Key& last = keys[n - 1];
    if (last.speedControl != SetSpeed)
        last.speed = cruise;
    if (last.speedControl != SetTime)
        last.duration = kLastKeyDuration;
}

void CameraPath::Impl::CheckTiming() const
{
    const TimingSection& x = timingSections.back();
    const double span = x.endTime - x.startTime;
    if (span > 0.0) {
        const double mean = (x.endLength - x.startLength) / span;
        if (std::fabs(mean - (x.startSpeed + x.endSpeed) / 2.0) > kTimingTolerance)
            ZYL_LOG_WARN(L"internal error in timing computation: duration/length = mid(startSpeed, endSpeed) "
                         L"is expected (linear speed change)");
    }
    const double previousEnd = timingSections.size() > 1 ? timingSections[timingSections.size() - 2].endSpeed : 0.0;
    if (std::fabs(x.startSpeed - previousEnd) > kTimingTolerance)
        ZYL_LOG_WARN(L"internal error in timing computation: speeds of adjacent timing sections must match");
}

void CameraPath::Impl::ComputeKeyOrientations()
{
    const std::size_t n = keys.size();
    keyOrientations.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vector3 pathDirection = k + 1 < n ? segments[k].startTangent : segments[n - 2].endTangent;
        keyOrientations[k] = FrameOrientation(keys[k].direction, keys[k].up) * TangentFrame(pathDirection).Inverse();
    }
}

// ---- Evaluation

void CameraPath::Impl::EvaluateAt(double t, Vector3& eye, Vector3& direction, Vector3& up) const
{
    const TimingSection* section = &timingSections.back();
    for (const TimingSection& s : timingSections) {
        if (s.endTime > t) {
            section = &s;
            break;
        }
    }
    const int k = section->keyIndex;
    const double length = section->startLength + section->DistanceAt(t) - keyLengths[k];
    Vector3 tangent;
    segments[k].PointAtLength(length, eye, tangent);
    if (t >= keyStartTimes[k] + keys[k].waitingTime) {
        InterpolateView(k, t, eye, tangent, direction, up);
    } else {
        direction = keys[k].direction;
        up = keys[k].up;
    }
}

void CameraPath::Impl::InterpolateView(int k, double t, const Vector3& eye, const Vector3& tangent, Vector3& direction,
                                       Vector3& up) const
{
    const Key& a = keys[k];
    const Key& b = keys[k + 1];
    const double tStart = keyStartTimes[k] + a.waitingTime;
    const double tEnd = keyStartTimes[k + 1];
    double s = (t - tStart) / (tEnd - tStart);
    // A move that takes no time (a segment of length 0) is over once its
    // end time is reached, so the path's end shows the last key's view.
    if (std::isnan(s))
        s = t >= tEnd ? 1.0 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    s = s * s * (3.0 - 2.0 * s);
    const double r = (1.0 - s) * a.direction.Length() + s * b.direction.Length();

    switch (a.viewTransition) {
    case InterpolateFocusPoint:
        direction = (a.eye + a.direction) * (1.0 - s) + (b.eye + b.direction) * s - eye;
        up = a.up * (1.0 - s) + b.up * s;
        return;
    case LookAlongPath: {
        const Quaternion q = Quaternion::Slerp(s, keyOrientations[k], keyOrientations[k + 1]) * TangentFrame(tangent);
        direction = MatrixRow(q, 0) * r;
        up = MatrixRow(q, 1);
        return;
    }
    default: {
        const Quaternion q =
            Quaternion::Slerp(s, FrameOrientation(a.direction, a.up), FrameOrientation(b.direction, b.up));
        direction = MatrixRow(q, 0) * r;
        up = MatrixRow(q, 1);
        return;
    }
    }
}

// ---- The handle

CameraPath::CameraPath() : impl(std::make_shared<Impl>()) {}

CameraPath::~CameraPath() = default;

void CameraPath::Clear()
{
    impl->keys.clear();
    impl->Rebuild();
}

void CameraPath::AddKey(const Key& key)
{
    impl->keys.push_back(key);
    impl->Rebuild();
}

void CameraPath::SetKeys(std::vector<Key> keys)
{
    impl->keys = std::move(keys);
    impl->Rebuild();
}

std::size_t CameraPath::GetKeyCount() const
{
    return impl->keys.size();
}

bool CameraPath::HasSegments() const
{
    return impl->keys.size() >= 2;
}

double CameraPath::GetKeyTime(int key, bool withWaitingTime) const
{
    if (key < 0 || static_cast<std::size_t>(key) >= impl->keys.size())
        return 0.0;
    const Key& k = impl->keys[key];
    return withWaitingTime ? k.duration + k.waitingTime : k.duration;
}

double CameraPath::GetKeySpeed(int key) const
{
    if (key < 0 || static_cast<std::size_t>(key) >= impl->keys.size())
        return 0.0;
    return impl->keys[key].speed;
}

double CameraPath::GetKeyStartTime(int key) const
{
    if (key <= 0 || static_cast<std::size_t>(key) >= impl->keyStartTimes.size())
        return 0.0;
    return impl->keyStartTimes[key];
}

double CameraPath::GetKeyLength(int key) const
{
    if (key <= 0 || static_cast<std::size_t>(key) >= impl->keyLengths.size())
        return 0.0;
    return impl->keyLengths[key];
}

double CameraPath::GetDuration() const
{
    return impl->keys.size() >= 2 ? impl->keyStartTimes.back() : 0.0;
}

bool CameraPath::Evaluate(double t, Vector3& eye, Vector3& direction, Vector3& up) const
{
    if (impl->keys.size() < 2)
        return false;
    const double duration = impl->keyStartTimes.back();
    if (t >= duration)
        t = duration;
    impl->EvaluateAt(t, eye, direction, up);
    return true;
}

const std::vector<CameraPath::Key>& CameraPath::GetKeys() const
{
    return impl->keys;
}
const std::vector<CameraPath::Segment>& CameraPath::GetSegments() const
{
    return impl->segments;
}
const std::vector<CameraPath::TimingSection>& CameraPath::GetTimingSections() const
{
    return impl->timingSections;
}
const std::vector<double>& CameraPath::GetKeyLengths() const
{
    return impl->keyLengths;
}
const std::vector<double>& CameraPath::GetKeyStartTimes() const
{
    return impl->keyStartTimes;
}
const std::vector<Quaternion>& CameraPath::GetKeyOrientations() const
{
    return impl->keyOrientations;
}

} // namespace Navora
