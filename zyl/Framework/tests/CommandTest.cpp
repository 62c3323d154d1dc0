/*
 * Checks how a command moves between its states, how the factory maps names to creators, and how a
 * redo on the thread pool behaves. Commands that answer as scripted stand in for real ones, so
 * each expected return value can be compared with the number of hook calls and the state left
 * behind. The state and factory cases run without an application object. The asynchronous ones use
 * a fixture that makes one first, because they need the thread pool, timers, windows and a GUI
 * thread that can process events while it waits.
 */
#include "FrameworkTestApp.h"

#include "Commands/Command.h"
#include "Commands/CommandFactory.h"
#include "Commands/CommandRegistrar.h"

#include "LogCapture.h"
#include "VexaException.h"

#include <QGuiApplication>
#include <QTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A command that records the calls of its protected operations and answers
// as it was told.
class ScriptedCommand : public zyl::Command {
public:
    explicit ScriptedCommand(bool redoOk = true, bool undoOk = true) : redoResult(redoOk), undoResult(undoOk)
    {
        // The name and description are fields of the base class, so they are assigned in the body
        // and not in the initializer list.
        m_name = QStringLiteral("Command.Test.Scripted");
        m_description = QStringLiteral("Scripted");
    }
    bool redoResult;
    bool undoResult;
    // The counters tell a refusal from a failure: a refused Redo leaves onRedo as it was, while a
    // failing one raises it.
    int onRedo = 0;
    int onUndo = 0;

protected:
    bool OnRedo() override
    {
        ++onRedo;
        return redoResult;
    }
    bool OnUndo() override
    {
        ++onUndo;
        return undoResult;
    }
};

enum class Op { Redo, Undo, ExecuteNull };

// The expected value is what the public call returns, whether the hook decided it or the state
// refused the call before the hook.
struct Step {
    Op op;
    bool expected;
};

struct StateCase {
    const char* name;
    bool redoOk;
    std::vector<Step> steps;
    int onRedo;
    int onUndo;
    // In these tests 2 is ready for redo, 1 is ready for undo, and 0 is failed, where both are
    // refused.
    int finalState;
};

// A command whose redo runs its body on the thread pool.
class AsyncCommand : public zyl::Command {
public:
    enum class Body { NotOverridden, Sleeps, ThrowsStd, ThrowsVexa, ThrowsInt, ReturnsFalse };
    AsyncCommand(Body body, int mode) : m_body(body), m_mode(mode) {}
    // Written on the worker thread and read by the test after Redo has returned, when the body has
    // finished.
    bool ranOnOtherThread = false;

protected:
    // The call comes back with the outcome of RunRedo, so Redo stays synchronous for its caller
    // although the body runs elsewhere.
    bool OnRedo() override { return RunRedoCommandAsync(m_mode); }
    bool OnUndo() override { return true; }
    bool RunRedo() override
    {
        // Recorded before the switch, so that the bodies that throw leave their mark too.
        ranOnOtherThread = QThread::currentThread() != qApp->thread();
        switch (m_body) {
        case Body::NotOverridden: return Command::RunRedo();
        // Long against the 20 ms timers of the tests below, which leaves room for about 15 ticks
        // during one sleep.
        case Body::Sleeps: QThread::msleep(300); return true;
        case Body::ThrowsStd: throw std::runtime_error("disk full");
        case Body::ThrowsVexa: throw VexaException::Create(L"table locked");
        // An int is neither a std::exception nor a VexaException, so it ends in the handler for
        // everything else.
        case Body::ThrowsInt: throw 7;
        case Body::ReturnsFalse: return false;
        }
        return false;
    }

private:
    Body m_body;
    int m_mode;
};

zyl::Command* CreateScripted()
{
    return new ScriptedCommand();
}

// The false redoResult is the mark by which the factory test recognises which creator ran.
zyl::Command* CreateFailing()
{
    return new ScriptedCommand(false);
}

zyl::Command* CreateNone()
{
    return nullptr;
}

class CommandTest : public fwtest::AppTest {
protected:
    void SetUp() override { application = makeApp(); }
    std::unique_ptr<fwtest::TestApplication> application;
};

} // namespace

