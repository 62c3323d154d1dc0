/*
 * Lays out, draws and wires the navigation widgets of one 3D view, and runs its tools and camera
 * commands. The setters take the host's objects, Initialize hands each of them the camera
 * operations and renderer, and Shutdown detaches the pivot ball before tearing the widgets down.
 * The wheel is the source of the rewind history, so it is created before the cube, the strip and
 * the 3D mouse that share it. UpdateLayout works in a fixed order because later steps read sizes
 * and offsets that earlier ones set. A camera command is bracketed by BeginCommand and EndCommand,
 * which record the old camera and watch the new shot.
 */
#include "ViewManager.h"

#include "Cam3DController.h"
#include "CameraOperations.h"
#include "Gyrant.h"
#include "Helmring.h"
#include "MouseWheelZoomTool.h"
#include "NavigationBar.h"
#include "NavoraMath.h"
#include "OrbitTool.h"
#include "PanTool.h"
#include "PivotBall.h"
#include "Renderer.h"
#include "RewindHistory.h"
#include "ShotParameters.h"
#include "Storyboard.h"
#include "Tool.h"
#include "Toolbar.h"
#include "ViewManagerGyrantObserver.h"
#include "ViewManagerHelmringObserver.h"
#include "ViewManagerRewindShotObserver.h"
#include "ViewManagerStoryboardObserver.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// The cube's heights in multiples of its size, single precision as the
// cube's own settings are: with the compass but no coordinate-system menu
// (the cube's widget height says the same), and the storyboard's margin
// beside a cube with compass.
constexpr float kCompassHeightFactor = 1.425f;
// Applied with CeilProduct, so the strip's margin rounds up to a whole pixel.
constexpr float kCompassStripFactor = 1.3f;
// Applied with truncation, to test whether a cube with compass still fits beside a toolbar or the
// reserved corner.
constexpr float kCompassSizeFactor = 1.4f;
// The wheel's welcome balloon sits above the storyboard strip while it shows.
constexpr int kWheelAboveStrip = 300;
constexpr int kWheelAboveMenu = 50;

// Rounds up so that a margin is not a fraction of a pixel short: size 100 with factor 1.425 gives
// 142.5 and so 143.
int CeilProduct(int size, float factor)
{
    return static_cast<int>(std::ceil(static_cast<float>(size) * factor));
}

// A toolbar's animated extent, truncated as the layout uses it.
int ToolbarWidth(Toolbar& t)
{
    // The toolbar stores half extents: an animated half width of 60.4 gives 120.8 and so 120. The
    // value is the one of this moment, so a layout made during an animation uses the intermediate
    // size.
    return static_cast<int>(2.0 * t.halfWidth.Evaluate());
}

int ToolbarHeight(Toolbar& t)
{
    return static_cast<int>(2.0 * t.halfHeight.Evaluate());
}

} // namespace

// Defined here and not in the header, because the unique_ptr members need their complete types,
// which the header only declares.
ViewManager::ViewManager() = default;

// The order matters: the tools go first, while the ball and the camera operations they point to
// still exist, and the wheel is unset before the ball is deleted. Virtual calls made from a
// destructor do not reach overrides in a derived class.
ViewManager::~ViewManager()
{
    ClearTools();
    navigationBar = nullptr;
    SetHelmring(nullptr);
    SetStoryboard(nullptr);
    SetGyrant(nullptr);
    // Shutdown releases these two; a manager destroyed without it must not
    // leave the wheel holding the ball it is about to delete.
    rewindShotObserver.reset();
    pivotBall.reset();
}

// Replaces the wheel together with the three tools that belong to it. The new tools have no camera
// operations, renderer or history yet; Initialize supplies those, so the wheel has to be set
// before it. Passing null leaves no wheel and no wheel-side tools.
void ViewManager::SetHelmring(Helmring* wheel)
{
    // The old wheel must drop the observer before it is deleted, or it would keep a dangling
    // pointer.
    if (helmringObserver) {
        if (helmring)
            helmring->RemoveObserver(helmringObserver.get());
        helmringObserver.reset();
    }
    // Clears the wheel's ball only if it is the one owned here; a ball from elsewhere stays in
    // place.
    if (helmring && pivotBall && helmring->pivotBall == pivotBall.get())
        helmring->pivotBall = nullptr;
    orbitTool.reset();
    panTool.reset();
    wheelZoomTool.reset();
    // The flags describe drags of the tools just deleted, so they cannot outlive them.
    orbitActive = panActive = wheelZoomActive = false;
    helmring = wheel;
    if (!wheel)
        return;
    orbitTool = std::make_unique<OrbitTool>();
    panTool = std::make_unique<PanTool>();
    wheelZoomTool = std::make_unique<MouseWheelZoomTool>();
    helmringObserver = std::make_unique<ViewManagerHelmringObserver>(wheel, this);
    wheel->AddObserver(helmringObserver.get());
}

