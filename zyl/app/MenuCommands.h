#pragma once

#include "Commands/Command.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QAction;

namespace zyl {

class AtelioMainWindow;
class ZylDocument;
class ZylView;

// One run or one state update of a menu command: the main window, the
// action the user triggered (null when a script runs a command that has no
// action of its own, such as the entries a menu makes while it opens) and
// the script's arguments (empty for a trigger).
class MenuCall {
public:
    MenuCall(AtelioMainWindow& window, QAction* action, CommandArguments arguments = CommandArguments());

    AtelioMainWindow& Window() const { return m_window; }
    QAction* Action() const { return m_action; }
    const CommandArguments& Arguments() const { return m_arguments; }
    // The argument of that name; without it, the action's property of that
    // name, else the action's data (the entries a menu makes carry what they
    // stand for there).
    QVariant Value(const char* name) const;
    // The action's checked state after its trigger; without an action the
    // argument "checked", else otherwise.
    bool Checked(bool otherwise) const;
    // The application's active document view and active document (either
    // may be null).
    ZylView* View() const;
    ZylDocument* Document() const;

private:
    AtelioMainWindow& m_window;
    QAction* m_action;
    CommandArguments m_arguments;
};

// A command of the main window's menus and toolbars: its id (the name
// scripts run it by, "Command.<menu>.<what>"), the action it answers, when
// it can run and what it does. The window answers the action's updates and
// triggers through it (after the active view and its document, which
// answer first); a script runs it by its id (ZylApplication::ExecuteCommand),
// as the user would trigger its action.
struct MenuCommand {
    // Why the command cannot run now, shown as the disabled entry's
    // tooltip; empty when it can.
    using Rule = std::function<QString(const MenuCall& call)>;
    // Runs it; false when it did not do what it says (a script's
    // ExecuteCommand then answers false).
    using Handler = std::function<bool(const MenuCall& call)>;
    // What the entry shows besides its enabled state: its check mark or
    // its text.
    using State = std::function<void(const MenuCall& call, QAction& action)>;

    MenuCommand(QString id, QString action, Rule rule, Handler run, State state = State())
        : id(std::move(id))
        , action(std::move(action))
        , rule(std::move(rule))
        , run(std::move(run))
        , state(std::move(state))
    {
    }

    QString id;
    // The object name of the window's action; empty for a command whose
    // entries are made at run time (recent models, skies, levels of detail,
    // peers, panels): they name the command when the window registers them.
    QString action;
    // Null: the command can always run.
    Rule rule;
    // Null: the id names a command class of its own (registered with the
    // command factory); the action's trigger posts it.
    Handler run;
    // Null: the entry shows nothing more.
    State state;
};

// The program's menu commands, by id, in the order of their registration.
// The application owns it and fills it at start (RegisterProgramCommands,
// menus/ProgramMenus.h): a menu's file registers its commands, one line
// each. Registering a command with a handler also registers its id with the
// command factory, so that ZylApplication::ExecuteCommand runs it (outside
// the document's history) through the program's main window. GUI thread
// only.
class MenuCommandRegistry {
public:
    // Adds the command, or replaces the one of its id in its place.
    void Register(MenuCommand command);
    // Null for an unknown id.
    const MenuCommand* Find(const QString& id) const;
    const std::vector<MenuCommand>& Commands() const { return m_commands; }

private:
    std::vector<MenuCommand> m_commands;
};

// The rules most commands share.
namespace MenuRules {
// A document view is shown.
QString NeedsView(const MenuCall& call);
// A view is shown and its document has a model.
QString NeedsModel(const MenuCall& call);
// A model is open (a document is active).
QString NeedsDocument(const MenuCall& call);
} // namespace MenuRules

} // namespace zyl
