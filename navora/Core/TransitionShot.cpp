#include "TransitionShot.h"

#include "CameraOperations.h"
#include "ShotMath.h"

namespace Navora {

TransitionShot::~TransitionShot() = default;

void TransitionShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    startOrientation = ShotMath::CameraOrientation(start);
    endOrientation = ShotMath::CameraOrientation(params.destination);
}

bool TransitionShot::Update(double dt, CameraParameters& camera)
{
    bool running = true;
    const double p = ShotMath::EasedProgress(elapsedTime, params.duration, params.easeFraction, running);
    progress = p;
    const CameraParameters& end = params.destination;
    const Quaternion q = Quaternion::Slerp(p, startOrientation, endOrientation);
    const Vector3 forward = ShotMath::Row(q, 0);

    camera.target = ShotMath::Lerp(start.target, end.target, p);
    camera.eye = camera.target - forward * ShotMath::Lerp((start.target - start.eye).Length(),
                                                          (end.target - end.eye).Length(), p);
    camera.up = ShotMath::Row(q, 1);
    camera.pivot = ShotMath::Lerp(start.pivot, end.pivot, p);
    camera.projection = end.projection;
    camera.autoProjection = end.autoProjection;
    // orthoBlend stays that of the camera handed in: the camera operations
    // move it themselves.
    camera.leftAngle = ShotMath::Lerp(start.leftAngle, end.leftAngle, p);
    camera.rightAngle = ShotMath::Lerp(start.rightAngle, end.rightAngle, p);
    camera.topAngle = ShotMath::Lerp(start.topAngle, end.topAngle, p);
    camera.bottomAngle = ShotMath::Lerp(start.bottomAngle, end.bottomAngle, p);
    camera.orthoWidth = ShotMath::Lerp(start.orthoWidth, end.orthoWidth, p);
    camera.orthoHeight = ShotMath::Lerp(start.orthoHeight, end.orthoHeight, p);
    camera.extra1 = ShotMath::Lerp(start.extra1, end.extra1, p);
    camera.extra2 = ShotMath::Lerp(start.extra2, end.extra2, p);
    camera.extra3 = ShotMath::Lerp(start.extra3, end.extra3, p);
    elapsedTime += dt;
    return running;
}

} // namespace Navora
