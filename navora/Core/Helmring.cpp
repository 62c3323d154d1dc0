/*
 * Runs the navigation wheel: a set of menus of which at most one is open, a welcome balloon, a
 * pivot ball and the rewind history. The constructor makes the menus, the setters pass on the
 * camera operations and renderer, and Create then builds the regions; Destroy gives the renderer
 * resources back. Mouse and key input updates the wheel's own press, drag and modifier state and
 * is passed on to the open menu. ShowWheel switches between menus, keeping visibility, texture
 * loading, cursor and observers in step with activeMenu.
 */
#include "Helmring.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "HelmringObserver.h"
#include "HelmringStrings.h"
#include "NavigationCodes.h"
#include "PivotBall.h"
#include "Renderer.h"
#include "RewindHistory.h"
#include "TextureNames.h"
#include "TrackMenu.h"

#include <cmath>

namespace Navora {

namespace {

// The wheel's hot key (the host sends Shift+W as its release only).
constexpr int kHotKey = 2;
constexpr double kCloseHUDSeconds = 3.0;
constexpr double kTooltipSeconds = 0.5;
constexpr float kThumbnailSize = 64.0f;
constexpr float kThumbnailSpacing = 4.0f;

TextureID Texture(const char* name)
{
    return TextureNames::Find(name);
}

// When the camera's target centre has left the view (after a drag that
// swung the camera away), it is moved onto the view axis at its depth, so
// that the next orbit or zoom turns about something the user sees.
bool BringTargetIntoView(CameraOperations& ops)
{
    ApplicationParameters* settings = ops.GetApplicationParameters();
    CameraParameters camera = ops.GetCurrentCamera();
    ops.QueryCameraParameters(camera);
    Vector3 axis = camera.target - camera.eye;
    axis.Normalize();
    if (axis.LengthSquared() == 0.0)
        return false;
    // The part of the camera's up that is perpendicular to the view axis, so that across and along
    // below measure in the view plane even when up leans.
    Vector3 up = Vector3::Cross(Vector3::Cross(axis, camera.up), axis);
    up.Normalize();
    const Vector3 right = Vector3::Cross(axis, up);
    const Vector3 offset = settings->targetCenter - camera.eye;
    const double depth = Vector3::Dot(offset, axis);
    const double across = Vector3::Dot(offset, right);
    const double along = Vector3::Dot(offset, up);
    constexpr double kDegrees = 3.14159265358979323846 / 180.0;
    bool inside;
    if (camera.projection == 1) {
        inside = std::fabs(across) <= camera.orthoWidth / 2.0 && std::fabs(along) <= camera.orthoHeight / 2.0;
    } else {
        // Each side has its own half-angle in degrees. At depth 10 a right angle of 30 allows
        // across up to 10 * tan 30 = 5.77; a target behind the eye does not count as inside.
        inside = depth > 0.0 && across <= depth * std::tan(camera.rightAngle * kDegrees) &&
                 -across <= depth * std::tan(camera.leftAngle * kDegrees) &&
                 along <= depth * std::tan(camera.topAngle * kDegrees) &&
                 -along <= depth * std::tan(camera.bottomAngle * kDegrees);
    }
    if (inside)
        return false;
    // The absolute depth moves a target behind the eye to the same distance in front: depth -10
    // becomes 10 along the axis.
    settings->targetCenter = camera.eye + axis * std::fabs(depth);
    ops.ApplyCameraParameters(camera);
    return true;
}

} // namespace

Helmring::Helmring()
    : familiarCollapsed(Texture("familiarw3d_wheelonly"))
    , familiarDefault(Texture("familiarw3d_default"))
    , familiarViewObject(Texture("familiarw3d_viewobject"))
    , familiarTourBuilding(Texture("familiarw3d_tourbuilding"))
    , familiarFullNavigation(Texture("familiarw3d_fullnav"))
    , familiarLargeWheel(Texture("familiarw3d_largewheel"))
    , newcomerCollapsed(Texture("newto3d_wheelonly"))
    , newcomerDefault(Texture("newto3d_default"))
    , newcomerViewObject(Texture("newto3d_viewobject"))
    , newcomerTourBuilding(Texture("newto3d_tourbuilding"))
{
    // The menus must exist before Create, because the setters go through all of them without a
    // null test.
    for (std::unique_ptr<TrackMenu>& menu : menus)
        menu = std::make_unique<TrackMenu>();
    rewindHistory = std::make_unique<RewindHistory>();
    rewindHistory->SetThumbnailSize(kThumbnailSize);
    rewindHistory->SetThumbnailSpacing(kThumbnailSpacing);
    welcomeMenu = std::make_unique<TrackMenu>();
}

Helmring::~Helmring()
{
    // Stopped first, since the tooltip timer points back at this object.
    tooltipTimer.Stop();
    closeHUDTimer.Stop();
    // The menus go first (their listeners may point at the ball), then the
    // balloon, the history and a ball of the wheel's own.
    for (std::unique_ptr<TrackMenu>& menu : menus)
        menu.reset();
    welcomeMenu.reset();
    rewindHistory.reset();
    pivotBall = nullptr;
    ownedPivotBall.reset();
}

void Helmring::SetCameraOperations(CameraOperations* ops)
{
    cameraOperations = ops;
    for (const std::unique_ptr<TrackMenu>& menu : menus)
        menu->SetCameraOperations(ops);
    // Create drops the balloon when it is not to be shown, hence the test here but not for the
    // menus.
    if (welcomeMenu)
        welcomeMenu->SetCameraOperations(ops);
    rewindHistory->SetCameraOperations(ops);
    closeHUDTimer.owner = ops;
}

void Helmring::SetRenderer(Renderer* r)
{
    renderer = r;
    for (const std::unique_ptr<TrackMenu>& menu : menus)
        menu->SetRenderer(r);
    if (welcomeMenu)
        welcomeMenu->SetRenderer(r);
    rewindHistory->SetRenderer(r);
}

std::unique_ptr<PivotBall> Helmring::CreatePivotBall()
{
    // The ball takes the pointers held at this moment and the setters do not pass later ones on,
    // so both must be set before Create.
    auto ball = std::make_unique<PivotBall>();
    ball->cameraOperations = cameraOperations;
    ball->renderer = renderer;
    return ball;
}

bool Helmring::Create()
{
    if (renderer)
        reactivationLabel = renderer->AcquireLabel(StrHudReactivate);
    bool ok = true;
    // A ball already lent through pivotBall is used as it is; otherwise the wheel makes and owns
    // one. A null result from CreatePivotBall is not a failure.
    if (!pivotBall) {
        ownedPivotBall = CreatePivotBall();
        pivotBall = ownedPivotBall.get();
        if (pivotBall)
            ok = pivotBall->Create();
    }
    // The first failure stops the loop and leaves the later wheels unbuilt, while the timer owner
    // and parameters are still set below.
    for (unsigned type = 0; type < kWheelCount && ok; ++type)
        ok = menus[type]->Create() && BuildWheel(type);
    // haveShownWelcome alone drops the balloon, unless alwaysShowWelcome is set; suppressWelcome
    // wins over both.
    if (parameters.suppressWelcome || (parameters.haveShownWelcome && !parameters.alwaysShowWelcome)) {
        welcomeMenu.reset();
    } else if (welcomeMenu) {
        welcomeMenu->Create();
        welcomeMenu->sizeFixed = false; // the balloon takes its map's pixel size
        if (ok)
            ok = BuildWelcome();
    }
    tooltipTimer.owner = this;
    ApplyParameters();
    return ok;
}

bool Helmring::Destroy()
{
    tooltipTimer.Stop();
    rewindHistory->Clear();
    bool ok = true;
    // A failed ClearRegions stops further clearing and makes the result false, but the label,
    // texture and ball below are released all the same.
    for (unsigned type = 0; type < kWheelCount && ok; ++type)
        ok = menus[type]->ClearRegions();
    if (welcomeMenu && ok)
        ok = welcomeMenu->ClearRegions();
    if (welcomeMenu && shownWelcomeImage && renderer)
        renderer->RemoveTextureReference(shownWelcomeImage->GetTextureId());
    shownWelcomeImage = nullptr;
    // A lent ball stays with its owner (the view manager destroys it).
    if (ownedPivotBall) {
        ownedPivotBall->Destroy();
        ownedPivotBall.reset();
    }
    // Cleared for a lent ball too, so the next Create makes its own unless one is lent again.
    pivotBall = nullptr;
    if (reactivationLabel && renderer) {
        renderer->ReleaseLabel(StrHudReactivate);
        reactivationLabel = nullptr;
    }
    if (renderer)
        renderer->UpdateResources();
    return ok;
}

unsigned Helmring::GetActiveWheelIndex()
{
    for (unsigned type = 0; type < kWheelCount; ++type) {
        if (activeMenu && menus[type].get() == activeMenu)
            return type;
    }
    return HelmringNone;
}

void Helmring::HideWelcome()
{
    if (!welcomeMenu)
        return;
    welcomeMenu->SetVisible(false);
    welcomeMenu->SetResourcesLoaded(false);
    welcomeMenu->SetInteractive(false);
    NotifyObservers([](HelmringObserver* o) { o->OnWelcomeDismissed(); });
}

void Helmring::ShowWheel(unsigned index, int x, int y)
{
    (void)x;
    (void)y;
    // Kept so that the steps below can tell a real change from reopening the same wheel, which
    // renews visibility and size but does not notify observers.
    TrackMenu* old = activeMenu;
    if (index < kWheelCount) {
        activeMenu = menus[index].get();
        // The opened menu starts with the modifiers as they are held now.
        if (shiftDown != activeMenu->IsShiftDown()) {
            if (shiftDown)
                activeMenu->KeyDown(KeyShift);
            else
                activeMenu->KeyUp(KeyShift);
        }
        if (ctrlDown != activeMenu->IsCtrlDown()) {
            if (ctrlDown)
                activeMenu->KeyDown(KeyCtrl);
            else
                activeMenu->KeyUp(KeyCtrl);
        }
        // Remembered so that the hot key reopens the wheel used last.
        defaultWheelType = GetActiveWheelIndex();
        HideWelcome();
        tooltipTimer.Start(kTooltipSeconds, true);
    } else if (index == HelmringNone) {
        activeMenu = nullptr;
        pressOnWheel = false;
        if (parameters.showHUDMessages)
            closeHUDTimer.Start(kCloseHUDSeconds, false);
        if (renderer)
            renderer->SetCursor(CursorArrow);
        tooltipTimer.Stop();
    } else {
        return; // callers pass only 0..6 or 8
    }

    if (activeMenu != old) {
        if (old) {
            old->SetVisible(false);
            old->SetResourcesLoaded(false);
        }
        if (renderer && activeMenu && activeMenu->IsInteractive())
            renderer->SetCursor(activeMenu->menuCursor);
    }
    if (activeMenu) {
        activeMenu->SetVisible(true);
        const int size = index < 4 ? parameters.largeWheelSize : parameters.miniWheelSize;
        activeMenu->SetSize(size, size);
    }
    if (renderer)
        renderer->UpdateResources();
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
    // Told last, when activeMenu, visibility and size are settled, so an observer that queries the
    // wheel sees the new state.
    if (activeMenu != old) {
        if (index == HelmringNone)
            NotifyObservers([](HelmringObserver* o) { o->OnWheelClosed(); });
        else
            NotifyObservers([index](HelmringObserver* o) { o->OnWheelOpened(static_cast<int>(index)); });
    }
}

void Helmring::SetDefaultWheelType(unsigned type)
{
    // Ignored while a wheel is open, because ShowWheel has already made that wheel the default.
    if (!activeMenu && type < kWheelCount)
        defaultWheelType = type;
}

void Helmring::SetVisible(bool show)
{
    if (show == visible)
        return;
    // Hiding leaves activeMenu alone, so showing again brings back the same wheel.
    visible = show;
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

void Helmring::SetRegionsHighlight(bool on)
{
    for (const std::unique_ptr<TrackMenu>& menu : menus) {
        // A menu in the middle of a press keeps its state, so a drag is not cut off when
        // highlighting is turned off.
        if (!menu->IsButtonDown())
            menu->SetInteractive(on);
    }
}

bool Helmring::HasActiveMenu()
{
    return activeMenu && activeMenu->IsInteractive();
}

bool Helmring::IsMenuShowingSubmenu()
{
    // The hot region is used without a null test, here and in MouseDown, so an open menu must
    // supply one at all times.
    return activeMenu && activeMenu->GetHotRegion()->wrapCursorText;
}

unsigned Helmring::GetActiveToolId()
{
    return activeMenu ? static_cast<unsigned>(activeMenu->menuCursor) : static_cast<unsigned>(CursorArrow);
}

bool Helmring::AddObserver(HelmringObserver* observer)
{
    if (!observer)
        return false;
    observers.insert(observer);
    return true;
}

void Helmring::RemoveObserver(HelmringObserver* observer)
{
    observers.erase(observer);
}

bool Helmring::OpenContextMenu()
{
    // Refused while the button is down, so a menu cannot open in the middle of a drag.
    if (!visible || !activeMenu || buttonDown)
        return false;
    return activeMenu->OpenMenu();
}

void Helmring::RenderPivotBall()
{
    if (visible && activeMenu && pivotBall)
        pivotBall->Render();
}

void Helmring::Render()
{
    RenderPivotBall();
    RenderOverlay();
}

void Helmring::RenderOverlay()
{
    if (!visible)
        return;
    // An open wheel takes precedence, so the hint vanishes at once when the wheel is reopened
    // within the three seconds.
    if (activeMenu) {
        activeMenu->Render();
    } else if (closeHUDTimer.IsRunning() && parameters.showHUDMessages && renderer && reactivationLabel) {
        TrackMenu* first = menus[0].get();
        const double w = first->GetWidth();
        const double h = first->GetHeight();
        static const CameraParameters kNoCamera;
        CameraOperations* ops = first->GetCameraOperations();
        const CameraParameters& camera = ops ? ops->GetCurrentCamera() : kNoCamera;
        const Vector2 half(w / 2.0, h / 2.0);
        if (renderer->BeginRender(Box2(half, half), camera, Renderer::Overlay)) {
            // Centred across, one label height from the y = 0 edge: a label 20 pixels high has its
            // centre at 20.
            reactivationLabel->SetCenter(Vector2(w / 2.0, reactivationLabel->GetHeight()));
            renderer->Render(reactivationLabel);
            renderer->EndRender();
        }
    }
    if (welcomeMenu && welcomeMenu->IsVisible())
        welcomeMenu->Render();
}

bool Helmring::MouseDown(int x, int y, int button)
{
    (void)button;
    buttonDown = true;
    dragging = false;
    // Stays at none unless the press reaches the wheel, which keeps MouseMove and MouseUp from
    // reporting a drag or click for a press elsewhere.
    pressedRegionId = HelmringRegionNone;
    if (welcomeMenu && welcomeMenu->IsVisible()) {
        // The balloon gets the press first; a click it handles ends here and the wheel does not
        // see it.
        welcomeMenu->MouseDown(x, y);
        if (HandleWelcomeClick())
            return true;
    }
    if (!activeMenu || !activeMenu->IsInteractive())
        return false;
    pressedRegionId = activeMenu->GetHotRegion()->regionId;
    shiftAtPress = activeMenu->IsShiftDown();
    ctrlAtPress = activeMenu->IsCtrlDown();
    activeMenu->MouseDown(x, y);
    pressOnWheel = true;
    // MouseUp returns this flag, so the release of a press the wheel took counts as taken too.
    eventConsumed = true;
    return true;
}

bool Helmring::MouseMove(int x, int y)
{
    // The first move after a press starts the drag; there is no distance threshold, so a click is
    // a press and release with no move between.
    if (buttonDown && !dragging && pressedRegionId >= 0) {
        dragging = true;
        const int id = pressedRegionId;
        NotifyObservers([id](HelmringObserver* o) { o->OnRegionDragStarted(id); });
    }
    if (activeMenu)
        activeMenu->MouseMove(x, y);
    else if (defaultWheelType < kWheelCount)
        menus[defaultWheelType]->MouseMove(x, y); // the closed wheel opens where the cursor is
    if (welcomeMenu && welcomeMenu->IsVisible()) {
        welcomeMenu->MouseMove(x, y);
        UpdateWelcomeHover();
    }
    return activeMenu && activeMenu->IsInteractive() ? dragging : false;
}

bool Helmring::MouseUp(int x, int y)
{
    const bool result = eventConsumed;
    eventConsumed = false;
    if (buttonDown && pressedRegionId >= 0 && !welcomeClickOpened) {
        if (dragging) {
            NotifyObservers([](HelmringObserver* o) { o->OnRegionDragEnded(); });
        } else {
            const int id = pressedRegionId;
            NotifyObservers([id](HelmringObserver* o) { o->OnRegionClicked(id); });
        }
    }
    buttonDown = false;
    dragging = false;
    // With the flag set the release stops here and the flag is cleared, so the open wheel receives
    // no release for a press that went to the balloon.
    if (welcomeClickOpened) {
        welcomeClickOpened = false;
        return result;
    }
    if (activeMenu) {
        const bool shiftNow = activeMenu->IsShiftDown();
        const bool ctrlNow = activeMenu->IsCtrlDown();
        activeMenu->MouseUp(x, y);
        // The press is over: the hot key may close the wheel again even
        // when Shift stays held and no key press comes in between.
        pressOnWheel = false;
        // A modifier released during the drag reached only the listener;
        // the wheel's region swaps follow now.
        if (shiftAtPress && !shiftNow)
            KeyUp(KeyShift, x, y);
        if (ctrlAtPress && !ctrlNow)
            KeyUp(KeyCtrl, x, y);
    }
    shiftAtPress = false;
    ctrlAtPress = false;
    // Tested again because the release or the KeyUp calls above may have closed the wheel.
    if (activeMenu && activeMenu->GetCameraOperations())
        BringTargetIntoView(*activeMenu->GetCameraOperations());
    if (welcomeMenu && welcomeMenu->IsVisible())
        welcomeMenu->MouseUp(x, y);
    return result;
}

void Helmring::SetRegionEnabled(unsigned type, unsigned region, bool on)
{
    // A region the menu lacks is skipped, but type indexes menus unchecked and must be below
    // kWheelCount.
    if (RegionListenerState* state = menus[type]->GetRegion(region))
        state->enabled = on;
}

// Swaps regions by disabling one and enabling its counterpart, in closed wheels too, so a wheel
// opened with the key held already has the right set. The numbers index the regions of each menu,
// so reordering those requires the same change here and in KeyUp.
bool Helmring::KeyDown(int key, int x, int y)
{
    (void)x;
    (void)y;
    if (key == KeyCtrl) {
        // Ctrl turns the orbit spot into pivot picking.
        SetRegionEnabled(HelmringFullNavigation, 3, false);
        SetRegionEnabled(HelmringFullNavigation, 4, true);
        SetRegionEnabled(HelmringMiniViewObject, 2, false);
        SetRegionEnabled(HelmringMiniViewObject, 3, true);
        SetRegionEnabled(HelmringMiniFullNavigation, 2, false);
        SetRegionEnabled(HelmringMiniFullNavigation, 3, true);
        ctrlDown = true;
    } else if (key == KeyShift) {
        // Shift turns the walk spot into up/down, and without a kept scene
        // up the orbit spot into roll.
        SetRegionEnabled(HelmringFullNavigation, 10, false);
        SetRegionEnabled(HelmringFullNavigation, 11, true);
        SetRegionEnabled(HelmringMiniTourBuilding, 1, false);
        SetRegionEnabled(HelmringMiniTourBuilding, 2, true);
        SetRegionEnabled(HelmringMiniFullNavigation, 8, false);
        SetRegionEnabled(HelmringMiniFullNavigation, 9, true);
        if (!parameters.preserveSceneUp) {
            SetRegionEnabled(HelmringFullNavigation, 3, false);
            SetRegionEnabled(HelmringFullNavigation, 5, true);
            SetRegionEnabled(HelmringMiniViewObject, 2, false);
            SetRegionEnabled(HelmringMiniViewObject, 4, true);
            SetRegionEnabled(HelmringMiniFullNavigation, 2, false);
            SetRegionEnabled(HelmringMiniFullNavigation, 4, true);
        }
        shiftDown = true;
    } else if (key == kHotKey) {
        // The press is only claimed; KeyUp does the toggling.
        return true;
    }
    if (visible && activeMenu)
        NotifyObservers([key](HelmringObserver* o) { o->OnKeyDown(key); });
    if (activeMenu) {
        activeMenu->KeyDown(key);
        // Drops the press mark once the menu no longer has its button down, so that the hot key
        // works again.
        pressOnWheel = pressOnWheel && activeMenu->IsButtonDown();
    }
    return eventConsumed;
}

// Undoes the swaps of KeyDown and, for the hot key, opens or closes the wheel. MouseUp calls it as
// well, for modifiers released during a drag.
bool Helmring::KeyUp(int key, int x, int y)
{
    if (key == KeyShift) {
        SetRegionEnabled(HelmringFullNavigation, 10, true);
        SetRegionEnabled(HelmringFullNavigation, 11, false);
        SetRegionEnabled(HelmringMiniTourBuilding, 1, true);
        SetRegionEnabled(HelmringMiniTourBuilding, 2, false);
        SetRegionEnabled(HelmringMiniFullNavigation, 8, true);
        SetRegionEnabled(HelmringMiniFullNavigation, 9, false);
        // The orbit comes back whatever preserveSceneUp says now.
        SetRegionEnabled(HelmringFullNavigation, 3, true);
        SetRegionEnabled(HelmringFullNavigation, 5, false);
        SetRegionEnabled(HelmringMiniViewObject, 2, true);
        SetRegionEnabled(HelmringMiniViewObject, 4, false);
        SetRegionEnabled(HelmringMiniFullNavigation, 2, true);
        SetRegionEnabled(HelmringMiniFullNavigation, 4, false);
        shiftDown = false;
    } else if (key == KeyCtrl) {
        SetRegionEnabled(HelmringFullNavigation, 3, true);
        SetRegionEnabled(HelmringFullNavigation, 4, false);
        SetRegionEnabled(HelmringMiniViewObject, 2, true);
        SetRegionEnabled(HelmringMiniViewObject, 3, false);
        SetRegionEnabled(HelmringMiniFullNavigation, 2, true);
        SetRegionEnabled(HelmringMiniFullNavigation, 3, false);
        ctrlDown = false;
    } else if (key == kHotKey) {
        // Between press and release on the wheel the hot key is claimed but does nothing, so it
        // cannot close the wheel under a drag.
        if (pressOnWheel)
            return true;
        if (activeMenu) {
            if (!activeMenu->IsButtonDown())
                ShowWheel(HelmringNone, x, y);
        } else {
            ShowWheel(defaultWheelType, x, y);
        }
        return true;
    }
    if (visible && activeMenu)
        NotifyObservers([key](HelmringObserver* o) { o->OnKeyUp(key); });
    if (activeMenu)
        activeMenu->KeyUp(key);
    return eventConsumed;
}

void Helmring::OnTooltipTimer()
{
    // A redraw is requested only when UpdateTooltip returns true, so an idle wheel does not
    // repaint at each tick.
    if (activeMenu && activeMenu->UpdateTooltip() && activeMenu->GetCameraOperations())
        activeMenu->GetCameraOperations()->RequestApplicationUpdate();
}

} // namespace Navora