// Takes the observer off the old strip before switching, and observes the new one if there is one.
// Setting the same strip again simply renews the observer.
void ViewManager::SetStoryboard(Storyboard* board)
{
    if (storyboardObserver) {
        if (storyboard)
            storyboard->RemoveObserver(storyboardObserver.get());
        storyboardObserver.reset();
    }
    storyboard = board;
    if (board) {
        storyboardObserver = std::make_unique<ViewManagerStoryboardObserver>(board, this);
        board->AddObserver(storyboardObserver.get());
    }
}

// Follows the same order as the other two observed widgets: detach, delete the observer, switch
// the pointer, observe the new cube.
void ViewManager::SetGyrant(Gyrant* cube)
{
    if (gyrantObserver) {
        if (gyrant)
            gyrant->RemoveObserver(gyrantObserver.get());
        gyrantObserver.reset();
    }
    gyrant = cube;
    if (cube) {
        gyrantObserver = std::make_unique<ViewManagerGyrantObserver>(cube, this);
        cube->AddObserver(gyrantObserver.get());
    }
}

// Adding a toolbar again moves it to the end of the list. Position counts: UpdateLayout lets the
// last matching toolbar push the cube down, while GetToolTipText takes the first one with a text.
bool ViewManager::AddToolbar(Toolbar* toolbar)
{
    if (!toolbar)
        return false;
    // Removing an earlier entry first keeps each toolbar in the list once, so it is not drawn or
    // shut down twice.
    toolbars.erase(std::remove(toolbars.begin(), toolbars.end(), toolbar), toolbars.end());
    toolbars.push_back(toolbar);
    return true;
}

// False means only that the pointer was null; a toolbar that was not in the list still gives true.
bool ViewManager::RemoveToolbar(Toolbar* toolbar)
{
    if (!toolbar)
        return false;
    toolbars.erase(std::remove(toolbars.begin(), toolbars.end(), toolbar), toolbars.end());
    return true;
}

RewindHistory* ViewManager::WheelHistory() const
{
    return helmring ? helmring->GetRewindHistory() : nullptr;
}

int ViewManager::WheelType() const
{
    return helmring ? static_cast<int>(helmring->GetActiveWheelIndex()) : kNoWheel;
}

bool ViewManager::StripVisible() const
{
    return storyboard && storyboard->IsVisible();
}

// Runs at registration and again for registered tools in Initialize, since before that the ball,
// and possibly the operations and renderer, are still null.
void ViewManager::WireTool(Tool* tool)
{
    tool->SetCameraOperations(cameraOperations);
    tool->SetRenderer(renderer);
    tool->SetRewindHistory(WheelHistory());
    tool->SetPivotBall(pivotBall.get());
}

// Virtual, so a derived class can supply its own ball. It may also return null, which Initialize
// accepts as a view without a ball.
std::unique_ptr<PivotBall> ViewManager::CreatePivotBall()
{
    auto ball = std::make_unique<PivotBall>();
    ball->cameraOperations = cameraOperations;
    ball->renderer = renderer;
    return ball;
}

// Needs the camera operations and the renderer to be set. Failures of most widgets are collected
// in ok so that the others still get created; a failing renderer or 3D mouse returns at once.
// Extra toolbars and registered tools are reached only if everything before them succeeded.
bool ViewManager::Initialize()
{
    if (!cameraOperations || !renderer)
        return false;
    if (!renderer->Create())
        return false;
    pivotBall = CreatePivotBall();
    bool ok = !pivotBall || pivotBall->Create();

    RewindHistory* history = nullptr;
    if (helmring) {
        helmring->SetCameraOperations(cameraOperations);
        helmring->SetRenderer(renderer);
        // The wheel borrows the owned ball, so Shutdown and SetHelmring have to clear this pointer
        // before the ball goes.
        helmring->pivotBall = pivotBall.get();
        // The wheel's history is asked for after Create, and the wheel-side tools are wired only
        // when Create succeeds.
        if (helmring->Create()) {
            history = helmring->GetRewindHistory();
            for (Tool* tool : {static_cast<Tool*>(orbitTool.get()), static_cast<Tool*>(panTool.get()),
                               static_cast<Tool*>(wheelZoomTool.get())}) {
                if (!tool)
                    continue;
                tool->SetCameraOperations(cameraOperations);
                tool->SetRenderer(renderer);
                tool->SetRewindHistory(history);
            }
            // Of the three wheel-side tools, orbit and wheel zoom get the ball; the pan tool works
            // without one.
            if (orbitTool)
                orbitTool->SetPivotBall(pivotBall.get());
            if (wheelZoomTool)
                wheelZoomTool->SetPivotBall(pivotBall.get());
        } else {
            ok = false;
        }
        history = helmring->GetRewindHistory();
    }
    if (gyrant) {
        gyrant->SetCameraOperations(cameraOperations);
        gyrant->SetRenderer(renderer);
        gyrant->SetRewindHistory(history);
        // The call stands to the left of &&, so it runs even when ok is already false. The other
        // steps use the same order of operands.
        ok = gyrant->CreateResources() && ok;
    }
    if (storyboard) {
        storyboard->SetCameraOperations(cameraOperations);
        storyboard->SetRenderer(renderer);
        storyboard->SetRewindHistory(history);
        ok = storyboard->Initialize() && ok;
    }
    if (navigationBar) {
        navigationBar->cameraOperations = cameraOperations;
        navigationBar->renderer = renderer;
        ok = navigationBar->Create() && ok;
    }
    if (cam3dController) {
        cam3dController->SetCameraOperations(cameraOperations);
        cam3dController->SetRewindHistory(history);
        cam3dController->SetPivotBall(pivotBall.get());
        cam3dController->SetRenderer(renderer);
        if (!cam3dController->Create())
            return false;
    }
    if (!ok)
        return false;
    // Made even without a wheel, then with a null history; EndCommand does not attach it in that
    // case.
    rewindShotObserver = std::make_unique<ViewManagerRewindShotObserver>(history);
    for (Toolbar* toolbar : toolbars) {
        toolbar->cameraOperations = cameraOperations;
        toolbar->renderer = renderer;
        if (!toolbar->Initialize())
            ok = false;
    }
    if (!ok)
        return false;
    // Tools registered earlier were wired while the ball did not exist yet, so they are wired
    // again.
    for (auto& entry : tools)
        WireTool(entry.second.get());
    return true;
}

