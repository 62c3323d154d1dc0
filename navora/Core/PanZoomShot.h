#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A straight move that pans sideways and up and moves forward by the zoom
// distance; the start target is first brought to the depth the zoom ends
// at (one unit ahead when the zoom would pass it).
class PVNAVORAUI_EXPORT PanZoomShot : public Shot {
public:
    explicit PanZoomShot(const PanZoomShotParameters& parameters) : params(parameters) {}
    ~PanZoomShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    PanZoomShotParameters params;
    CameraParameters start; // its target moved in Begin
};

} // namespace Navora
