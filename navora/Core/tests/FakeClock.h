/*
 * Swaps the function that Navora::Stopwatch reads for one returning a static value, and puts the
 * previous one back on destruction. That value is shared by all instances, so constructing a
 * second clock resets the first one's time.
 */
#pragma once

#include "Stopwatch.h"

// Replaces the stopwatch clock for one test: time moves only by Advance.
class FakeClock {
public:
    explicit FakeClock(double start = 1000.0)
    {
        now() = start;
        previous = Navora::Stopwatch::SetClock([] { return now(); });
    }
    ~FakeClock() { Navora::Stopwatch::SetClock(previous); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(double seconds) { now() += seconds; }
    double Now() const { return now(); }

private:
    static double& now()
    {
        static double value = 0.0;
        return value;
    }
    Navora::Stopwatch::Clock previous;
};
