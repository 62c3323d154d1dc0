#pragma once

#include "IntervalTimer.h"
#include "pvnavoraui_export.h"

namespace Navora {

class PivotBall;

// Hides its pivot ball when it ticks and asks for a repaint, so that the
// ball disappears after a delay without further input.
class PVNAVORAUI_EXPORT PivotBallHideTimer : public IntervalTimer {
public:
    PivotBallHideTimer() = default;
    void OnTimer() override;

    PivotBall* owner = nullptr; // not owned; null: the tick does nothing
};

} // namespace Navora
