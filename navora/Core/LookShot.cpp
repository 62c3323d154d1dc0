/*
 * Begin stores the camera and the world axes; Update turns the stored view by the yaw and then the
 * pitch for the current progress. Each tick starts again from the stored camera, so errors do not
 * add up. The eye stays where it was.
 */
#include "LookShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <cmath>

namespace Navora {

LookShot::~LookShot() = default;

void LookShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    worldFront = ops->GetWorldFront();
    worldUp = ops->GetWorldUp();
    worldSide = Vector3::Cross(worldFront, worldUp);
}

bool LookShot::Update(double dt, CameraParameters& camera)
{
    double k = 0.0;
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);

    const Vector3 W = worldUp.Normalized();
    Vector3 V = start.target - start.eye;
    Vector3 side = Vector3::Cross(V, start.up);
    Vector3 up = start.up;
    // With k = 0.5 and a yawAngle of 90, yaw runs from -45 at progress 0 to 45 at progress 1.
    double yaw = (progress - k) * params.yawAngle;
    const double upDotW = Vector3::Dot(start.up, W);
    // Upside down (or on the side, looking up) the yaw turns the other way,
    // so that the scene moves the way the user expects.
    if (upDotW < -kZeroThreshold || (std::fabs(upDotW) < kZeroThreshold && Vector3::Dot(V, W) > kZeroThreshold))
        yaw = -yaw;
    const double yawRadians = -yaw * kDegToRad;
    V = ShotMath::Turn(V, W, yawRadians);
    side = ShotMath::Turn(side, W, yawRadians).Normalized();
    up = ShotMath::Turn(up, W, yawRadians);

    // Dropping the part of side along the world up keeps the pitch axis horizontal even when the
    // camera is rolled.
    const Vector3 P =
        (worldFront * Vector3::Dot(side, worldFront) + worldSide * Vector3::Dot(side, worldSide)).Normalized();
    const double pitchRadians = -(progress - k) * params.pitchAngle * kDegToRad;
    V = ShotMath::Turn(V, P, pitchRadians);
    up = ShotMath::Turn(up, P, pitchRadians);

    camera = start;
    camera.eye = start.eye;
    camera.target = start.eye + V;
    camera.up = up.Normalized();
    elapsedTime += dt;
    return running;
}

} // namespace Navora
