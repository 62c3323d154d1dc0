#pragma once

#include "IntervalTimer.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Cam3DController;

// Takes the 3D-mouse controller's message label off the screen.
class PVNAVORAUI_EXPORT Cam3DHideHUDTimer : public IntervalTimer {
public:
    explicit Cam3DHideHUDTimer(Cam3DController* controller) : controller(controller) {}
    void OnTimer() override;

private:
    Cam3DController* controller; // not owned; owns this timer
};

} // namespace Navora
