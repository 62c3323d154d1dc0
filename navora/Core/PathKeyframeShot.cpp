#include "PathKeyframeShot.h"

#include "CameraPath.h"
#include "ShotMath.h"

namespace Navora {

PathKeyframeShot::~PathKeyframeShot() = default;

void PathKeyframeShot::Begin(CameraOperations*) {}

bool PathKeyframeShot::Update(double dt, CameraParameters& camera)
{
    if (!params.path)
        return false;
    const CameraPath& path = *params.path;
    // The key's shot begins when the path reaches the key: its start time on
    // the path's clock (its arc length would be a distance, not a time).
    const double s0 = path.GetKeyStartTime(params.keyIndex);
    Vector3 eye, view, up;
    if (!path.Evaluate(s0 + elapsedTime, eye, view, up))
        return false;
    camera.eye = eye;
    camera.target = eye + view;
    camera.pivot = camera.target;
    camera.up = up;

    const double before = elapsedTime;
    elapsedTime += dt;
    const double L = path.GetKeyTime(params.keyIndex, true);
    const bool running = L >= elapsedTime && !(s0 + before > path.GetTotalTime());
    progress = L <= elapsedTime ? 1.0 : ShotMath::SineEase(elapsedTime / L);
    return running;
}

} // namespace Navora
