#pragma once

#include "IViewPointChangedCallBack.h"
#include "Vec.h"

namespace zyl {

// Where a camera stands (eye), what it looks at (target) and which way is up.
// The change callback belongs to the holder of the view point: assignment
// copies the nine coordinates, keeps its own callback and then tells it, so a
// camera's own view point can be assigned to and the camera follows.
template <typename T>
class ViewPoint {
public:
    using Vec3 = Vec<3, T>;

    Vec3 eye{T(0), T(0), T(-1500)};
    Vec3 target{T(0), T(0), T(0)};
    Vec3 up{T(0), T(1), T(0)};

    ViewPoint() = default;
    // up becomes the hint made perpendicular to the viewing direction,
    // (d x hint) x d with d = target - eye, deliberately not normalised.
    ViewPoint(const Vec3& eye_, const Vec3& target_, const Vec3& upHint) : eye(eye_), target(target_)
    {
        const Vec3 d = target - eye;
        up = Cross(Cross(d, upHint), d);
    }
    // A copy never takes the callback of its source.
    ViewPoint(const ViewPoint& other) : eye(other.eye), target(other.target), up(other.up) {}
    ViewPoint& operator=(const ViewPoint& other)
    {
        eye = other.eye;
        target = other.target;
        up = other.up;
        if (m_callback)
            m_callback->ViewPointChanged();
        return *this;
    }
    virtual ~ViewPoint() = default;

    // (target - eye) normalised; zero when eye and target coincide.
    Vec3 Direction() const
    {
        Vec3 d = target - eye;
        const T length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return length > T(0) ? d / length : d;
    }

    void SetChangedCallBack(IViewPointChangedCallBack* callback) { m_callback = callback; }
    IViewPointChangedCallBack* ChangedCallBack() const { return m_callback; }

    static Vec3 Cross(const Vec3& a, const Vec3& b)
    {
        return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

private:
    IViewPointChangedCallBack* m_callback = nullptr; // not owned
};

} // namespace zyl
