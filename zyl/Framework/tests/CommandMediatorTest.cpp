/*
 * Follows an action through the CommandActionMediator: who is asked about it, in which order, and
 * whether a command is posted in the end. The fixture sets up an application with a view, a
 * document and a window target, which all write to one journal together with the application's own
 * answer. Posted commands are caught by an event filter on the application, so they are counted
 * and not run. The mediator is a single shared instance, so registrations are cleared before and
 * after each test. Posted events have to be delivered before they can be checked.
 */
#include "CommandTestSupport.h"
#include "FrameworkTestApp.h"

#include "Commands/CommandAction.h"
#include "Commands/CommandActionMediator.h"
#include "Commands/CommandEvent.h"
#include "Commands/CommandFactory.h"
#include "Commands/ICommandActionTarget.h"

#include "LogCapture.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <set>

namespace {

using Mediator = zyl::CommandActionMediator;

// The one command name that the fixture registers with the factory. Other names used in the tests
// are unknown there, which decides whether an unanswered action is posted or logged.
const QString RegisteredName = QStringLiteral("Command.Test.Mediator");

zyl::Command* CreateMediatorCommand()
{
    return new fwtest::JournalCommand(RegisteredName, nullptr);
}

// A target of the context: writes "<name>:update:<text>" or
// "<name>:execute:<text>" for every action it is asked about, and answers
// for the actions it was given. An update it answers marks the action's
// text.
class RecordingTarget : public zyl::ICommandActionTarget {
public:
    // The journal is shared and not owned; it has to outlive the target.
    RecordingTarget(const QString& name, QStringList* journal) : m_name(name), m_journal(journal) {}
    // Holds bare pointers that are compared and not followed. Entries should be cleared when their
    // action is gone, as a new action may get the same address.
    std::set<QAction*> answers;

    bool UpdateCommandAction(QAction* action) override
    {
        // Written before the answer is decided, so the journal also shows the targets that were
        // asked and declined.
        m_journal->append(m_name + QStringLiteral(":update:") + action->text());
        if (!answers.count(action))
            return false;
        // The mark is the disabled state. The text stays as it is, and the tests read isEnabled()
        // to see whether a target took the update.
        action->setEnabled(false);
        return true;
    }
    bool ExecuteCommandAction(QAction* action) override
    {
        m_journal->append(m_name + QStringLiteral(":execute:") + action->text());
        // An execution leaves the action unchanged; the journal and the return value are its only
        // traces.
        return answers.count(action) > 0;
    }

private:
    QString m_name;
    QStringList* m_journal;
};

// Records the command events that reach the application and keeps them
// from running.
class PostedCommands : public QObject {
public:
    // The two lists grow together: the same index in both belongs to the same event.
    QStringList names;
    QList<QMap<QString, QVariant>> arguments;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events go on as usual, since the application still needs them.
        if (event->type() != zyl::CommandEvent::EventType)
            return QObject::eventFilter(watched, event);
        // The cast relies on the type check above. Name and arguments are stored at once because
        // Qt deletes a posted event after its delivery.
        auto* command = static_cast<zyl::CommandEvent*>(event);
        names.append(command->CommandName());
        arguments.append(command->Arguments());
        // Returning true ends the delivery, so the application does not get to execute the
        // command.
        return true;
    }
};

class MediatorTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        application = makeApp();
        application->viewTarget = &view;
        application->documentTarget = &document;
        application->windowTarget = &window;
        // Stands in for the application's own answer, the last one asked. It writes to the same
        // journal as the targets, so the order across all four can be compared.
        application->ownAnswer = [this](QAction* action, bool execute) {
            journal.append(QStringLiteral("app:") + (execute ? "execute:" : "update:") + action->text());
            return appAnswers.count(action) > 0;
        };
        application->installEventFilter(&posted);
        // The mediator outlives a single test, so actions registered elsewhere would otherwise be
        // updated here too.
        Mediator::Instance()->UnregisterAllActions();
        zyl::CommandFactory::Instance().RegisterCommand(RegisteredName, &CreateMediatorCommand);
    }
    void TearDown() override
    {
        Mediator::Instance()->UnregisterAllActions();
        // Undoes the registration made in SetUp, so the name is free again for the next test.
        zyl::CommandFactory::Instance().UnregisterCommand(RegisteredName);
    }
    // Delivers what was posted.
    void deliver() { QCoreApplication::sendPostedEvents(application.get(), zyl::CommandEvent::EventType); }

    // Declared before the targets, which take its address when they are initialised.
    QStringList journal;
    RecordingTarget view{"view", &journal};
    RecordingTarget document{"document", &journal};
    RecordingTarget window{"window", &journal};
    std::set<QAction*> appAnswers;
    PostedCommands posted;
    // Declared last and so destroyed first, while the targets and the event filter it refers to
    // still exist.
    std::unique_ptr<fwtest::TestApplication> application;
};

} // namespace

