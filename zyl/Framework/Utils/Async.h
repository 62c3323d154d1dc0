#pragma once

#include "pvframework_export.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>

#include <functional>

class QFutureWatcherBase;
class QWidget;

namespace zyl {

// Where the user interface waits for a task that runs on Qt's thread pool.
// The caller's GUI thread shows an override cursor and, unless the mode is
// 0, runs an event loop of its own until the task has finished (or was
// cancelled), ended by the task's watcher.
//
// The mode is a plain int: 0 processes no events (the GUI thread blocks
// until the task ends); any other value processes events. Bit 0 set
// excludes user input from the processing and shows the wait cursor; bit 0
// clear processes all events and shows the busy cursor. No other bit has
// an effect (16: all events, busy cursor; 1: no user input, wait cursor).
//
// While events are processed other code runs in between (timers, posted
// commands, and user actions unless bit 0 is set): callers must tolerate
// that re-entrance. GUI thread only. Holds no state except the progress
// window's creator.
class PVFRAMEWORK_EXPORT Async {
public:
    // The mode bit that excludes user input and asks for the wait cursor.
    static constexpr int ExcludeUserInputBit = 0x1;
    // The modes callers pass (a mode stays an int, see above).
    enum Mode : int {
        // No events processed: the GUI thread blocks until the task ends.
        Blocking = 0,
        // Events without user input, the wait cursor.
        ExcludeUserInput = ExcludeUserInputBit,
        // Every event, the busy cursor.
        AllEvents = 16,
    };

    // Makes and shows the modal progress window of a wait (title given; no
    // parent, so over the main window), or null. The wait owns the window
    // and deletes it at its end, after the cursor is restored. The creator is
    // ProgressDialogEx::CreateForWait unless another is set; with none (null)
    // a wait that asks for the window runs without it.
    using ProgressWindowCreator = QWidget* (*)(const QString& title);
    static void SetProgressWindowCreator(ProgressWindowCreator creator);
    static ProgressWindowCreator GetProgressWindowCreator();

    Async() = delete;

    // Runs work on this (the GUI) thread under a wait's progress window
    // (showProgress) and the cursor of the mode: for work that belongs to
    // the GUI thread and handles the events itself while it waits (a
    // generation, which waits for its tiles). No event loop of its own: the
    // caller goes on as soon as the work has ended.
    static void Run(const std::function<void()>& work, int mode, bool showProgress = false,
                    const QString& title = QString());

    // Waits for a task without result (see the class comment).
    static void WatchFuture(const QFuture<void>& future, int mode, bool showProgress = false,
                            const QString& title = QString());

    // Waits for a task with a result and returns its first result (the
    // type's default value when the task was cancelled before it gave one).
    template <typename T>
    static T WatchFuture(const QFuture<T>& future, int mode, bool showProgress = false,
                         const QString& title = QString())
    {
        QFutureWatcher<T> watcher;
        watcher.setFuture(future);
        Watch(watcher, mode, showProgress, title);
        if (future.resultCount() == 0)
            return T();
        return future.result();
    }

private:
    static void Watch(QFutureWatcherBase& watcher, int mode, bool showProgress, const QString& title);
};

} // namespace zyl
