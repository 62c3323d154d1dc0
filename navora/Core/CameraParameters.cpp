/*
 * Compares two camera records within tolerances, levels a camera's up vector and turns a view
 * pixel into a world ray. The three operations share no state and work only on the records passed
 * in. Only MakeUpright changes a record, and it writes up only after its checks have passed.
 */
#include "CameraParameters.h"

#include <cmath>

namespace Navora {

namespace {

bool PointsDiffer(const Vector3& a, const Vector3& b)
{
    // The threshold bounds the squared distance, so the distance allowed between points is its
    // square root, unlike the plain difference used for scalars.
    return (a - b).LengthSquared() > kZeroThreshold;
}

bool ScalarsDiffer(double a, double b)
{
    return std::fabs(a - b) > kZeroThreshold;
}

} // namespace

bool CameraParameters::IsNearlyEqual(const CameraParameters& a, const CameraParameters& b)
{
    if (PointsDiffer(a.eye, b.eye) || PointsDiffer(a.target, b.target) || PointsDiffer(a.up, b.up) ||
        PointsDiffer(a.pivot, b.pivot))
        return false;
    if (ScalarsDiffer(a.leftAngle, b.leftAngle) || ScalarsDiffer(a.rightAngle, b.rightAngle) ||
        ScalarsDiffer(a.topAngle, b.topAngle) || ScalarsDiffer(a.bottomAngle, b.bottomAngle) ||
        ScalarsDiffer(a.orthoWidth, b.orthoWidth) || ScalarsDiffer(a.orthoHeight, b.orthoHeight))
        return false;
    if (a.projection != b.projection || a.orthoBlend != b.orthoBlend)
        return false;
    return !ScalarsDiffer(a.extra1, b.extra1) && !ScalarsDiffer(a.extra2, b.extra2) &&
           !ScalarsDiffer(a.extra3, b.extra3);
}

bool CameraParameters::MakeUpright(const Vector3& worldUp)
{
    const Vector3 n = worldUp.Normalized();
    const Vector3 b = up.Normalized();
    const Vector3 f = (target - eye).Normalized();
    const double bn = std::fabs(Vector3::Dot(b, n));
    const double fn = std::fabs(Vector3::Dot(f, n));
    const bool bOk = kZeroThreshold < bn && bn < 1.0 - kZeroThreshold;
    const bool fOk = kZeroThreshold < fn && fn < 1.0 - kZeroThreshold;
    if (!bOk || !fOk)
        return false;
    // With f and n of unit length this is n minus its part along f. For n = (0, 0, 1) and f =
    // (0.6, 0, 0.8) it gives (-0.48, 0, 0.36), perpendicular to f but of length 0.6, so up is not
    // left normalised.
    Vector3 levelled = Vector3::Cross(Vector3::Cross(f, n), f);
    // A camera that hangs upside down stays so; only its tilt about the view axis is removed.
    if (Vector3::Dot(b, n) < 0.0)
        levelled = -levelled;
    up = levelled;
    return true;
}

bool ComputePickRay(double x, double y, double viewWidth, double viewHeight, const CameraParameters& camera,
                    Vector3& origin, Vector3& direction)
{
    const Vector3 v = camera.target - camera.eye;
    if (viewWidth == 0.0 || viewHeight == 0.0) {
        origin = camera.eye;
        direction = v;
        return false;
    }
    const double d = v.Length();
    Vector3 right = Vector3::Cross(v, camera.up);
    const double tl = std::tan(camera.leftAngle * kDegToRad);
    const double tr = std::tan(camera.rightAngle * kDegToRad);
    const double tt = std::tan(camera.topAngle * kDegToRad);
    const double tb = std::tan(camera.bottomAngle * kDegToRad);
    // Offsets in the plane through the target, h sideways and w upwards. With both side angles 45,
    // d = 10 and a width of 800, x = 0 gives -10, x = 400 gives 0 and x = 800 gives 10.
    const double h = (tr + tl) * d * x / viewWidth - tl * d;
    const double w = (tt + tb) * d * y / viewHeight - tb * d;
    Vector3 upUnit = camera.up;
    upUnit.Normalize();
    right.Normalize();
    const Vector3 hv = upUnit * w;
    const Vector3 hr = right * h;
    // Parallel rays differ in origin, perspective rays in direction.
    if (camera.projection == 1) {
        origin = camera.eye + hr + hv;
        direction = v;
    } else {
        origin = camera.eye;
        direction = v + hv + hr;
    }
    return true;
}

} // namespace Navora