// The routing of an execution: the first target that answers ends it; an
// action that no target takes and whose name is a registered command is
// posted once, without arguments; one that nothing takes is logged.
TEST_F(MediatorTest, ExecuteRoutesToTheFirstTargetThatAnswers)
{
    // One action, one routing and at most one party that answers.
    struct Case {
        const char* name;
        const char* answering; // "view", "document", "window", "app" or ""
        QString command;
        Mediator::CommandRouting routing;
        bool result;
        // The journal expected after the call, which lists everyone who was asked.
        QStringList asked;
        int posts;
        int warnings = 0;
    };
    // The full chain in the order of asking. A row takes its beginning: when the document answers,
    // mid(0, 2) leaves the view and the document.
    const QStringList all = {"view:execute:a", "document:execute:a", "window:execute:a", "app:execute:a"};
    // In the factory-only rows the view would answer, yet nobody is asked and the command is
    // posted. This shows that the routing skips the targets rather than finding none willing.
    const std::vector<Case> cases = {
        {"view answers", "view", RegisteredName, Mediator::RouteTargetsFirst, true, all.mid(0, 1), 0},
        {"document answers", "document", RegisteredName, Mediator::RouteTargetsFirst, true, all.mid(0, 2), 0},
        {"window answers", "window", RegisteredName, Mediator::RouteTargetsFirst, true, all.mid(0, 3), 0},
        {"application answers", "app", RegisteredName, Mediator::RouteTargetsFirst, true, all, 0},
        {"nobody answers, registered command", "", RegisteredName, Mediator::RouteTargetsFirst, true, all, 1},
        {"nobody answers, unknown command", "", "Command.Test.Unknown", Mediator::RouteTargetsFirst, false, all, 0, 1},
        {"nobody answers, no command", "", QString(), Mediator::RouteTargetsFirst, false, all, 0, 1},
        {"factory only skips the targets", "view", RegisteredName, Mediator::RouteFactoryOnly, true, {}, 1},
        {"any other routing value is factory only", "view", RegisteredName, Mediator::CommandRouting(7), true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        posted.names.clear();
        posted.arguments.clear();
        QAction action("a");
        const QString answering = QString::fromLatin1(c.answering);
        // The action of the previous row is gone, and this one may well lie at the same address,
        // so old answers could match it by accident.
        for (RecordingTarget* target : {&view, &document, &window})
            target->answers.clear();
        appAnswers.clear();
        if (answering == "view")
            view.answers.insert(&action);
        if (answering == "document")
            document.answers.insert(&action);
        if (answering == "window")
            window.answers.insert(&action);
        if (answering == "app")
            appAnswers.insert(&action);
        Mediator::Instance()->RegisterAction(&action, c.command, true, c.routing);
        // Opened after the registration, so the count below covers the execution alone.
        zyltest::LogCapture capture(zyl::LogLevel::Warn);
        EXPECT_EQ(Mediator::Instance()->ExecuteCommandAction(&action), c.result);
        EXPECT_EQ(int(capture.events().size()), c.warnings);
        if (c.warnings)
            EXPECT_NE(capture.events().front().message.find("\"a\""), std::string::npos) << "the line names the action";
        // Posting only queues the event. Delivering it here fills the list for this row and keeps
        // the event from turning up in the next one.
        deliver();
        EXPECT_EQ(journal, c.asked);
        EXPECT_EQ(posted.names.size(), c.posts);
        if (c.posts == 1) {
            EXPECT_EQ(posted.names.first(), RegisteredName);
            EXPECT_TRUE(posted.arguments.first().isEmpty());
        }
    }
}

// A trigger of a registered action goes the same way, once.
TEST_F(MediatorTest, TriggerPostsTheCommandOnce)
{
    QAction action("save");
    Mediator::Instance()->RegisterAction(&action, RegisteredName);
    action.trigger();
    deliver();
    EXPECT_EQ(posted.names, QStringList({RegisteredName}));
    // The four entries are the view, the document, the window and the application, each asked
    // once. A trigger that was routed twice would leave eight.
    EXPECT_EQ(journal.size(), 4);
}

// An update is true for every registered action; only a target changes the
// action's state.
TEST_F(MediatorTest, UpdateLeavesTheActionToTheTargets)
{
    QAction handled("h");
    QAction factory("f");
    QAction nameless("n");
    QAction unregistered("u");
    // Only this action gets an answer. The others go through the whole chain without one and still
    // count as updated.
    document.answers.insert(&handled);
    Mediator* mediator = Mediator::Instance();
    mediator->RegisterAction(&handled, RegisteredName);
    mediator->RegisterAction(&factory, RegisteredName);
    mediator->RegisterAction(&nameless, QString());

    EXPECT_TRUE(mediator->UpdateCommandAction(&handled));
    EXPECT_FALSE(handled.isEnabled());
    EXPECT_TRUE(mediator->UpdateCommandAction(&factory));
    // No target took it, so it stays enabled: a registered command name alone does not change the
    // state.
    EXPECT_TRUE(factory.isEnabled());
    EXPECT_TRUE(mediator->UpdateCommandAction(&nameless));
    EXPECT_TRUE(nameless.isEnabled());
    EXPECT_FALSE(mediator->UpdateCommandAction(&unregistered));
    EXPECT_FALSE(mediator->UpdateCommandAction(nullptr));
    // The nameless action executes nowhere.
    EXPECT_FALSE(mediator->ExecuteCommandAction(&nameless));
    EXPECT_FALSE(mediator->ExecuteCommandAction(&unregistered));
    deliver();
    EXPECT_TRUE(posted.names.isEmpty());
    // An action that is not registered is turned away before any target is asked.
    EXPECT_FALSE(journal.contains("view:update:u"));
}

// The first registration of an action wins; a second under another name is
// reported once to the debug output.
TEST_F(MediatorTest, ReRegistrationKeepsTheFirst)
{
    QAction action("a");
    Mediator* mediator = Mediator::Instance();
    fwtest::DebugCapture debug;
    // Uses the values opposite to those of the later calls, so an option that was overwritten can
    // be seen.
    mediator->RegisterAction(&action, "Command.Test.First", false, Mediator::RouteFactoryOnly);
    // The same name again, with other options: they are ignored without a message.
    mediator->RegisterAction(&action, "Command.Test.First", true, Mediator::RouteTargetsFirst);
    EXPECT_EQ(debug.count("Action already registered"), 0);
    mediator->RegisterAction(&action, "Command.Test.Second", true, Mediator::RouteTargetsFirst);
    EXPECT_EQ(debug.count("Error: RegisterAction() : Action already registered but Command Ids do not match."), 1);
    EXPECT_EQ(mediator->CommandName(&action), QStringLiteral("Command.Test.First"));
    // Still false although both later calls passed true, so the first registration keeps its
    // options as well as its name.
    EXPECT_FALSE(mediator->IsAutoUpdateStateEnabled(&action));
    // Still factory only: no target is asked.
    mediator->UpdateCommandAction(&action);
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(MediatorTest, RegistryBookkeeping)
{
    Mediator* mediator = Mediator::Instance();
    // On the heap, so that it can be deleted while it is still registered.
    auto* doomed = new QAction("d");
    QAction kept("k");
    mediator->RegisterAction(doomed, RegisteredName);
    mediator->RegisterAction(&kept, RegisteredName, false);
    EXPECT_EQ(mediator->Actions().size(), 2);
    EXPECT_TRUE(mediator->IsRegistered(doomed));
    EXPECT_FALSE(mediator->IsRegistered(nullptr));
    delete doomed;
    // The mediator notices the deletion by itself; a pointer left in the list would be followed by
    // the next update of all actions.
    EXPECT_EQ(mediator->Actions(), QList<QAction*>({&kept}));

    EXPECT_FALSE(mediator->IsAutoUpdateStateEnabled(&kept));
    mediator->SetAutoUpdateStateEnabled(&kept, true);
    EXPECT_TRUE(mediator->IsAutoUpdateStateEnabled(&kept));
    QAction stranger("s");
    // Setting the option on an unknown action does nothing; in particular it does not register it.
    mediator->SetAutoUpdateStateEnabled(&stranger, true);
    EXPECT_FALSE(mediator->IsRegistered(&stranger));
    EXPECT_FALSE(mediator->IsAutoUpdateStateEnabled(&stranger));
    EXPECT_EQ(mediator->CommandName(&stranger), QString());

    mediator->UnregisterAction(&kept);
    EXPECT_TRUE(mediator->Actions().isEmpty());
    // Unregistered, its trigger does nothing.
    kept.trigger();
    deliver();
    EXPECT_TRUE(posted.names.isEmpty());
}

// The actions of a menu and, depth first, of its sub-menus.
TEST_F(MediatorTest, UpdatesSubMenuActions)
{
    QMenu menu;
    QAction* first = menu.addAction("first");
    QMenu* sub = menu.addMenu("sub");
    QAction* inner = sub->addAction("inner");
    QAction* last = menu.addAction("last");
    Mediator* mediator = Mediator::Instance();
    // The entry that opens the sub-menu is an action of its own and is registered like the others.
    for (QAction* action : {first, inner, last, sub->menuAction()})
        mediator->RegisterAction(action, RegisteredName);
    view.answers = {first, inner, last};
    mediator->UpdateCommandActions(menu.actions());
    // The view does not answer for "sub", so that action passes through the whole chain, and the
    // contents of the sub-menu follow at once, before "last". The other three end at the view and
    // leave one entry each.
    EXPECT_EQ(journal, QStringList({"view:update:first", "view:update:sub", "document:update:sub", "window:update:sub",
                                    "app:update:sub", "view:update:inner", "view:update:last"}));
    EXPECT_FALSE(inner->isEnabled());
}

// The periodic update takes only the actions with automatic update; the
// full one takes all. The idle tick runs the periodic one.
TEST_F(MediatorTest, AutoUpdateFiltering)
{
    QAction automatic("auto");
    QAction manual("manual");
    Mediator* mediator = Mediator::Instance();
    mediator->RegisterAction(&automatic, RegisteredName, true);
    mediator->RegisterAction(&manual, RegisteredName, false);
    view.answers = {&automatic, &manual};

    mediator->UpdateAllCommandActions(false);
    EXPECT_EQ(journal, QStringList({"view:update:auto"}));
    journal.clear();
    mediator->UpdateAllCommandActions(true);
    // Sorted because the order in which registered actions are visited is not part of what is
    // tested.
    journal.sort();
    EXPECT_EQ(journal, QStringList({"view:update:auto", "view:update:manual"}));
}

TEST_F(MediatorTest, IdleTickUpdatesAutomaticActions)
{
    // Destroyed first on purpose: assigning directly would create the second application while the
    // first one still existed.
    application.reset();
    application = makeApp(true, true);
    // The new application gets just the view target. The view answers for nothing here but still
    // writes down what it is asked.
    application->viewTarget = &view;
    QAction automatic("auto");
    QAction manual("manual");
    Mediator::Instance()->RegisterAction(&automatic, RegisteredName, true);
    Mediator::Instance()->RegisterAction(&manual, RegisteredName, false);
    // A timer id of zero would mean that no timer is running, and the tick below would then prove
    // nothing.
    ASSERT_NE(application->idleTimer(), 0);
    // Passes the timer id by hand, so the test does not have to wait for the timer.
    application->tick(application->idleTimer());
    EXPECT_EQ(journal, QStringList({"view:update:auto"}));
}

// A command action without registration does nothing; registered, each
// trigger executes it once.
TEST_F(MediatorTest, CommandActionExecutesOncePerTrigger)
{
    // Knows its command name but not the mediator; the name alone does not lead to an execution.
    zyl::CommandAction loose("loose", nullptr, RegisteredName);
    EXPECT_EQ(loose.CommandName(), RegisteredName);
    EXPECT_EQ(loose.text(), QStringLiteral("loose"));
    EXPECT_FALSE(loose.UpdateCommandAction());
    EXPECT_FALSE(loose.ExecuteCommandAction());
    loose.trigger();
    deliver();
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_TRUE(posted.names.isEmpty());

    zyl::CommandAction action("act", nullptr, RegisteredName);
    Mediator::Instance()->RegisterAction(&action, action.CommandName());
    action.trigger();
    deliver();
    EXPECT_EQ(posted.names, QStringList({RegisteredName}));
    // The view is asked once and the command posted once, so the action's own handling of a
    // trigger and its registration do not add up to two executions.
    EXPECT_EQ(journal.count("view:execute:act"), 1);

    journal.clear();
    view.answers = {&action};
    EXPECT_TRUE(action.UpdateCommandAction());
    EXPECT_FALSE(action.isEnabled());
    // A single entry, since the view answers and the chain ends there.
    EXPECT_EQ(journal, QStringList({"view:update:act"}));
}
