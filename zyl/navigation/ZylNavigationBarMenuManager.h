#pragma once

#include "pvnavoraui_export.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace Navora {
class Cam3DController;
class NavigationBar;
class ViewManager;
} // namespace Navora

namespace zyl {

// Builds the navigation bar's Qt popup menus: the flyouts of the button
// groups, the customisation menu, a button's context menu and the overflow
// menu. One is made for each menu and goes with it; every action is its
// child and carries an int: a button id, a button id + kToggleOffset (show
// or hide that button on the bar), or a negative command. Its class name is
// the translation context of every menu text. GUI thread only.
class PVNAVORAUI_EXPORT ZylNavigationBarMenuManager : public QObject {
    Q_OBJECT

public:
    // Negative action data: what the chosen entry asks for.
    enum Command : int {
        CommandRemoveButton = -1, // context menu: hide the button
        CommandCloseBar = -2,     // context menu: hide the bar
        CommandToggleLink = -4,
        CommandDockTopLeft = -5,
        CommandDockTopRight = -6,
        CommandDockBottomLeft = -7,
        CommandDockBottomRight = -8,
    };
    static constexpr int kToggleOffset = 32768;
    // The 3D-mouse menu's entry that opens the properties dialog.
    static constexpr int kCam3DPropertiesId = 43;

    ZylNavigationBarMenuManager(Navora::NavigationBar* bar, Navora::ViewManager* viewManager,
                                Navora::Cam3DController* controller, QObject* parent = nullptr);
    ~ZylNavigationBarMenuManager() override;

    // The flyouts; the entry of currentId is checked.
    void BuildWheelMenu(QMenu* menu, int currentId);
    void BuildOrbitMenu(QMenu* menu, int currentId);
    void BuildZoomMenu(QMenu* menu, int currentId);
    void Build3DMouseMenu(QMenu* menu, int currentId);
    // The flyout of the group that holds id; false (nothing added) for an
    // id of no group.
    bool BuildFlyoutMenu(QMenu* menu, int id);
    void BuildCustomizeMenu(QMenu* menu);
    void BuildContextMenu(QMenu* menu);
    // Only the buttons the bar moved into its overflow.
    void BuildMoreMenu(QMenu* menu);

    // Runs a negative command or a button toggle (the docking and
    // customisation entries); false for a plain button id, which is the
    // caller's to handle.
    bool RunCommand(int data);

    // The button's translated menu text; empty for an id of no entry.
    static QString ButtonText(int id);
    // The id on the bar's face of the group holding id (id itself when the
    // button is on the bar on its own); 0 when the bar has no such button.
    int FaceOf(int id) const;

private:
    QAction* AddEntry(QMenu* menu, int id, bool checkable, bool checked);
    QAction* AddEntry(QMenu* menu, const QString& text, int data, bool checkable, bool checked);
    void BuildGroup(QMenu* menu, const int* ids, int count, int currentId);

    Navora::NavigationBar* bar;
    Navora::ViewManager* viewManager;
    Navora::Cam3DController* controller;
};

} // namespace zyl
