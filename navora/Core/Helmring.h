#pragma once

#include "HelmringCloseHUDTimer.h"
#include "HelmringParameters.h"
#include "HelmringTooltipTimer.h"
#include "ResourceIcon2D.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <memory>
#include <set>

namespace Navora {

class CameraOperations;
class HelmringObserver;
class DynamicIcon2D;
class PivotBall;
class Renderer;
class RewindHistory;
class TrackMenu;

// The wheel types, indices of the wheel's seven menus.
enum HelmringType : unsigned {
    HelmringViewObject = 0,
    HelmringTourBuilding = 1,
    HelmringFullNavigation = 2,
    HelmringTwoD = 3,
    HelmringMiniViewObject = 4,
    HelmringMiniTourBuilding = 5,
    HelmringMiniFullNavigation = 6,
    HelmringNone = 8,
};

// What a wheel observer hears for a pressed region.
enum HelmringRegionId : int {
    HelmringRegionNone = -1,
    HelmringRegionCenter = 0,
    HelmringRegionClose = 1,
    HelmringRegionForward = 2,
    HelmringRegionLook = 3,
    HelmringRegionMenu = 4,
    HelmringRegionOrbit = 5,
    HelmringRegionPan = 6,
    HelmringRegionRewind = 7,
    HelmringRegionWalk = 8,
    HelmringRegionUpDown = 9,
    HelmringRegionZoom = 10,
};

// The navigation wheel: seven circular menus (one per HelmringType) of
// which at most one is open; it follows the cursor over the view and starts
// a navigation action when one of its regions is pressed and dragged. It
// owns the menus with their region listeners, the welcome balloon (a further
// menu), the camera history the rewind regions browse and two timers; the
// view manager owns the wheel, feeds it the view's input and draws it every
// frame, and lends it a pivot ball (a wheel without one makes its own).
//
// Positions are overlay pixels, origin at the view's lower left, y up.
// Key ids: 0 Shift, 1 Ctrl, 2 the hot key (the host sends Shift+W as its
// release only); other keys pass through to the open menu.
// GUI thread only.
class PVNAVORAUI_EXPORT Helmring {
public:
    static constexpr unsigned kWheelCount = 7;
    static constexpr int kWelcomeKeyCount = 11;

    Helmring();
    Helmring(const Helmring&) = delete;
    Helmring& operator=(const Helmring&) = delete;

    // Deletes the menus, the balloon, the history and the timers; observers
    // are neither told nor deleted. Destroy releases the renderer's
    // resources first.
    virtual ~Helmring();
    virtual void SetCameraOperations(CameraOperations* ops);
    virtual CameraOperations* GetCameraOperations() { return cameraOperations; }
    virtual void SetRenderer(Renderer* r);
    // Builds the seven wheels and the welcome balloon. False when something
    // could not be made; what was made stays (Destroy releases it).
    virtual bool Create();
    virtual bool Destroy();
    // 0..6 opens that wheel (switching directly from another), 8 closes;
    // x and y only go on to the menu's key handling.
    virtual void ShowWheel(unsigned index, int x = 0, int y = 0);
    // 0..6, or 8 with no wheel open.
    virtual unsigned GetActiveWheelIndex();
    virtual void Render();
    virtual void RenderPivotBall();
    virtual void RenderOverlay();
    virtual bool OpenContextMenu();
    virtual bool MouseMove(int x, int y);
    virtual bool MouseDown(int x, int y, int button = 0);
    virtual bool MouseUp(int x, int y);
    virtual bool KeyDown(int key, int x = 0, int y = 0);
    virtual bool KeyUp(int key, int x = 0, int y = 0);
    // A new ball on the wheel's camera services and renderer; the caller
    // owns it.
    virtual std::unique_ptr<PivotBall> CreatePivotBall();
    // Fills that type's menu from the wheel's region table; other types do
    // nothing. True.
    virtual bool BuildWheel(unsigned type);
    virtual bool BuildWelcome();

    void SetDefaultWheelType(unsigned type);
    unsigned GetDefaultWheelType() const { return defaultWheelType; }
    void SetVisible(bool show);
    bool IsVisible() const { return visible; }
    void SetRegionsHighlight(bool on);
    bool HasActiveMenu();
    bool IsMenuShowingSubmenu();
    // The open wheel's cursor, the arrow without one.
    unsigned GetActiveToolId();
    bool AddObserver(HelmringObserver* observer);
    void RemoveObserver(HelmringObserver* observer);

