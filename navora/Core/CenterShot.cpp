/*
 * Begin works out the end camera from the current one and must run first, since Update only blends
 * eye, target and pivot between the two stored cameras with one eased progress.
 */
#include "CenterShot.h"

#include "CameraOperations.h"
#include "ShotMath.h"

namespace Navora {

CenterShot::~CenterShot() = default;

void CenterShot::Begin(CameraOperations* ops)
{
    if (!ops)
        return;
    start = ops->GetCurrentCamera();
    end = start;
    const Vector3 f = (start.target - start.eye).Normalized();
    const Vector3 r = Vector3::Cross(f, start.up).Normalized();
    const Vector3 u = Vector3::Cross(r, f).Normalized();
    const Vector3 w = params.center - start.eye;
    // The perspective eye keeps its depth: from eye (0, 0, 10) looking at the origin, a centre at
    // (3, 2, 0) gives eye (3, 2, 10).
    if (start.projection == 1)
        end.eye = start.eye + (params.center - start.target);
    else
        end.eye = start.eye + r * Vector3::Dot(w, r) + u * Vector3::Dot(w, u);
    end.target = params.center;
    end.pivot = params.center;
}

bool CenterShot::Update(double dt, CameraParameters& camera)
{
    bool running = true;
    const double p = ShotMath::EasedProgress(elapsedTime, params.duration, params.easeFraction, running);
    progress = p;
    camera = start;
    camera.eye = ShotMath::Lerp(start.eye, end.eye, p);
    camera.target = ShotMath::Lerp(start.target, end.target, p);
    camera.pivot = ShotMath::Lerp(start.pivot, end.pivot, p);
    ShotMath::ScaleOrthoByViewDistance(start, camera);
    elapsedTime += dt;
    return running;
}

} // namespace Navora
