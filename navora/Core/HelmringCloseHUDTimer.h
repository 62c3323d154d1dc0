#pragma once

#include "IntervalTimer.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;

// Runs for a few seconds after a wheel closes, while the wheel shows its
// reactivation message; its tick repaints the view so that the message goes.
class PVNAVORAUI_EXPORT HelmringCloseHUDTimer : public IntervalTimer {
public:
    HelmringCloseHUDTimer() = default;
    void OnTimer() override;

    CameraOperations* owner = nullptr; // not owned; null: the tick does nothing
};

} // namespace Navora
