/*
 * Runs a popup at the mouse cursor and carries out the chosen entry on the view manager's cube and
 * camera operations. Show checks its targets, fills a local menu through Build and blocks in exec,
 * so the slots run before Show returns. The widget member is set just for that span: it guards
 * against re-entry and serves as the properties dialog's parent.
 */
#include "GyrantContextMenu.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "Gyrant.h"
#include "GyrantPropertiesDialog.h"
#include "ViewManager.h"
#include "ZylCameraOperations.h"

#include <QCursor>
#include <QMenu>

namespace Navora {

GyrantContextMenu::GyrantContextMenu(ViewManager* viewManager, QObject* parent)
    : QObject(parent)
    , viewManager(viewManager)
{
}

GyrantContextMenu::~GyrantContextMenu() = default;

bool GyrantContextMenu::Show(QWidget* shownOn, int menuId)
{
    // A widget still set means an earlier Show is inside exec, whose own event loop can deliver
    // another request.
    if (!viewManager || !shownOn || !viewManager->GetCameraOperations() || !viewManager->GetGyrant() || widget)
        return false;
    if (menuId != kMenuId)
        return false;
    widget = shownOn;
    QMenu menu(shownOn);
    Build(menu);
    menu.exec(QCursor::pos());
    widget = nullptr;
    return true;
}

void GyrantContextMenu::Build(QMenu& menu)
{
    menu.addAction(tr("Home"), this, &GyrantContextMenu::goHome);
    menu.addAction(tr("Set Current View as Home"), this, &GyrantContextMenu::setCurrentViewAsHome);
    menu.addSeparator();
    menu.addAction(tr("Properties..."), this, &GyrantContextMenu::properties);
}

void GyrantContextMenu::goHome()
{
    if (viewManager && viewManager->GetGyrant())
        viewManager->GetGyrant()->GoHome();
}

void GyrantContextMenu::setCurrentViewAsHome()
{
    CameraOperations* ops = viewManager ? viewManager->GetCameraOperations() : nullptr;
    if (!ops)
        return;
    // The host's camera operations keep their own home; others keep it in
    // the navigation settings.
    if (auto* host = dynamic_cast<zyl::ZylCameraOperations*>(ops)) {
        host->SetCurrentAsHome();
        return;
    }
    ops->QueryCameraParameters(ops->GetApplicationParameters()->homeCamera);
}

void GyrantContextMenu::properties()
{
    // The slot runs inside exec, so Show has not yet cleared widget.
    GyrantPropertiesDialog::Run(viewManager, widget);
}

} // namespace Navora
