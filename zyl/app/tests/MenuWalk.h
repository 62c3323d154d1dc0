#pragma once

// Test helper: walks every entry of the main window's menus (into every
// sub-menu, after each menu was filled as it is when it opens) and of its
// toolbars, as a user meets them, and says what is wrong with each.

#include "AtelioMainWindow.h"
#include "MenuCommands.h"
#include "ToolbarHorizontalExpander.h"
#include "Commands/CommandActionMediator.h"
#include "Commands/CommandFactory.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QToolBar>

#include <functional>

namespace plenviatest {

struct MenuWalk {
    // "<menu> > <entry>: <what is wrong>" for every entry that is not a
    // command a script reaches by its name (ZylApplication::ExecuteCommand),
    // or that is disabled without a tooltip that says why.
    QStringList problems;
    // The commands of the entries walked, and how many entries were
    // enabled and disabled.
    QStringList commands;
    int enabled = 0;
    int disabled = 0;
};

// The regression suite's Testing menu (the setting "ShowTestingMenu") is the
// suite's own and is left out.
inline MenuWalk WalkMenusAndToolbars(zyl::AtelioMainWindow& window)
{
    MenuWalk walk;
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    const auto check = [&](QAction* action, const QString& where) {
        const QString entry = where + " > " + QString(action->text()).remove('&');
        if (!mediator->IsRegistered(action)) {
            walk.problems << entry + ": not a command";
            return;
        }
        const QString id = mediator->CommandName(action);
        walk.commands << id;
        if (id.isEmpty() || !zyl::CommandFactory::Instance().IsRegistered(id))
            walk.problems << entry + ": no command \"" + id + "\" that a script reaches";
        const zyl::MenuCommand* command = window.Commands().Find(id);
        if (!command)
            walk.problems << entry + ": \"" + id + "\" is not a menu command of the window";
        mediator->UpdateCommandAction(action);
        if (action->isEnabled()) {
            ++walk.enabled;
            return;
        }
        ++walk.disabled;
        QString shown = action->text();
        shown.remove("...").remove('&');
        if (action->toolTip().isEmpty() || action->toolTip() == shown.trimmed())
            walk.problems << entry + ": disabled without saying why";
    };
    std::function<void(QMenu*, const QString&)> menuWalk = [&](QMenu* menu, const QString& where) {
        if (menu->objectName() == QLatin1String("menuTesting"))
            return;
        if (!menu->toolTipsVisible())
            walk.problems << where + ": its entries' tooltips are not shown";
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (action->menu()) {
                const QString name = where + " > " + QString(action->text()).remove('&');
                // A sub-menu that cannot open says why, as an entry does.
                if (!action->isEnabled() && action->toolTip() == QString(action->text()).remove('&'))
                    walk.problems << name + ": disabled without saying why";
                menuWalk(action->menu(), name);
                continue;
            }
            check(action, where);
        }
    };
    for (QAction* top : window.menuBar()->actions())
        if (top->menu())
            menuWalk(top->menu(), QString(top->text()).remove('&'));
    for (QToolBar* toolbar : window.findChildren<QToolBar*>())
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator() ||
                qobject_cast<zyl::ToolbarHorizontalExpander*>(toolbar->widgetForAction(action)))
                continue;
            check(action, toolbar->windowTitle());
        }
    return walk;
}

} // namespace plenviatest
