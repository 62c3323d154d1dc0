#pragma once

#include "Renderer.h"
#include "Toolbar.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>

namespace Navora {

class CameraOperations;
class NavigationBarObserver;
class NavigationBarToolbarObserver;
class ToolbarButton;

// The navigation functions in one strip over the 3D view: a toolbar of the
// bar's own buttons (close, customize, grip, the orientation cube, the
// wheels' flyout, Reelcast, overflow and two separators around the tool
// buttons that observers add). The bar keeps its buttons in step with the
// widgets and turns the toolbar's notifications into its own, for its
// observers to act on; it starts no tool and opens no menu itself.
// GUI thread only.
class PVNAVORAUI_EXPORT NavigationBar {
public:
    // Button ids 1 to 13, 44 and 45 are the bar's; observers use 14 on.
    enum ButtonId : int {
        ButtonClose = 1,
        ButtonCustomize = 2,
        ButtonGrip = 3,
        ButtonMore = 4,
        ButtonGyrant = 5,
        ButtonFullNavigationWheel = 6,
        ButtonMiniFullNavigationWheel = 7,
        ButtonMiniViewObjectWheel = 8,
        ButtonMiniTourBuildingWheel = 9,
        ButtonViewObjectWheel = 10,
        ButtonTourBuildingWheel = 11,
        ButtonTwoDWheel = 12,
        ButtonReelcast = 13,
        ButtonFirstObserver = 14,
        ButtonToolsSeparator = 44,
        ButtonToolsEndSeparator = 45,
    };

    // Where the bar sits: linked to the cube, or at an edge (the toolbar's
    // layout mode plus one).
    enum Mode : int {
        ModeLinked = 0,
        ModeLeft = 1,
        ModeTop = 2,
        ModeRight = 3,
        ModeBottom = 4,
    };

    // The library's resource images the bar shows.
    enum Texture : TextureID {
        TextureClose = 155,
        TextureCustomize = 156,
        TextureFlyout = 157,
        TextureMoreHorizontal = 160,
        TextureMoreVertical = 161,
        TextureGyrant = 162,
        TextureFullNavigation = 163,
        TextureMiniFullNavigation = 164,
        TextureMiniViewObject = 165,
        TextureMiniTourBuilding = 166,
        TextureViewObject = 167,
        TextureTourBuilding = 168,
        TextureTwoD = 169,
        TextureReelcast = 178,
        TextureCornerTopLeft = 179, // 179..182 the corners, then 183..186 next to the grip strip
        TextureStripCornerTopLeft = 183,
    };

    // The string table's button names (tooltips).
    enum StringId : int {
        StringClose = 91,
        StringCustomize = 92,
        StringGrip = 93,
        StringMore = 94,
        StringGyrant = 95,
        StringFullNavigation = 96, // 96..102 the wheels, in the flyout's order
        StringReelcast = 103,
    };

    // No wheel open (HelmringNone).
    static constexpr int kNoWheel = 8;

    NavigationBar();
    // The toolbar must be gone (Destroy); should it not be, it is shut down
    // here so that its texture references are not leaked.
    virtual ~NavigationBar();
    NavigationBar(const NavigationBar&) = delete;
    NavigationBar& operator=(const NavigationBar&) = delete;

    virtual void SetViewSize(int width, int height);
    virtual void SetGyrantShown(bool shown);
    virtual void SetLinkedToGyrant(bool linked);
    // The open wheel's HelmringType, kNoWheel when none is open.
    virtual void SetWheelType(int type);
    virtual bool Create();
    virtual bool Destroy();
    virtual void Draw();
    virtual bool OnPointerMove(int x, int y);
    virtual bool OnPointerDown(int x, int y);
    virtual bool OnPointerUp(int x, int y);
    virtual bool OnContextRequest(int x, int y);
    virtual bool IsOverButton(int x, int y);
    virtual bool SelectSubButton(int id);
    virtual bool HasButton(int id);
    virtual bool SetButtonEnabled(int id, bool enabled);
    virtual bool IsButtonEnabled(int id);
    // Whether the button's flag changed; keeps the separators in step.
    virtual bool SetButtonHidden(int id, bool hidden);
    virtual bool IsButtonHidden(int id);
    virtual bool SetButtonToggled(int id, bool toggled);
    virtual bool IsButtonToggled(int id);
    virtual std::unique_ptr<Toolbar> CreateToolbar();
    virtual void CreateButtons();
    virtual void RequestButtons();
    virtual void OnButtonClicked(ToolbarButton& button);
    virtual bool OnButtonPressed(ToolbarButton& button);
    virtual bool OnFlyoutRequested(ToolbarButton& button);
    virtual bool OnContextRequested(ToolbarButton& button);
    virtual void OnOverflowChanged(ToolbarButton& button);
    virtual void NotifyButtonsCreated();
    virtual void NotifyAddButtons();
    virtual void NotifyMoved(bool byUser);

    bool AddObserver(NavigationBarObserver* observer);
    std::size_t RemoveObserver(NavigationBarObserver* observer);
    void SetMode(int mode, const Vector2& data);
    int GetMode();
    Vector2 GetModeData();
    void SetVisible(bool value);
    bool IsVisible() const;
    const std::wstring& GetCurrentButtonName() const;
    // Whether the button lies in the overflow and so belongs in the More menu.
    bool IsButtonAvailable(int id) const;
    // The pointer is over the strip or within 4 pixels of it.
    bool IsExpanded() const;
    // A button is held down.
    bool IsToolbarBusy() const;
    bool IsPointerInStrip() const;
    bool IsPointInside(int x, int y);

    Toolbar* GetToolbar() const { return toolbar.get(); }

    // Collaborators, not owned.
    CameraOperations* cameraOperations = nullptr;
    Renderer* renderer = nullptr;

    int mode = ModeLinked;
    Vector2 modeData;
    bool visible = true;
    bool gyrantShown = false;
    bool gyrantButtonHidden = false;
    int wheelType = kNoWheel;
    std::wstring emptyName;

private:
    void RequestRepaint();
    void UpdateSeparators();
    ToolbarButton MakeButton(int id, std::int32_t kind, int width, int height, TextureID icon, int iconSize,
                             int nameId) const;

    std::unique_ptr<Toolbar> toolbar;
    std::unique_ptr<NavigationBarToolbarObserver> toolbarObserver;
    std::set<NavigationBarObserver*> observers;
};

} // namespace Navora
