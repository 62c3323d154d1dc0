#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A move of the eye along the line towards (direction 0) or away from
// (direction 1) the pivot by a share of the eye-to-pivot distance. The view
// axis stays; the target follows the pivot's depth. An orthographic zoom is
// kept 2^-23 short of the pivot so its size never reaches 0.
class PVNAVORAUI_EXPORT ZoomShot : public Shot {
public:
    explicit ZoomShot(const ZoomShotParameters& parameters) : params(parameters) {}
    ~ZoomShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    ZoomShotParameters params;
    CameraParameters start;
};

} // namespace Navora
