/*
 * Connects the bar's events to the view manager, the popup menus and the stored settings. Clicks
 * are carried out in OnButtonClicked. Each menu callback builds a short-lived menu manager and
 * QMenu, runs them through RunMenu and interprets the returned int; the flyout and overflow
 * callbacks hand a chosen button id back to the bar. Place and visibility are restored by
 * LoadSettings, but hidden buttons are applied in OnButtonsCreated, because they need the buttons
 * to exist. SaveSettings writes all of these together, and the same optional settings store serves
 * both reading and writing.
 */
#include "ZylNavigationBarObserver.h"

#include "ApplicationParameters.h"
#include "Cam3DController.h"
#include "Cam3DControllerPropertiesDialog.h"
#include "CameraOperations.h"
#include "Helmring.h"
#include "NavigationBar.h"
#include "Storyboard.h"
#include "ToolbarButton.h"
#include "ToolbarButtonList.h"
#include "ViewManager.h"
#include "WideStrings.h"
#include "ZylNavigationBarMenuManager.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPoint>
#include <QSettings>
#include <QWidget>
#include <QtDebug>

#include <iterator>
#include <memory>

namespace zyl {

namespace {

const char* const kLocationKey = "Navora/NavigationBar/location";
const char* const kOffsetKey = "Navora/NavigationBar/locationOffset";
const char* const kVisibleKey = "Navora/NavigationBar/visible";
// Read in OnButtonsCreated and not with the other three keys in LoadSettings.
const char* const kExcludedKey = "Navora/NavigationBar/excludedItems";

// The name is what the settings store, so it is untranslated, and changing it would make saved
// lists miss the button.
struct ExcludedItem {
    const char* name;
    int button;
};
// The array's size is fixed by kExcludedItemCount: an extra row does not compile, while a missing
// one would leave a null name at the end. A group is represented by a single id, such as 21 for
// zoom.
const ExcludedItem kExcludedItems[ZylNavigationBarObserver::kExcludedItemCount] = {
    {"Gyrant", 5}, {"Helmrings", 6}, {"Pan", 19},         {"Zoom", 21},
    {"Orbit", 15}, {"LookAt", 14},   {"3Dconnexion", 39}, {"Reelcast", 13},
};

// Button of each wheel type 0..6.
const int kWheelButtons[] = {10, 11, 6, 12, 8, 9, 7};

// The host's buttons: a plain record or the face of a group with its
// variants (the face first among them).
struct HostButton {
    int id;
    Navora::TextureID texture;
};
constexpr int kButtonSize = 28;
constexpr int kArrowSize = 10;
constexpr int kIconSize = 32;

// Leaves the kind at its default, which MakeGroup then changes for a flyout.
Navora::ToolbarButton MakeRecord(const HostButton& b)
{
    Navora::ToolbarButton record;
    record.id = b.id;
    record.width = kButtonSize;
    record.height = kButtonSize;
    record.arrowSize = kArrowSize;
    // The name comes from the menu texts, so a button and its menu entry read the same.
    record.name = Navora::ToWString(ZylNavigationBarMenuManager::ButtonText(b.id));
    record.SetIcon(b.texture, kIconSize, kIconSize);
    return record;
}

// Needs at least one variant, since the first is read without a test. For zoom the face is 21 and
// the sub-buttons are 21, 27, 35 and 37, so the face can be chosen again after another variant
// replaced it.
Navora::ToolbarButton MakeGroup(const HostButton* variants, int count)
{
    Navora::ToolbarButton group = MakeRecord(variants[0]);
    group.kind = Navora::ToolbarButton::KindFlyout;
    for (int i = 0; i < count; ++i)
        group.subButtons.Append(MakeRecord(variants[i]));
    return group;
}

} // namespace

ZylNavigationBarObserver::ZylNavigationBarObserver(Navora::NavigationBar* bar, Navora::ViewManager* viewManager,
                                                   Navora::Cam3DController* controller, QWidget* view)
    : bar(bar)
    , viewManager(viewManager)
    , controller(controller)
    , view(view)
{
}

ZylNavigationBarObserver::~ZylNavigationBarObserver() = default;

const char* ZylNavigationBarObserver::ExcludedItemName(int index)
{
    // Both lookups accept any index; one outside 0 to 7 gives null here and 0 for the button.
    return index >= 0 && index < kExcludedItemCount ? kExcludedItems[index].name : nullptr;
}

int ZylNavigationBarObserver::ExcludedItemButton(int index)
{
    return index >= 0 && index < kExcludedItemCount ? kExcludedItems[index].button : 0;
}

// The inverse of ButtonOfWheelType: button 6 is at position 2, so it gives type 2, and type 2
// gives 6 again.
int ZylNavigationBarObserver::WheelTypeOfButton(int id)
{
    for (int type = 0; type < static_cast<int>(std::size(kWheelButtons)); ++type) {
        if (kWheelButtons[type] == id)
            return type;
    }
    return -1;
}

int ZylNavigationBarObserver::ButtonOfWheelType(int type)
{
    return type >= 0 && type < static_cast<int>(std::size(kWheelButtons)) ? kWheelButtons[type] : 0;
}

void ZylNavigationBarObserver::OnButtonClicked(int id)
{
    // Everything below, ZoomToSelection included, uses the view manager without testing it again.
    if (!viewManager)
        return;
    switch (id) {
    case ButtonClose: viewManager->SetNavigationBarVisible(false); return;
    case ButtonGyrant: viewManager->SetGyrantVisible(true); return;
    case ButtonReelcast:
        if (Navora::Storyboard* board = viewManager->GetStoryboard()) {
            board->SetVisible(!board->IsVisible());
            // The storyboard has just appeared or gone, so the layout is updated for the changed
            // set of visible widgets.
            viewManager->UpdateLayout();
        }
        return;
    case ButtonLookAt:
    case ButtonOrbit:
    case ButtonOrbitConstrained:
    case ButtonPan:
    case ButtonZoom:
    case ButtonZoomWindow:
    case ButtonCam3DCenter:
        // The same button again ends its tool.
        viewManager->SelectTool(viewManager->GetCurrentToolId() == id ? 0 : id);
        return;
    case ButtonZoomFitAll:
        // Fitting is a single action and not a tool, so the running tool is ended first and none
        // is selected afterwards.
        viewManager->SelectTool(0);
        viewManager->FitScene();
        return;
    case ButtonZoomSelected:
        viewManager->SelectTool(0);
        ZoomToSelection();
        return;
    case ButtonCam3DObject:
    case ButtonCam3DWalk:
    case ButtonCam3DFly:
    case ButtonCam3D2D:
        // Only the centre tool is ended by choosing a mode; any other current tool is left as it
        // is.
        if (viewManager->GetCurrentToolId() == ButtonCam3DCenter)
            viewManager->SelectTool(0);
        // The mode is the distance from the first mode button: fly is 41 - 39 = 2. The four ids
        // therefore have to stay consecutive and in the controller's order.
        if (controller)
            controller->SetNavigationMode(id - ButtonCam3DObject);
        return;
    default: break;
    }
    // Only wheel buttons are left at this point; an id that is not in the wheel table does
    // nothing.
    const int type = WheelTypeOfButton(id);
    if (type < 0)
        return;
    if (Navora::Helmring* wheel = viewManager->GetHelmring()) {
        // The button of the wheel on screen closes it.
        const bool shown = static_cast<int>(wheel->GetActiveWheelIndex()) == type;
        // With type 2 on screen, button 6 closes the wheel, while button 7 switches to type 6.
        wheel->ShowWheel(shown ? Navora::HelmringNone : static_cast<unsigned>(type));
    }
}

// Called only after OnButtonClicked has tested the view manager.
void ZylNavigationBarObserver::ZoomToSelection()
{
    Navora::CameraOperations* ops = viewManager->GetCameraOperations();
    if (!ops)
        return;
    const Navora::ApplicationParameters& p = *ops->GetApplicationParameters();
    // The bounds mode alone decides which bounds count: in mode 1 an empty box leads to the whole
    // scene, even if a selection radius is set.
    if (p.boundsMode == 1 && !p.selectionBox.IsEmpty())
        viewManager->FitBox(p.selectionCenter, p.selectionBox);
    else if (p.boundsMode != 1 && p.selectionRadius > 0.0)
        viewManager->FitSphere(p.selectionCenter, p.selectionRadius);
    else
        viewManager->FitScene(); // nothing selected: the whole scene
}

// Leaves data untouched when the menu is dismissed, so callers must look at the result first.
bool ZylNavigationBarObserver::RunMenu(QMenu& menu, int x, int y, int& data)
{
    QPoint at = QCursor::pos();
    if (view) {
        // The bar counts y upwards and Qt downwards: in a view 600 pixels high, y 0 becomes 599
        // and y 599 becomes 0.
        at = view->mapToGlobal(QPoint(x, view->height() - y - 1));
        // Qt places a menu by its left edge, so it is moved left by its expected width to end at
        // x.
        at.rx() -= menu.sizeHint().width();
    }
    QAction* chosen = menu.exec(at);
    if (!chosen)
        return false;
    data = chosen->data().toInt();
    return true;
}

void ZylNavigationBarObserver::RunCam3DDialog()
{
    Navora::Cam3DControllerPropertiesDialog dialog(controller, view);
    dialog.exec();
}

// Both commands are carried out here, where the clicked button is known, and the result is false
// on every path.
bool ZylNavigationBarObserver::OnContextMenu(int buttonId, int x, int y)
{
    // Declared before the menu and so destroyed after it: the manager owns the actions that the
    // menu shows. The other menu callbacks keep the same order.
    ZylNavigationBarMenuManager manager(bar, viewManager, controller);
    QMenu menu(view);
    manager.BuildContextMenu(&menu);
    int data = 0;
    if (!RunMenu(menu, x, y, data))
        return false;
    if (data == ZylNavigationBarMenuManager::CommandRemoveButton && bar)
        bar->SetButtonHidden(buttonId, true);
    else if (data == ZylNavigationBarMenuManager::CommandCloseBar && viewManager)
        viewManager->SetNavigationBarVisible(false);
    return false;
}

// buttonId goes in as the group's face and comes out as the chosen variant: 21 in and 27 out when
// the fit entry is picked. It keeps its value if the id has no flyout or the menu is dismissed.
bool ZylNavigationBarObserver::OnFlyoutMenu(int& buttonId, int x, int y)
{
    ZylNavigationBarMenuManager manager(bar, viewManager, controller);
    QMenu menu(view);
    if (!manager.BuildFlyoutMenu(&menu, buttonId))
        return false;
    int data = 0;
    if (!RunMenu(menu, x, y, data))
        return false;
    // Has to be tested before the id is handed back, because 43 opens a dialog and is not one of
    // the bar's buttons.
    if (data == ZylNavigationBarMenuManager::kCam3DPropertiesId) {
        RunCam3DDialog();
        // No button was chosen: the bar must not click the group's face.
        buttonId = 0;
        return false;
    }
    buttonId = data;
    return true;
}

// True means that an entry was chosen and RunCommand handled it; a dismissed menu gives false.
bool ZylNavigationBarObserver::OnCustomizeMenu(int x, int y)
{
    ZylNavigationBarMenuManager manager(bar, viewManager, controller);
    QMenu menu(view);
    manager.BuildCustomizeMenu(&menu);
    int data = 0;
    if (!RunMenu(menu, x, y, data))
        return false;
    // A plain button id cannot come from this menu; it is ignored.
    return manager.RunCommand(data);
}

// Returns the id of a button for the bar to act on, or 0 when nothing was chosen or the choice was
// already carried out here.
int ZylNavigationBarObserver::OnMoreMenu(int x, int y)
{
    ZylNavigationBarMenuManager manager(bar, viewManager, controller);
    QMenu menu(view);
    manager.BuildMoreMenu(&menu);
    int data = 0;
    if (!RunMenu(menu, x, y, data))
        return 0;
    // Commands come first, because this menu contains the customisation entries too: 32789 toggles
    // the zoom button and ends here, while 27 passes through and is returned.
    if (manager.RunCommand(data))
        return 0;
    if (data == ZylNavigationBarMenuManager::kCam3DPropertiesId) {
        RunCam3DDialog();
        return 0;
    }
    return data;
}

// Only writes a debug message; the bar needs nothing from the host here.
void ZylNavigationBarObserver::OnMoreButtonShown(bool shown)
{
    qDebug("more controls visible = %s", shown ? "true" : "false");
}

void ZylNavigationBarObserver::OnButtonsCreated()
{
    if (!bar || !viewManager)
        return;
    // The reelcast button acts only on a storyboard, so without one it is disabled; the overflow
    // menu copies that state.
    if (!viewManager->GetStoryboard())
        bar->SetButtonEnabled(ButtonReelcast, false);
    if (Navora::Helmring* wheel = viewManager->GetHelmring()) {
        // A wheel index outside 0 to 6 gives button 0, and the group then keeps its present face.
        const int button = ButtonOfWheelType(static_cast<int>(wheel->GetActiveWheelIndex()));
        if (button != 0)
            bar->SelectSubButton(button);
    }
    // A missing key reads as an empty list, which leaves all eight buttons shown.
    QStringList excluded;
    if (settingsStore) {
        excluded = settingsStore->value(kExcludedKey).toStringList();
    } else {
        QSettings settings;
        excluded = settings.value(kExcludedKey).toStringList();
    }
    // Sets each button either way, so one that is no longer in the list is shown again. Names must
    // match in upper and lower case.
    for (const ExcludedItem& item : kExcludedItems)
        bar->SetButtonHidden(item.button, excluded.contains(QLatin1String(item.name), Qt::CaseSensitive));
}

// The append order is the order of the list: pan, zoom, orbit, look at, then the 3D mouse. The
// first variant in each array becomes the group's face.
void ZylNavigationBarObserver::OnAddButtons(Navora::ToolbarButtonList& buttons)
{
    const HostButton pan[] = {{ButtonPan, 173}};
    const HostButton zoom[] = {
        {ButtonZoom, 174}, {ButtonZoomFitAll, 177}, {ButtonZoomSelected, 176}, {ButtonZoomWindow, 175}};
    const HostButton orbit[] = {{ButtonOrbit, 171}, {ButtonOrbitConstrained, 172}};
    const HostButton lookAt[] = {{ButtonLookAt, 170}};
    const HostButton cam3d[] = {{ButtonCam3DObject, 190},
                                {ButtonCam3DWalk, 191},
                                {ButtonCam3DFly, 189},
                                {ButtonCam3D2D, 187},
                                {ButtonCam3DCenter, 188}};
    buttons.Append(MakeRecord(pan[0]));
    buttons.Append(MakeGroup(zoom, static_cast<int>(std::size(zoom))));
    buttons.Append(MakeGroup(orbit, static_cast<int>(std::size(orbit))));
    buttons.Append(MakeRecord(lookAt[0]));
    // Without a controller the group is left out, since its mode buttons would have nothing to act
    // on.
    if (controller)
        buttons.Append(MakeGroup(cam3d, static_cast<int>(std::size(cam3d))));
}

// Nothing has to be recorded on a move, because SaveSettings asks the bar for its place.
void ZylNavigationBarObserver::OnMoved(bool) {}

QStringList ZylNavigationBarObserver::HiddenButtonNames() const
{
    QStringList names;
    if (!bar)
        return names;
    for (const ExcludedItem& item : kExcludedItems) {
        // This group is not added without a controller, so its hidden state is not asked for.
        if (item.button == ButtonCam3DObject && !controller)
            continue;
        if (bar->IsButtonHidden(item.button))
            names.append(QLatin1String(item.name));
    }
    return names;
}

// With nothing stored, the bar gets mode 0, no offset, and stays hidden.
void ZylNavigationBarObserver::LoadSettings(QSettings& settings)
{
    if (!bar)
        return;
    const int location = settings.value(kLocationKey, 0).toInt();
    const QPoint offset = settings.value(kOffsetKey, QPoint(0, 0)).toPoint();
    // The place is set before the visibility, so a bar that becomes visible already has its stored
    // position.
    bar->SetMode(location, Navora::Vector2(offset.x(), offset.y()));
    bar->SetVisible(settings.value(kVisibleKey, false).toBool());
}

void ZylNavigationBarObserver::SaveSettings(QSettings& settings)
{
    if (!bar)
        return;
    const Navora::Vector2 offset = bar->GetModeData();
    // A linked bar's strip may still report the edge it used before it was
    // docked at the cube; linked is what the user chose.
    const bool linked = bar->mode == Navora::NavigationBar::ModeLinked;
    settings.setValue(kLocationKey, linked ? static_cast<int>(Navora::NavigationBar::ModeLinked) : bar->GetMode());
    // Stored as whole pixels, since LoadSettings reads a QPoint; the cast cuts towards zero, so
    // 12.9 becomes 12 and -3.7 becomes -3.
    settings.setValue(kOffsetKey, QPoint(static_cast<int>(offset.x), static_cast<int>(offset.y)));
    settings.setValue(kVisibleKey, bar->IsVisible());
    // Replaces the whole stored list, so a button shown again since the last save drops out of it.
    settings.setValue(kExcludedKey, HiddenButtonNames());
}

void ZylNavigationBarObserver::LoadSettings()
{
    // The lent store wins; the application's own settings are opened only when none was set.
    if (settingsStore) {
        LoadSettings(*settingsStore);
        return;
    }
    QSettings settings;
    LoadSettings(settings);
}

void ZylNavigationBarObserver::SaveSettings()
{
    if (settingsStore) {
        SaveSettings(*settingsStore);
        return;
    }
    // A local QSettings writes its pending changes at the latest when it is destroyed, so no
    // explicit sync is needed.
    QSettings settings;
    SaveSettings(settings);
}

} // namespace zyl
