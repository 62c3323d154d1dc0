#pragma once

#include "Stopwatch.h"
#include "ZoomTool.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Turns mouse-wheel steps into the interactive zoom: the steps add up to a
// virtual vertical drag from the cursor at the first step (a notch of 120
// moves it 4 pixels). The zoom ends at the first drawing 0.5 s after the
// last step; until then it takes every mouse event.
class PVNAVORAUI_EXPORT MouseWheelZoomTool : public ZoomTool {
public:
    MouseWheelZoomTool();
    ~MouseWheelZoomTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnMouseWheel(int x, int y, int delta) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;
    bool EndZoom() override;

    int anchorX = 0;
    int anchorY = 0;
    int accumulatedDelta = 0;
    Stopwatch idleClock;
};

} // namespace Navora
