/*
 * Begin measures the move once from the current camera: a straight translation of the eye, a yaw
 * about the world up and then a pitch. Update applies a share of all three to the stored start
 * camera, so rounding does not build up from tick to tick. Begin has to run first, since Update
 * works from what it stored.
 */
#include "LookAtShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <algorithm>
#include <cmath>

namespace Navora {

LookAtShot::~LookAtShot() = default;

namespace {

bool IsVertical(const Vector3& d, const Vector3& W)
{
    // The clamp keeps acos defined when rounding gives a dot product such as 1.0000000002; W must
    // have unit length.
    const double angle = std::acos(std::clamp(Vector3::Dot(d.Normalized(), W), -1.0, 1.0));
    return angle < kZeroThreshold || std::fabs(angle - kPi) < kZeroThreshold;
}

} // namespace

void LookAtShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    start.up.Normalize();
    worldUp = ops->GetWorldUp().Normalized();
    normal = params.normal.Normalized();
    translation = params.point + normal * params.distance - start.eye;
    const Vector3& W = worldUp;
    const Vector3 v = (start.target - start.eye).Normalized();
    const Vector3 d = -normal;
    // Has no length when d is vertical; the else branch below then takes the axis from the view.
    Vector3 R = Vector3::Cross(d, W).Normalized();
    const Vector3 vh = v - W * Vector3::Dot(v, W);
    const Vector3 dh = d - W * Vector3::Dot(d, W);

    Vector3 vy = v;
    yaw = 0.0;
    if (!IsVertical(d, W)) {
        if (!IsVertical(v, W)) {
            yaw = ShotMath::AngleAroundAxis(vh, dh, W);
            vy = ShotMath::Turn(v, W, yaw).Normalized();
        } else {
            // Looking straight up or down: the yaw is measured from the up.
            verticalStart = true;
            yaw = ShotMath::AngleAroundAxis(start.up, Vector3::Dot(v, W) >= 0.0 ? -dh : dh, W);
        }
    } else {
        R = Vector3::Cross(v, W).Normalized();
    }
    pitch = ShotMath::AngleAroundAxis(vy, d, R);

    // With both half angles at 45 degrees and a distance of 10 the width is (1 + 1) * 10 = 20.
    endOrthoWidth = (std::tan(start.rightAngle * kDegToRad) + std::tan(start.leftAngle * kDegToRad)) * params.distance;
    endOrthoHeight = (std::tan(start.bottomAngle * kDegToRad) + std::tan(start.topAngle * kDegToRad)) * params.distance;
    startDistance = (start.target - start.eye).Length();
    // With nothing to move, the elapsed time starts at the full duration, so no time goes into a
    // still flight.
    if (translation.Length() < kZeroThreshold && std::fabs(yaw) < kZeroThreshold && std::fabs(pitch) < kZeroThreshold)
        elapsedTime = params.duration;
}

bool LookAtShot::Update(double dt, CameraParameters& camera)
{
    bool running = true;
    const double p = ShotMath::PlainProgress(elapsedTime, params.duration, running);
    progress = p;
    const Vector3& W = worldUp;
    camera = start;
    camera.eye = start.eye + translation * p;
    const double c = startDistance + (params.distance - startDistance) * p;
    const Vector3 V = start.target - start.eye;
    Vector3 V2;
    if (!verticalStart) {
        // The pitch axis comes from the view after the yaw, so the yaw has to be applied first.
        const Vector3 V1 = ShotMath::Turn(V, W, p * yaw);
        const Vector3 axis = Vector3::Cross(V1, W).Normalized();
        V2 = ShotMath::Turn(V1, axis, p * pitch).Normalized();
        camera.up = ShotMath::Turn(ShotMath::Turn(start.up, W, p * yaw), axis, p * pitch);
    } else {
        const Vector3 U1 = ShotMath::Turn(start.up, W, p * yaw);
        // V x W vanishes for a vertical view, so the turned up vector supplies the side axis.
        const Vector3 axis = Vector3::Cross(V, U1).Normalized();
        camera.up = ShotMath::Turn(U1, axis, p * pitch).Normalized();
        V2 = ShotMath::Turn(ShotMath::Turn(V, W, p * yaw), axis, p * pitch).Normalized();
    }
    camera.target = camera.eye + V2 * c;
    if ((camera.target - camera.eye).Length() < kZeroThreshold)
        camera.target = camera.eye - normal;
    // The exact point replaces the turned one at the end, so rounding leaves no offset.
    if (p == 1.0)
        camera.target = params.point;
    camera.orthoWidth = ShotMath::Lerp(start.orthoWidth, endOrthoWidth, p);
    camera.orthoHeight = ShotMath::Lerp(start.orthoHeight, endOrthoHeight, p);
    camera.pivot = params.point;
    elapsedTime += dt;
    return running;
}

} // namespace Navora
