/*
 * Computes the shared pieces of a camera move: a shot turns elapsed time into a progress, then
 * uses that progress to turn vectors or blend camera records. Angles passed in and returned are
 * radians. Orientations are quaternions whose matrix rows are forward, up and right, and Turn and
 * RotationBetween both allow for Quaternion::Rotate turning against the quaternion's angle.
 */
#include "ShotMath.h"

#include "NavoraMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

double ShotMath::SineEase(double s)
{
    if (s <= 0.0)
        return 0.0;
    if (s >= 1.0)
        return 1.0;
    // The half sine starts and ends with zero slope, so a move has no jerk at its ends: s = 0.25
    // gives about 0.146 and s = 0.5 gives 0.5.
    return (std::sin((s - 0.5) * kPi) + 1.0) / 2.0;
}

double ShotMath::PlainProgress(double elapsed, double duration, bool& running)
{
    // The negated comparison is also true for a NaN, which elapsed >= duration would let through.
    // A duration of 0 ends here too, before the division.
    if (!(elapsed < duration)) {
        running = false;
        return 1.0;
    }
    running = true;
    return SineEase(elapsed / duration);
}

double ShotMath::EasedProgress(double elapsed, double duration, double easeFraction, bool& running)
{
    if (!(elapsed < duration)) {
        running = false;
        return 1.0;
    }
    running = true;
    const double s = elapsed / duration;
    if (s <= 0.0)
        return 0.0;
    // Catches an easeFraction of 0 before it divides. With duration 10 and easeFraction 0.5,
    // elapsed 2.5 gives s = 0.25 and an eased 0.5; from elapsed 5 on the result is 1 while running
    // stays true.
    if (!(s < easeFraction))
        return 1.0;
    return SineEase(s / easeFraction);
}

bool ShotMath::PlacementFraction(int placement, double& k)
{
    switch (placement) {
    case 0: k = 0.0; return true;
    case 1: k = 0.5; return true;
    case 2: k = 1.0; return true;
    default: return false;
    }
}

Vector3 ShotMath::Turn(const Vector3& v, const Vector3& axis, double radians)
{
    const Vector3 unit = axis.Normalized();
    if (unit.LengthSquared() == 0.0)
        return v;
    // Rotate turns by the negative of the quaternion's angle.
    return Quaternion(unit, -radians).Rotate(v);
}

Quaternion ShotMath::Orientation(const Vector3& direction, const Vector3& up)
{
    const Vector3 forward = direction.Normalized();
    const Vector3 right = Vector3::Cross(forward, up).Normalized();
    // The given up need not be perpendicular to direction, so it is rebuilt from right and
    // forward. Direction and up must not be parallel, because right comes from their cross
    // product.
    const Vector3 rowUp = Vector3::Cross(right, forward).Normalized();
    const double m[3][3] = {
        {forward.x, forward.y, forward.z}, {rowUp.x, rowUp.y, rowUp.z}, {right.x, right.y, right.z}};
    Quaternion q = Quaternion::FromRotationMatrix(m);
    q.Normalize();
    return q;
}

Quaternion ShotMath::CameraOrientation(const CameraParameters& camera)
{
    return Orientation(camera.target - camera.eye, camera.up);
}

// For a quaternion from Orientation, row 0 is forward, 1 is up and 2 is right; other indices are
// out of range.
Vector3 ShotMath::Row(const Quaternion& q, int row)
{
    double m[3][3];
    q.ToRotationMatrix(m);
    return Vector3(m[row][0], m[row][1], m[row][2]);
}

Quaternion ShotMath::RotationBetween(const Vector3& u, const Vector3& w)
{
    // The half-way vector h lies at half the angle from u, so the dot and cross products of h and
    // u are directly the quaternion's cosine and sine parts, without trigonometry. The order is h
    // x u, not u x h, to suit the direction in which Rotate turns.
    const Vector3 h = (u + w).Normalized();
    if (h.LengthSquared() == 0.0) {
        // Opposite vectors have no half-way vector. Both candidate axes are perpendicular to u,
        // and the comparison picks one that cannot be zero for a unit u.
        Vector3 axis = std::fabs(u.x) >= std::fabs(u.y) ? Vector3(-u.z, 0.0, u.x) : Vector3(0.0, u.z, -u.y);
        axis.Normalize();
        return Quaternion(0.0, axis.x, axis.y, axis.z);
    }
    const Vector3 c = Vector3::Cross(h, u);
    return Quaternion(Vector3::Dot(h, u), c.x, c.y, c.z);
}

