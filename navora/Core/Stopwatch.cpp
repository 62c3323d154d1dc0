/*
 * Sums timed intervals read from one replaceable clock that all stopwatches share.
 */
#include "Stopwatch.h"

#include <chrono>

namespace Navora {

namespace {

Stopwatch::Clock& InstalledClock()
{
    // A function-local static is built on first use, so the clock is ready even during static
    // initialisation.
    static Stopwatch::Clock clock;
    return clock;
}

} // namespace

double Stopwatch::Now()
{
    const Clock& clock = InstalledClock();
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Stopwatch::Clock Stopwatch::SetClock(Clock clock)
{
    Clock previous = std::move(InstalledClock());
    InstalledClock() = std::move(clock);
    return previous;
}

double Stopwatch::Start()
{
    startTime = Now();
    return startTime;
}

double Stopwatch::Update()
{
    // A watch that was never started adds 0 instead of the whole clock reading.
    stopTime = startTime != 0.0 ? Now() : 0.0;
    lastInterval = stopTime - startTime;
    total += lastInterval;
    return total;
}

void Stopwatch::Reset()
{
    total = lastInterval = startTime = stopTime = 0.0;
}

} // namespace Navora
