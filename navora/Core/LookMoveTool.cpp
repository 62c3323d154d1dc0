/*
 * Runs two operations side by side during a drag: the base class's look, fed by the cursor, and a
 * slide, fed by the arrow keys. Both begin at the press and end at the release. Arrow keys outside
 * a drag move nothing.
 */
#include "LookMoveTool.h"

#include "CameraOperations.h"

namespace Navora {

namespace {

// Synthetic cursor offset of a held key at speed 1.
constexpr double kKeyOffset = 1000.0;

} // namespace

LookMoveTool::LookMoveTool() = default;

LookMoveTool::~LookMoveTool() = default;

bool LookMoveTool::OnLeftButtonDown(int x, int y)
{
    const bool taken = LookTool::OnLeftButtonDown(x, y);
    right = left = forward = back = false;
    // The slide starts at (0, 0), so later coordinates are plain offsets.
    if (active && cameraOperations)
        cameraOperations->BeginOperation(OperationSlide, 0, 0);
    return taken;
}

bool LookMoveTool::OnLeftButtonUp(int x, int y)
{
    // The slide ends first, because the base class clears active.
    if (active && cameraOperations)
        cameraOperations->EndOperation(OperationSlide);
    return LookTool::OnLeftButtonUp(x, y);
}

bool LookMoveTool::SetKey(int code, bool down)
{
    switch (code) {
    case KeyUp: forward = down; break;
    case KeyDown: back = down; break;
    case KeyRight: right = down; break;
    case KeyLeft: left = down; break;
    default: return false;
    }
    // At speed 2 a held up key gives dy = 2000; with down held too the two cancel to 0.
    const int dx = static_cast<int>((static_cast<int>(right) - static_cast<int>(left)) * speed * kKeyOffset);
    const int dy = static_cast<int>((static_cast<int>(forward) - static_cast<int>(back)) * speed * kKeyOffset);
    cameraOperations->MoveOperation(dx, dy, OperationSlide);
    return true;
}

bool LookMoveTool::OnKeyDown(int code)
{
    if (LookTool::OnKeyDown(code))
        return true;
    if (!active || !cameraOperations)
        return false;
    return SetKey(code, true);
}

bool LookMoveTool::OnKeyUp(int code)
{
    if (LookTool::OnKeyUp(code))
        return true;
    if (!active || !cameraOperations)
        return false;
    return SetKey(code, false);
}

} // namespace Navora
