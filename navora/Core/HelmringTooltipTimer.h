#pragma once

#include "IntervalTimer.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// Ticks twice a second while a wheel is open, so that the open menu's
// delayed tooltip appears and disappears without cursor moves.
class PVNAVORAUI_EXPORT HelmringTooltipTimer : public IntervalTimer {
public:
    HelmringTooltipTimer() = default;
    void OnTimer() override;

    Helmring* owner = nullptr; // not owned; null: the tick does nothing
};

} // namespace Navora
