#pragma once

#include "NavigationBarObserver.h"
#include "pvnavoraui_export.h"

#include <QStringList>

class QMenu;
class QSettings;
class QWidget;

namespace Navora {
class Cam3DController;
class NavigationBar;
class ViewManager;
} // namespace Navora

namespace zyl {

// The host's observer of the navigation bar: turns button clicks into
// navigation commands of the view manager, runs the bar's Qt popup menus
// (a button's context menu, a group's flyout, the customisation and the
// overflow menu), keeps the bar's place, visibility and hidden buttons in
// the application settings and adds the host's buttons (pan, zoom, orbit,
// look at and, with a 3D mouse, its modes).
//
// Every pointer is lent and must outlive the observer; the 3D-mouse
// controller may be null (then its entries and buttons are absent), and so
// may the view widget (menus then open at the cursor). Missing widgets
// (wheel, storyboard, cube) are skipped silently. GUI thread only; menus
// and dialogs run nested event loops.
class PVNAVORAUI_EXPORT ZylNavigationBarObserver : public Navora::NavigationBarObserver {
public:
    // Button ids of the host's buttons and of the bar's (shared with the bar).
    enum ButtonId : int {
        ButtonClose = 1,
        ButtonGyrant = 5,
        ButtonReelcast = 13,
        ButtonLookAt = 14,
        ButtonOrbit = 15,
        ButtonOrbitConstrained = 16,
        ButtonPan = 19,
        ButtonZoom = 21,
        ButtonZoomFitAll = 27,
        ButtonZoomSelected = 35,
        ButtonZoomWindow = 37,
        ButtonCam3DCenter = 38,
        ButtonCam3DObject = 39,
        ButtonCam3DWalk = 40,
        ButtonCam3DFly = 41,
        ButtonCam3D2D = 42,
    };

    ZylNavigationBarObserver(Navora::NavigationBar* bar, Navora::ViewManager* viewManager,
                             Navora::Cam3DController* controller, QWidget* view);
    ~ZylNavigationBarObserver() override;

    // Navora::NavigationBarObserver.
    void OnButtonClicked(int buttonId) override;
    bool OnContextMenu(int buttonId, int x, int y) override;
    bool OnFlyoutMenu(int& buttonId, int x, int y) override;
    bool OnCustomizeMenu(int x, int y) override;
    // The bar made its buttons: applies the wheel, the storyboard's state
    // and the hidden buttons of the settings.
    void OnButtonsCreated() override;
    int OnMoreMenu(int x, int y) override;
    void OnMoreButtonShown(bool shown) override;
    void OnAddButtons(Navora::ToolbarButtonList& buttons) override;
    void OnMoved(bool byUser) override;

    // "Navora/NavigationBar/" location, offset and visibility; the no-argument
    // forms use the store set below, else the application's settings.
    void LoadSettings();
    void SaveSettings();
    void LoadSettings(QSettings& settings);
    void SaveSettings(QSettings& settings);
    // The store read and written; lent, null for the application's own.
    void SetSettingsStore(QSettings* settings) { settingsStore = settings; }

    // Names of the buttons in "excludedItems" and the button each stands
    // for, in the order they are written.
    static const char* ExcludedItemName(int index);
    static int ExcludedItemButton(int index);
    static constexpr int kExcludedItemCount = 8;
    // The hidden buttons' names, as SaveSettings writes them.
    QStringList HiddenButtonNames() const;
    // Wheel type (0..6) of a wheel button id 6..12, -1 for other ids; and
    // back, 0 for a type of no button.
    static int WheelTypeOfButton(int id);
    static int ButtonOfWheelType(int type);

private:
    // Runs the menu modally with its right edge at the bar's point (y up);
    // the chosen entry's data, or nothing (false).
    bool RunMenu(QMenu& menu, int x, int y, int& data);
    void RunCam3DDialog();
    void ZoomToSelection();

    Navora::NavigationBar* bar;
    Navora::ViewManager* viewManager;
    Navora::Cam3DController* controller;
    QWidget* view;
    QSettings* settingsStore = nullptr;
};

} // namespace zyl