// Carries on through failures and returns false if any step failed. The current tool and the
// running shot are stopped first, then the ball is detached from its users, and the widgets are
// destroyed last.
bool ViewManager::Shutdown()
{
    bool ok = true;
    for (Toolbar* toolbar : toolbars)
        ok = toolbar->Shutdown() && ok;
    if (currentTool)
        currentTool->Deactivate();
    currentTool = nullptr;
    // Only compares the pointer and never follows it, as the remembered shot may have ended long
    // ago. This has to come before the observer is reset.
    if (cameraOperations && commandShot && cameraOperations->GetCurrentShot() == commandShot)
        cameraOperations->EndShot();
    commandShot = nullptr;
    rewindShotObserver.reset();
    // The wheel lets go of the ball before it is destroyed, but only if it holds this one.
    if (pivotBall) {
        if (helmring && helmring->pivotBall == pivotBall.get())
            helmring->pivotBall = nullptr;
        ok = pivotBall->Destroy() && ok;
        pivotBall.reset();
    }
    // The tools must not keep the ball that is gone.
    for (auto& entry : tools)
        entry.second->SetPivotBall(nullptr);
    if (orbitTool)
        orbitTool->SetPivotBall(nullptr);
    if (wheelZoomTool)
        wheelZoomTool->SetPivotBall(nullptr);
    if (cam3dController)
        cam3dController->SetPivotBall(nullptr);
    if (navigationBar)
        ok = navigationBar->Destroy() && ok;
    if (storyboard)
        ok = storyboard->Shutdown() && ok;
    if (gyrant)
        ok = gyrant->ReleaseResources() && ok;
    if (helmring)
        ok = helmring->Destroy() && ok;
    if (cam3dController)
        ok = cam3dController->Destroy() && ok;
    return ok;
}

// An unchanged size returns early without a new layout. Otherwise the camera operations learn the
// size before the widgets are placed.
void ViewManager::SetViewSize(int width, int height)
{
    if (width == viewWidth && height == viewHeight)
        return;
    viewWidth = width;
    viewHeight = height;
    if (cameraOperations) {
        ApplicationParameters* app = cameraOperations->GetApplicationParameters();
        app->viewWidth = width;
        app->viewHeight = height;
    }
    if (navigationBar && navigationBar->GetToolbar()) {
        Toolbar* t = navigationBar->GetToolbar();
        // UpdateLayout sets this box again, but only when there is a cube; without one the bar
        // gets the default box here.
        t->SetObstacleBox(GetCubeDockBox());
        if (gyrant)
            t->obstacleCorner = gyrant->GetParameters().screenLocation;
    }
    UpdateLayout();
}

