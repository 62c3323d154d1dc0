#pragma once

#include "pvnavoraui_export.h"

#include <QObject>

class QMenu;
class QWidget;

namespace Navora {

class ViewManager;

// The navigation wheel's context menu: switch the wheel type, move the
// camera (home, fit, recentre, level), change the walk speed, open the
// wheel's properties, close the wheel. Made per request and deleted after
// Show returns; the actions are children of the menu and act through the
// slots while it runs. GUI thread only.
class PVNAVORAUI_EXPORT HelmringContextMenu : public QObject {
    Q_OBJECT

public:
    // Menu ids the wheels pass: 0 Tour Building, 1 View Object, 2 Full
    // Navigation and the minis, 3 the 2D wheel.
    HelmringContextMenu(ViewManager* viewManager, QObject* parent = nullptr);
    ~HelmringContextMenu() override;

    // Builds the menu for the id and runs it at the cursor; false, showing
    // nothing, without view manager, widget, camera operations or wheel.
    bool Show(QWidget* widget, int menuId);
    // The entries for a menu id, added to menu (Show's content).
    void Build(QMenu& menu, int menuId);

private slots:
    void miniFullNavigationWheel();
    void miniViewObjectWheel();
    void miniTourBuildingWheel();
    void fullNavigationWheel();
    void viewObjectWheel();
    void tourBuildingWheel();
    void goHome();
    void fitToView();
    void restoreCenter();
    void levelCamera();
    void increaseWalkSpeed();
    void decreaseWalkSpeed();
    void properties();
    void closeWheel();

private:
    void SetWheelType(unsigned type);

    ViewManager* viewManager;
    QWidget* widget = nullptr; // only while the menu runs
};

} // namespace Navora
