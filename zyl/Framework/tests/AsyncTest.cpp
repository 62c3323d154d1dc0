#include "FrameworkTestApp.h"

#include "Utils/Async.h"
#include "Widgets/ProgressBarEx.h"
#include "Widgets/ProgressDialogEx.h"

#include "Progress.h"

#include <QApplication>

#include <QCursor>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <thread>

namespace {

// Counts the key presses that reach a window.
class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// A timer that ticks every 20 ms during a wait and records the override
// cursor it sees.
struct TickRecorder {
    QTimer timer;
    int ticks = 0;
    int cursorShape = -1;

    TickRecorder()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            const QCursor* cursor = QGuiApplication::overrideCursor();
            cursorShape = cursor ? int(cursor->shape()) : -2;
        });
        timer.start();
    }
};

QFuture<void> Sleeper(int ms)
{
    return QtConcurrent::run([ms] { QThread::msleep(ms); });
}

class AsyncTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        application = makeApp();
        m_creator = zyl::Async::GetProgressWindowCreator();
    }
    void TearDown() override { zyl::Async::SetProgressWindowCreator(m_creator); }
    std::unique_ptr<fwtest::TestApplication> application;

private:
    zyl::Async::ProgressWindowCreator m_creator = nullptr;
};

} // namespace

// Events flow while the task runs unless the mode is 0; bit 0 chooses the
// wait cursor, its absence the busy cursor; no other bit matters.
TEST_F(AsyncTest, ModesProcessEventsAndChooseTheCursor)
{
    struct Case {
        int mode;
        bool eventsFlow;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {0, false, Qt::BusyCursor}, {16, true, Qt::BusyCursor}, {1, true, Qt::WaitCursor},
        {17, true, Qt::WaitCursor}, {2, true, Qt::BusyCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TickRecorder recorder;
        QElapsedTimer clock;
        clock.start();
        zyl::Async::WatchFuture(Sleeper(400), c.mode);
        EXPECT_GE(clock.elapsed(), 350);
        if (c.eventsFlow) {
            EXPECT_GE(recorder.ticks, 1);
            EXPECT_EQ(recorder.cursorShape, int(c.cursor));
        } else {
            EXPECT_EQ(recorder.ticks, 0);
        }
        // Restored on the way out.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A wait runs the event loop rather than rounds with pauses between them:
// a 20 ms timer keeps its pace while the task runs (rounds of 100 ms let
// it tick once a round), in both modes that process events.
TEST_F(AsyncTest, TimersKeepTheirPaceDuringAWait)
{
    for (const int mode : {int(zyl::Async::AllEvents), int(zyl::Async::ExcludeUserInput)}) {
        SCOPED_TRACE(mode);
        TickRecorder recorder;
        zyl::Async::WatchFuture(Sleeper(600), mode);
        EXPECT_GE(recorder.ticks, 12);
    }
}

// A task's result comes back through the template form.
TEST_F(AsyncTest, ReturnsTheResultOfTheTask)
{
    const QFuture<int> future = QtConcurrent::run([] {
        QThread::msleep(150);
        return 42;
    });
    EXPECT_EQ(zyl::Async::WatchFuture(future, 16), 42);
    EXPECT_EQ(zyl::Async::WatchFuture(QtConcurrent::run([] { return QString("done"); }), 0), QString("done"));
}

// With bit 0 set a key press from the window system waits in the queue
// until the wait is over; without it the key press is delivered during the
// wait.
TEST_F(AsyncTest, UserInputIsExcludedWithBitZero)
{
    for (const int mode : {1, 16}) {
        SCOPED_TRACE(mode);
        QWidget widget;
        widget.resize(100, 100);
        widget.show();
        QCoreApplication::processEvents();
        ASSERT_NE(widget.windowHandle(), nullptr);
        KeyCounter counter;
        widget.windowHandle()->installEventFilter(&counter);

        TickRecorder recorder;
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            widget.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        zyl::Async::WatchFuture(Sleeper(400), mode);
        EXPECT_GE(recorder.ticks, 1);
        if (mode & zyl::Async::ExcludeUserInputBit) {
            EXPECT_EQ(counter.presses, 0);
            // Still queued, and delivered once events are processed again.
            EXPECT_GE(QWindowSystemInterface::windowSystemEventsQueued(), 1);
            fwtest::ProcessEventsUntil([&counter] { return counter.presses > 0; });
            EXPECT_EQ(counter.presses, 1);
        } else {
            EXPECT_EQ(counter.presses, 1);
        }
        widget.windowHandle()->removeEventFilter(&counter);
    }
}

// A task that has finished already ends the loop at its first check: no
// event is processed.
TEST_F(AsyncTest, FinishedFutureProcessesNoEvents)
{
    QFuture<void> future = QtConcurrent::run([] {});
    future.waitForFinished();
    int fired = 0;
    QTimer::singleShot(0, [&fired] { ++fired; });
    zyl::Async::WatchFuture(future, 16);
    EXPECT_EQ(fired, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
}

// A cancelled task skips the loop but the call still blocks until the task
// has ended.
TEST_F(AsyncTest, CancelledFutureBlocksUntilTheTaskEnds)
{
    QFutureInterface<void> task;
    task.reportStarted();
    task.cancel();
    std::atomic<bool> ended{false};
    std::thread worker([&task, &ended] {
        QThread::msleep(300);
        ended = true;
        task.reportFinished();
    });
    TickRecorder recorder;
    zyl::Async::WatchFuture(task.future(), 16);
    EXPECT_TRUE(ended);
    EXPECT_EQ(recorder.ticks, 0);
    worker.join();
}

// The progress window comes from the installed creator, with the title,
// and is gone when the wait is over; without a creator the wait runs
// without a window.
TEST_F(AsyncTest, ProgressWindowLivesForTheWait)
{
    static QPointer<QWidget> made;
    static QString title;
    made = nullptr;
    title.clear();
    zyl::Async::SetProgressWindowCreator(nullptr);
    zyl::Async::WatchFuture(Sleeper(50), 16, true, QStringLiteral("Copying"));
    EXPECT_TRUE(made.isNull());

    zyl::Async::SetProgressWindowCreator([](const QString& t) -> QWidget* {
        title = t;
        made = new QWidget();
        return made.data();
    });
    // The task runs until the GUI thread, inside the wait, has seen the
    // window (or a generous time has passed), so a slow machine cannot end
    // the wait before the first look.
    std::atomic<bool> seenDuringWait{false};
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&seenDuringWait] {
        if (!made.isNull())
            seenDuringWait = true;
    });
    probe.start(10);
    QFuture<void> task = QtConcurrent::run([&seenDuringWait] {
        QElapsedTimer clock;
        clock.start();
        while (!seenDuringWait && clock.elapsed() < 30000)
            QThread::msleep(5);
    });
    zyl::Async::WatchFuture(task, 16, true, QStringLiteral("Copying"));
    probe.stop();
    EXPECT_EQ(title, QStringLiteral("Copying"));
    EXPECT_TRUE(seenDuringWait);
    EXPECT_TRUE(made.isNull());

    // Not asked for: not made.
    title.clear();
    zyl::Async::WatchFuture(Sleeper(50), 16, false, QStringLiteral("Other"));
    EXPECT_TRUE(title.isEmpty());
}

// Work run on the GUI thread: under the progress window (with the title)
// and the cursor of its mode for its whole run, both gone at its end; the
// work's own event processing keeps timers going, and nothing runs after
// the work (no event loop of the wait's own).
TEST_F(AsyncTest, RunKeepsTheWindowAndTheCursorForTheWork)
{
    static QPointer<QWidget> made;
    static QString title;
    made = nullptr;
    title.clear();
    zyl::Async::SetProgressWindowCreator([](const QString& t) -> QWidget* {
        title = t;
        made = new QWidget();
        return made.data();
    });
    TickRecorder recorder;
    bool windowDuringWork = false;
    int shapeDuringWork = -1;
    zyl::Async::Run(
        [&] {
            windowDuringWork = !made.isNull();
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapeDuringWork = cursor ? int(cursor->shape()) : -2;
            QElapsedTimer clock;
            clock.start();
            while (recorder.ticks < 3 && clock.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        },
        zyl::Async::AllEvents, true, QStringLiteral("Generating"));
    EXPECT_EQ(title, QStringLiteral("Generating"));
    EXPECT_TRUE(windowDuringWork);
    EXPECT_EQ(shapeDuringWork, int(Qt::BusyCursor));
    EXPECT_GE(recorder.ticks, 3);
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The wait cursor with bit 0, no window unless asked for.
    title.clear();
    zyl::Async::Run(
        [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapeDuringWork = cursor ? int(cursor->shape()) : -2;
        },
        zyl::Async::ExcludeUserInput);
    EXPECT_EQ(shapeDuringWork, int(Qt::WaitCursor));
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Without a creator of its own a wait shows the framework's progress
// window with the title, which shows the running task's bar, and deletes it
// at the end.
TEST_F(AsyncTest, DefaultProgressWindowIsTheProgressDialog)
{
    ASSERT_EQ(zyl::Async::GetProgressWindowCreator(), &zyl::ProgressDialogEx::CreateForWait);
    std::atomic<bool> release{false};
    QFuture<void> task = QtConcurrent::run([&release] {
        zyl::Progress item(L"Copying files", 10);
        item.updateValue(4);
        while (!release)
            QThread::msleep(5);
    });
    QPointer<zyl::ProgressDialogEx> seen;
    int barsSeen = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<zyl::ProgressDialogEx*>(w)) {
                seen = dialog;
                EXPECT_EQ(dialog->progressTitle(), QStringLiteral("Copying"));
                barsSeen = std::max(barsSeen, int(dialog->findChildren<zyl::ProgressBarEx*>().size()));
            }
        }
        if (barsSeen > 0)
            release = true;
    });
    probe.start(20);
    QTimer::singleShot(5000, [&release] { release = true; });
    zyl::Async::WatchFuture(task, 16, true, QStringLiteral("Copying"));
    EXPECT_EQ(barsSeen, 1);
    EXPECT_TRUE(seen.isNull());
}