// The state machine of a command, step by step.
TEST(CommandStateMachine, Table)
{
    // Example "redo undo redo": the state goes 2, 1, 2, 1, so OnRedo ran twice and OnUndo once. In
    // "redo twice" the second call is refused in state 1, and onRedo stays at 1.
    const std::vector<StateCase> cases = {
        {"new command refuses undo", true, {{Op::Undo, false}}, 0, 0, 2},
        {"redo twice", true, {{Op::Redo, true}, {Op::Redo, false}}, 1, 0, 1},
        {"failing redo", false, {{Op::Redo, false}, {Op::Redo, false}, {Op::Undo, false}}, 1, 0, 0},
        {"redo undo redo", true, {{Op::Redo, true}, {Op::Undo, true}, {Op::Redo, true}}, 2, 1, 1},
        {"undo twice after redo", true, {{Op::Redo, true}, {Op::Undo, true}, {Op::Undo, false}}, 1, 1, 2},
        {"execute with null map", true, {{Op::ExecuteNull, true}, {Op::ExecuteNull, false}}, 1, 0, 1},
        {"failing execute with null map", false, {{Op::ExecuteNull, false}, {Op::Undo, false}}, 1, 0, 0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCommand command(c.redoOk);
        EXPECT_TRUE(command.ReadyToRedo());
        EXPECT_FALSE(command.ReadyToUndo());
        EXPECT_EQ(command.State(), 2);
        for (const Step& step : c.steps) {
            switch (step.op) {
            case Op::Redo: EXPECT_EQ(command.Redo(), step.expected); break;
            case Op::Undo: EXPECT_EQ(command.Undo(), step.expected); break;
            case Op::ExecuteNull: EXPECT_EQ(command.Execute(nullptr), step.expected); break;
            }
        }
        EXPECT_EQ(command.onRedo, c.onRedo);
        EXPECT_EQ(command.onUndo, c.onUndo);
        EXPECT_EQ(command.State(), c.finalState);
        // Comparing with the state covers 0 as well, where both questions must be answered with
        // false.
        EXPECT_EQ(command.ReadyToRedo(), c.finalState == 2);
        EXPECT_EQ(command.ReadyToUndo(), c.finalState == 1);
    }
}

// A failed undo is final too.
TEST(CommandStateMachine, FailingUndoIsFinal)
{
    // The state goes from 2 to 1 and then to 0. The last two calls are refused before they reach
    // the hooks, so both counters stay at 1.
    ScriptedCommand command(true, false);
    EXPECT_TRUE(command.Redo());
    EXPECT_FALSE(command.Undo());
    EXPECT_EQ(command.State(), 0);
    EXPECT_FALSE(command.Redo());
    EXPECT_FALSE(command.Undo());
    EXPECT_EQ(command.onRedo, 1);
    EXPECT_EQ(command.onUndo, 1);
}

TEST(CommandStateMachine, BaseDefaults)
{
    ScriptedCommand command;
    EXPECT_TRUE(command.IsUndoable());
    EXPECT_FALSE(command.SubsumeCommand(zyl::CommandPtr()));
    EXPECT_FALSE(command.SubsumeCommand(std::make_shared<ScriptedCommand>()));
    EXPECT_EQ(command.Name(), QStringLiteral("Command.Test.Scripted"));
    EXPECT_EQ(command.Description(), QStringLiteral("Scripted"));
    // ScriptedCommand has no Q_OBJECT macro, so its meta object is the one inherited from the
    // base.
    EXPECT_STREQ(command.metaObject()->className(), "zyl::Command");
}

TEST(CommandFactory, RegistersReplacesAndCreates)
{
    // The factory is one shared instance, so a name registered here stays visible to later tests
    // until it is unregistered.
    zyl::CommandFactory& factory = zyl::CommandFactory::Instance();
    const QString name = QStringLiteral("Command.Test.FactoryCase");
    EXPECT_FALSE(factory.IsRegistered(name));
    EXPECT_EQ(factory.CreateCommand(name), nullptr);

    {
        // The registrar is gone at the closing brace, yet the name must stay registered: its
        // destructor does not undo the registration.
        zyl::CommandRegistrar registrar(name, &CreateScripted);
    }
    EXPECT_TRUE(factory.IsRegistered(name));
    const zyl::CommandPtr first = factory.CreateCommand(name);
    const zyl::CommandPtr second = factory.CreateCommand(name);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // The cast is unchecked and holds because the creator registered at this point makes a
    // ScriptedCommand.
    EXPECT_TRUE(static_cast<ScriptedCommand*>(first.get())->redoResult);

    // The second registration wins.
    factory.RegisterCommand(name, &CreateFailing);
    EXPECT_FALSE(static_cast<ScriptedCommand*>(factory.CreateCommand(name).get())->redoResult);

    // A creator that gives none: an empty pointer.
    factory.RegisterCommand(name, &CreateNone);
    EXPECT_EQ(factory.CreateCommand(name), nullptr);

    factory.UnregisterCommand(name);
    EXPECT_FALSE(factory.IsRegistered(name));
    // Removing a name that is no longer registered must do no harm.
    factory.UnregisterCommand(name);
    EXPECT_FALSE(factory.IsRegistered(name));
    // Names are compared case-sensitively.
    factory.RegisterCommand(name, &CreateScripted);
    EXPECT_FALSE(factory.IsRegistered(name.toLower()));
    factory.UnregisterCommand(name);
}

// The body of an asynchronous redo runs on the thread pool; every way it
// can end is turned into a result, exceptions into one ERROR line.
TEST_F(CommandTest, RunRedoCommandAsyncOutcomes)
{
    using Body = AsyncCommand::Body;
    struct Case {
        const char* name;
        Body body;
        bool result;
        const char* errorLine; // null: no ERROR line
    };
    const Case cases[] = {
        {"sleeps", Body::Sleeps, true, nullptr},
        {"returns false", Body::ReturnsFalse, false, nullptr},
        {"not overridden", Body::NotOverridden, false, nullptr},
        {"std exception", Body::ThrowsStd, false, "exception during command execution: disk full"},
        {"Vexa exception", Body::ThrowsVexa, false, "VEXA exception during command execution: table locked"},
        {"anything else", Body::ThrowsInt, false, "unknown exception during command execution detected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::LogCapture capture;
        // Bit 0 of 16 is clear, so this wait does not hold back user input.
        AsyncCommand command(c.body, 16);
        EXPECT_EQ(command.Redo(), c.result);
        EXPECT_EQ(command.State(), c.result ? 1 : 0);
        EXPECT_TRUE(command.ranOnOtherThread);
        // Errors are counted over the whole capture, so a second ERROR line with another text
        // would fail the case too.
        int errors = 0;
        for (const zyltest::CapturedEvent& e : capture.events())
            errors += e.level == zyl::LogLevel::Error;
        EXPECT_EQ(errors, c.errorLine ? 1 : 0);
        if (c.errorLine) {
            EXPECT_EQ(capture.count(c.errorLine), 1);
        }
    }
}

// While the body sleeps the GUI thread goes on with its events.
TEST_F(CommandTest, RunRedoCommandAsyncKeepsEventsFlowing)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    AsyncCommand command(AsyncCommand::Body::Sleeps, 16);
    EXPECT_TRUE(command.Redo());
    // One tick is enough as proof. A higher bound would make the test depend on the load of the
    // machine.
    EXPECT_GE(ticks, 1);
}

// With bit 0 of the mode the wait keeps timers running but holds back user
// input: a key press that the window system queued arrives only afterwards.
TEST_F(CommandTest, RunRedoCommandAsyncWithBitZeroHoldsBackUserInput)
{
    QWidget widget;
    widget.resize(80, 80);
    widget.show();
    // Lets the events caused by showing the widget pass before the filter starts to count.
    QCoreApplication::processEvents();
    ASSERT_NE(widget.windowHandle(), nullptr);
    int keyPresses = 0;
    struct Filter : QObject {
        int* presses;
        explicit Filter(int* p) : presses(p) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            *presses += e->type() == QEvent::KeyPress;
            return QObject::eventFilter(o, e);
        }
    } filter(&keyPresses);
    // The filter sits on the QWindow, where the key event arrives before Qt passes it on to a
    // widget.
    widget.windowHandle()->installEventFilter(&filter);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);

    // Windows that earlier tests let go with deleteLater are gone first (a
    // modal one would block the key); F13 is bound as a shortcut by nobody,
    // so the shortcut map cannot take it (Escape closes dialogs and tools).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asynchronous delivery puts the event in the window system queue and returns. Synchronous
    // delivery would handle it here, before the command starts.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        widget.windowHandle(), QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier);
    AsyncCommand command(AsyncCommand::Body::Sleeps, 1);
    EXPECT_TRUE(command.Redo());
    EXPECT_GE(ticks, 1);
    // No press seen and an event still queued together show that the key was held back and not
    // lost.
    EXPECT_EQ(keyPresses, 0);
    EXPECT_GE(QWindowSystemInterface::windowSystemEventsQueued(), 1);
    fwtest::ProcessEventsUntil([&keyPresses] { return keyPresses > 0; });
    const QWindow* modal = QGuiApplication::modalWindow();
    EXPECT_EQ(keyPresses, 1) << "modal window: "
                             << (modal ? modal->objectName().toStdString() + " " + modal->title().toStdString()
                                       : std::string("none"));
    widget.windowHandle()->removeEventFilter(&filter);
}
