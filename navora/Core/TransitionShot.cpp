/*
 * Begin stores the start camera and both end orientations; Update blends between them by the eased
 * progress. The clock advances only after the pose is written, so a frame shows the time before
 * its own dt.
 */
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
    // The eye is derived from the blended target, direction and distance instead of being blended
    // itself. The camera therefore does not cut the corner on a wide turn: distances 10 and 20
    // give 15 at p 0.5, whatever the angle.
    camera.eye = camera.target -
                 forward * ShotMath::Lerp((start.target - start.eye).Length(), (end.target - end.eye).Length(), p);
    camera.up = ShotMath::Row(q, 1);
    camera.pivot = ShotMath::Lerp(start.pivot, end.pivot, p);
    camera.projection = end.projection;
    camera.autoProjection = end.autoProjection;
    // orthoBlend stays that of the camera handed in: the camera operations
    // move it themselves.
    ShotMath::LerpLens(start, end, p, camera);
    elapsedTime += dt;
    return running;
}

} // namespace Navora