// Gives the cube's box as centre and half extent, in view pixels with y up. In an 800 by 600 view
// a 140 by 140 cube at the top right has centre (730, 530) and half extent 70. Without a cube the
// box keeps its defaults; a hidden cube gives a box of zero size in its corner.
Box2 ViewManager::GetCubeDockBox()
{
    Box2 box;
    if (!gyrant)
        return box;
    int cw = 0;
    int ch = 0;
    const GyrantParameters& p = gyrant->GetParameters();
    if (p.visible) {
        gyrant->GetWidgetSize(cw, ch);
        // A bar that is not linked gets 10 pixels more height to keep clear of.
        if (navigationBar && navigationBar->GetToolbar() && !IsNavigationBarLinked())
            ch += 10;
    }
    box.halfExtent = Vector2(cw / 2, ch / 2);
    const int w = viewWidth;
    const int h = viewHeight;
    switch (p.screenLocation) {
    case 0: {
        // The reserved corner is at the top left, so it lowers a cube at the top right only in a
        // narrow view. With width 300, a corner 200 wide and a cube 140 wide, 100 pixels remain,
        // which is too few.
        const int top = cornerReserved && w - cornerWidth < cw ? h - cornerHeight : h;
        box.centre = Vector2(w - cw / 2, top - ch / 2);
        break;
    }
    case 1: box.centre = Vector2(w - cw / 2, ch / 2); break;
    case 2: {
        // Here the cube shares its place with the reserved corner, so it is lowered whatever the
        // width.
        const int top = cornerReserved ? h - cornerHeight : h;
        box.centre = Vector2(cw / 2, top - ch / 2);
        break;
    }
    case 3: box.centre = Vector2(cw / 2, ch / 2); break;
    default: break;
    }
    return box;
}

// Hangs a linked bar on the cube's corner and limits its height to what the cube leaves free.
// Reads the cube's offsetY, so UpdateLayout has to set that first.
void ViewManager::DockNavigationBar()
{
    if (!navigationBar || !navigationBar->GetToolbar() || !IsNavigationBarLinked() || !gyrant)
        return;
    Toolbar* t = navigationBar->GetToolbar();
    const int w = viewWidth;
    const int h = viewHeight;
    int cw = 0;
    int ch = 0;
    // A hidden cube counts as size zero, which lets the bar move up into the corner itself.
    if (gyrant->GetParameters().visible)
        gyrant->GetWidgetSize(cw, ch);
    const int avail = h - ch - 2;
    const int v = gyrant->GetParameters().offsetY;
    switch (gyrant->GetParameters().screenLocation) {
    case 0:
        t->SetLayoutMode(Toolbar::LayoutCubeTopRight);
        // The offset v is zero or negative after UpdateLayout, so subtracting it moves the bar
        // further from the top edge. With ch 140 and v -30 the bar starts 170 pixels from the
        // edge, and in a view 600 high its height limit is 600 - 140 - 2 - 30 = 428.
        t->linkOffset = Vector2(0, ch - v);
        t->SetMaximumSize(w, avail + v);
        break;
    case 1: {
        t->SetLayoutMode(Toolbar::LayoutCubeBottomRight);
        t->linkOffset = Vector2(0, v + ch);
        int height = avail;
        // The bar rises from the bottom right and meets the reserved corner at the top left only
        // if it is wider than the space beside it.
        if (cornerReserved && ToolbarWidth(*t) > w - cornerWidth)
            height -= cornerHeight;
        // In a very low view the cube and the corner can use up more than the height; the limit
        // then stops at zero.
        t->SetMaximumSize(w, std::max(height, 0));
        break;
    }
    case 2:
        t->SetLayoutMode(Toolbar::LayoutCubeTopLeft);
        t->linkOffset = Vector2(0, ch - v);
        t->SetMaximumSize(w, avail + v);
        break;
    case 3: {
        t->SetLayoutMode(Toolbar::LayoutCubeBottomLeft);
        t->linkOffset = Vector2(0, v + ch);
        int height = avail;
        // On the left side the bar is directly below the reserved corner, so that height is always
        // taken off.
        if (cornerReserved)
            height -= cornerHeight;
        t->SetMaximumSize(w, std::max(height, 0));
        break;
    }
    default: break;
    }
}

