/*
 * Begin stores the current camera and has to run first. Each Update recomputes the eye from it and
 * the elapsed time, so no error builds up between frames. An unknown placement or direction ends
 * the shot at once and leaves the camera untouched.
 */
#include "CraneShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <cmath>

namespace Navora {

CraneShot::~CraneShot() = default;

void CraneShot::Begin(CameraOperations* ops)
{
    if (ops)
        start = ops->GetCurrentCamera();
}

bool CraneShot::Update(double dt, CameraParameters& camera)
{
    double k = 0.0;
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    if (params.direction != 0 && params.direction != 1)
        return false;
    const Vector3 F = (start.target - start.eye).Normalized();
    const Vector3 R = Vector3::Cross(F, start.up).Normalized();
    const Vector3 U = start.up;
    const double d = std::fabs(params.verticalDistance);
    const double h = params.forwardRatio;
    const double u = params.sidewaysDistance;
    const bool down = params.direction == 0;
    const double t0 = down ? k * (d * h) : (1.0 - k) * (d * h);
    const double o = down ? (1.0 - k) * d : k * d;
    // For a positive h, k = 0 starts the path at the current eye and k = 1 ends it there. With
    // direction 0, k = 0, d = 4, h = 2 and no drift the eye ends 8 forward and 4 down.
    const Vector3 base = start.eye - F * t0 - U * o - R * (u * k);

    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);
    const double theta = (down ? 90.0 * progress : 90.0 - 90.0 * progress) * kDegToRad;

    camera = start;
    camera.eye = base + F * ((1.0 - std::cos(theta)) * std::fabs(d * h)) + U * ((1.0 - std::sin(theta)) * d) +
                 R * (progress * u);
    if (!params.keepTarget) {
        camera.target = camera.eye + F * (start.target - camera.eye).Length();
        camera.pivot = camera.target;
    }
    ShotMath::ScaleOrthoByViewDistance(start, camera);
    elapsedTime += dt;
    return running;
}

} // namespace Navora
