// The view manager's input routing: which widget or tool receives each
// mouse, wheel and key event, the predicates that steer it, and the
// wheel-side drags (middle button and mouse wheel while a wheel is open).
#include "ViewManager.h"

#include "Cam3DController.h"
#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Gyrant.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "MouseWheelZoomTool.h"
#include "NavigationBar.h"
#include "OrbitTool.h"
#include "PanTool.h"
#include "PivotBall.h"
#include "PixelIcon2D.h"
#include "Renderer.h"
#include "Storyboard.h"
#include "Tool.h"
#include "Toolbar.h"
#include "TrackMenu.h"

#include <cmath>

namespace Navora {

namespace {

// Labels of the renderer's string table.
constexpr int kOrbitCursorLabel = 51;
constexpr int kPanCursorLabel = 52;
constexpr int kZoomCursorLabel = 56;

} // namespace

// Without cameraOperations there is no flag to read and the answer is false. A true answer
// therefore also proves that cameraOperations is set, which the release code relies on when it
// uses the pointer without a test of its own.
bool ViewManager::Interacting() const
{
    return cameraOperations && cameraOperations->GetApplicationParameters()->interacting;
}

void ViewManager::SetInteracting(bool on)
{
    if (cameraOperations)
        cameraOperations->GetApplicationParameters()->interacting = on;
}

void ViewManager::SetCam3DInput(bool enabled)
{
    if (cam3dController)
        cam3dController->SetInputEnabled(enabled);
}

// Stores how far the wheel's centre lies from the cursor before hiding it, so that EndMiddleDrag()
// can bring it back at the same distance from wherever the cursor ends up. With a centre x of
// 400.6 and the cursor at 380 the offset is 401 - 380 = 21; a drag that ends at x = 500 then puts
// the wheel at 521.
void ViewManager::HideWheelForDrag()
{
    if (!helmring)
        return;
    if (TrackMenu* menu = helmring->GetActiveMenu()) {
        if (const PixelIcon2D* map = menu->GetCurrentImage()) {
            const Vector2 c = map->GetCenter();
            wheelOffsetX = static_cast<int>(std::lround(c.x)) - cursorX;
            wheelOffsetY = static_cast<int>(std::lround(c.y)) - cursorY;
        }
    }
    helmring->SetVisible(false);
}

// Offers the move in a fixed order, the tools of the wheel-side drags first, until one receiver
// takes it; those behind it do not see it. The interacting flag is worked out afresh from the
// receivers that were asked, so it drops on the first move where none of them reports a drag.
bool ViewManager::OnMouseMove(int x, int y)
{
    // A move that only repeats the press position is no motion and is dropped. Once the cursor has
    // left that point, coming back to it passes this test, because cursorX and cursorY then hold a
    // different position.
    if (leftDown && x == cursorX && y == cursorY && x == pressX && y == pressY)
        return false;
    // Read before the cursor position is overwritten, so that the end of the method can tell
    // whether this move crossed the edge of the corner.
    const bool wasInCorner = IsCursorInCorner();
    cursorX = x;
    cursorY = y;
    bool interacting = false;
    bool taken = false;

    // The casts give the three pointers one common type, which the braced list needs.
    for (Tool* tool : {static_cast<Tool*>(orbitTool.get()), static_cast<Tool*>(panTool.get()),
                       static_cast<Tool*>(wheelZoomTool.get())}) {
        if (taken || !tool)
            continue;
        taken = tool->OnMouseMove(x, y);
        interacting = interacting || tool->IsDragging();
    }
    if (!taken && navigationBar)
        taken = navigationBar->OnPointerMove(x, y);
    for (Toolbar* t : toolbars) {
        if (!taken)
            taken = t->OnPointerMove(x, y);
    }
    if (!taken && gyrant) {
        taken = gyrant->OnMouseMove(x, y);
        // The cube is given y counted from the bottom: in a view 600 high, y = 0 becomes 599 and y
        // = 599 becomes 0.
        gyrant->SetCursorPosition(x, viewHeight - y - 1);
        if (gyrant->IsCapturingInput()) {
            // The first move with the cube capturing input only shows the pivot ball. A later one
            // that finds the cube no longer highlighted marks the drag as moved, and only a marked
            // drag makes OnLeftButtonUp() put the cursor back.
            if (!cubeDragShown) {
                cubeDragShown = true;
                cubeDragMoved = false;
                if (pivotBall && cameraOperations) {
                    const CameraParameters& camera = cameraOperations->GetCurrentCamera();
                    pivotBall->SetPosition(camera.pivot);
                    pivotBall->UpdateScale(camera);
                    pivotBall->SetTexture(StrBallPivot);
                    pivotBall->SetVisible(true);
                }
            } else if (!gyrant->IsHighlighted()) {
                cubeDragMoved = true;
            }
            interacting = true;
        }
    }
    if (!taken && helmring) {
        taken = helmring->MouseMove(x, y);
        interacting = interacting || helmring->dragging;
    }
    if (!taken && currentTool) {
        taken = currentTool->OnMouseMove(x, y);
        interacting = interacting || currentTool->IsDragging();
    }
    if (!taken && storyboard)
        taken = storyboard->OnMouseMove(x, y);

    bool flagChanged = false;
    if (cameraOperations && interacting != Interacting()) {
        SetInteracting(interacting);
        flagChanged = true;
    }
    // A corner crossing and a changed flag in the same move share one update request; a move that
    // causes neither requests none.
    if ((IsCursorInCorner() != wasInCorner || flagChanged) && cameraOperations)
        cameraOperations->RequestApplicationUpdate();
    return taken;
}

// Routes the press to the first taker, from the navigation bar down to the current tool.
// Presentation mode leaves out the bar, the cube and the wheel, while toolbars, storyboard and
// tool are still asked.
bool ViewManager::OnLeftButtonDown(int x, int y)
{
    leftDown = true;
    cursorX = pressX = x;
    cursorY = pressY = y;
    // A press made while another button is held is recorded but not routed. leftPressRouted is not
    // set for it, so its release is not handed to widgets that never saw the press.
    if (middleDown || rightDown)
        return false;
    captureMouse = false;
    // Switched off before the routing and back on below only if nobody takes the press. A taken
    // press thus keeps it off until the release asks IsCam3DAllowed() again.
    SetCam3DInput(false);
    bool taken = false;
    if (!presentationMode && navigationBar)
        taken = navigationBar->OnPointerDown(x, y);
    for (Toolbar* t : toolbars) {
        if (!taken)
            taken = t->OnPointerDown(x, y);
    }
    // The reserved corner belongs to the host's own control.
    if (!taken && IsCornerReserved() && IsCursorInCorner())
        taken = true;
    if (!taken && !presentationMode && gyrant) {
        taken = gyrant->OnMouseDown(x, y);
        captureMouse = taken && !gyrant->IsArrowHighlighted();
    }
    if (!taken && !presentationMode && helmring) {
        taken = helmring->MouseDown(x, y);
        captureMouse = taken && helmring->IsMenuShowingSubmenu();
    }
    if (!taken && storyboard)
        taken = storyboard->OnMouseDown(x, y);
    if (!taken && currentTool && CanToolTakeInput()) {
        taken = currentTool->OnLeftButtonDown(x, y);
        captureMouse = taken && currentTool->WrapsCursor() && currentTool->IsActive();
    }
    if (!taken)
        SetCam3DInput(IsCam3DAllowed());
    // Set even when nothing took the press, so the release is still offered along the chain.
    leftPressRouted = true;
    return taken;
}

bool ViewManager::OnLeftButtonUp(int x, int y)
{
    cursorX = x;
    cursorY = y;
    leftDown = false;
    bool taken = false;
    if (leftPressRouted) {
        leftPressRouted = false;
        captureMouse = false;
        if (!presentationMode && navigationBar) {
            // The bar may have been dragged: hang it at the cube again
            // before it sees the release.
            if (Toolbar* t = navigationBar->GetToolbar()) {
                t->SetObstacleBox(GetCubeDockBox());
                if (gyrant)
                    t->obstacleCorner = gyrant->GetParameters().screenLocation;
            }
            taken = navigationBar->OnPointerUp(x, y);
        }
        for (Toolbar* t : toolbars) {
            if (!taken)
                taken = t->OnPointerUp(x, y);
        }
        if (!taken && !presentationMode) {
            if (gyrant)
                taken = gyrant->OnMouseUp();
            if (!taken && helmring)
                taken = helmring->MouseUp(x, y);
        }
        if (!taken && storyboard)
            taken = storyboard->OnMouseUp(x, y);
        if (!taken && currentTool)
            taken = currentTool->OnLeftButtonUp(x, y);
    }
    if (cubeDragShown) {
        cubeDragShown = false;
        if (pivotBall)
            pivotBall->SetVisible(false);
        if (cubeDragMoved && renderer) {
            // The drag hid the cursor and let it wander; it comes back where
            // the drag started.
            renderer->SetCursorPosition(pressX, pressY);
            renderer->SetCursor(CursorArrow);
            // The wheel and the cube last heard of the position the cursor had wandered to. They
            // are told the press point as well, so that their hover state matches the restored
            // cursor.
            if (helmring)
                helmring->MouseMove(pressX, pressY);
            if (gyrant) {
                gyrant->OnMouseMove(pressX, pressY);
                gyrant->SetCursorPosition(pressX, viewHeight - pressY - 1);
            }
        }
        cubeDragMoved = false;
        // The release has been through the chain by now, so the cube is asked for its state after
        // it. The wheel returns unless the cube still captures input, and its regions light up
        // only if the cube is not highlighted.
        if (helmring && gyrant) {
            helmring->SetRegionsHighlight(!gyrant->IsHighlighted());
            helmring->SetVisible(!gyrant->IsCapturingInput());
        }
    }
    if (Interacting()) {
        SetInteracting(false);
        cameraOperations->RequestApplicationUpdate();
    }
    SetCam3DInput(IsCam3DAllowed());
    return taken;
}

bool ViewManager::OnMiddleButtonDown(int x, int y)
{
    middleDown = true;
    cursorX = x;
    cursorY = y;
    if (leftDown || rightDown)
        return false;
    const bool taken = BeginMiddleDrag();
    // Remembered so that the release drops the mouse capture only if this press set it.
    middlePressTaken = taken;
    if (taken)
        captureMouse = true;
    return taken;
}

bool ViewManager::OnMiddleButtonUp(int x, int y)
{
    middleDown = false;
    cursorX = x;
    cursorY = y;
    if (middlePressTaken) {
        middlePressTaken = false;
        captureMouse = false;
    }
    // Runs whether or not the press was taken, so a middle release also ends a zoom that the mouse
    // wheel started and that is still running.
    return EndMiddleDrag();
}

bool ViewManager::OnRightButtonDown(int x, int y)
{
    rightDown = true;
    cursorX = x;
    cursorY = y;
    if (leftDown || middleDown)
        return false;
    const bool blocked = storyboard && storyboard->IsPlaying();
    SetCam3DInput(false);
    // During playback the press is swallowed before any widget is asked, and Cam3D input stays off
    // until the release.
    if (blocked) {
        rightPressTaken = true;
        return true;
    }
    // The bar and the toolbars open their context requests on the release;
    // the press is theirs when it lands on them.
    bool taken = false;
    if (!presentationMode && navigationBar)
        taken = navigationBar->IsPointInside(x, y);
    for (Toolbar* t : toolbars) {
        if (!taken)
            taken = t->IsVisible() && t->IsPointInside(x, y);
    }
    if (!taken && gyrant)
        taken = gyrant->OnRightMouseDown();
    if (!taken) {
        // An open wheel menu or a hovered storyboard claims the press without being told of it;
        // OnRightButtonUp() is where they get to act.
        if (helmring && helmring->HasActiveMenu()) {
            taken = true;
        } else if (storyboard && storyboard->IsHovered()) {
            taken = true;
        } else {
            SetCam3DInput(IsCam3DAllowed());
        }
    }
    rightPressTaken = taken;
    return taken;
}

bool ViewManager::OnRightButtonUp(int x, int y)
{
    cursorX = x;
    cursorY = y;
    rightDown = false;
    rightPressTaken = false;
    bool taken = false;
    if (storyboard && storyboard->IsPlaying()) {
        taken = true;
    } else {
        if (!presentationMode && navigationBar)
            taken = navigationBar->OnContextRequest(x, y);
        for (Toolbar* t : toolbars) {
            if (!taken)
                taken = t->OnContextRequest(x, y);
        }
        if (!taken && !presentationMode) {
            if (gyrant)
                taken = gyrant->OnRightMouseUp(x, y);
            if (!taken && helmring && helmring->HasActiveMenu())
                taken = helmring->OpenContextMenu();
        }
        if (!taken && storyboard)
            taken = storyboard->OnContextMenu();
    }
    SetCam3DInput(IsCam3DAllowed());
    return taken;
}

bool ViewManager::OnMouseWheel(int x, int y, int delta)
{
    cursorX = x;
    cursorY = y;
    // Kept for BeginWheelZoom(), which takes no arguments and hands this delta to the tool as the
    // first zoom step.
    wheelDelta = delta;
    // A running zoom gets the notch directly. Otherwise a zoom may start, provided no other drag
    // or interaction is going on. A notch that neither path accepts goes on to the current tool.
    if (wheelZoomActive && !presentationMode) {
        if (wheelZoomTool && wheelZoomTool->OnMouseWheel(x, y, delta))
            return true;
    } else if (!orbitActive && !panActive && CanWheelNavigate() && !presentationMode && !Interacting() && !leftDown) {
        if (BeginWheelZoom())
            return true;
    }
    return currentTool && currentTool->OnMouseWheel(x, y, delta);
}

bool ViewManager::OnKeyDown(int code)
{
    // shiftDown is kept even when no drag runs, because BeginMiddleDrag() reads it to choose
    // between orbit and pan. A repeated key-down does no harm to a running orbit: EndPan() then
    // returns false and nothing restarts.
    if (code == KeyShift) {
        shiftDown = true;
        // Shift turns a running wheel-side pan into an orbit.
        if (EndPan())
            BeginOrbit();
    } else if (code == KeyCtrl) {
        ctrlDown = true;
    }
    if (helmring && helmring->KeyDown(code, cursorX, cursorY)) {
        // Worked out again after each accepted key, since a key may have opened or closed a
        // submenu.
        captureMouse = helmring->IsMenuShowingSubmenu();
        return true;
    }
    // Space starts playback; not while the left button drags.
    if (storyboard && !(code == KeySpace && leftDown) && storyboard->OnKeyDown(code))
        return true;
    if (currentTool && currentTool->OnKeyDown(code)) {
        captureMouse = currentTool->WrapsCursor() && currentTool->IsActive();
        return true;
    }
    return false;
}

bool ViewManager::OnKeyUp(int code)
{
    if (code == KeyShift) {
        shiftDown = false;
        // The reverse of the key press: an orbit carries on as a pan from the current cursor
        // position. Neither call shows the hidden wheel again; that is left to EndMiddleDrag().
        if (EndOrbit())
            BeginPan();
    } else if (code == KeyCtrl) {
        ctrlDown = false;
    }
    if (helmring && helmring->KeyUp(code, cursorX, cursorY)) {
        captureMouse = helmring->IsMenuShowingSubmenu();
        return true;
    }
    if (storyboard && storyboard->OnKeyUp(code))
        return true;
    if (currentTool && currentTool->OnKeyUp(code)) {
        captureMouse = currentTool->WrapsCursor() && currentTool->IsActive();
        return true;
    }
    return false;
}

bool ViewManager::CanToolTakeInput()
{
    // Controls are numbered from 0 and a negative value means none is hovered, so control 0 blocks
    // the tool too.
    if (gyrant && (gyrant->GetHoveredControl() >= 0 || gyrant->IsHoverOnCube()))
        return false;
    if (helmring && (helmring->HasActiveMenu() || helmring->IsTrackingCursor()))
        return false;
    if (storyboard && (storyboard->IsHovered() || playbackLock))
        return false;
    if (navigationBar && navigationBar->IsExpanded())
        return false;
    return !IsCursorInCorner() && !IsCursorOverToolbar();
}

bool ViewManager::IsCam3DAllowed()
{
    if (gyrant && gyrant->IsCapturingInput())
        return false;
    // The lock counts only while there is a storyboard.
    return !(playbackLock && storyboard);
}

// The middle button is not tested with the other two, because OnMiddleButtonDown() sets middleDown
// before it asks here and would otherwise refuse its own drag.
bool ViewManager::CanWheelNavigate()
{
    if (!helmring || !helmring->HasActiveMenu())
        return false;
    const int type = WheelType();
    if (type == kNoWheel || type == HelmringTourBuilding)
        return false;
    if (leftDown || rightDown)
        return false;
    return !(storyboard && storyboard->IsPlaying());
}

bool ViewManager::CanHighlightHelmring()
{
    // Visibility is tested too, so a hidden cube that still counts as highlighted does not hold
    // the wheel back.
    if (gyrant && gyrant->GetParameters().visible && gyrant->IsHighlighted())
        return false;
    if (storyboard && storyboard->IsHovered())
        return false;
    if (navigationBar && navigationBar->IsExpanded())
        return false;
    return !IsCursorInCorner() && !IsCursorOverToolbar();
}

bool ViewManager::CanShowHelmring()
{
    if (gyrant && gyrant->IsCapturingInput())
        return false;
    if (storyboard && (storyboard->IsPlaying() || storyboard->IsRecording()))
        return false;
    if (navigationBar && navigationBar->IsToolbarBusy())
        return false;
    // Agrees with HideWheelForDrag(): while a wheel-side drag or zoom runs, the wheel is meant to
    // stay hidden.
    return !orbitActive && !panActive && !wheelZoomActive;
}

bool ViewManager::IsGyrantActive()
{
    if (storyboard && storyboard->IsHovered())
        return false;
    // Inside the corner the cube stays active only while it already captures input, so a drag that
    // wanders in there can go on, but mere hovering does not wake the cube.
    if (IsCursorInCorner())
        return gyrant && gyrant->IsCapturingInput();
    return true;
}

bool ViewManager::BeginMiddleDrag()
{
    if (!CanWheelNavigate() || orbitActive || panActive)
        return false;
    // A running zoom has to end first, because BeginOrbit() and BeginPan() both refuse while
    // wheelZoomActive is set.
    EndWheelZoom();
    const bool started = shiftDown ? BeginOrbit() : BeginPan();
    if (!started)
        return false;
    // Comes after the tool has accepted the drag, so a refused start does not hide the wheel.
    HideWheelForDrag();
    return true;
}

bool ViewManager::EndMiddleDrag()
{
    // Stops at the first one that was running, which is enough because the Begin methods let only
    // one run at a time. If none was, the wheel is left untouched.
    if (!EndPan() && !EndOrbit() && !EndWheelZoom())
        return false;
    if (helmring) {
        // The menu is moved before the wheel is shown, so it does not appear at its old place
        // first.
        if (TrackMenu* menu = helmring->GetActiveMenu())
            menu->SetPosition(cursorX + wheelOffsetX, cursorY + wheelOffsetY);
        helmring->SetVisible(true);
        if (renderer)
            renderer->SetCursor(static_cast<CursorID>(helmring->GetActiveToolId()));
    }
    if (Interacting()) {
        SetInteracting(false);
        cameraOperations->RequestApplicationUpdate();
    }
    return true;
}

bool ViewManager::BeginOrbit()
{
    // Returns the state instead of a plain false: a repeated call during an orbit reports success,
    // one during a pan or zoom reports failure. BeginPan() and BeginWheelZoom() follow the same
    // pattern.
    if (orbitActive || panActive || wheelZoomActive)
        return orbitActive;
    if (!orbitTool)
        return false;
    // The tool is driven as if the left button had gone down at the cursor, whichever button or
    // key led here, and its answer decides whether the orbit counts as running.
    orbitActive = orbitTool->OnLeftButtonDown(cursorX, cursorY);
    if (orbitActive && renderer) {
        orbitTool->SetCursorLabel(renderer->AcquireLabel(kOrbitCursorLabel));
        if (pivotBall)
            pivotBall->SetTexture(StrBallPivot);
    }
    return orbitActive;
}

bool ViewManager::EndOrbit()
{
    if (!orbitActive)
        return false;
    orbitTool->OnLeftButtonUp(cursorX, cursorY);
    orbitActive = false;
    // The tool drops its pointer before the label goes back to the renderer, so it does not keep
    // one it no longer holds. EndPan() and EndWheelZoom() keep the same order.
    orbitTool->SetCursorLabel(nullptr);
    if (renderer) {
        renderer->ReleaseLabel(kOrbitCursorLabel);
        renderer->UpdateResources();
    }
    return true;
}

bool ViewManager::BeginPan()
{
    if (orbitActive || panActive || wheelZoomActive)
        return panActive;
    if (!panTool)
        return false;
    panActive = panTool->OnLeftButtonDown(cursorX, cursorY);
    if (panActive && renderer)
        panTool->SetCursorLabel(renderer->AcquireLabel(kPanCursorLabel));
    return panActive;
}

bool ViewManager::EndPan()
{
    if (!panActive)
        return false;
    panTool->OnLeftButtonUp(cursorX, cursorY);
    panActive = false;
    panTool->SetCursorLabel(nullptr);
    if (renderer) {
        renderer->ReleaseLabel(kPanCursorLabel);
        renderer->UpdateResources();
    }
    return true;
}

bool ViewManager::BeginWheelZoom()
{
    if (orbitActive || panActive || wheelZoomActive)
        return wheelZoomActive;
    if (!wheelZoomTool)
        return false;
    // Decided once, as the zoom starts. The key handlers here only record Ctrl, so pressing it in
    // mid-zoom counts from the next zoom on.
    wheelZoomTool->SetZoomAboutPivot(ctrlDown || WheelType() == HelmringViewObject);
    // The notch that starts the zoom already zooms. If the tool refuses it, nothing has been
    // hidden or acquired yet, so there is nothing to undo.
    wheelZoomActive = wheelZoomTool->OnMouseWheel(cursorX, cursorY, wheelDelta);
    if (!wheelZoomActive)
        return false;
    HideWheelForDrag();
    if (renderer)
        wheelZoomTool->SetCursorLabel(renderer->AcquireLabel(kZoomCursorLabel));
    if (pivotBall)
        pivotBall->SetTexture(StrBallPivot);
    // A wheel notch comes without a mouse move, so the flag that OnMouseMove() would otherwise
    // raise is set here.
    if (cameraOperations && !Interacting()) {
        SetInteracting(true);
        cameraOperations->RequestApplicationUpdate();
    }
    return true;
}

// Ends only the tool's part. The interacting flag and the hidden wheel are left alone, because
// BeginMiddleDrag() calls this to go straight on into an orbit or pan; EndMiddleDrag() restores
// both.
bool ViewManager::EndWheelZoom()
{
    if (!wheelZoomActive)
        return false;
    wheelZoomTool->EndZoom();
    wheelZoomActive = false;
    wheelZoomTool->SetCursorLabel(nullptr);
    if (renderer) {
        renderer->ReleaseLabel(kZoomCursorLabel);
        renderer->UpdateResources();
    }
    return true;
}

} // namespace Navora
