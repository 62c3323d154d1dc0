#include "CommandTestSupport.h"
#include "FrameworkTestApp.h"

#include "Commands/CommandEvent.h"
#include "Commands/CommandFactory.h"
#include "Commands/CommandManagerImpl.h"

#include "LogCapture.h"
#include "ScratchFolder.h"
#include "UFPLogger.h"
#include "UxlFacade.h"
#include "VexaException.h"

#include <fstream>
#include <string>
#include <vector>

#include <QThread>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// The journal and the behaviour of the test commands, by name.
QStringList g_journal;
std::function<void()> g_onExecute;

template <const char* Name>
zyl::Command* CreateJournal()
{
    fwtest::CommandScript script;
    script.onExecute = g_onExecute;
    auto* command = new fwtest::JournalCommand(QString::fromLatin1(Name), &g_journal, script);
    return command;
}

constexpr char NameA[] = "Command.Test.A";
constexpr char NameB[] = "Command.Test.B";
constexpr char NameC[] = "Command.Test.C";
constexpr char NameArgs[] = "Command.Test.Args";

// Arguments the last "Command.Test.Args" saw.
zyl::CommandArguments g_seen;

zyl::Command* CreateArgs()
{
    class ArgsCommand : public fwtest::JournalCommand {
    public:
        ArgsCommand() : JournalCommand(QString::fromLatin1(NameArgs), &g_journal) {}
        bool Execute(zyl::CommandArguments* arguments) override
        {
            g_seen = arguments ? *arguments : zyl::CommandArguments();
            return JournalCommand::Execute(arguments);
        }
    };
    return new ArgsCommand();
}

int Errors(const zyltest::LogCapture& capture, int level)
{
    int n = 0;
    for (const zyltest::CapturedEvent& e : capture.events())
        n += e.level == level;
    return n;
}

class ExecuteCommandTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        application = makeApp();
        g_journal.clear();
        g_onExecute = nullptr;
        g_seen.clear();
        zyl::CommandFactory& factory = zyl::CommandFactory::Instance();
        factory.RegisterCommand(NameA, &CreateJournal<NameA>);
        factory.RegisterCommand(NameB, &CreateJournal<NameB>);
        factory.RegisterCommand(NameC, &CreateJournal<NameC>);
        factory.RegisterCommand(NameArgs, &CreateArgs);
    }
    void TearDown() override
    {
        for (const char* name : {NameA, NameB, NameC, NameArgs})
            zyl::CommandFactory::Instance().UnregisterCommand(name);
        g_onExecute = nullptr;
    }
    void deliver() { QCoreApplication::sendPostedEvents(application.get(), zyl::CommandEvent::EventType); }

    std::unique_ptr<fwtest::TestApplication> application;
};

} // namespace

// An unregistered name: false, no log line, the refusal naming it (a
// command that runs empties it); posting it is still true and does nothing
// at delivery.
TEST_F(ExecuteCommandTest, UnregisteredNames)
{
    zyltest::LogCapture capture(zyl::LogLevel::Info);
    EXPECT_FALSE(application->ExecuteCommand("Command.Test.Nobody"));
    EXPECT_TRUE(capture.events().empty());
    EXPECT_EQ(application->CommandRefusal(), QStringLiteral("There is no command Command.Test.Nobody"));
    EXPECT_TRUE(application->PostExecuteCommand("Command.Test.Nobody"));
    deliver();
    EXPECT_TRUE(capture.events().empty());
    EXPECT_TRUE(g_journal.isEmpty());
    EXPECT_TRUE(application->ExecuteCommand(NameA));
    EXPECT_TRUE(application->CommandRefusal().isEmpty());
}

