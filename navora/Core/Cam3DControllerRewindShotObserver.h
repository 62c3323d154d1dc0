#pragma once

#include "ShotObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Cam3DController;

// Closes the rewind step of a 3D-mouse button command when its shot ends.
class PVNAVORAUI_EXPORT Cam3DControllerRewindShotObserver : public ShotObserver {
public:
    explicit Cam3DControllerRewindShotObserver(Cam3DController* controller) : controller(controller) {}
    void OnShotFinished(Shot* shot, const CameraParameters& camera) override;

private:
    Cam3DController* controller; // not owned; owns this observer
};

} // namespace Navora
