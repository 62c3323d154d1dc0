#pragma once

#include "CameraParameters.h"
#include "Shot.h"
#include "ShotParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A straight move of the eye sideways (direction 0 right, 1 left) or along
// the view (2 forward, 3 back) over distance; with keepTarget the camera
// turns to keep looking at the start target, otherwise it slides.
class PVNAVORAUI_EXPORT TrackShot : public Shot {
public:
    explicit TrackShot(const TrackShotParameters& parameters) : params(parameters) {}
    ~TrackShot() override;

    void Begin(CameraOperations* ops) override;
    bool Update(double dt, CameraParameters& camera) override;

    TrackShotParameters params;
    CameraParameters start;
};

} // namespace Navora
