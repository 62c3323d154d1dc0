#pragma once

#include "CameraParameters.h"
#include "Quaternion.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The arithmetic that the shots share: their progress rules, turning
// vectors, orientations of camera records and the angle between two
// directions about an axis. Stateless.
class PVNAVORAUI_EXPORT ShotMath {
public:
    // (sin((s - 0.5) pi) + 1) / 2: 0 at or below 0, 1 at or above 1.
    static double SineEase(double s);

    // The progress of a shot elapsed seconds into a move of duration
    // seconds. 1, with running cleared, once the duration is reached; a
    // duration that is not a number counts as reached, so no shot ever
    // computes a camera from an undefined progress.
    static double PlainProgress(double elapsed, double duration, bool& running);
    // The same, with the move complete after easeFraction of the duration
    // and held from there to the end.
    static double EasedProgress(double elapsed, double duration, double easeFraction, bool& running);

    // The placement fraction of "Start here" (0), "Half-way point" (0.5) and
    // "End here" (1); false for any other placement.
    static bool PlacementFraction(int placement, double& k);

    // v turned about axis by radians, right-hand rule. The axis need not be
    // unit length; a zero axis leaves v as it is.
    static Vector3 Turn(const Vector3& v, const Vector3& axis, double radians);

    // The orientation with rows forward = normalise(direction), up (made
    // perpendicular) and right = forward x up, normalised.
    static Quaternion Orientation(const Vector3& direction, const Vector3& up);
    static Quaternion CameraOrientation(const CameraParameters& camera);
    static Vector3 Row(const Quaternion& q, int row);

    // The turn that carries unit u onto unit w (applied with
    // Quaternion::Rotate); a half turn about a perpendicular axis for
    // opposite vectors.
    static Quaternion RotationBetween(const Vector3& u, const Vector3& w);

    // The angle in radians by which a must be turned about n (right-hand
    // rule) to point along b; n's sign is taken from the plane of a and b.
    static double AngleAroundAxis(const Vector3& a, const Vector3& b, const Vector3& n);

    // Linear blend of two numbers.
    static double Lerp(double a, double b, double p) { return a + (b - a) * p; }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, double p) { return a * (1.0 - p) + b * p; }
    // Blends the lens of the camera (frustum angles, orthographic sizes and
    // the extra values) from a to b into camera; the placement is left alone.
    static void LerpLens(const CameraParameters& a, const CameraParameters& b, double p, CameraParameters& camera);

    // a / b, or fallback when b is not above the zero threshold in size or
    // the quotient is not finite; the shots scale orthographic sizes by such
    // ratios and must never turn a degenerate camera into one without
    // numbers.
    static double SafeRatio(double a, double b, double fallback);
    // Scales the start's orthographic sizes into camera by how far camera's
    // target is from its eye against the start's, so that an orthographic
    // view zooms as a perspective one moving the same way.
    static void ScaleOrthoByViewDistance(const CameraParameters& start, CameraParameters& camera);
    // The 26 directions a view can be aligned to in the frame of front, up
    // and side (those three unit vectors): the six faces, then the twelve
    // edges ((front, up), (up, side), (side, front) pairs), then the eight
    // corners, each as the unnormalised sum of its axes. The order is the
    // cube's part order, which callers index by.
    static constexpr int kAlignDirectionCount = 26;
    static void AlignDirections(const Vector3& front, const Vector3& up, const Vector3& side,
                                Vector3 (&out)[kAlignDirectionCount]);
};

} // namespace Navora