// Without a document the command runs directly; with the active document's
// manager it runs through it and can be undone; a manager given by the
// caller is used instead.
TEST_F(ExecuteCommandTest, ChoosesTheManager)
{
    EXPECT_TRUE(application->ExecuteCommand(NameA));
    EXPECT_EQ(g_journal, QStringList({"r:Command.Test.A"}));

    application->documentManager = zyl::CommandManager::Factory();
    EXPECT_TRUE(application->ExecuteCommand(NameB));
    EXPECT_TRUE(application->documentManager->CanUndo());
    EXPECT_EQ(application->documentManager->UndoDescription(), QString::fromLatin1(NameB));

    const zyl::CommandManagerPtr own = zyl::CommandManager::Factory();
    EXPECT_TRUE(application->ExecuteCommand(NameC, nullptr, own.get()));
    EXPECT_EQ(own->UndoDescription(), QString::fromLatin1(NameC));
    EXPECT_EQ(application->documentManager->UndoDescription(), QString::fromLatin1(NameB));
    EXPECT_TRUE(application->documentManager->Undo());
    EXPECT_EQ(g_journal, QStringList({"r:Command.Test.A", "r:Command.Test.B", "r:Command.Test.C", "u:Command.Test.B"}));
}

// A command outside the history runs directly even with a document: it is
// not recorded and leaves what can be undone and redone as it was.
TEST_F(ExecuteCommandTest, ACommandOutsideTheHistoryLeavesItAlone)
{
    zyl::CommandFactory::Instance().RegisterCommand("Command.Test.Window", [] {
        fwtest::CommandScript script;
        script.undoable = false;
        script.outsideHistory = true;
        return new fwtest::JournalCommand(QStringLiteral("Command.Test.Window"), &g_journal, script);
    });
    application->documentManager = zyl::CommandManager::Factory();
    ASSERT_TRUE(application->ExecuteCommand(NameA));
    ASSERT_TRUE(application->ExecuteCommand(NameB));
    ASSERT_TRUE(application->documentManager->Undo());
    EXPECT_TRUE(application->ExecuteCommand("Command.Test.Window"));
    EXPECT_TRUE(application->documentManager->CanRedo()) << "the redo of B is kept";
    EXPECT_EQ(application->documentManager->UndoDescription(), QString::fromLatin1(NameA));
    // A command given a manager of the caller's stays out of it too.
    const zyl::CommandManagerPtr own = zyl::CommandManager::Factory();
    EXPECT_TRUE(application->ExecuteCommand("Command.Test.Window", nullptr, own.get()));
    EXPECT_TRUE(own->IsEmpty());
    EXPECT_EQ(g_journal, QStringList({"r:Command.Test.A", "r:Command.Test.B", "u:Command.Test.B",
                                      "r:Command.Test.Window", "r:Command.Test.Window"}));
    zyl::CommandFactory::Instance().UnregisterCommand("Command.Test.Window");
}

// A command may change the map it is given: the caller with a pointer sees
// it, the callers with a map or a posting do not. A posted map is copied
// when posted.
TEST_F(ExecuteCommandTest, ArgumentMaps)
{
    zyl::CommandArguments arguments{{"Test.Value", 1}};
    EXPECT_TRUE(application->ExecuteCommand(NameArgs, &arguments, nullptr));
    EXPECT_EQ(arguments.value("Test.Seen").toString(), QString::fromLatin1(NameArgs));

    const zyl::CommandArguments byValue{{"Test.Value", 2}};
    EXPECT_TRUE(application->ExecuteCommand(NameArgs, byValue));
    EXPECT_EQ(g_seen.value("Test.Value").toInt(), 2);
    EXPECT_FALSE(byValue.contains("Test.Seen"));

    zyl::CommandArguments posted{{"Test.Value", 3}};
    EXPECT_TRUE(application->PostExecuteCommand(NameArgs, &posted));
    posted.insert("Test.Value", 4);
    posted.insert("Test.Late", true);
    deliver();
    EXPECT_EQ(g_seen.value("Test.Value").toInt(), 3);
    EXPECT_FALSE(g_seen.contains("Test.Late"));
    EXPECT_FALSE(posted.contains("Test.Seen"));

    // A posting without a map gives the command an empty one.
    EXPECT_TRUE(application->PostExecuteCommand(NameArgs));
    deliver();
    EXPECT_TRUE(g_seen.isEmpty());
}

