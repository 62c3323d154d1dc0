#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Quaternion.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Turns the view to one of the orientation cube's 26 directions, or to a
// direction given in the cube's frame, keeping the distance or framing the
// target, with the up vector chosen so that the scene does not spin.
class PVNAVORAUI_EXPORT ViewAlignShot : public Shot {
public:
    explicit ViewAlignShot(const ViewAlignShotParameters& parameters) : params(parameters) {}
    ~ViewAlignShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;
    ShotClass GetClass() const override { return ShotClass::ViewAlign; }

    ViewAlignShotParameters params;
    CameraParameters start;
    CameraParameters end;
    Quaternion startOrientation;
    Quaternion endOrientation;
    double startDistance = 0.0;
    double endDistance = 0.0;
};

} // namespace Navora
