#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Quaternion.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Blends the whole camera into the destination: orientation along the
// shortest arc, target and distance linearly, projection at once; the
// move completes after easeFraction of the duration.
class PVNAVORAUI_EXPORT TransitionShot : public Shot {
public:
    explicit TransitionShot(const TransitionShotParameters& parameters) : params(parameters) {}
    ~TransitionShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    TransitionShotParameters params;
    CameraParameters start;
    Quaternion startOrientation;
    Quaternion endOrientation;
};

} // namespace Navora
