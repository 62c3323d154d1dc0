/*
 * Turns the camera to look along a requested axis or diagonal of the model's frame, optionally
 * fitting the target into view. Begin does the deciding: it builds the frame, the direction D and
 * an end up vector, derives the end camera from them and stores both orientations and distances.
 * Update only interpolates between these stored ends, so later changes to the settings do not bend
 * a running move.
 */
#include "ViewAlignShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <cmath>

namespace Navora {

ViewAlignShot::~ViewAlignShot() = default;

namespace {

// The first candidate with the largest dot product with v; a later one wins
// only when strictly better.
Vector3 BestAlong(const Vector3* candidates, int count, const Vector3& v, const Vector3& fallback)
{
    // Lies below any dot product of two unit vectors, so even a candidate pointing opposite to v
    // can be picked; fallback remains only when no comparison succeeds.
    double best = -2.0;
    Vector3 pick = fallback;
    for (int i = 0; i < count; ++i) {
        const double d = Vector3::Dot(candidates[i], v);
        if (d > best) {
            best = d;
            pick = candidates[i];
        }
    }
    return pick;
}

} // namespace

void ViewAlignShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    end = start;
    const ApplicationParameters& settings = *ops->GetApplicationParameters();
    Vector3 up = settings.up.Normalized();
    Vector3 front = settings.front.Normalized();
    Vector3 side = Vector3::Cross(front, up).Normalized();

    // D points from the target towards the eye, so the camera ends up looking along -D. The flags
    // add up: alongFront with alongUp gives the diagonal between the two, brought to unit length
    // in Dn.
    Vector3 D;
    if (params.custom) {
        // The custom direction is measured in the application's frame, so it must be computed
        // before the custom axes replace front, up and side.
        D = (front * params.customDirection[0] + up * params.customDirection[1] + side * params.customDirection[2])
                .Normalized();
        front = params.customFront.Normalized();
        up = params.customUp.Normalized();
        side = Vector3::Cross(front, up).Normalized();
    } else {
        if (params.alongFront)
            D += front;
        if (params.againstFront)
            D -= front;
        if (params.alongUp)
            D += up;
        if (params.againstUp)
            D -= up;
        if (params.alongSide)
            D += side;
        if (params.againstSide)
            D -= side;
    }

    const Vector3 v = (start.target - start.eye).Normalized();
    if (!params.keepFrame) {
        // The frame axis nearest the camera's up plays the part of up, so a
        // rolled camera keeps its roll.
        const Vector3 nudgedUp = start.up - v * kZeroThreshold;
        const Vector3 axes[6] = {front, -front, side, -side, up, -up};
        const Vector3 picked = BestAlong(axes, 6, nudgedUp, up);
        const Quaternion turn = ShotMath::RotationBetween(up, picked);
        // D was fixed above and does not turn with the frame; from here on the turned axes serve
        // only to choose the end up.
        up = turn.Rotate(up);
        side = turn.Rotate(side);
        front = turn.Rotate(front);
    }

    Vector3 E = up;
    const Vector3 Dn = D.Normalized();
    const double c = Vector3::Dot(Dn, up);
    // c close to 1 or -1 means that the view runs along up itself, which then cannot say which way
    // is up in the picture.
    if (1.0 - std::fabs(c) >= kZeroThreshold) {
        // Already looking along the requested direction: keep an up that is
        // one of the axes.
        if (!params.custom && std::fabs(1.0 - Vector3::Dot((-D).Normalized(), v)) < kZeroThreshold) {
            const Vector3 axes[6] = {front, -front, up, -up, side, -side};
            for (const Vector3& axis : axes) {
                if ((axis - start.up).Length() <= kZeroThreshold) {
                    E = axis;
                    break;
                }
            }
        }
    } else {
        // A top or bottom view: the end up is the horizontal axis nearest to
        // where the camera was looking, so the scene does not spin.
        const double s = c > 0.0 ? 1.0 : -1.0;
        const Vector3 g = (v + start.up * s).Normalized();
        const Vector3 axes[4] = {front, -front, side, -side};
        // If the camera looks along front with up as its own up, a top view has s = 1 and g
        // halfway between front and up, so E is front. For a bottom view s is -1, front is picked
        // again and the sign makes E -front.
        E = BestAlong(axes, 4, g, up) * s;
    }

    if (!params.fit) {
        startDistance = endDistance = (start.pivot - start.eye).Length();
        // end.target is still the start target, so this eye serves to give the end orientation;
        // Update places the eye by its distance from the pivot instead.
        end.eye = start.target + Dn * (start.target - start.eye).Length();
    } else {
        // settings is a reference, so the bounds read below include whatever this call changes in
        // them.
        ops->UpdateTarget();
        Vector3 forward = -D;
        if (settings.boundsMode == 1)
            ops->ComputeBoxFit(settings.targetCenter, settings.targetBox, forward, E, end);
        else
            ops->ComputeSphereFit(settings.targetCenter, settings.targetRadius, forward, E, end);
        startDistance = (start.target - start.eye).Length();
        endDistance = (end.target - end.eye).Length();
    }
    // Has to be set before CameraOrientation reads end.
    end.up = E;

    startOrientation = ShotMath::CameraOrientation(start);
    const Quaternion q1 = ShotMath::CameraOrientation(end);
    const Vector3 forward1 = ShotMath::Row(q1, 0);
    const Vector3 up1 = ShotMath::Row(q1, 1);
    const double a = params.rollAngle * kDegToRad;
    const double b = params.turnAngle * kDegToRad;
    // A quaternion holds half the angle: a rollAngle of 90 gives a cosine of 0.707 and forward1
    // scaled by -0.707. Angles of 0 give identity factors and leave q1 as it is.
    const Vector3 rollPart = forward1 * std::sin(-a / 2.0);
    const Vector3 turnPart = up1 * std::sin(b / 2.0);
    endOrientation = q1 * Quaternion(std::cos(-a / 2.0), rollPart.x, rollPart.y, rollPart.z) *
                     Quaternion(std::cos(b / 2.0), turnPart.x, turnPart.y, turnPart.z);
    endOrientation.Normalize();
}

bool ViewAlignShot::Update(double dt, CameraParameters& camera)
{
    bool running = true;
    const double p = ShotMath::PlainProgress(elapsedTime, params.duration, running);
    progress = p;
    const Quaternion q = Quaternion::Slerp(p, startOrientation, endOrientation);
    const Vector3 forward = ShotMath::Row(q, 0);
    const double d = ShotMath::Lerp(startDistance, endDistance, p);

    if (params.fit) {
        camera.target = ShotMath::Lerp(start.target, end.target, p);
        camera.eye = camera.target - forward * d;
        camera.up = ShotMath::Row(q, 1);
        camera.pivot = camera.target;
    } else {
        // w is the turn made since the start, applied to the line from eye to pivot so that the
        // camera orbits the pivot at a constant distance. At p 0 it is the identity and the eye
        // comes out at start.eye, so the move begins without a jump.
        Quaternion w = startOrientation.Inverse() * q;
        w.Normalize();
        const Vector3 r = w.Rotate(start.pivot - start.eye).Normalized();
        camera.pivot = ShotMath::Lerp(start.pivot, end.pivot, p);
        camera.eye = camera.pivot - r * d;
        camera.target = camera.eye + forward * d;
        camera.up = ShotMath::Row(q, 1);
    }
    ShotMath::LerpLens(start, end, p, camera);
    elapsedTime += dt;
    return running;
}

} // namespace Navora
