/*
 * Keeps the menu commands by id and offers those with a run function through the CommandFactory.
 * The factory makes a MenuCommandRun, which looks up the main window when it runs and passes its
 * id and arguments to RunCommand. MenuCall gives a command access to its window, action and
 * arguments. The functions in MenuRules return the reason why a command is not available, or an
 * empty string when it is.
 */
#include "MenuCommands.h"

#include "AtelioMainWindow.h"

#include "Log.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Commands/CommandFactory.h"

#include <QAction>

namespace zyl {

namespace {

// A menu command run by its name: the program's main window runs it as the
// user would trigger it. It acts on the window, never on the history.
class MenuCommandRun : public Command {
public:
    // The id doubles as the name, and OnRedo passes that name to RunCommand, so it must stay the
    // registered id.
    explicit MenuCommandRun(const QString& id)
    {
        m_name = id;
        m_description = id;
    }
    bool IsUndoable() const override { return false; }
    bool RunsOutsideHistory() const override { return true; }
    bool Execute(CommandArguments* arguments) override
    {
        // OnRedo takes no parameters and reads this copy, so it is made before the base's Execute.
        // A null pointer empties it, which drops the arguments of an earlier run.
        m_arguments = arguments ? *arguments : CommandArguments();
        return Command::Execute(arguments);
    }

protected:
    bool OnRedo() override
    {
        // The window that answers the application's command actions.
        ZylApplication* app = ZylApplication::Instance();
        // Null without an application or a target, and also for a target of another class; each
        // case ends in the warning.
        auto* window = dynamic_cast<AtelioMainWindow*>(app ? app->MainWindowCommandTarget() : nullptr);
        if (!window) {
            ZYL_LOG_WARN(L"The command " << m_name.toStdWString() << L" needs the program's main window.");
            return false;
        }
        return window->RunCommand(m_name, m_arguments);
    }
    bool OnUndo() override { return false; }

private:
    CommandArguments m_arguments;
};

} // namespace

MenuCall::MenuCall(AtelioMainWindow& window, QAction* action, CommandArguments arguments)
    : m_window(window)
    , m_action(action)
    , m_arguments(std::move(arguments))
{
}

// An argument of that name wins, even one holding a null value, then the action's property, and
// last the action's data, whatever name was asked for.
QVariant MenuCall::Value(const char* name) const
{
    const QString key = QLatin1String(name);
    if (m_arguments.contains(key))
        return m_arguments.value(key);
    if (!m_action)
        return QVariant();
    const QVariant property = m_action->property(name);
    return property.isValid() ? property : m_action->data();
}

// Here the action wins over the arguments, the reverse of Value. The fallback counts when there is
// neither an action nor a "checked" argument.
bool MenuCall::Checked(bool otherwise) const
{
    if (m_action)
        return m_action->isChecked();
    const QString key = QStringLiteral("checked");
    return m_arguments.contains(key) ? m_arguments.value(key).toBool() : otherwise;
}

ZylView* MenuCall::View() const
{
    return m_window.ActiveDocumentView();
}

// Asks the application, whereas View asks the window, so NeedsDocument and NeedsView can give
// different answers.
ZylDocument* MenuCall::Document() const
{
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->ActiveDocument() : nullptr;
}

void MenuCommandRegistry::Register(MenuCommand command)
{
    if (command.run) {
        // The factory's function holds its own copy of the id, because command is moved from
        // below.
        const QString id = command.id;
        CommandFactory::Instance().RegisterCommand(id, [id] { return new MenuCommandRun(id); });
    }
    // A second registration of an id replaces the first in its place and keeps the order of the
    // list.
    for (MenuCommand& registered : m_commands)
        if (registered.id == command.id) {
            registered = std::move(command);
            return;
        }
    m_commands.push_back(std::move(command));
}

const MenuCommand* MenuCommandRegistry::Find(const QString& id) const
{
    // A command registered with an empty id is stored but cannot be found.
    if (id.isEmpty())
        return nullptr;
    for (const MenuCommand& command : m_commands)
        if (command.id == id)
            return &command;
    return nullptr;
}

namespace MenuRules {

QString NeedsView(const MenuCall& call)
{
    return call.View() ? QString() : AtelioMainWindow::tr("No model is open.");
}

QString NeedsModel(const MenuCall& call)
{
    // Stricter than NeedsView: the view must have a document, and that document a city.
    ZylView* view = call.View();
    ZylDocument* document = view ? view->Document() : nullptr;
    return document && document->City() ? QString() : AtelioMainWindow::tr("No model is open.");
}

QString NeedsDocument(const MenuCall& call)
{
    return call.Document() ? QString() : AtelioMainWindow::tr("No model is open.");
}

} // namespace MenuRules

} // namespace zyl
