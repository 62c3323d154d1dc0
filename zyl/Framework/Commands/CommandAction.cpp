/*
 * Ties a QAction to the mediator: the constructors that take a command name go through Init, and
 * both slots pass the action itself to the mediator, which decides what happens.
 */
#include "Commands/CommandAction.h"

#include "Commands/CommandActionMediator.h"

#include <QIcon>

namespace zyl {

CommandAction::CommandAction(QObject* parent) : QAction(parent) {}

CommandAction::CommandAction(QObject* parent, const QString& commandName) : QAction(parent)
{
    Init(commandName);
}

CommandAction::CommandAction(const QString& text, QObject* parent, const QString& commandName) : QAction(text, parent)
{
    Init(commandName);
}

CommandAction::CommandAction(const QIcon& icon, const QString& text, QObject* parent, const QString& commandName)
    : QAction(icon, text, parent)
{
    Init(commandName);
}

CommandAction::~CommandAction() = default;

void CommandAction::Init(const QString& commandName)
{
    m_commandName = commandName;
    connect(this, &QAction::triggered, this, &CommandAction::ExecuteCommandAction);
    // The name is stored first so that a target asked here can read it through CommandName(); for
    // an action not registered yet the call returns false and changes nothing.
    CommandActionMediator::Instance()->UpdateCommandAction(this);
}

bool CommandAction::UpdateCommandAction()
{
    return CommandActionMediator::Instance()->UpdateCommandAction(this);
}

bool CommandAction::ExecuteCommandAction()
{
    return CommandActionMediator::Instance()->ExecuteCommandAction(this);
}

} // namespace zyl
