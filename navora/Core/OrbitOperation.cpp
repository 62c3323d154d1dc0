/*
 * Turns cursor drags into an orbit of eye and target about the pivot. Begin stores the start
 * camera and the aligned view directions; each Update then picks the upright or the free path from
 * the current settings and keeps the result in orbitCamera for the next tick. With snapping on,
 * either path first measures the yaw and pitch to the nearest aligned view and lets Snap decide
 * this tick's turn. The upright path applies total angles to the start camera, while the free path
 * adds small turns to the last one.
 */
#include "OrbitOperation.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "Quaternion.h"
#include "ShotMath.h"

#include <cmath>

namespace Navora {

namespace {

// The angle that Quaternion(n, angle).Rotate needs to carry a onto b about
// n. Rotate turns by the negative of its angle, so this is the negated
// right-hand angle; the orbit applies all its turns that way, and a snap
// must land exactly on the aligned view.
double RotateAngle(const Vector3& a, const Vector3& b, const Vector3& n)
{
    return -ShotMath::AngleAroundAxis(a, b, n);
}

} // namespace

OrbitOperation::~OrbitOperation() = default;

void OrbitOperation::Begin(int x, int y, CameraOperations* ops)
{
    Operation::Begin(x, y, ops);
    yawHeldDrag = pitchHeldDrag = yawAngle = pitchAngle = 0.0;
    yawHeld = pitchHeld = false;
    // Zero equals no unit direction, so the first aligned view found counts as a change.
    lastAlignDirection = Vector3();
    if (!ops)
        return;
    const ApplicationParameters& settings = *ops->GetApplicationParameters();
    startCamera = ops->GetCurrentCamera();
    snapping = settings.orbitSnap;

    if (settings.orbitKeepUpright && settings.orbitKeepUp) {
        // Level the up: the axis made perpendicular to the view, unless the
        // camera looks along the axis or lies on its side.
        const Vector3 A = (settings.orbitAroundSaved ? settings.orbitSavedUp : ops->GetWorldUp()).Normalized();
        const Vector3 u = startCamera.up.Normalized();
        const Vector3 n = (startCamera.target - startCamera.eye).Normalized();
        const double o = Vector3::Dot(u, A);
        const double t = std::fabs(Vector3::Dot(n, A));
        if (1.0 - std::fabs(o) > kZeroThreshold && std::fabs(o) > kZeroThreshold && 1.0 - t > kZeroThreshold &&
            t > kZeroThreshold) {
            // This is A minus its part along n. With A = (0, 1, 0) and n = (0.8, -0.6, 0) it gives
            // (0.48, 0.64, 0), whose length is 0.8, so the levelled up is not a unit vector. The
            // sign of o keeps an upside-down camera upside down.
            Vector3 up = Vector3::Cross(Vector3::Cross(n, A), n);
            startCamera.up = o < 0.0 ? -up : up;
        }
    }
    orbitCamera = startCamera;

    const Vector3 F = (settings.useSceneFrame ? settings.altFront : settings.front).Normalized();
    const Vector3 U = (settings.useSceneFrame ? settings.altUp : settings.up).Normalized();
    const Vector3 S = Vector3::Cross(F, U).Normalized();
    ShotMath::AlignDirections(F, U, S, alignDirections);
}

void OrbitOperation::Update(double, CameraParameters& c)
{
    if (!cameraOperations)
        return;
    double fx = 0.0, fy = 0.0;
    // The zero offset serves just to test the view size; the fractions themselves are not used.
    if (!ToViewFraction(0, 0, fx, fy))
        return; // no view size: the camera stays
    if (cameraOperations->GetApplicationParameters()->orbitKeepUpright)
        UpdateUpright(c);
    else
        UpdateFree(c);
    // Snapping measures its angles from this camera and the free path turns on from it, so it must
    // hold the result of this tick.
    orbitCamera = c;
}

void OrbitOperation::UpdateUpright(CameraParameters& c)
{
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    const Vector3 F = settings.orbitAroundSaved ? settings.orbitSavedFront : cameraOperations->GetWorldFront();
    const Vector3 U = settings.orbitAroundSaved ? settings.orbitSavedUp : cameraOperations->GetWorldUp();
    // The up axis made perpendicular to the front, so that yaw stays in the plane of the front
    // even if the two settings are not at right angles.
    const Vector3 A = Vector3::Cross(Vector3::Cross(F, U), F).Normalized();

    const Vector3& P = startCamera.pivot;
    const Vector3& E = startCamera.eye;
    const Vector3& T = startCamera.target;
    const Vector3& V = startCamera.up;
    // Directions are turned as unit vectors and scaled by the start distances at the end, so the
    // eye keeps its distance from the pivot and from the target however long the drag lasts.
    Vector3 a = (E - P).Normalized();
    Vector3 b = -(T - E).Normalized();
    Vector3 r = Vector3::Cross((T - E).Normalized(), V);
    Vector3 w = V;
    const double dp = (E - P).Length();
    const double dv = (E - T).Length();

    double gx = 0.0, gy = 0.0, fx = 0.0, fy = 0.0;
    // gx and gy span the whole drag, fx and fy this tick alone. Without snapping the total is
    // applied to the start camera; with it each tick's turn is added to the stored angle, because
    // Snap may change or withhold it.
    ToViewFraction(cursor.x - startCursor.x, cursor.y - startCursor.y, gx, gy);
    ToViewFraction(cursor.x - previousCursor.x, cursor.y - previousCursor.y, fx, fy);
    const double R = settings.orbitSpeed;

    double ya = 0.0, pa = 0.0;
    if (snapping)
        AlignAnglesUpright(A, ya, pa);

    if (!settings.orbitFlag3) {
        const double h = Vector3::Dot(A, V);
        // Upside down, or on the side looking up: a drag turns the other way.
        if (h < -kZeroThreshold || (std::fabs(h) < kZeroThreshold && Vector3::Dot(A, (T - E).Normalized()) > 0.0)) {
            gx = -gx;
            fx = -fx;
        }
        // Without snapping a drag over a quarter of the view width turns by R / 4, and dragging
        // back to the start restores the view.
        const double yaw = snapping ? Snap(false, ya, fx) + yawAngle : gx * R;
        yawAngle = yaw;
        const Quaternion q(A, yaw);
        a = q.Rotate(a);
        b = q.Rotate(b);
        r = q.Rotate(r);
        w = q.Rotate(w);
    }
    if (!settings.orbitFlag4) {
        const Vector3 X = Vector3::Cross(F, U);
        // The tilt axis is the yawed right vector projected into the plane of F and X, so pitch
        // adds no roll. Yaw must therefore come first, as it turns r.
        const Vector3 k = (F * Vector3::Dot(F, r) + X * Vector3::Dot(X, r)).Normalized();
        const double pitch = snapping ? Snap(true, pa, fy) + pitchAngle : gy * R;
        pitchAngle = pitch;
        const Quaternion q(k, pitch);
        a = q.Rotate(a).Normalized();
        b = q.Rotate(b).Normalized();
        w = q.Rotate(w).Normalized();
    }
    c.eye = P + a * dp;
    c.target = c.eye - b * dv;
    // With both turns switched off the start camera's up is handed back as stored, without
    // normalising it.
    c.up = settings.orbitFlag3 && settings.orbitFlag4 ? startCamera.up : w.Normalized();
}

void OrbitOperation::UpdateFree(CameraParameters& c)
{
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    const Vector3& P = orbitCamera.pivot;
    const Vector3& E = orbitCamera.eye;
    const Vector3& T = orbitCamera.target;
    // Offsets from the last tick's eye, not from the drag's start: turns accumulate here, and a
    // cursor at rest gives no turn unless Snap adds one.
    Vector3 p = P - E;
    Vector3 v = T - E;
    const Vector3 r = Vector3::Cross(v, orbitCamera.up);
    // The up made perpendicular to the view; yaw turns about this screen axis and not about a
    // world axis.
    Vector3 s = Vector3::Cross(r, v).Normalized();
    const double dp = (P - E).Length();
    const double dv = (T - E).Length();

    double fx = 0.0, fy = 0.0;
    ToViewFraction(cursor.x - previousCursor.x, cursor.y - previousCursor.y, fx, fy);
    const double R = settings.orbitSpeed;
    double ya = 0.0, pa = 0.0;
    if (snapping)
        AlignAnglesFree(s, ya, pa);

    if (!settings.orbitFlag3) {
        const double angle = snapping ? Snap(false, ya, fx) : fx * R;
        const Quaternion q(s, angle);
        p = q.Rotate(p);
        v = q.Rotate(v);
    }
    if (!settings.orbitFlag4) {
        const double angle = snapping ? Snap(true, pa, fy) : fy * R;
        const Quaternion q(r.Normalized(), angle);
        p = q.Rotate(p);
        v = q.Rotate(v);
        s = q.Rotate(s);
    }
    // Rescaling to the old lengths keeps rounding from changing the distances tick by tick.
    c.eye = c.pivot - p.Normalized() * dp;
    c.target = c.eye + v.Normalized() * dv;
    c.up = s.Normalized();
}

Vector3 OrbitOperation::AlignedDirection(const Vector3& v, int count) const
{
    const Vector3 n = v.Normalized();
    int best = 0;
    double bestDot = -1e300;
    for (int i = 0; i < count; ++i) {
        // The candidates point against the view: a candidate (0, 0, 1) is the perfect match for v
        // = (0, 0, -1).
        const double d = Vector3::Dot((-alignDirections[i]).Normalized(), n);
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return -alignDirections[best].Normalized();
}

void OrbitOperation::AlignAnglesUpright(const Vector3& A, double& ya, double& pa)
{
    const Vector3 n = (orbitCamera.target - orbitCamera.eye).Normalized();
    Vector3 p = AlignedDirection(n, kAlignDirections);
    if (std::fabs(1.0 - std::fabs(Vector3::Dot(n, A))) >= kZeroThreshold) {
        // Yaw is measured between the parts of both directions perpendicular to the axis. Pitch is
        // then measured from the view as it will be after that yaw, so the two turns together land
        // on p.
        ya = RotateAngle(n - A * Vector3::Dot(A, n), p - A * Vector3::Dot(A, p), A);
        const Quaternion q(A, ya);
        const Vector3 n1 = q.Rotate(n);
        const Vector3 r1 = q.Rotate(Vector3::Cross(n, orbitCamera.up));
        pa = RotateAngle(n1, p, r1);
    } else {
        // Looking along the axis: align the up with the nearest face.
        pa = 0.0;
        p = AlignedDirection(orbitCamera.up, 6);
        ya = RotateAngle(orbitCamera.up, p, A);
    }
    if (p != lastAlignDirection) {
        // Pitch is let go only if the new aligned view has another height along the axis. Passing
        // from one horizontal view to the next keeps it held, while moving to one tilted by 45
        // degrees frees it.
        if (std::fabs(Vector3::Dot(A, p) - Vector3::Dot(A, lastAlignDirection)) > kZeroThreshold)
            pitchHeld = false;
        lastAlignDirection = p;
    }
}

void OrbitOperation::AlignAnglesFree(const Vector3& s, double& ya, double& pa)
{
    const Vector3 v = orbitCamera.target - orbitCamera.eye;
    const Vector3 p = AlignedDirection(v, kAlignDirections);
    // The aligned direction is projected into the plane that yaw sweeps; the pitch below covers
    // what is left out of that plane.
    ya = RotateAngle(v, p - s * Vector3::Dot(s, p), s);
    const Quaternion q(s, ya);
    const Vector3 v1 = q.Rotate(v);
    const Vector3 r1 = q.Rotate(Vector3::Cross(v, orbitCamera.up));
    pa = RotateAngle(v1, p, r1);
    if (p != lastAlignDirection) {
        // The screen axes move with the camera, so a new aligned view frees both turns, unlike in
        // the upright path.
        yawHeld = pitchHeld = false;
        lastAlignDirection = p;
    }
}

double OrbitOperation::Snap(bool pitch, double a, double d)
{
    const ApplicationParameters& settings = *cameraOperations->GetApplicationParameters();
    const double R = settings.orbitSpeed;
    // Entry 0 is the release margin for both axes. Yaw reads its four constants from entries 1 to
    // 4, pitch from an array of its own.
    const double m = settings.orbitAccel[0];
    const double* constants = pitch ? settings.orbitPitchAccel : settings.orbitAccel + 1;
    const double z = constants[0];
    const double fo = constants[1];
    const double fi = constants[2];
    // The inner zone is a share of the outer one: z = 0.2 and a last constant of 0.25 give 0.15.
    const double zi = (1.0 - constants[3]) * z;
    bool& held = pitch ? pitchHeld : yawHeld;
    double& heldDrag = pitch ? pitchHeldDrag : yawHeldDrag;

    if (held) {
        // Held on the aligned view until the drag passes the release margin;
        // the release itself is never caught again by the view it leaves.
        heldDrag += d;
        // Only the drag beyond the margin turns the camera, so the release does not jump. With m =
        // 0.05, fi = 2 and R = 3, a held drag of 0.07 returns 0.02 / 2 * 3 = 0.03.
        if (heldDrag < -m) {
            held = false;
            return (heldDrag + m) / fi * R;
        }
        if (heldDrag > m) {
            held = false;
            return (heldDrag - m) / fi * R;
        }
        return 0.0;
    }

    double result = R * d;
    if (std::fabs(a) <= z) {
        const bool inner = std::fabs(a) <= zi;
        const double factor = inner ? fi : fo;
        // The factor multiplies turns towards the aligned view and divides turns away from it.
        // With R = 3, factor 2 and a = 0.1, d = 0.01 gives 0.06 and d = -0.01 gives -0.015.
        result = a * d > 0.0 ? R * factor * d : R * d / factor;
    }
    // A turn that would pass the aligned view is cut to a, which lands exactly on it, and the axis
    // is then held. In the example above d = 0.02 gives 0.12, so 0.1 is returned. This also
    // catches a fast drag from outside the zone; with a = 0 nothing is caught.
    if (((result > 0.0 && a > 0.0) || (result < 0.0 && a < 0.0)) && std::fabs(result) > std::fabs(a)) {
        yawHeldDrag = pitchHeldDrag = 0.0;
        held = true;
        return a;
    }
    return result;
}

} // namespace Navora
