/*
 * Animates a zoom by placing the eye on the line from the start eye to the pivot. Begin captures
 * the start camera, and each Update rebuilds the whole frame from it, so rounding never
 * accumulates. An unknown placement or direction returns false with the camera and the elapsed
 * time untouched.
 */
#include "ZoomShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

namespace Navora {

ZoomShot::~ZoomShot() = default;

void ZoomShot::Begin(CameraOperations* ops)
{
    if (ops)
        start = ops->GetCurrentCamera();
}

bool ZoomShot::Update(double dt, CameraParameters& camera)
{
    double k = 0.0;
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    double d = 0.0;
    if (params.direction == 0)
        d = params.zoomFraction;
    else if (params.direction == 1)
        d = -params.zoomFraction;
    else
        return false;
    double f = k * d;
    if (camera.projection == 1) {
        // Keep an orthographic zoom from reaching or passing the pivot.
        if (d - f >= 1.0) {
            if (params.placement == 0) {
                // With f at 0 the eye ends 1 - kZeroThreshold of the way along, just short of the
                // pivot, so the size ratio stays above 0.
                d = 1.0 - kZeroThreshold;
                f = 0.0;
            } else if (params.placement == 1) {
                d = 2.0 - kZeroThreshold;
                f = 1.0;
            }
        } else if (f <= -1.0) {
            f = -(1.0 - kZeroThreshold);
            if (params.placement == 1)
                d = -2.0;
            else if (params.placement == 2)
                d = -1.0;
        }
    }
    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);

    const Vector3 Vn = (start.target - start.eye).Normalized();
    camera = start;
    // The factor runs from -f to d - f as progress goes from 0 to 1; with d = 1/3 and f = 0 a
    // distance of 30 shrinks to 20.
    camera.eye = start.eye + (start.pivot - start.eye) * (d * progress - f);
    camera.target = camera.eye + Vn * Vector3::Dot(Vn, start.pivot - camera.eye);
    camera.pivot = start.pivot;
    if (!((camera.target - camera.eye).Length() > kZeroThreshold))
        camera.target = camera.eye + Vn * kZeroThreshold;
    // A pivot on the start eye leaves the eye where it is: sizes unchanged.
    const double r = ShotMath::SafeRatio((start.pivot - camera.eye).Length(), (start.pivot - start.eye).Length(), 1.0);
    camera.orthoWidth = start.orthoWidth * r;
    camera.orthoHeight = start.orthoHeight * r;
    // Time advances after the frame is placed, so dt counts only from the next call.
    elapsedTime += dt;
    return running;
}

} // namespace Navora
