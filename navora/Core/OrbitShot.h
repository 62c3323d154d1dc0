#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The eye turns about the target, horizontally about the world up and then
// vertically; looking straight along the world up it turns about the
// camera's own up instead.
class PVNAVORAUI_EXPORT OrbitShot : public Shot {
public:
    explicit OrbitShot(const OrbitShotParameters& parameters) : params(parameters) {}
    ~OrbitShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;
    ShotClass GetClass() const override { return ShotClass::Orbit; }

    OrbitShotParameters params;
    CameraParameters start;
    Vector3 worldUp;
};

} // namespace Navora
