/*
 * Moves orthoBlend between 0 for perspective and 1 for orthographic, with the rest of the view
 * held as it was at Begin. Begin must run first, as its flags tell Update whether to blend, hold
 * the start camera or end at once.
 */
#include "ProjectionTransitionShot.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "ShotMath.h"

#include <algorithm>

namespace Navora {

ProjectionTransitionShot::~ProjectionTransitionShot() = default;

void ProjectionTransitionShot::Begin(CameraOperations* ops)
{
    if (!ops || !ops->GetApplicationParameters()->animateProjectionChange)
        return;
    prepared = true;
    start = ops->GetCurrentCamera();
    end = start;
    if (params.projection == start.projection || (start.projection != 0 && start.projection != 1)) {
        params.duration = 0.0;
        return;
    }
    changing = true;
    if (start.projection == 0) {
        end.projection = 1;
        end.orthoBlend = 1.0;
        // Keeps the blend off the pure perspective value even at progress 0.
        start.orthoBlend = kZeroThreshold;
    } else {
        end.projection = 0;
        end.orthoBlend = 0.0;
        start.orthoBlend = 1.0 - kZeroThreshold;
    }
}

bool ProjectionTransitionShot::Update(double dt, CameraParameters& camera)
{
    // Not prepared (animation off): nothing to show, so end at once and
    // leave the camera to the caller.
    if (!prepared)
        return false;
    bool running = true;
    const double p = ShotMath::EasedProgress(elapsedTime, params.duration, params.easeFraction, running);
    progress = p;
    camera = start;
    if (!changing) {
        elapsedTime += dt;
        return running;
    }
    // The new projection is set from the first frame; orthoBlend alone shows how far the change
    // has come.
    camera.projection = end.projection;
    // The small offset in the start value would carry the blend past its end at p = 1, so it is
    // clamped.
    if (start.orthoBlend > end.orthoBlend)
        camera.orthoBlend = std::clamp(start.orthoBlend - p, end.orthoBlend, 1.0);
    else
        camera.orthoBlend = std::clamp(start.orthoBlend + p, 0.0, end.orthoBlend);
    elapsedTime += dt;
    return running;
}

} // namespace Navora