// Recomputes the whole arrangement from the current state, so anything that changes a size, a
// visibility or the reserved corner calls it afterwards. The steps depend on each other: toolbar
// sizes set the cube's offset, which the bar's docking reads, and the strip reads the bar's layout
// mode.
void ViewManager::UpdateLayout()
{
    const int w = viewWidth;
    const int h = viewHeight;

    // 1. The bar's buttons follow the widgets.
    if (navigationBar) {
        if (gyrant)
            navigationBar->SetGyrantShown(gyrant->GetParameters().visible);
        if (helmring)
            navigationBar->SetWheelType(WheelType());
        if (storyboard)
            navigationBar->SetButtonToggled(NavigationBar::ButtonReelcast, storyboard->IsVisible());
    }

    // 2. Extra toolbars; the last visible one along the top edge beside the
    // cube pushes the cube down.
    Toolbar* top = nullptr;
    // Each toolbar is resized before its extent is read, so the cube is placed against sizes for
    // the new view.
    for (Toolbar* t : toolbars) {
        t->Resize(w, h);
        if (t->IsVisible() && t->layoutMode == Toolbar::LayoutCubeTopRight)
            top = t;
    }
    const int topWidth = top ? ToolbarWidth(*top) : 0;
    const int topHeight = top ? ToolbarHeight(*top) : 0;

    // 3. The cube.
    int cubeSize = 0;
    if (gyrant) {
        GyrantParameters& p = gyrant->GetParameters();
        gyrant->SetViewSize(w, h);
        cubeSize = gyrant->GetPixelSize();
        // With the compass the cube needs 1.4 times its size in width; this is the width tested
        // against the free space below.
        const int s = p.drawCompass ? static_cast<int>(static_cast<float>(cubeSize) * kCompassSizeFactor) : cubeSize;
        int offset = 0;
        switch (p.screenLocation) {
        case 0:
            // Negative moves the cube down, since y points up. If the reserved corner also leaves
            // too little width, its height replaces the toolbar's and is not added to it.
            offset = top ? -topHeight : 0;
            if (cornerReserved && w - cornerWidth < s)
                offset = -cornerHeight;
            break;
        // At the top left the reserved corner takes precedence. Otherwise a top toolbar counts
        // only when it reaches over the cube: in a view 500 wide, a toolbar of 400 leaves 100, too
        // little for a cube of 140.
        case 2:
            if (cornerReserved)
                offset = -cornerHeight;
            else if (top && w - topWidth < s)
                offset = -topHeight;
            break;
        default: break;
        }
        // Cubes in the bottom corners get zero, which also clears an offset left from an earlier
        // corner.
        p.offsetY = offset;
    }

    // 4. The navigation bar.
    if (navigationBar) {
        if (Toolbar* t = navigationBar->GetToolbar()) {
            // A free bar may use the whole view; a linked one gets its limit from
            // DockNavigationBar.
            if (!IsNavigationBarLinked() || !gyrant)
                t->SetMaximumSize(w, h);
            else
                DockNavigationBar();
            if (cornerReserved)
                t->SetReservedCorner(cornerWidth, cornerHeight);
            else
                t->SetReservedCorner(0, 0);
            if (gyrant) {
                t->SetObstacleBox(GetCubeDockBox());
                t->obstacleCorner = gyrant->GetParameters().screenLocation;
            }
        }
        navigationBar->SetViewSize(w, h);
    }

    // 5. The wheel's welcome balloon keeps clear of the strip and the cube.
    if (helmring) {
        helmring->SetViewSize(w, h);
        int y = 0;
        if (StripVisible()) {
            // A visible strip decides alone; the cube is considered only when no strip shows.
            y = kWheelAboveStrip;
        } else if (gyrant && gyrant->GetParameters().screenLocation == 3) {
            // Only a cube at the bottom left raises the balloon. A menu takes precedence over the
            // compass: with cube size 100 and a menu factor of 1.5 the height is 150 + 50 = 200,
            // with the compass alone 143, with neither 100.
            const GyrantParameters& p = gyrant->GetParameters();
            if (p.drawUCSMenu) {
                const float f = p.drawCompass ? p.ucsMenuPosCompass[1] : p.ucsMenuPos[1];
                y = CeilProduct(cubeSize, f) + kWheelAboveMenu;
            } else if (p.drawCompass) {
                y = CeilProduct(cubeSize, kCompassHeightFactor);
            } else {
                y = cubeSize;
            }
        }
        helmring->SetCursorPosition(0, y);
    }

    // 6. The storyboard strip keeps clear of a cube at the bottom and of a
    // navigation bar along the bottom edge.
    if (storyboard) {
        int originX = 0;
        int originY = 0;
        int width = w;
        if (gyrant && gyrant->GetParameters().visible) {
            const GyrantParameters& p = gyrant->GetParameters();
            // In a view 800 wide, a cube of 100 with compass at the bottom right takes 130 pixels
            // and leaves the strip 670.
            const int m = p.drawCompass ? CeilProduct(cubeSize, kCompassStripFactor) : cubeSize;
            if (p.screenLocation == 3)
                originX = m;
            else if (p.screenLocation == 1)
                width = w - m;
        }
        // A bar docked at the cube or at another edge does not lift the strip; only one along the
        // bottom does.
        if (navigationBar && navigationBar->IsVisible() && navigationBar->GetToolbar() &&
            navigationBar->GetToolbar()->layoutMode == Toolbar::LayoutBottom)
            originY = ToolbarHeight(*navigationBar->GetToolbar());
        storyboard->SetPosition(originX, originY);
        storyboard->SetViewSize(width, h);
    }
}

// Without widgets just the strip gets a draw call, with false as its argument, and the ball is
// left out.
void ViewManager::Render(bool withWidgets)
{
    if (withWidgets) {
        RenderPivotBall();
        RenderWidgets();
    } else if (storyboard) {
        storyboard->Draw(false);
    }
}

void ViewManager::RenderPivotBall()
{
    if (pivotBall)
        pivotBall->Render();
}

