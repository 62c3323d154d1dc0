#include "MouseWheelZoomTool.h"

namespace Navora {

namespace {

// Wheel units per pixel of the virtual drag.
constexpr int kDeltaPerPixel = 30;
// Seconds of wheel silence that end the zoom.
constexpr double kIdleSeconds = 0.5;

} // namespace

MouseWheelZoomTool::MouseWheelZoomTool()
{
    clickZooms = false;
}

MouseWheelZoomTool::~MouseWheelZoomTool() = default;

bool MouseWheelZoomTool::OnMouseWheel(int x, int y, int delta)
{
    if (Tool::OnMouseWheel(x, y, delta))
        return true;
    if (BeginZoom(x, y)) {
        anchorX = x;
        anchorY = y;
        accumulatedDelta = 0;
    }
    if (!active)
        return false;
    idleClock.Reset();
    idleClock.Start();
    accumulatedDelta += delta;
    UpdateZoom(anchorX, anchorY + accumulatedDelta / kDeltaPerPixel);
    return true;
}

// The wheel zoom is driven by the wheel alone; the mouse is only swallowed
// while it runs.
bool MouseWheelZoomTool::OnMouseMove(int x, int y)
{
    return Tool::OnMouseMove(x, y) || active;
}

bool MouseWheelZoomTool::OnLeftButtonDown(int x, int y)
{
    return Tool::OnLeftButtonDown(x, y) || active;
}

bool MouseWheelZoomTool::OnLeftButtonUp(int x, int y)
{
    return Tool::OnLeftButtonUp(x, y) || active;
}

void MouseWheelZoomTool::Render()
{
    if (active) {
        if (idleClock.Update() < kIdleSeconds) {
            idleClock.Start();
            OfferRewind();
        } else {
            EndZoom();
        }
    }
    Tool::Render();
}

bool MouseWheelZoomTool::EndZoom()
{
    if (!ZoomTool::EndZoom())
        return false;
    idleClock.Reset();
    return true;
}

} // namespace Navora