// Whatever a command throws becomes one ERROR line and false.
TEST_F(ExecuteCommandTest, ThrowingCommands)
{
    struct Case {
        const char* name;
        std::function<void()> thrower;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"std exception", [] { throw std::runtime_error("boom"); }, "ExecuteCommand exception: boom"},
        {"wide text", [] { throw L"wide boom"; }, "ExecuteCommand exception: wide boom"},
        {"wide string", [] { throw std::wstring(L"string boom"); }, "ExecuteCommand exception: string boom"},
        {"Vexa exception", [] { throw VexaException::Create(L"vexa boom"); }, "ExecuteCommand exception: vexa boom"},
        {"anything else", [] { throw 3.5; }, "ExecuteCommand exception: unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_onExecute = c.thrower;
        zyltest::LogCapture capture;
        EXPECT_FALSE(application->ExecuteCommand(NameA));
        EXPECT_EQ(Errors(capture, zyl::LogLevel::Error), 1);
        EXPECT_EQ(capture.count(c.line), 1);
        EXPECT_EQ(application->CommandRefusal(),
                  QStringLiteral("The command Command.Test.A failed: %1")
                      .arg(QString::fromLatin1(c.line).mid(int(std::strlen("ExecuteCommand exception: ")))));
        // Through a manager too: nothing escapes.
        application->documentManager = zyl::CommandManager::Factory();
        EXPECT_FALSE(application->ExecuteCommand(NameB));
        EXPECT_EQ(Errors(capture, zyl::LogLevel::Error), 2);
        application->documentManager.reset();
    }
}

zyl::Command* CreateThrowing()
{
    throw std::runtime_error("no memory for it");
}

// A creator that gives none fails quietly; one that throws is caught like a
// command that throws, also when the command was posted.
TEST_F(ExecuteCommandTest, CreatorFailures)
{
    zyl::CommandFactory& factory = zyl::CommandFactory::Instance();
    factory.RegisterCommand("Command.Test.None", [] { return static_cast<zyl::Command*>(nullptr); });
    factory.RegisterCommand("Command.Test.Throwing", &CreateThrowing);
    zyltest::LogCapture capture;
    EXPECT_FALSE(application->ExecuteCommand("Command.Test.None"));
    EXPECT_EQ(Errors(capture, zyl::LogLevel::Error), 0);
    EXPECT_EQ(application->CommandRefusal(), QStringLiteral("The command Command.Test.None did not run"));
    EXPECT_FALSE(application->ExecuteCommand("Command.Test.Throwing"));
    EXPECT_EQ(capture.count("ExecuteCommand exception: no memory for it"), 1);
    EXPECT_TRUE(application->PostExecuteCommand("Command.Test.Throwing"));
    deliver();
    EXPECT_EQ(capture.count("ExecuteCommand exception: no memory for it"), 2);
    factory.UnregisterCommand("Command.Test.None");
    factory.UnregisterCommand("Command.Test.Throwing");
}

// Posted commands run in the order they were posted, each in its own
// event.
TEST_F(ExecuteCommandTest, PostedCommandsRunInOrder)
{
    zyltest::LogCapture capture;
    for (const char* name : {NameC, NameA, NameB, NameA})
        EXPECT_TRUE(application->PostExecuteCommand(name));
    EXPECT_TRUE(g_journal.isEmpty());
    EXPECT_EQ(capture.count("PostExecuteCommand name=\"Command.Test.C\""), 1);
    deliver();
    EXPECT_EQ(g_journal, QStringList({"r:Command.Test.C", "r:Command.Test.A", "r:Command.Test.B", "r:Command.Test.A"}));
}