// Drawing order is also stacking order, so the strip comes first and the toolbars and the 3D mouse
// come late. Cursor deferral is switched on at the start and off at the end; an early return in
// between would leave it on.
void ViewManager::RenderWidgets()
{
    if (renderer)
        renderer->SetCursorDeferred(true);
    if (storyboard)
        storyboard->Draw(true);

    for (Tool* tool : {static_cast<Tool*>(orbitTool.get()), static_cast<Tool*>(panTool.get()),
                       static_cast<Tool*>(wheelZoomTool.get())}) {
        if (tool)
            tool->Render();
    }
    // The wheel zoom ends by itself once its tool idles; the drag ends here
    // and the cursor is replayed so that the widgets see where it is.
    if (wheelZoomActive && wheelZoomTool && !wheelZoomTool->IsActive()) {
        EndMiddleDrag();
        OnMouseMove(cursorX, cursorY);
    }

    if (currentTool) {
        // The tool's cursor is set only while the tool is idle and could take input; during its
        // action the cursor is left alone here.
        currentTool->Render();
        if (renderer && !currentTool->IsActive() && CanToolTakeInput())
            renderer->SetCursor(currentTool->GetCursor());
    }

    // Presentation mode leaves out the wheel, the cube and the navigation bar, while tools, extra
    // toolbars and the 3D mouse are still drawn.
    if (!presentationMode && helmring) {
        helmring->SetRegionsHighlight(CanHighlightHelmring());
        helmring->SetVisible(CanShowHelmring());
        helmring->Render();
    }

    if (!presentationMode && gyrant) {
        GyrantParameters& p = gyrant->GetParameters();
        // The cube is drawn as suspended whenever it cannot take input, for this frame only. The
        // old value is put back so that the state set by OnPlaybackStarted survives drawing.
        const bool suspended = p.suspended;
        p.suspended = suspended || !IsGyrantActive();
        gyrant->Render();
        p.suspended = suspended;
        if (renderer) {
            // The first match wins: a running cube drag, then a control or pressed arrow, then the
            // cube's body. A drag shows the orbit cursor until the mouse has moved and a blank one
            // after that.
            CursorID cursor = CursorArrow;
            if (cubeDragShown)
                cursor = cubeDragMoved ? CursorBlank : CursorOrbit;
            else if (gyrant->GetHoveredControl() >= 0 || gyrant->IsArrowPressed())
                cursor = CursorArrow;
            else if (gyrant->IsHoverOnCube())
                cursor = CursorCubePointer;
            renderer->SetCursor(cursor);
        }
    }

    if (!presentationMode && navigationBar)
        navigationBar->Draw();
    for (Toolbar* t : toolbars)
        t->Draw();
    if (cam3dController)
        cam3dController->Render();
    if (renderer)
        renderer->SetCursorDeferred(false);
}

// Sets the cursor the renderer already has once more; with CursorNone there is nothing to repeat.
void ViewManager::RefreshCursor()
{
    if (renderer && renderer->GetCurrentCursor() != CursorNone)
        renderer->SetCursor(renderer->GetCurrentCursor());
}

// True means the visibility changed; without a cube, or when it already has this state, the answer
// is false. The layout runs again because the bar and the strip make room for a visible cube only.
bool ViewManager::SetGyrantVisible(bool visible)
{
    if (!gyrant || gyrant->GetParameters().visible == visible)
        return false;
    gyrant->GetParameters().visible = visible;
    UpdateLayout();
    return true;
}

bool ViewManager::IsGyrantVisible()
{
    return gyrant && gyrant->GetParameters().visible;
}

// A bar along the bottom edge lifts the strip, so showing or hiding it needs a new layout.
bool ViewManager::SetNavigationBarVisible(bool visible)
{
    if (!navigationBar || navigationBar->IsVisible() == visible)
        return false;
    navigationBar->SetVisible(visible);
    UpdateLayout();
    return true;
}

bool ViewManager::IsNavigationBarVisible()
{
    return navigationBar && navigationBar->IsVisible();
}

// Linking changes both where the bar hangs and how large it may grow, which UpdateLayout works out
// anew.
bool ViewManager::SetNavigationBarLinked(bool linked)
{
    if (!navigationBar || IsNavigationBarLinked() == linked)
        return false;
    navigationBar->SetLinkedToGyrant(linked);
    UpdateLayout();
    return true;
}

bool ViewManager::IsNavigationBarLinked()
{
    // The field, not GetMode: a linked bar's toolbar keeps its edge mode
    // until it is first docked at the cube, and a linked bar has no grip to
    // be dragged away by.
    return navigationBar && navigationBar->mode == NavigationBar::ModeLinked;
}

// Compares with the stored setting and not with IsCornerReserved, so presentation mode does not
// affect whether this counts as a change.
bool ViewManager::SetCornerReserved(bool reserved)
{
    if (reserved == cornerReserved)
        return false;
    cornerReserved = reserved;
    UpdateLayout();
    return true;
}

// Presentation mode masks the answer but keeps the setting, which shows again when the mode ends.
bool ViewManager::IsCornerReserved()
{
    return cornerReserved && !presentationMode;
}

