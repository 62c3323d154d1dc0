#pragma once

#include "Box2.h"
#include "OrientedBox.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Navora {

class Cam3DController;
class CameraOperations;
class Gyrant;
class Helmring;
class MouseWheelZoomTool;
class NavigationBar;
class OrbitTool;
class PanTool;
class PivotBall;
class Renderer;
class RewindHistory;
class Shot;
class Storyboard;
class Tool;
class Toolbar;
class ViewManagerGyrantObserver;
class ViewManagerHelmringObserver;
class ViewManagerRewindShotObserver;
class ViewManagerStoryboardObserver;

// The coordinator of navigation inside one 3D view. The host hands it the
// camera operations, the renderer and the widgets (navigation bar, wheel,
// orientation cube, storyboard strip, further toolbars, optionally a 3D
// mouse), registers its tools by id and then forwards every mouse, wheel
// and key event, every resize and every paint. Event by event it decides
// which widget or tool receives the input, keeps the widgets laid out
// around each other, draws them in a fixed order, sets the cursor,
// switches the current tool and runs the camera commands the host offers
// (fit, level, recentre) with rewind recording.
//
// Coordinates are view pixels with y up from the bottom; the host flips its
// window y before calling. Every input operation answers whether the event
// was taken. Widgets, camera operations and renderer are lent and must
// outlive the manager (or be unset first: the destructor takes its
// observers off the widgets); registered tools, the three wheel-side tools,
// the pivot ball and the observers are owned. Shutdown comes before
// destruction. GUI thread only; no locks.
//
// Files: ViewManager.cpp (wiring, lifecycle, layout, drawing, tools,
// camera commands), ViewManagerInput.cpp (input routing and its
// predicates, the wheel-side drags).
class PVNAVORAUI_EXPORT ViewManager {
public:
    // The wheel's type while no wheel is open.
    static constexpr int kNoWheel = 8;

    ViewManager();
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    virtual ~ViewManager();
    virtual void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    virtual void SetRenderer(Renderer* r) { renderer = r; }
    virtual void SetCam3DController(Cam3DController* controller) { cam3dController = controller; }
    virtual void SetNavigationBar(NavigationBar* bar) { navigationBar = bar; }
    virtual void SetHelmring(Helmring* wheel);
    virtual void SetStoryboard(Storyboard* board);
    virtual void SetGyrant(Gyrant* cube);
    virtual bool AddToolbar(Toolbar* toolbar);
    virtual bool RemoveToolbar(Toolbar* toolbar);
    virtual bool Initialize();
    virtual bool Shutdown();
    virtual void SetViewSize(int width, int height);
    virtual void UpdateLayout();
    virtual void Render(bool withWidgets);
    virtual void RenderPivotBall();
    virtual void RenderWidgets();
    virtual void RefreshCursor();

    // Input (ViewManagerInput.cpp).
    virtual bool OnMouseMove(int x, int y);
    virtual bool OnMouseWheel(int x, int y, int delta);
    virtual bool OnLeftButtonDown(int x, int y);
    virtual bool OnLeftButtonUp(int x, int y);
    virtual bool OnMiddleButtonDown(int x, int y);
    virtual bool OnMiddleButtonUp(int x, int y);
    virtual bool OnRightButtonDown(int x, int y);
    virtual bool OnRightButtonUp(int x, int y);
    virtual bool OnKeyDown(int code);
    virtual bool OnKeyUp(int code);

    // Camera commands, each recorded in the rewind history.
    virtual bool FitSphere(const Vector3& centre, double radius);
    virtual bool FitScene();
    virtual bool FitBox(const Vector3& centre, OrientedBox box);
    virtual bool FitTarget();
    virtual bool FitToView();
    virtual bool LevelCamera();
    virtual bool RestoreCenter(const Vector3& point);

    virtual bool SetGyrantVisible(bool visible);
    virtual bool IsGyrantVisible();
    virtual bool SetNavigationBarVisible(bool visible);
    virtual bool IsNavigationBarVisible();
    virtual bool SetNavigationBarLinked(bool linked);
    virtual bool IsNavigationBarLinked();
    virtual bool SetCornerReserved(bool reserved);
    virtual bool IsCornerReserved();
    virtual bool SetCornerSize(int width, int height);
    virtual int GetCornerWidth() { return cornerWidth; }
    virtual int GetCornerHeight() { return cornerHeight; }

    // Tools by id; 0 means none.
    virtual bool RegisterTool(int id, Tool* tool);
    virtual Tool* UnregisterTool(int id);
    virtual bool SelectTool(int id);
    virtual int GetCurrentToolId() { return currentToolId; }

    virtual void SetPresentationMode(bool on);
    virtual void OnPlaybackStarted();
    virtual void OnPlaybackStopped();

    // Predicates of the routing (ViewManagerInput.cpp).
    virtual bool CanToolTakeInput();
    virtual bool IsCam3DAllowed();
    virtual bool CanWheelNavigate();
    virtual bool CanHighlightHelmring();
    virtual bool CanShowHelmring();
    virtual bool IsGyrantActive();

    // The wheel-side drags (ViewManagerInput.cpp).
    virtual bool BeginMiddleDrag();
    virtual bool EndMiddleDrag();
    virtual bool BeginOrbit();
    virtual bool EndOrbit();
    virtual bool BeginPan();
    virtual bool EndPan();
    virtual bool BeginWheelZoom();
    virtual bool EndWheelZoom();

