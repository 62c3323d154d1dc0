#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A quarter-circle arc of the eye in the vertical plane of the view with a
// sideways drift: direction 0 starts moving down and ends moving forward,
// direction 1 rises while moving back.
class PVNAVORAUI_EXPORT CraneShot : public Shot {
public:
    explicit CraneShot(const CraneShotParameters& parameters) : params(parameters) {}
    ~CraneShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;
    ShotClass GetClass() const override { return ShotClass::Crane; }

    CraneShotParameters params;
    CameraParameters start;
};

} // namespace Navora
