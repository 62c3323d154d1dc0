#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Flies to look squarely at a face (along -normal) from a distance in front
// of the point, turning by a yaw about the world up and a pitch.
class PVNAVORAUI_EXPORT LookAtShot : public Shot {
public:
    explicit LookAtShot(const LookAtShotParameters& parameters) : params(parameters) {}
    ~LookAtShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    LookAtShotParameters params;
    CameraParameters start; // up normalised
    Vector3 worldUp;
    Vector3 normal;
    Vector3 translation;
    double yaw = 0.0;   // radians
    double pitch = 0.0; // radians
    double endOrthoWidth = 0.0;
    double endOrthoHeight = 0.0;
    double startDistance = 0.0;
    bool verticalStart = false;
};

} // namespace Navora