    virtual std::unique_ptr<PivotBall> CreatePivotBall();
    virtual void ClearTools();
    virtual bool IsCursorInCorner();
    virtual bool IsCursorOverToolbar();
    virtual void DockNavigationBar();

    // The box beside which a linked navigation bar hangs.
    Box2 GetCubeDockBox();
    // The text of the host's tooltip.
    const std::wstring& GetToolTipText();
    // The last press or key was taken by a drag-type navigation: the host
    // lets the cursor wrap around the view's edges while this holds.
    bool IsCapturingMouse() const { return captureMouse; }

    CameraOperations* GetCameraOperations() const { return cameraOperations; }
    Renderer* GetRenderer() const { return renderer; }
    Helmring* GetHelmring() const { return helmring; }
    Gyrant* GetGyrant() const { return gyrant; }
    Storyboard* GetStoryboard() const { return storyboard; }
    NavigationBar* GetNavigationBar() const { return navigationBar; }
    Cam3DController* GetCam3DController() const { return cam3dController; }
    Tool* GetCurrentTool() const { return currentTool; }
    Tool* GetTool(int id) const;
    OrbitTool* GetOrbitTool() const { return orbitTool.get(); }
    PanTool* GetPanTool() const { return panTool.get(); }
    MouseWheelZoomTool* GetWheelZoomTool() const { return wheelZoomTool.get(); }
    PivotBall* GetPivotBall() const { return pivotBall.get(); }
    ViewManagerRewindShotObserver* GetRewindShotObserver() const { return rewindShotObserver.get(); }
    const std::vector<Toolbar*>& GetToolbars() const { return toolbars; }
    bool IsPresentationMode() const { return presentationMode; }
    bool IsPlaybackLocked() const { return playbackLock; }
    bool IsOrbitActive() const { return orbitActive; }
    bool IsPanActive() const { return panActive; }
    bool IsWheelZoomActive() const { return wheelZoomActive; }
    bool IsCubeDragShown() const { return cubeDragShown; }
    int GetViewWidth() const { return viewWidth; }
    int GetViewHeight() const { return viewHeight; }
    int GetCursorX() const { return cursorX; }
    int GetCursorY() const { return cursorY; }

protected:
    // The wheel's camera history, null without a wheel.
    RewindHistory* WheelHistory() const;
    // The open wheel's type, kNoWheel without a wheel.
    int WheelType() const;
    bool StripVisible() const;
    // Gives a tool the camera operations, the renderer, the wheel's history
    // and the pivot ball.
    void WireTool(Tool* tool);
    // Records the current camera before a command and attaches the rewind
    // observer to the shot it started.
    CameraOperations* BeginCommand();
    void EndCommand();
    // The interaction flag of the navigation settings.
    bool Interacting() const;
    void SetInteracting(bool on);
    // The wheel's menu minus the cursor, remembered at the start of a
    // wheel-side drag; the wheel is hidden during the drag.
    void HideWheelForDrag();
    // Tells the 3D mouse whether it may move the camera.
    void SetCam3DInput(bool enabled);

    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;
    Cam3DController* cam3dController = nullptr;
    NavigationBar* navigationBar = nullptr;
    Helmring* helmring = nullptr;
    Storyboard* storyboard = nullptr;
    Gyrant* gyrant = nullptr;
    std::vector<Toolbar*> toolbars;
    std::map<int, std::unique_ptr<Tool>> tools;
    int currentToolId = 0;
    Tool* currentTool = nullptr;
    std::unique_ptr<OrbitTool> orbitTool;
    std::unique_ptr<PanTool> panTool;
    std::unique_ptr<MouseWheelZoomTool> wheelZoomTool;
    std::unique_ptr<PivotBall> pivotBall;
    std::unique_ptr<ViewManagerRewindShotObserver> rewindShotObserver;
    // The shot a camera command attached rewindShotObserver to; Shutdown
    // ends it while it still runs, since the camera operations would
    // otherwise tell an observer that is gone.
    const Shot* commandShot = nullptr;
    std::unique_ptr<ViewManagerStoryboardObserver> storyboardObserver;
    std::unique_ptr<ViewManagerHelmringObserver> helmringObserver;
    std::unique_ptr<ViewManagerGyrantObserver> gyrantObserver;
    int viewWidth = 0;
    int viewHeight = 0;
    int cursorX = -1;
    int cursorY = -1;
    int wheelDelta = 0;
    int pressX = 0;
    int pressY = 0;
    bool leftDown = false;
    bool middleDown = false;
    bool rightDown = false;
    bool shiftDown = false;
    bool ctrlDown = false;
    bool leftPressRouted = false;
    bool middlePressTaken = false;
    bool rightPressTaken = false;
    bool captureMouse = false;
    bool cubeDragShown = false;
    bool cubeDragMoved = false;
    bool orbitActive = false;
    bool panActive = false;
    bool wheelZoomActive = false;
    int wheelOffsetX = 0;
    int wheelOffsetY = 0;
    int cornerWidth = 0;
    int cornerHeight = 0;
    bool cornerReserved = false;
    bool presentationMode = false;
    bool playbackLock = false;
    std::wstring emptyText;
    std::wstring cubeToolTip; // the cube's text as last asked for
};

} // namespace Navora
