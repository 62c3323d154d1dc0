#pragma once

#include "pvnavoraui_export.h"

#include <cstdint>

namespace Navora {

// The GUI thread's timer facility under IntervalTimer: a started timer gets
// a non-zero id and, until it is killed, calls IntervalTimer::TimerProc with
// that id on the GUI thread once per period. The default stands on Qt's
// event loop; tests install their own to fire ticks without waiting.
class PVNAVORAUI_EXPORT TimerPlatform {
public:
    virtual ~TimerPlatform();

    // A new non-zero id, or 0 when no timer can be made.
    virtual std::uintptr_t StartTimer(unsigned milliseconds) = 0;
    virtual void KillTimer(std::uintptr_t id) = 0;

    // The facility in use. Install(nullptr) restores the default. The caller
    // keeps ownership of what it installs and must restore the default, with
    // no timer running, before destroying it.
    static TimerPlatform& Current();
    static TimerPlatform* Install(TimerPlatform* platform);
};

} // namespace Navora
