/*
 * Fills Qt popup menus from fixed tables of button ids, commands and texts, and carries out the
 * chosen entries that are commands. A caller builds one menu, runs it, takes the int stored in the
 * chosen action and passes it to RunCommand; a false result means the int is a button id still to
 * be handled. Check marks and greying are read from the bar, view manager and controller while the
 * menu is built, so a menu is a snapshot of that moment. Any of the three pointers may be null,
 * and the entries that depend on them are then unchecked, greyed or left out.
 */
#include "ZylNavigationBarMenuManager.h"

#include "Cam3DController.h"
#include "Gyrant.h"
#include "NavigationBar.h"
#include "Toolbar.h"
#include "ToolbarButton.h"
#include "ViewManager.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <iterator>

namespace zyl {

namespace {

// Has to equal the context literal in each QT_TRANSLATE_NOOP: the macro only marks a text for
// extraction, and the lookup happens later in Tr. With another context the lookup misses and the
// source text is shown.
constexpr const char* kContext = "zyl::ZylNavigationBarMenuManager";

// Pairs a button id with an untranslated literal; translation waits until a menu is built, so a
// newly installed language shows in the next menu.
struct EntryText {
    int id;
    const char* text;
};

// The menu texts of the bar's buttons; the buttons' tooltips use them too.
const EntryText kEntryTexts[] = {
    {5, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Gyrant")},
    {6, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Full Navigation Wheel")},
    {7, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Mini Full Navigation Wheel")},
    {8, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Mini View Object Wheel")},
    {9, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Mini Tour Building Wheel")},
    {10, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Basic View Object Wheel")},
    {11, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Basic Tour Building Wheel")},
    {12, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "2D Wheel")},
    {13, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Reelcast")},
    {14, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Look At")},
    {15, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Orbit")},
    {16, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Orbit (Constrained)")},
    {19, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Pan")},
    {21, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Zoom")},
    {27, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Zoom (Fit All)")},
    {35, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Zoom (Selected)")},
    {37, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Zoom (Window)")},
    {38, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Center Tool")},
    {39, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Object Mode")},
    {40, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Walk Mode")},
    {41, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Fly Mode")},
    {42, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "2D Mode")},
    {43, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "3Dconnexion Properties...")},
};

// Groups of the flyouts in menu order; 0 stands for a separator.
const int kWheelGroup[] = {6, 7, 8, 9, 0, 10, 11, 0, 12};
const int kOrbitGroup[] = {15, 16};
// An id added to a group also needs a text in kEntryTexts, or its entry is blank, and a place in
// the id tests of BuildFlyoutMenu, or no flyout opens for it.
const int kZoomGroup[] = {21, 27, 35, 37};

// The customisation menu's entries: the button each shows or hides.
const EntryText kCustomizeEntries[] = {
    {5, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Gyrant")},
    {6, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Helmrings")},
    {19, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Pan")},
    {21, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Zoom")},
    {15, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Orbit")},
    {14, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Look At")},
    {39, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "3Dconnexion")},
    {13, QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Reelcast")},
};

// The docking entries and the cube corner each one stands for.
struct DockEntry {
    int command;
    // Written to the cube's screenLocation by RunCommand and compared with it when the menu is
    // built, so one table serves both directions.
    int screenLocation;
    const char* text;
};
const DockEntry kDockEntries[] = {
    {ZylNavigationBarMenuManager::CommandDockTopLeft, 2,
     QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Top Left")},
    {ZylNavigationBarMenuManager::CommandDockTopRight, 0,
     QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Top Right")},
    {ZylNavigationBarMenuManager::CommandDockBottomLeft, 3,
     QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Bottom Left")},
    {ZylNavigationBarMenuManager::CommandDockBottomRight, 1,
     QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Bottom Right")},
};

// Returns the source text itself when no translation is installed.
QString Tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

} // namespace

ZylNavigationBarMenuManager::ZylNavigationBarMenuManager(Navora::NavigationBar* bar, Navora::ViewManager* viewManager,
                                                         Navora::Cam3DController* controller, QObject* parent)
    : QObject(parent)
    , bar(bar)
    , viewManager(viewManager)
    , controller(controller)
{
}

ZylNavigationBarMenuManager::~ZylNavigationBarMenuManager() = default;

QString ZylNavigationBarMenuManager::ButtonText(int id)
{
    for (const EntryText& e : kEntryTexts) {
        if (e.id == id)
            return Tr(e.text);
    }
    // The null QString also labels an entry whose id is missing from the table, so a gap shows as
    // a blank line and not as an error.
    return QString();
}

// With a zoom group whose face is 27, FaceOf(21) finds no button 21 on the bar itself, finds 21
// among the group's sub-buttons and returns 27.
int ZylNavigationBarMenuManager::FaceOf(int id) const
{
    if (!bar || !bar->GetToolbar())
        return 0;
    for (const Navora::ToolbarButton& b : bar->GetToolbar()->buttons) {
        if (b.id == id)
            return id;
        // Sub-buttons count only for flyouts; a plain button is matched by its own id above.
        if (b.kind == Navora::ToolbarButton::KindFlyout && b.subButtons.FindById(id))
            return b.id;
    }
    return 0;
}

QAction* ZylNavigationBarMenuManager::AddEntry(QMenu* menu, const QString& text, int data, bool checkable, bool checked)
{
    // The action's parent is this object and not the menu, so the manager has to live until the
    // chosen action's data has been read.
    QAction* action = new QAction(text, this);
    action->setData(data);
    action->setCheckable(checkable);
    // A check asked for on a plain entry is dropped. Nothing here makes entries exclusive; the
    // marks are just what the builder passes in.
    action->setChecked(checkable && checked);
    menu->addAction(action);
    return action;
}

QAction* ZylNavigationBarMenuManager::AddEntry(QMenu* menu, int id, bool checkable, bool checked)
{
    return AddEntry(menu, ButtonText(id), id, checkable, checked);
}

// The nine slots of the wheel group give seven entries and two separators. A currentId outside the
// group checks nothing.
void ZylNavigationBarMenuManager::BuildGroup(QMenu* menu, const int* ids, int count, int currentId)
{
    for (int i = 0; i < count; ++i) {
        // Separators are sorted out before the comparison, so a currentId of 0, as FaceOf returns
        // for an absent button, cannot match one.
        if (ids[i] == 0)
            menu->addSeparator();
        else
            AddEntry(menu, ids[i], true, ids[i] == currentId);
    }
}

void ZylNavigationBarMenuManager::BuildWheelMenu(QMenu* menu, int currentId)
{
    BuildGroup(menu, kWheelGroup, static_cast<int>(std::size(kWheelGroup)), currentId);
}

void ZylNavigationBarMenuManager::BuildOrbitMenu(QMenu* menu, int currentId)
{
    BuildGroup(menu, kOrbitGroup, static_cast<int>(std::size(kOrbitGroup)), currentId);
}

void ZylNavigationBarMenuManager::BuildZoomMenu(QMenu* menu, int currentId)
{
    BuildGroup(menu, kZoomGroup, static_cast<int>(std::size(kZoomGroup)), currentId);
}

void ZylNavigationBarMenuManager::Build3DMouseMenu(QMenu* menu, int currentId)
{
    // Without a controller the mode is -1, which no entry matches, since id - 39 runs from 0 to 3.
    const int mode = controller ? controller->GetNavigationMode() : -1;
    // Ids 39 to 42 follow the controller's modes in order: mode 1 checks id 40. The check shows
    // the controller's mode and not currentId.
    for (int id = 39; id <= 42; ++id)
        AddEntry(menu, id, true, mode == id - 39);
    menu->addSeparator();
    // The centre tool is not a mode, so it is checked from the group's face and can be marked
    // together with a mode.
    AddEntry(menu, 38, true, currentId == 38);
    menu->addSeparator();
    // This id is neither a command nor a button to click; the caller has to catch it before
    // treating the int as a button.
    AddEntry(menu, kCam3DPropertiesId, false, false);
}

// Accepts any member of a group, not just its first: id 35 opens the zoom menu with 35 checked.
bool ZylNavigationBarMenuManager::BuildFlyoutMenu(QMenu* menu, int id)
{
    if (id >= 6 && id <= 12)
        BuildWheelMenu(menu, id);
    else if (id == 15 || id == 16)
        BuildOrbitMenu(menu, id);
    else if (id == 21 || id == 27 || id == 35 || id == 37)
        BuildZoomMenu(menu, id);
    else if (id >= 38 && id <= 43)
        Build3DMouseMenu(menu, id);
    else
        return false;
    return true;
}

void ZylNavigationBarMenuManager::BuildCustomizeMenu(QMenu* menu)
{
    Navora::Gyrant* cube = viewManager ? viewManager->GetGyrant() : nullptr;
    for (const EntryText& e : kCustomizeEntries) {
        // Without a controller there is no 3D-mouse group on the bar to show or hide.
        if (e.id == 39 && !controller)
            continue;
        const bool shown = bar && !bar->IsButtonHidden(e.id);
        // The offset tells a toggle from a click on the same button: zoom is stored as 32768 + 21
        // = 32789, which RunCommand turns back into 21.
        QAction* action = AddEntry(menu, Tr(e.text), e.id + kToggleOffset, true, shown);
        // A click on this button only makes the cube visible, so the entry is greyed while the
        // cube is already showing.
        if (e.id == 5 && cube && cube->GetParameters().visible)
            action->setEnabled(false);
    }
    menu->addSeparator();
    QMenu* docking = menu->addMenu(Tr(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Docking positions")));
    const bool linked = viewManager && viewManager->IsNavigationBarLinked();
    AddEntry(docking, Tr(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Link to Gyrant")), CommandToggleLink,
             true, linked);
    docking->addSeparator();
    // With no cube the location is -1, which matches none of the corners 0 to 3.
    const int location = cube ? cube->GetParameters().screenLocation : -1;
    for (const DockEntry& d : kDockEntries) {
        QAction* action = AddEntry(docking, Tr(d.text), d.command, true, linked && location == d.screenLocation);
        // RunCommand sets a corner without testing the link, so this greying is what limits
        // docking to a linked bar.
        action->setEnabled(linked);
    }
}

// Both entries carry commands that RunCommand accepts without acting on them; the caller, which
// knows the clicked button, does the work.
void ZylNavigationBarMenuManager::BuildContextMenu(QMenu* menu)
{
    AddEntry(menu, Tr(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Remove from navigation bar")),
             CommandRemoveButton, false, false);
    AddEntry(menu, Tr(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Close navigation bar")), CommandCloseBar,
             false, false);
}

void ZylNavigationBarMenuManager::BuildMoreMenu(QMenu* menu)
{
    if (!bar)
        return;
    // A whole group is asked for by one id: 6 for the wheels, 21 for zoom, 15 for orbit and 39 for
    // the 3D mouse.
    auto available = [this](int id) { return bar->IsButtonAvailable(id); };
    // The submenu belongs to the parent menu, so callers do not delete it.
    auto subMenu = [menu](const char* title) { return menu->addMenu(Tr(title)); };
    if (available(5))
        AddEntry(menu, 5, false, false);
    // The face is passed, not 6, so the wheel now chosen on the bar gets the check mark.
    if (available(6))
        BuildWheelMenu(subMenu(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Helmrings")), FaceOf(6));
    if (available(19))
        AddEntry(menu, 19, true, bar->IsButtonToggled(19));
    if (available(21))
        BuildZoomMenu(subMenu(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Zoom")), FaceOf(21));
    if (available(15))
        BuildOrbitMenu(subMenu(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Orbit")), FaceOf(15));
    if (available(14))
        AddEntry(menu, 14, true, bar->IsButtonToggled(14));
    if (controller && available(39))
        Build3DMouseMenu(subMenu(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "3Dconnexion")), FaceOf(39));
    // Repeats the bar's own enabled state, so a button greyed there cannot be chosen here.
    if (available(13))
        AddEntry(menu, 13, false, false)->setEnabled(bar->IsButtonEnabled(13));
    menu->addSeparator();
    BuildCustomizeMenu(subMenu(QT_TRANSLATE_NOOP("zyl::ZylNavigationBarMenuManager", "Customize")));
}

// Three ranges share the int: negative commands, plain button ids, and toggles above
// kToggleOffset. So -6 docks at the top right, 32789 shows or hides button 21, and 21 returns
// false.
bool ZylNavigationBarMenuManager::RunCommand(int data)
{
    if (data == CommandToggleLink) {
        if (viewManager)
            viewManager->SetNavigationBarLinked(!viewManager->IsNavigationBarLinked());
        return true;
    }
    for (const DockEntry& d : kDockEntries) {
        if (d.command != data)
            continue;
        // A missing cube leaves nothing to dock at, but the command still counts as handled, so it
        // never reaches the caller as a button id.
        if (viewManager && viewManager->GetGyrant()) {
            viewManager->GetGyrant()->GetParameters().screenLocation = d.screenLocation;
            // Setting the parameter only stores the corner; the layout is updated afterwards so
            // that it works with the new value.
            viewManager->UpdateLayout();
        }
        return true;
    }
    if (data > kToggleOffset) {
        const int id = data - kToggleOffset;
        // Flips the bar's state at this moment and does not look at the check mark in the menu.
        if (bar)
            bar->SetButtonHidden(id, !bar->IsButtonHidden(id));
        return true;
    }
    // The context menu's commands end here: reported as handled, with nothing done.
    return data < 0;
}

} // namespace zyl