    // Sizes, opacities and the walk speed factor pushed out to the menus
    // and the camera services; the host calls it after changing settings.
    void ApplyParameters();
    void SetLargeWheelSize(int pixels);
    void SetMiniWheelSize(int pixels);
    void SetLargeWheelOpacity(float opacity);
    void SetMiniWheelOpacity(float opacity);
    void SetViewSize(unsigned width, unsigned height);
    // The welcome balloon's lower-left corner.
    void SetCursorPosition(int x, int y);
    bool IsTrackingCursor();
    void ShowWelcomeImage(ResourceIcon2D* image);
    void UpdateWelcomeHover();
    bool HandleWelcomeClick();
    // One step of the walk speed factor down or up (0.1 .. 50).
    void DecreaseWalkSpeed();
    void IncreaseWalkSpeed();
    // The tooltip timer's tick.
    void OnTooltipTimer();

    HelmringParameters& GetParameters() { return parameters; }
    RewindHistory* GetRewindHistory() { return rewindHistory.get(); }
    Renderer* GetRenderer() const { return renderer; }
    PivotBall* GetPivotBall() const { return pivotBall; }
    TrackMenu* GetMenu(unsigned type) { return type < kWheelCount ? menus[type].get() : nullptr; }
    TrackMenu* GetActiveMenu() { return activeMenu; }
    TrackMenu* GetWelcomeMenu() { return welcomeMenu.get(); }

    // The view-object and tour-building wheels, whose messages and tooltips
    // are shown whatever the display settings say.
    static bool IsBasicWheel(unsigned type) { return type == 0 || type == 1; }

    HelmringParameters parameters;
    bool visible = true;
    Renderer* renderer = nullptr; // not owned
    TrackMenu* activeMenu = nullptr;
    std::unique_ptr<TrackMenu> menus[kWheelCount];
    std::unique_ptr<RewindHistory> rewindHistory;
    PivotBall* pivotBall = nullptr;            // lent by the view manager, or ownedPivotBall
    std::unique_ptr<PivotBall> ownedPivotBall; // made by Create; freed by Destroy or the destructor
    unsigned defaultWheelType = HelmringFullNavigation;
    std::unique_ptr<TrackMenu> welcomeMenu;       // null once suppressed
    CameraOperations* cameraOperations = nullptr; // not owned
    HelmringCloseHUDTimer closeHUDTimer;
    HelmringTooltipTimer tooltipTimer;
    DynamicIcon2D* reactivationLabel = nullptr; // from the renderer's label cache

    // The welcome pictures, experienced variant then newcomer variant.
    ResourceIcon2D familiarCollapsed;
    ResourceIcon2D familiarDefault;
    ResourceIcon2D familiarViewObject;
    ResourceIcon2D familiarTourBuilding;
    ResourceIcon2D familiarFullNavigation;
    ResourceIcon2D familiarLargeWheel;
    ResourceIcon2D newcomerCollapsed;
    ResourceIcon2D newcomerDefault;
    ResourceIcon2D newcomerViewObject;
    ResourceIcon2D newcomerTourBuilding;
    ResourceIcon2D* shownWelcomeImage = nullptr;
    bool familiarVariant = false;
    bool welcomeExpanded = false;

    unsigned viewWidth = 0;
    unsigned viewHeight = 0;
    int cursorX = 0;
    int cursorY = 0;
    bool welcomeClickOpened = false;
    bool eventConsumed = false;
    Vector3 welcomeKeys[kWelcomeKeyCount];
    bool shiftAtPress = false;
    bool ctrlAtPress = false;
    bool pressOnWheel = false;
    bool shiftDown = false;
    bool ctrlDown = false;
    bool buttonDown = false;
    bool dragging = false;
    int pressedRegionId = HelmringRegionNone;
    std::set<HelmringObserver*> observers;
    // The speed factor that the application's walk speed carries now, so
    // that applying the settings again replaces it instead of compounding.
    double appliedSpeedFactor = 1.0;

private:
    void SetRegionEnabled(unsigned type, unsigned region, bool on);
    void HideWelcome();
    // Observers may remove themselves while being told.
    template <typename Notify>
    void NotifyObservers(Notify notify)
    {
        const std::set<HelmringObserver*> current = observers;
        for (HelmringObserver* observer : current)
            notify(observer);
    }
};

} // namespace Navora
