#pragma once

#include "pvnavoraui_export.h"

#include <functional>

namespace Navora {

// A lap stopwatch in seconds. Update does not restart the watch: a caller
// measuring continuously calls Update, then Start.
//
// Every stopwatch reads one process-wide clock (GUI thread only). Tests
// replace it with SetClock so that timed behaviour runs without sleeping.
struct PVNAVORAUI_EXPORT Stopwatch {
    using Clock = std::function<double()>;

    double total = 0.0;        // sum of the intervals since Reset
    double lastInterval = 0.0; // the interval added by the last Update
    double startTime = 0.0;    // 0: never started
    double stopTime = 0.0;

    // Seconds of a monotonic clock (the injected one when set).
    static double Now();
    // Installs a clock; an empty one restores the monotonic clock. Returns
    // the clock that was installed before.
    static Clock SetClock(Clock clock);

    double Start();
    double Update();
    void Reset();
};

} // namespace Navora
