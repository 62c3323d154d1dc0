#include "Utils/Async.h"

#include "Widgets/ProgressDialogEx.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFutureWatcherBase>
#include <QWidget>

#include <atomic>
#include <memory>

namespace zyl {

namespace {

// The framework's progress window unless a caller installs another.
std::atomic<Async::ProgressWindowCreator> g_progressWindowCreator{&ProgressDialogEx::CreateForWait};

// The application's override cursor for the life of the object, restored
// on every way out (also when the wait ends by an exception).
class OverrideCursorScope {
public:
    explicit OverrideCursorScope(Qt::CursorShape shape)
        : m_set(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_set)
            QApplication::setOverrideCursor(QCursor(shape));
    }
    ~OverrideCursorScope()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    OverrideCursorScope(const OverrideCursorScope&) = delete;
    OverrideCursorScope& operator=(const OverrideCursorScope&) = delete;

private:
    bool m_set;
};

// The progress window of a wait that asks for one (none without a creator).
std::unique_ptr<QWidget> WaitProgressWindow(bool showProgress, const QString& title)
{
    Async::ProgressWindowCreator create = g_progressWindowCreator;
    return std::unique_ptr<QWidget>(showProgress && create ? create(title) : nullptr);
}

} // namespace

void Async::SetProgressWindowCreator(ProgressWindowCreator creator)
{
    g_progressWindowCreator = creator;
}

Async::ProgressWindowCreator Async::GetProgressWindowCreator()
{
    return g_progressWindowCreator;
}

void Async::WatchFuture(const QFuture<void>& future, int mode, bool showProgress, const QString& title)
{
    QFutureWatcher<void> watcher;
    watcher.setFuture(future);
    Watch(watcher, mode, showProgress, title);
}

void Async::Run(const std::function<void()>& work, int mode, bool showProgress, const QString& title)
{
    const std::unique_ptr<QWidget> progressWindow = WaitProgressWindow(showProgress, title);
    OverrideCursorScope cursor((mode & ExcludeUserInputBit) != 0 ? Qt::WaitCursor : Qt::BusyCursor);
    if (work)
        work();
}

void Async::Watch(QFutureWatcherBase& watcher, int mode, bool showProgress, const QString& title)
{
    const std::unique_ptr<QWidget> progressWindow = WaitProgressWindow(showProgress, title);
    const bool excludeUserInput = (mode & ExcludeUserInputBit) != 0;
    OverrideCursorScope cursor(excludeUserInput ? Qt::WaitCursor : Qt::BusyCursor);

    // The watcher itself learns of the end through a posted event; the
    // future's own state tells it without one, so a task that has ended
    // already processes no event.
    if (mode != 0 && !watcher.isCanceled() && !watcher.isFinished() && watcher.isRunning()) {
        const QEventLoop::ProcessEventsFlags flags =
            excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
        // The watcher's finished or canceled signal, delivered by this loop
        // (also when the task ends before the loop starts), ends it.
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QObject::connect(&watcher, &QFutureWatcherBase::canceled, &loop, &QEventLoop::quit);
        loop.exec(flags);
        // The input held back stays queued with the window system, and the
        // event loop looks at that queue again only once its dispatcher is
        // woken: without a wake-up a key pressed during the wait could wait
        // for the next event from the window system.
        if (excludeUserInput) {
            if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
                dispatcher->wakeUp();
        }
    }
    // Blocks also after a cancel and in mode 0: the task must have ended
    // before its objects may go.
    watcher.waitForFinished();
}

} // namespace zyl