// A command posted while another runs waits until control returns to the
// event loop.
TEST_F(ExecuteCommandTest, PostedFromACommandRunsAfterIt)
{
    g_onExecute = [this] {
        if (g_journal.isEmpty())
            application->PostExecuteCommand(NameB);
        g_journal.append("executing");
    };
    EXPECT_TRUE(application->PostExecuteCommand(NameA));
    deliver();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_journal, QStringList({"executing", "r:Command.Test.A", "executing", "r:Command.Test.B"}));
}

// Another thread: one WARN line, and the command still runs, on that
// thread; PostExecuteCommand from there runs it on the GUI thread.
TEST_F(ExecuteCommandTest, CalledFromAWorkerThread)
{
    zyltest::LogCapture capture;
    QThread* ranOn = nullptr;
    g_onExecute = [&ranOn] { ranOn = QThread::currentThread(); };
    bool result = false;
    std::thread worker([this, &result] { result = application->ExecuteCommand(NameA); });
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_NE(ranOn, application->thread());
    EXPECT_EQ(Errors(capture, zyl::LogLevel::Warn), 1);
    EXPECT_EQ(capture.count("ExecuteCommand(\"Command.Test.A\") - called in non-GUI thread"), 1);

    std::thread poster([this] { application->PostExecuteCommand(NameB); });
    poster.join();
    deliver();
    EXPECT_EQ(ranOn, application->thread());
    EXPECT_EQ(Errors(capture, zyl::LogLevel::Warn), 1);
}

// The dialogs switch.
TEST_F(ExecuteCommandTest, DialogsSwitch)
{
    EXPECT_TRUE(application->IsUseDialogsEnabled());
    application->SetUseDialogsEnabled(false);
    EXPECT_FALSE(application->property("useDialogsEnabled").toBool());
    application->setProperty("useDialogsEnabled", true);
    EXPECT_TRUE(application->IsUseDialogsEnabled());
}

zyl::Command* CreateRefusing()
{
    fwtest::CommandScript script;
    script.redoOk = false;
    return new fwtest::JournalCommand(QStringLiteral("Command.Test.Refusing"), &g_journal, script);
}

// Every call reports its start to usage-data logging, also for a name that
// is not registered; only a command that succeeded reports its end.
TEST_F(ExecuteCommandTest, UsageReports)
{
    plenviatest::ScratchFolder data("framework-usage");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    zyl::UFPLogger::Initialize(L"Plenvia Test", nullptr, L"", L"machine", L"", 1033, 1, 0, 0);
    zyl::UFPLogger::ResetDebuggerFlagForTesting();
    uxm::UxlFacade::SetOptIn(true);
    ASSERT_TRUE(uxm::UxlFacade::IsUXMActive());
    zyl::CommandFactory::Instance().RegisterCommand("Command.Test.Refusing", &CreateRefusing);

    EXPECT_FALSE(application->ExecuteCommand("Command.Test.Nobody"));
    EXPECT_TRUE(application->ExecuteCommand(NameA));
    EXPECT_FALSE(application->ExecuteCommand("Command.Test.Refusing"));

    zyl::UFPLogger::UnInitialize();
    zyl::CommandFactory::Instance().UnregisterCommand("Command.Test.Refusing");
    std::vector<std::string> commandEvents;
    std::ifstream in(data.path() + "/Plenvia/usage-data/usage-data.jsonl");
    for (std::string line; std::getline(in, line);) {
        const bool start = line.find("\"event\":\"commandStart\"") != std::string::npos;
        const bool end = line.find("\"event\":\"commandEnd\"") != std::string::npos;
        if (!start && !end)
            continue;
        const size_t at = line.find("\"command\":\"");
        ASSERT_NE(at, std::string::npos) << line;
        const size_t from = at + 11;
        commandEvents.push_back((start ? "start " : "end ") + line.substr(from, line.find('"', from) - from));
    }
    EXPECT_EQ(commandEvents, (std::vector<std::string>{"start Command.Test.Nobody", "start Command.Test.A",
                                                       "end Command.Test.A", "start Command.Test.Refusing"}));
    uxm::UxlFacade::SetOptIn(false);
    if (oldData.isNull())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", oldData.constData(), 1);
}
