#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The camera turns in place by a yaw about the world up and a pitch about
// its own horizontal axis; upside down the yaw turns the other way.
class PVNAVORAUI_EXPORT LookShot : public Shot {
public:
    explicit LookShot(const LookShotParameters& parameters) : params(parameters) {}
    ~LookShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;
    ShotClass GetClass() const override { return ShotClass::Look; }

    LookShotParameters params;
    CameraParameters start;
    Vector3 worldFront;
    Vector3 worldUp;
    Vector3 worldSide; // front x up
};

} // namespace Navora
