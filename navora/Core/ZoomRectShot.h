#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Zooms into a screen rectangle by moving the eye by a translation in the
// camera's frame; the target stays one unit ahead until the last tick,
// which puts it at the pivot's depth.
class PVNAVORAUI_EXPORT ZoomRectShot : public Shot {
public:
    explicit ZoomRectShot(const ZoomRectShotParameters& parameters) : params(parameters) {}
    ~ZoomRectShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;
    // 1 until the first update.
    double GetZoomFactor() const { return zoomFactor; }

    ZoomRectShotParameters params;
    CameraParameters start;
    double zoomFactor = 1.0;
    Vector3 translation;
    Vector3 forward;
    bool active = false;
};

} // namespace Navora