double ShotMath::AngleAroundAxis(const Vector3& a0, const Vector3& b0, const Vector3& n0)
{
    const Vector3 a = a0.Normalized();
    const Vector3 b = b0.Normalized();
    // Rounding can push the dot product just past 1, where acos would return NaN.
    double degrees = std::acos(std::clamp(Vector3::Dot(a, b), -1.0, 1.0)) / kDegToRad;
    const Vector3 c = Vector3::Cross(a, b).Normalized();
    if (c.Length() < kZeroThreshold)
        return Vector3::Dot(a, b) > 0.0 ? 0.0 : 180.0 * kDegToRad;
    const Vector3 n = Vector3::Dot(c, n0.Normalized()) > 0.0 ? c : -c;
    // acos gives no sign, so b is turned back a quarter turn about n and compared with a. For a =
    // x and b = y, n0 = z gives r = x and +90 degrees, while n0 = -z gives r = -x and -90 degrees.
    const Vector3 r = Turn(b, n, -90.0 * kDegToRad).Normalized();
    if (std::fabs(degrees - 90.0) < kZeroThreshold)
        degrees = 90.0;
    return (Vector3::Dot(r, a) > 0.0 ? degrees : -degrees) * kDegToRad;
}

double ShotMath::SafeRatio(double a, double b, double fallback)
{
    if (!(std::fabs(b) > kZeroThreshold))
        return fallback;
    const double r = a / b;
    return std::isfinite(r) ? r : fallback;
}

void ShotMath::ScaleOrthoByViewDistance(const CameraParameters& start, CameraParameters& camera)
{
    // A view distance going from 10 to 5 gives r = 0.5, so an orthoWidth of 8 becomes 4. If the
    // start's eye and target coincide, the fallback 1 keeps the sizes.
    const double r = SafeRatio((camera.target - camera.eye).Length(), (start.target - start.eye).Length(), 1.0);
    camera.orthoWidth = start.orthoWidth * r;
    camera.orthoHeight = start.orthoHeight * r;
}

void ShotMath::AlignDirections(const Vector3& front, const Vector3& up, const Vector3& side,
                               Vector3 (&out)[kAlignDirectionCount])
{
    int n = 0;
    // Writes without a bounds check, so the loops below must add exactly kAlignDirectionCount
    // entries: 6 + 12 + 8 = 26. Minus comes before plus, so index 0 is -front, 1 is +front, 6 is
    // -front - up and 25 is the sum of all three axes.
    auto add = [&](double a, double b, double d) { out[n++] = front * a + up * b + side * d; };
    const double signs[2] = {-1.0, 1.0};
    for (int axis = 0; axis < 3; ++axis) {
        for (double s : signs) {
            double c[3] = {0.0, 0.0, 0.0};
            c[axis] = s;
            add(c[0], c[1], c[2]);
        }
    }
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pair : pairs) {
        for (double s1 : signs) {
            for (double s2 : signs) {
                double c[3] = {0.0, 0.0, 0.0};
                c[pair[0]] = s1;
                c[pair[1]] = s2;
                add(c[0], c[1], c[2]);
            }
        }
    }
    for (double a : signs)
        for (double b : signs)
            for (double d : signs)
                add(a, b, d);
}

void ShotMath::LerpLens(const CameraParameters& a, const CameraParameters& b, double p, CameraParameters& camera)
{
    camera.leftAngle = Lerp(a.leftAngle, b.leftAngle, p);
    camera.rightAngle = Lerp(a.rightAngle, b.rightAngle, p);
    camera.topAngle = Lerp(a.topAngle, b.topAngle, p);
    camera.bottomAngle = Lerp(a.bottomAngle, b.bottomAngle, p);
    camera.orthoWidth = Lerp(a.orthoWidth, b.orthoWidth, p);
    camera.orthoHeight = Lerp(a.orthoHeight, b.orthoHeight, p);
    camera.extra1 = Lerp(a.extra1, b.extra1, p);
    camera.extra2 = Lerp(a.extra2, b.extra2, p);
    camera.extra3 = Lerp(a.extra3, b.extra3, p);
}

} // namespace Navora
