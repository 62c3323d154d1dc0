/*
 * Routes the updates and triggers of registered actions to whoever answers them. RegisterAction
 * stores an entry per action and connects its signals; a trigger then reaches ExecuteCommandAction
 * through ActionTriggered, or straight from a CommandAction, while updates come in through
 * UpdateCommandAction. Both paths meet in DoActionOperation, which asks the context's targets and
 * then the command factory. Entries are keyed by the action's pointer, and a second map finds that
 * pointer again when the action is destroyed.
 */
#include "Commands/CommandActionMediator.h"

#include "Commands/CommandAction.h"
#include "Commands/CommandFactory.h"
#include "Commands/ICommandActionTarget.h"
#include "ZylApplication.h"

#include "Log.h"

#include <QAction>
#include <QDebug>
#include <QMenu>

namespace zyl {

CommandActionMediator* CommandActionMediator::Instance()
{
    // Kept until the process ends; never deleted before QApplication.
    static CommandActionMediator* mediator = new CommandActionMediator();
    return mediator;
}

CommandActionMediator::CommandActionMediator() = default;

CommandActionMediator::~CommandActionMediator()
{
    UnregisterAllActions();
}

void CommandActionMediator::RegisterAction(QAction* action, const QString& commandName, bool autoUpdate,
                                           CommandRouting routing)
{
    if (!action)
        return;
    // For an action already registered, the routing and autoUpdate passed now are dropped too;
    // SetAutoUpdateStateEnabled can change the latter afterwards.
    const auto found = m_entries.constFind(action);
    if (found != m_entries.constEnd()) {
        if (found->commandName != commandName)
            qDebug("Error: RegisterAction() : Action already registered but Command Ids do not match.");
        return;
    }
    Entry entry;
    entry.commandName = commandName;
    entry.routing = routing;
    entry.autoUpdate = autoUpdate;
    m_entries.insert(action, entry);
    m_actionObjects.insert(action, action);
    // A CommandAction hands its own triggers to the mediator already; a
    // second connection would execute it twice per trigger.
    if (!qobject_cast<CommandAction*>(action))
        connect(action, SIGNAL(triggered()), this, SLOT(ActionTriggered()));
    connect(action, SIGNAL(destroyed(QObject*)), this, SLOT(ActionDestroyed(QObject*)));
}

// The pointer serves only as a key and is not dereferenced, which ActionDestroyed relies on.
void CommandActionMediator::UnregisterAction(QAction* action)
{
    m_entries.remove(action);
}

void CommandActionMediator::UnregisterAllActions()
{
    m_entries.clear();
    m_actionObjects.clear();
}

bool CommandActionMediator::IsRegistered(QAction* action) const
{
    return action && m_entries.contains(action);
}

QString CommandActionMediator::CommandName(QAction* action) const
{
    const auto found = m_entries.constFind(action);
    return found == m_entries.constEnd() ? QString() : found->commandName;
}

QList<QAction*> CommandActionMediator::Actions() const
{
    return m_entries.keys();
}

void CommandActionMediator::SetAutoUpdateStateEnabled(QAction* action, bool on)
{
    const auto found = m_entries.find(action);
    if (found != m_entries.end())
        found->autoUpdate = on;
}

bool CommandActionMediator::IsAutoUpdateStateEnabled(QAction* action) const
{
    const auto found = m_entries.constFind(action);
    return found != m_entries.constEnd() && found->autoUpdate;
}

void CommandActionMediator::UpdateAllCommandActions(bool all)
{
    // The list is taken first: a target may unregister or delete actions
    // meanwhile, and an action that is gone has no entry to look up.
    const QList<QAction*> actions = Actions();
    for (QAction* action : actions) {
        const auto found = m_entries.constFind(action);
        if (found == m_entries.constEnd())
            continue;
        if (all || found->autoUpdate)
            UpdateCommandAction(action);
    }
}

bool CommandActionMediator::UpdateCommandAction(QAction* action)
{
    if (!IsRegistered(action))
        return false;
    // The result of the routing is dropped: true says only that the action was registered.
    DoActionOperation(action, eUpdate);
    return true;
}

void CommandActionMediator::UpdateCommandActions(QList<QAction*> actions)
{
    for (QAction* action : actions) {
        if (!action)
            continue;
        // The action comes before its own menu, and the menu is visited even when the action is
        // not registered: a File action whose menu holds Open and Save gives File, Open, Save.
        UpdateCommandAction(action);
        if (QMenu* menu = action->menu())
            UpdateCommandActions(menu->actions());
    }
}

bool CommandActionMediator::ExecuteCommandAction(QAction* action)
{
    if (!IsRegistered(action))
        return false;
    return DoActionOperation(action, eExecute);
}

bool CommandActionMediator::DoActionOperation(QAction* action, eActionOp op)
{
    const auto found = m_entries.constFind(action);
    if (found == m_entries.constEnd())
        return false;
    // A copy: a target may unregister the action while it answers.
    const Entry entry = *found;
    ZylApplication* app = ZylApplication::Instance();
    // Without an application object the targets are skipped; an update can still return true below
    // for a registered command, an execution cannot.
    if (entry.routing == RouteTargetsFirst && app) {
        // Ordered from the narrowest context to the widest, so an active view that answers true
        // keeps the document, the main window and the application from being asked.
        const QList<ICommandActionTarget*> targets = {
            app->ActiveViewCommandTarget(), app->ActiveDocumentCommandTarget(), app->MainWindowCommandTarget(), app};
        for (ICommandActionTarget* target : targets) {
            if (!target)
                continue;
            const bool handled =
                op == eUpdate ? target->UpdateCommandAction(action) : target->ExecuteCommandAction(action);
            if (handled)
                return true;
        }
    }
    // Reached directly with RouteFactoryOnly, otherwise when no target answered. For an update a
    // registered name is enough for true, and nothing here touches the action.
    if (!CommandFactory::Instance().IsRegistered(entry.commandName)) {
        // A trigger that nobody takes would do nothing without a word.
        if (op == eExecute)
            ZYL_LOG_WARN(QStringLiteral("The action \"%1\" (%2) was not run: no target answers it and no command "
                                        "is registered under its name \"%3\".")
                             .arg(action->text(), action->objectName(), entry.commandName)
                             .toStdWString());
        return false;
    }
    if (op == eExecute) {
        if (!app)
            return false;
        app->PostExecuteCommand(entry.commandName, nullptr);
    }
    return true;
}

void CommandActionMediator::ActionTriggered()
{
    // The connected triggered() carries no argument that names the action, so sender() supplies
    // it; that works only while a signal is calling this slot.
    if (QAction* action = qobject_cast<QAction*>(sender()))
        ExecuteCommandAction(action);
}

// take() also drops the noted address, so a new action allocated at the same place does not meet
// the old record.
void CommandActionMediator::ActionDestroyed(QObject* object)
{
    // The action is being destroyed: its QAction part is gone already, so it
    // is found by the QObject address noted when it was registered.
    if (QAction* action = m_actionObjects.take(object))
        UnregisterAction(action);
}

} // namespace zyl
