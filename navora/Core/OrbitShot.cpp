/*
 * Plays a timed turn of the eye about the target. Begin captures the camera and world up; each
 * Update computes the pose afresh from that start, so errors do not build up over the frames.
 */
#include "OrbitShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

namespace Navora {

OrbitShot::~OrbitShot() = default;

void OrbitShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    worldUp = ops->GetWorldUp();
}

bool OrbitShot::Update(double dt, CameraParameters& camera)
{
    double k = 0.0;
    // Without a placement fraction the shot ends at once and leaves the camera untouched.
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);

    const Vector3 V = start.target - start.eye;
    // Looking straight along the world up there is no horizontal turn about
    // it; the camera's own up serves instead.
    Vector3 A = worldUp;
    if (Vector3::Cross(V, A).Length() < kZeroThreshold)
        A = start.up;
    // The fraction k is where the start view falls within the move. With k = 0.5 and a horizontal
    // angle of 90, the turn runs from 45 to -45 degrees.
    const double a = progress - k;
    const Vector3 V1 = ShotMath::Turn(V, A, -a * params.horizontalAngle * kDegToRad);
    const Vector3 B = Vector3::Cross(V1, A).Normalized();
    const double pitch = -a * params.verticalAngle * kDegToRad;
    const Vector3 V2 = ShotMath::Turn(V1, B, pitch);

    camera = start;
    camera.eye = start.target - V2;
    camera.target = start.target;
    camera.up = ShotMath::Turn(A, B, pitch);
    camera.pivot = start.target;
    elapsedTime += dt;
    return running;
}

} // namespace Navora
