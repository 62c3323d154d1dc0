/*
 * Maps timer requests onto QObject timers and passes each tick on by its id.
 */
#include "QtTimerPlatform.h"

#include "IntervalTimer.h"

#include <QTimerEvent>

#include <climits>

namespace Navora {

std::uintptr_t QtTimerPlatform::StartTimer(unsigned milliseconds)
{
    // Qt takes a signed interval, so a larger unsigned value could turn negative without this
    // limit.
    const int period = milliseconds > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(milliseconds);
    const int id = startTimer(period, Qt::PreciseTimer);
    return id > 0 ? static_cast<std::uintptr_t>(id) : 0;
}

void QtTimerPlatform::KillTimer(std::uintptr_t id)
{
    killTimer(static_cast<int>(id));
}

void QtTimerPlatform::timerEvent(QTimerEvent* event)
{
    IntervalTimer::TimerProc(static_cast<std::uintptr_t>(event->timerId()));
}

} // namespace Navora
