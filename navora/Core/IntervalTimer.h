#pragma once

#include "pvnavoraui_export.h"

#include <cstdint>
#include <memory>

namespace Navora {

struct TimerEntry;

// A one-shot or repeating timer of the GUI thread; concrete timers derive
// and act on their owner in OnTimer. GUI thread only: start, stop, ticks and
// destruction all run there, so the table of running timers is not locked.
class PVNAVORAUI_EXPORT IntervalTimer {
public:
    IntervalTimer();
    virtual ~IntervalTimer();
    IntervalTimer(const IntervalTimer&) = delete;
    IntervalTimer& operator=(const IntervalTimer&) = delete;

    virtual void OnTimer() = 0;

    // Restarts the timer with a period of seconds truncated to whole
    // milliseconds (negative counts as 0). False when the platform refuses;
    // the timer is then idle.
    bool Start(double seconds, bool repeat);
    void Stop();
    bool IsRunning() const;

    // The platform's tick for a timer id; ids not running are ignored. A
    // one-shot timer is idle before its OnTimer runs, so OnTimer may start
    // it again.
    static void TimerProc(std::uintptr_t id);

    // Milliseconds asked of the platform for an interval in seconds.
    static unsigned PeriodMilliseconds(double seconds);

private:
    // Stays while the timer lives; the timer table points at it while it
    // runs.
    std::unique_ptr<TimerEntry> entry;
};

} // namespace Navora
