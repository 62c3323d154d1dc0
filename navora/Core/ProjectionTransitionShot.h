#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Animates the switch between perspective and orthographic projection
// through the camera's orthoBlend; does nothing (and ends at once) while
// animated projection changes are off or the projection is already the
// requested one.
class PVNAVORAUI_EXPORT ProjectionTransitionShot : public Shot {
public:
    explicit ProjectionTransitionShot(const ProjectionTransitionShotParameters& parameters) : params(parameters) {}
    ~ProjectionTransitionShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;
    ShotClass GetClass() const override { return ShotClass::ProjectionTransition; }

    ProjectionTransitionShotParameters params;
    CameraParameters start;
    CameraParameters end;
    bool prepared = false;
    bool changing = false; // the requested projection differs
};

} // namespace Navora
