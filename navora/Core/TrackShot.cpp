/*
 * Moves the eye along one fixed direction derived from the camera that Begin stores. Each Update
 * rebuilds the pose from that start and the progress, not from the previous frame, so rounding
 * errors do not add up.
 */
#include "TrackShot.h"

#include "CameraOperations.h"
#include "ShotMath.h"

namespace Navora {

TrackShot::~TrackShot() = default;

void TrackShot::Begin(CameraOperations* ops)
{
    if (ops)
        start = ops->GetCurrentCamera();
}

bool TrackShot::Update(double dt, CameraParameters& camera)
{
    double k = 0.0;
    if (!ShotMath::PlacementFraction(params.placement, k))
        return false;
    const Vector3 V = start.target - start.eye;
    const Vector3 side = Vector3::Cross(V, start.up).Normalized();
    Vector3 D;
    switch (params.direction) {
    case 0: D = side; break;
    case 1: D = -side; break;
    case 2: D = V.Normalized(); break;
    case 3: D = -V.Normalized(); break;
    default: return false;
    }
    bool running = true;
    progress = ShotMath::PlainProgress(elapsedTime, params.duration, running);

    camera = start;
    // k shifts the path relative to the start camera: with k 0.5 and distance 10, progress 0 gives
    // an offset of -5 along D and progress 1 gives +5.
    camera.eye = start.eye + D * ((progress - k) * params.distance);
    camera.target = params.keepTarget ? start.target : camera.eye + V;
    elapsedTime += dt;
    return running;
}

} // namespace Navora
