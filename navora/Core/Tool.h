#pragma once

#include "NavigationCodes.h"
#include "Renderer.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;
class Icon2D;
class PivotBall;
class RewindHistory;

// An input tool that turns mouse and key input into a camera move, either
// through an interactive operation of the camera operations or by starting
// an animated shot. The view manager drives its current tool and its
// wheel-side tools through this interface; the wheel's regions drive their
// own tools while a region is dragged. Every tool records its move in the
// rewind history: Record when the move starts, CommitCamera when it ends.
//
// Positions are view pixels with y up from the bottom; the camera
// operations take an operation's cursor with y from the top, so tools pass
// viewHeight - y - 1. The base handlers answer shotRunning, so a subclass
// that calls them first takes all mouse input while its shot runs.
// GUI thread only.
class PVNAVORAUI_EXPORT Tool {
public:
    Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    virtual ~Tool();
    virtual void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    virtual void SetRenderer(Renderer* r) { renderer = r; }
    virtual void SetRewindHistory(RewindHistory* history) { rewindHistory = history; }
    // Draws the labels and asks for the tool's cursor.
    virtual void Render();
    virtual bool OnMouseMove(int x, int y);
    virtual bool OnMouseWheel(int x, int y, int delta);
    virtual bool OnLeftButtonDown(int x, int y);
    virtual bool OnLeftButtonUp(int x, int y);
    // Codes of NavigationKey; the base tracks Shift and Ctrl.
    virtual bool OnKeyDown(int code);
    virtual bool OnKeyUp(int code);
    // The tool becomes the current one, or stops being it.
    virtual void Activate() {}
    virtual void Deactivate() {}

    bool IsActive() const { return active; }
    bool IsDragging() const { return buttonDown && dragging; }
    bool IsShotRunning() const { return shotRunning; }
    // Neither a drag nor a shot of the tool runs.
    bool IsIdle() const { return !active && !shotRunning; }
    bool WrapsCursor() const { return wrapsCursor; }
    void SetWrapsCursor(bool on) { wrapsCursor = on; }
    CursorID GetCursor() const { return cursor; }
    void SetPivotBall(PivotBall* ball) { pivotBall = ball; }
    void SetCursorLabel(Icon2D* label) { cursorLabel = label; }
    void SetHudLabel(Icon2D* label) { hudLabel = label; }
    void SetDragThreshold(int pixels) { dragThreshold = pixels; }
    int GetCursorX() const { return cursorX; }
    int GetCursorY() const { return cursorY; }
    int GetPressX() const { return pressX; }
    int GetPressY() const { return pressY; }
    bool IsShiftDown() const { return shiftDown; }

    CameraOperations* cameraOperations = nullptr; // not owned
    Renderer* renderer = nullptr;                 // not owned
    RewindHistory* rewindHistory = nullptr;       // not owned; may be null
    CursorID cursor = CursorNone;
    // While the tool is active the host may wrap the cursor around the
    // view's edges.
    bool wrapsCursor = true;
    Icon2D* cursorLabel = nullptr;  // drawn under the cursor; not owned
    Icon2D* hudLabel = nullptr;     // drawn at the bottom centre; not owned
    PivotBall* pivotBall = nullptr; // not owned
    int cursorX = -1;
    int cursorY = -1;
    int pressX = 0;
    int pressY = 0;
    bool buttonDown = false;
    bool dragging = false; // the cursor left the drag threshold since the press
    int dragThreshold = 0;
    bool shiftDown = false;
    bool ctrlDown = false;
    bool active = false;      // in the middle of its action
    bool shotRunning = false; // a shot the tool started still runs
    bool labelsOnlyWhenActive = true;
    Vector2 hudOffset;

protected:
    // Helpers of the subclasses.
    // The view size of the navigation settings.
    void ViewSize(int& width, int& height) const;
    // The operations' cursor row for a view row y (y up from the bottom).
    int FlipY(int y) const;
    // The library's camera, refreshed from the host.
    CameraParameters QueryCamera() const;
    // The library's camera as it stands.
    CameraParameters CurrentCamera() const;
    void RecordRewind();
    void CommitRewind();
    void OfferRewind();
    // Draws a 2D icon of either kind; false for any other icon.
    bool RenderIcon(Icon2D* icon);
    // The point under (x, y) in the scene, or where the pick ray meets the
    // plane through the target across the view.
    Vector3 PickPoint(int x, int y, const CameraParameters& camera, bool* hit = nullptr);
};

} // namespace Navora
