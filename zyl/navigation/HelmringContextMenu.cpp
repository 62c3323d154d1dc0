/*
 * Builds the wheel's popup for a menu id, runs it at the cursor and turns the chosen entry into a
 * call on the wheel, the cube or the view manager. Show blocks in exec while the slots do their
 * work, and holds the widget for that time so that the properties dialog has a parent. The wheel
 * type entries and the close entry all go through SetWheelType. Build and the slots test their
 * targets again themselves and do not rely on Show's checks.
 */
#include "HelmringContextMenu.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "Gyrant.h"
#include "Helmring.h"
#include "HelmringPropertiesDialog.h"
#include "ViewManager.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>

namespace Navora {

namespace {

// The id whose menu leaves out the choice of wheel type.
constexpr int kTwoDMenu = 3;

} // namespace

HelmringContextMenu::HelmringContextMenu(ViewManager* viewManager, QObject* parent)
    : QObject(parent)
    , viewManager(viewManager)
{
}

HelmringContextMenu::~HelmringContextMenu() = default;

bool HelmringContextMenu::Show(QWidget* shownOn, int menuId)
{
    if (!viewManager || !shownOn || !viewManager->GetCameraOperations() || !viewManager->GetHelmring())
        return false;
    widget = shownOn;
    QMenu menu(shownOn);
    Build(menu, menuId);
    menu.exec(QCursor::pos());
    widget = nullptr;
    return true;
}

void HelmringContextMenu::Build(QMenu& menu, int menuId)
{
    Helmring* wheel = viewManager ? viewManager->GetHelmring() : nullptr;
    // Without a wheel the current type counts as HelmringNone, which none of the entries below
    // carries, so no entry is checked.
    const unsigned current = wheel ? wheel->GetActiveWheelIndex() : HelmringNone;
    if (menuId != kTwoDMenu) {
        // The group is a child of the menu and is destroyed with it. One exclusive group spans the
        // separator between the entries, so at most one wheel type is marked across both blocks.
        auto* group = new QActionGroup(&menu);
        group->setExclusive(true);
        auto addType = [&](const QString& text, unsigned type, void (HelmringContextMenu::*slot)()) {
            QAction* action = menu.addAction(text, this, slot);
            action->setCheckable(true);
            action->setChecked(type == current);
            group->addAction(action);
        };
        addType(tr("Full Navigation Wheel"), HelmringFullNavigation, &HelmringContextMenu::fullNavigationWheel);
        addType(tr("Mini View Object Wheel"), HelmringMiniViewObject, &HelmringContextMenu::miniViewObjectWheel);
        addType(tr("Mini Tour Building Wheel"), HelmringMiniTourBuilding, &HelmringContextMenu::miniTourBuildingWheel);
        addType(tr("Mini Full Navigation Wheel"), HelmringMiniFullNavigation,
                &HelmringContextMenu::miniFullNavigationWheel);
        menu.addSeparator();
        addType(tr("View Object Wheel"), HelmringViewObject, &HelmringContextMenu::viewObjectWheel);
        addType(tr("Tour Building Wheel"), HelmringTourBuilding, &HelmringContextMenu::tourBuildingWheel);
        menu.addSeparator();
    }
    QAction* home = menu.addAction(tr("Go Home"), this, &HelmringContextMenu::goHome);
    // goHome works through the cube, so the entry is greyed out when there is none.
    home->setEnabled(viewManager && viewManager->GetGyrant());
    menu.addAction(tr("Fit to Window"), this, &HelmringContextMenu::fitToView);
    // Ids 2 and 3 get the centre, level and walk speed entries, ids 0 and 1 just the centre entry.
    // Another id, say 5, gets neither block but still has the wheel types above and the common
    // entries around.
    if (menuId == 2 || menuId == kTwoDMenu) {
        menu.addSeparator();
        menu.addAction(tr("Restore Original Center"), this, &HelmringContextMenu::restoreCenter);
        menu.addAction(tr("Level Camera"), this, &HelmringContextMenu::levelCamera);
        menu.addAction(tr("Increase Walk Speed"), this, &HelmringContextMenu::increaseWalkSpeed);
        menu.addAction(tr("Decrease Walk Speed"), this, &HelmringContextMenu::decreaseWalkSpeed);
    } else if (menuId == 0 || menuId == 1) {
        menu.addAction(tr("Restore Original Center"), this, &HelmringContextMenu::restoreCenter);
    }
    menu.addSeparator();
    menu.addAction(tr("Properties..."), this, &HelmringContextMenu::properties);
    menu.addSeparator();
    menu.addAction(tr("Close Wheel"), this, &HelmringContextMenu::closeWheel);
}

void HelmringContextMenu::SetWheelType(unsigned type)
{
    if (!viewManager || !viewManager->GetHelmring())
        return;
    // Switches the wheel first and then has the view manager lay out again, so the layout runs
    // with the new type in place. HelmringNone is accepted as a type too.
    viewManager->GetHelmring()->ShowWheel(type);
    viewManager->UpdateLayout();
}

void HelmringContextMenu::miniFullNavigationWheel()
{
    SetWheelType(HelmringMiniFullNavigation);
}

void HelmringContextMenu::miniViewObjectWheel()
{
    SetWheelType(HelmringMiniViewObject);
}

void HelmringContextMenu::miniTourBuildingWheel()
{
    SetWheelType(HelmringMiniTourBuilding);
}

void HelmringContextMenu::fullNavigationWheel()
{
    SetWheelType(HelmringFullNavigation);
}

void HelmringContextMenu::viewObjectWheel()
{
    SetWheelType(HelmringViewObject);
}

void HelmringContextMenu::tourBuildingWheel()
{
    SetWheelType(HelmringTourBuilding);
}

void HelmringContextMenu::closeWheel()
{
    // Closing is a switch to the type that stands for no wheel, so it gets the same layout update
    // as the others.
    SetWheelType(HelmringNone);
}

void HelmringContextMenu::goHome()
{
    if (viewManager && viewManager->GetGyrant())
        viewManager->GetGyrant()->GoHome();
}

void HelmringContextMenu::fitToView()
{
    if (viewManager)
        viewManager->FitToView();
}

void HelmringContextMenu::restoreCenter()
{
    if (!viewManager)
        return;
    // Without camera operations the point keeps its default-constructed value and is still passed
    // on.
    Vector3 point;
    if (CameraOperations* ops = viewManager->GetCameraOperations()) {
        const ApplicationParameters& p = *ops->GetApplicationParameters();
        // A boundsMode of 1 takes the centre of the scene box; other modes take the separately
        // held scene centre.
        point = p.boundsMode == 1 ? p.sceneBox.centre : p.sceneCenter;
    }
    viewManager->RestoreCenter(point);
}

void HelmringContextMenu::levelCamera()
{
    if (viewManager)
        viewManager->LevelCamera();
}

void HelmringContextMenu::increaseWalkSpeed()
{
    if (viewManager && viewManager->GetHelmring())
        viewManager->GetHelmring()->IncreaseWalkSpeed();
}

void HelmringContextMenu::decreaseWalkSpeed()
{
    if (viewManager && viewManager->GetHelmring())
        viewManager->GetHelmring()->DecreaseWalkSpeed();
}

void HelmringContextMenu::properties()
{
    // Show still holds the widget at this point, because the slot runs inside the menu's exec.
    HelmringPropertiesDialog::RunAndApply(viewManager, widget);
}

} // namespace Navora
