#include "TimerPlatform.h"

#include "QtTimerPlatform.h"

namespace Navora {

namespace {

TimerPlatform*& Installed()
{
    static TimerPlatform* installed = nullptr;
    return installed;
}

} // namespace

TimerPlatform::~TimerPlatform() = default;

TimerPlatform& TimerPlatform::Current()
{
    if (TimerPlatform* p = Installed())
        return *p;
    // Made on first use, so it lives in the GUI thread; never destroyed,
    // because timers may outlive static destruction order.
    static QtTimerPlatform* fallback = new QtTimerPlatform;
    return *fallback;
}

TimerPlatform* TimerPlatform::Install(TimerPlatform* platform)
{
    TimerPlatform* previous = Installed();
    Installed() = platform;
    return previous;
}

} // namespace Navora