// The size may be set before the corner is reserved; it has no effect on the layout until then.
bool ViewManager::SetCornerSize(int width, int height)
{
    if (width == cornerWidth && height == cornerHeight)
        return false;
    cornerWidth = width;
    cornerHeight = height;
    UpdateLayout();
    return true;
}

Tool* ViewManager::GetTool(int id) const
{
    auto it = tools.find(id);
    return it == tools.end() ? nullptr : it->second.get();
}

// Ownership passes to the manager only when this returns true; after false the caller still owns
// the tool. Id 0 is refused because it stands for no tool, and a used id is refused, not replaced.
bool ViewManager::RegisterTool(int id, Tool* tool)
{
    if (id == 0 || !tool || tools.count(id))
        return false;
    WireTool(tool);
    tools[id].reset(tool);
    return true;
}

// Hands the tool and its ownership back to the caller. The current tool is not given out; select
// another one or 0 first.
Tool* ViewManager::UnregisterTool(int id)
{
    if (id == currentToolId)
        return nullptr;
    auto it = tools.find(id);
    if (it == tools.end())
        return nullptr;
    // Released before the entry is erased, since erasing would otherwise delete the tool.
    Tool* tool = it->second.release();
    tools.erase(it);
    return tool;
}

// Switches the current tool, with 0 for none. The new id is looked up before anything changes, so
// an unknown id leaves the old tool selected.
bool ViewManager::SelectTool(int id)
{
    if (id == currentToolId)
        return true;
    Tool* next = nullptr;
    if (id != 0) {
        next = GetTool(id);
        if (!next)
            return false;
    }
    if (currentTool) {
        // A tool in the middle of an action cannot be replaced; the caller gets false and may try
        // again later.
        if (currentTool->IsActive())
            return false;
        currentTool->Deactivate();
        if (navigationBar)
            navigationBar->SetButtonToggled(currentToolId, false);
    } else if (helmring && WheelType() != kNoWheel) {
        // Reached when going from no tool to a tool: an open wheel is closed to make way for it.
        helmring->ShowWheel(HelmringNone);
    }
    currentTool = next;
    currentToolId = id;
    if (next) {
        next->Activate();
        if (navigationBar)
            navigationBar->SetButtonToggled(id, true);
    }
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
    return true;
}

// The current tool is deactivated before the map is cleared, because currentTool points into the
// map and its tool is deleted there.
void ViewManager::ClearTools()
{
    if (currentTool)
        currentTool->Deactivate();
    currentTool = nullptr;
    currentToolId = 0;
    tools.clear();
}

void ViewManager::SetPresentationMode(bool on)
{
    if (on == presentationMode)
        return;
    presentationMode = on;
    UpdateLayout();
}

// Playback suspends the cube and locks the bar. RenderWidgets saves and restores the suspended
// flag, so it holds from frame to frame until OnPlaybackStopped.
void ViewManager::OnPlaybackStarted()
{
    if (gyrant)
        gyrant->GetParameters().suspended = true;
    if (navigationBar && navigationBar->GetToolbar())
        navigationBar->GetToolbar()->SetLocked(true);
    playbackLock = true;
}

void ViewManager::OnPlaybackStopped()
{
    if (gyrant)
        gyrant->GetParameters().suspended = false;
    if (navigationBar && navigationBar->GetToolbar())
        navigationBar->GetToolbar()->SetLocked(false);
    playbackLock = false;
}

// The corner lies at the top left with y up: in a view 600 high, a corner of 200 by 50 covers x
// below 200 and y from 550.
bool ViewManager::IsCursorInCorner()
{
    return cornerReserved && cursorX < cornerWidth && cursorY >= viewHeight - cornerHeight;
}

// Asks only the extra toolbars, by the flag each one keeps; the navigation bar is not part of this
// test.
bool ViewManager::IsCursorOverToolbar()
{
    for (Toolbar* t : toolbars) {
        if (t->insideStrip)
            return true;
    }
    return false;
}

// Records the camera while it is still the old one, so a rewind can return to it. Null tells the
// command to give up and return false; without a wheel the command runs unrecorded.
CameraOperations* ViewManager::BeginCommand()
{
    if (!cameraOperations)
        return nullptr;
    if (RewindHistory* history = WheelHistory())
        history->Record(cameraOperations->GetCurrentCamera());
    return cameraOperations;
}

// Called only after BeginCommand succeeded, as it uses cameraOperations unchecked. The shot is
// remembered only if the observer was accepted, so that Shutdown can end it before the observer is
// deleted.
void ViewManager::EndCommand()
{
    if (WheelHistory() && rewindShotObserver && cameraOperations->SetShotObserver(rewindShotObserver.get()))
        commandShot = cameraOperations->GetCurrentShot();
}

