#pragma once

#include "ShotObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Gyrant;

// Attached to every shot the cube starts: closes the cube's camera change
// when the shot ends or is stopped.
class PVNAVORAUI_EXPORT GyrantTransitionShotObserver : public ShotObserver {
public:
    explicit GyrantTransitionShotObserver(Gyrant* cube) : cube(cube) {}
    void OnShotFinished(Shot* shot, const CameraParameters& camera) override;

    Gyrant* cube; // not owned
};

} // namespace Navora
