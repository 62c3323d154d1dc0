#pragma once

// Waiting in a test for something the event loop brings about: the loop runs
// in slices of sliceMs, resting restMs between them (worker threads get the
// processor), until the condition holds or timeoutMs have passed. Returns the
// condition as it stands at the end.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace plenviatest {

inline bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs, int sliceMs = 20, int restMs = 5)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
        QThread::msleep(static_cast<unsigned long>(restMs));
    }
    return condition();
}

} // namespace plenviatest
