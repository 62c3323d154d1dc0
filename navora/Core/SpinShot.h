#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The view direction turns in place about the world up (mode 0) or the
// horizontal axis of the view (mode 1); the target is kept one unit ahead.
class PVNAVORAUI_EXPORT SpinShot : public Shot {
public:
    explicit SpinShot(const SpinShotParameters& parameters) : params(parameters) {}
    ~SpinShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    SpinShotParameters params;
    CameraParameters start;
    Vector3 worldUp;
};

} // namespace Navora
