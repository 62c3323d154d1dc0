/*
 * Moves eye and target by one shared offset, so the view direction stays fixed. Begin must run
 * first, as it stores the start camera from which Update computes each frame anew.
 */
#include "PanZoomShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

namespace Navora {

PanZoomShot::~PanZoomShot() = default;

void PanZoomShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    const Vector3 V = start.target - start.eye;
    // Single precision, as the move has always measured it.
    float m = static_cast<float>(V.Length()) - static_cast<float>(params.zoomDistance);
    // A zoom of 10 towards a target 4 away gives -6, so the target is put 1 unit ahead of the eye.
    if (m < 0.0f)
        m = 1.0f;
    start.target = start.eye + V.Normalized() * static_cast<double>(m);
}

bool PanZoomShot::Update(double dt, CameraParameters& camera)
{
    const Vector3 Vp = start.target - start.eye;
    const double L = Vp.Length();
    if (L < kZeroThreshold)
        return false;
    double k = 0.0;
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);

    // With k = 0.5 and progress 0.25, a is -0.25: the camera stands a quarter of the distances
    // behind its start.
    const double a = progress - k;
    double s = a * params.zoomDistance;
    // Reads the caller's projection, before start overwrites it below.
    if (camera.projection == 1 && L <= s)
        s = L - kZeroThreshold;
    const Vector3 offset = Vector3::Cross(Vp, start.up).Normalized() * (params.sidewaysDistance * a) +
                           start.up.Normalized() * (params.verticalDistance * a) + Vp.Normalized() * s;
    camera = start;
    camera.eye = start.eye + offset;
    camera.target = start.target + offset;
    const double r = ShotMath::SafeRatio((camera.target - camera.eye).Length(), L, 1.0);
    camera.orthoWidth = start.orthoWidth * r;
    camera.orthoHeight = start.orthoHeight * r;
    elapsedTime += dt;
    return running;
}

} // namespace Navora
