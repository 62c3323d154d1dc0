/*
 * Turns the start camera's view direction about a fixed axis while the eye stays put. Begin must
 * run first, as each Update computes the camera afresh from the start and world up stored there,
 * so rounding errors do not add up.
 */
#include "SpinShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

namespace Navora {

SpinShot::~SpinShot() = default;

void SpinShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    worldUp = ops->GetWorldUp();
}

bool SpinShot::Update(double dt, CameraParameters& camera)
{
    double k = 0.0;
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    const Vector3 F = (start.target - start.eye).Normalized();
    const Vector3 W = worldUp;
    Vector3 axis;
    if (params.axisMode == 0)
        axis = W;
    else if (params.axisMode == 1)
        axis = Vector3::Cross(F, W).Normalized();
    else
        return false;
    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);

    // The angle is zero where progress equals k: with angle 90 and k = 0.5 the turn runs from +45
    // to -45 degrees.
    const Vector3 turned = ShotMath::Turn(F, axis, -(progress - k) * params.angle * kDegToRad);
    camera = start;
    camera.eye = start.eye;
    camera.target = start.eye + turned;
    camera.up = W;
    camera.pivot = camera.target;
    elapsedTime += dt;
    return running;
}

} // namespace Navora
