#pragma once

#include "pvnavoraui_export.h"

#include <QObject>

class QMenu;
class QWidget;

namespace Navora {

class ViewManager;

// The orientation cube's context menu (menu id 4): send the camera home,
// keep the current view as the home view, open the cube's properties. Made
// per request and deleted after Show returns. GUI thread only.
class PVNAVORAUI_EXPORT GyrantContextMenu : public QObject {
    Q_OBJECT

public:
    static constexpr int kMenuId = 4;

    GyrantContextMenu(ViewManager* viewManager, QObject* parent = nullptr);
    ~GyrantContextMenu() override;

    // True when the menu was shown: false without view manager, widget,
    // camera operations or cube, for another id, and while it already runs.
    bool Show(QWidget* widget, int menuId);
    // The menu's entries (Show's content).
    void Build(QMenu& menu);

private slots:
    void goHome();
    void setCurrentViewAsHome();
    void properties();

private:
    ViewManager* viewManager;
    QWidget* widget = nullptr; // while the menu runs
};

} // namespace Navora