// Returns the result of the camera operations, whereas FitScene and FitTarget return true once the
// command was issued.
bool ViewManager::FitSphere(const Vector3& centre, double radius)
{
    if (!BeginCommand())
        return false;
    // Copied before the fit changes the camera; the ball is then placed and scaled by the view the
    // command started from.
    const CameraParameters copy = cameraOperations->GetCurrentCamera();
    const bool result = cameraOperations->FitSphere(centre, radius);
    EndCommand();
    if (pivotBall) {
        pivotBall->SetPosition(copy.pivot);
        pivotBall->UpdateScale(copy);
    }
    return result;
}

bool ViewManager::FitScene()
{
    if (!BeginCommand())
        return false;
    const CameraParameters copy = cameraOperations->GetCurrentCamera();
    cameraOperations->FitScene();
    EndCommand();
    if (pivotBall) {
        pivotBall->SetPosition(copy.pivot);
        pivotBall->UpdateScale(copy);
    }
    return true;
}

// Works like FitSphere, including the result passed on from the camera operations.
bool ViewManager::FitBox(const Vector3& centre, OrientedBox box)
{
    if (!BeginCommand())
        return false;
    const CameraParameters copy = cameraOperations->GetCurrentCamera();
    const bool result = cameraOperations->FitBox(centre, box);
    EndCommand();
    if (pivotBall) {
        pivotBall->SetPosition(copy.pivot);
        pivotBall->UpdateScale(copy);
    }
    return result;
}

bool ViewManager::FitTarget()
{
    if (!BeginCommand())
        return false;
    const CameraParameters copy = cameraOperations->GetCurrentCamera();
    cameraOperations->FitTarget();
    EndCommand();
    if (pivotBall) {
        pivotBall->SetPosition(copy.pivot);
        pivotBall->UpdateScale(copy);
    }
    return true;
}

// Goes through the virtual FitTarget, so an override of that one changes this command too.
bool ViewManager::FitToView()
{
    return FitTarget();
}

// Turns the view to the horizon with a transition shot. The eye and the viewing distance stay;
// target, up vector and pivot change.
bool ViewManager::LevelCamera()
{
    if (!BeginCommand())
        return false;
    const CameraParameters c = cameraOperations->GetCurrentCamera();
    const Vector3 w = cameraOperations->GetApplicationParameters()->up.Normalized();
    const Vector3 u = c.up.Normalized();
    const Vector3 view = c.target - c.eye;
    const Vector3 d = view.Normalized();
    Vector3 level;
    // The double cross product removes the part of d along w. With w (0,0,1) and d (0.6,0,-0.8)
    // the inner product is (0,-0.6,0), the outer one (0.6,0,0), and normalized (1,0,0). When d is
    // nearly parallel to w that remainder is almost zero and gives no usable direction.
    if (1.0 - std::fabs(d.Dot(w)) > kZeroThreshold)
        level = Vector3::Cross(w, Vector3::Cross(d, w)).Normalized();
    else
        level = u; // straight up or down: the old up is where the view pointed
    TransitionShotParameters p;
    p.destination = c;
    // With the eye at (0,0,10), a distance of 5 and the level direction (1,0,0), the target
    // becomes (5,0,10).
    p.destination.target = c.eye + level * view.Length();
    p.destination.up = w;
    p.destination.pivot = p.destination.target;
    p.easeFraction = 1.0;
    p.duration = 0.5;
    cameraOperations->RunTransitionShot(p);
    EndCommand();
    return true;
}

// Returns true once the shot was requested, which says nothing about its being finished.
bool ViewManager::RestoreCenter(const Vector3& point)
{
    if (!BeginCommand())
        return false;
    CenterShotParameters p;
    p.center = point;
    p.easeFraction = 1.0;
    p.duration = 1.0;
    cameraOperations->RunCenterShot(p);
    EndCommand();
    return true;
}

// Asks the extra toolbars, the navigation bar, the strip and the cube in that order; an empty text
// passes the question on. The result is a reference, so fallbacks have to be members and not local
// strings.
const std::wstring& ViewManager::GetToolTipText()
{
    for (Toolbar* t : toolbars) {
        if (t->IsVisible() && t->insideStrip && !t->GetHoverButtonName().empty())
            return t->GetHoverButtonName();
    }
    if (navigationBar && navigationBar->IsVisible() && navigationBar->IsPointerInStrip() &&
        !navigationBar->GetCurrentButtonName().empty())
        return navigationBar->GetCurrentButtonName();
    if (StripVisible() && storyboard->IsHovered() && !storyboard->GetTooltipText().empty())
        return storyboard->GetTooltipText();
    if (gyrant && gyrant->IsHighlighted()) {
        // Kept in a member so that the returned reference stays valid after the call; the next
        // call that gets this far overwrites it.
        cubeToolTip = gyrant->GetToolTipText();
        if (!cubeToolTip.empty())
            return cubeToolTip;
    }
    return emptyText;
}

} // namespace Navora
