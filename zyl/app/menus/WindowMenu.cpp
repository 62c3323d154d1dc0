// The Window menu's command: a dock panel shown or hidden. Its entries are
// made from the application's panel registry (PanelRegistry.h), each
// carrying its panel's id.
#include "menus/ProgramMenus.h"

#include "AtelioMainWindow.h"
#include "MenuCommands.h"
#include "PanelRegistry.h"

#include <QAction>

namespace zyl {

namespace {

QString PanelId(const MenuCall& call)
{
    return call.Value("Window.Panel").toString();
}

QString PanelRule(const MenuCall& call)
{
    const PanelDescriptor* panel = call.Window().Panels().Find(PanelId(call));
    if (!panel)
        return AtelioMainWindow::tr("There is no such panel.");
    if (!panel->factory)
        return AtelioMainWindow::tr("No part of the program supplies this panel.");
    return panel->needsDocument ? MenuRules::NeedsView(call) : QString();
}

void PanelState(const MenuCall& call, QAction& action)
{
    action.setChecked(call.Window().DockShown(call.Window().PanelDock(PanelId(call))));
}

// The entry's checked state says whether to show it; a script without
// "checked" shows a hidden panel and hides a shown one.
bool ShowPanel(const MenuCall& call)
{
    AtelioMainWindow& window = call.Window();
    const QString id = PanelId(call);
    if (!window.Panels().Find(id))
        return false;
    window.ShowPanel(id, call.Checked(!window.DockShown(window.PanelDock(id))));
    return true;
}

} // namespace

void RegisterWindowMenu(MenuCommandRegistry& registry)
{
    registry.Register({"Command.Window.ShowPanel", {}, PanelRule, ShowPanel, PanelState});
}

} // namespace zyl
