/*
 * Waits in turns of a nested event loop, each ended by a 10 ms timer, checking busy() and the time
 * limit between turns.
 */
#include "ScriptWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vlmr {
namespace js {

void WaitWhile(const std::function<bool()>& busy, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    // busy() is asked first, so an idle caller returns without handling events; a limit of 0 never
    // waits.
    while (busy() && waited.elapsed() < limitMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        if (loop.exec() < 0)
            return; // the application is quitting
    }
}

} // namespace js
} // namespace vlmr
