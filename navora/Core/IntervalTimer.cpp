/*
 * Maps platform timer ids to timer objects through one shared table. Start obtains an id and
 * enters it, TimerProc looks it up and calls OnTimer, and stopping, restarting and destruction all
 * remove it through Kill.
 */
#include "IntervalTimer.h"

#include "TimerPlatform.h"

#include <map>
#include <new>

namespace Navora {

struct TimerEntry {
    IntervalTimer* owner = nullptr;
    bool repeat = false;
    std::uintptr_t timerId = 0; // 0 while not running
};

namespace {

// Platform id -> entry; an entry is here exactly while its id is non-zero.
std::map<std::uintptr_t, TimerEntry*>& TimerTable()
{
    static std::map<std::uintptr_t, TimerEntry*> table;
    return table;
}

// Does nothing for an idle timer, so it may be called repeatedly.
void Kill(TimerEntry& entry)
{
    if (entry.timerId == 0)
        return;
    TimerPlatform::Current().KillTimer(entry.timerId);
    TimerTable().erase(entry.timerId);
    entry.timerId = 0;
}

} // namespace

// If the allocation fails the entry stays null, and Start then returns false.
IntervalTimer::IntervalTimer() : entry(new (std::nothrow) TimerEntry)
{
    if (entry)
        entry->owner = this;
}

IntervalTimer::~IntervalTimer()
{
    if (entry)
        Kill(*entry);
}

unsigned IntervalTimer::PeriodMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    // The negated test also turns a value that is not a number into 0.
    if (!(ms > 0.0))
        return 0;
    if (ms >= 4294967295.0)
        return 4294967295u;
    return static_cast<unsigned>(ms);
}

bool IntervalTimer::Start(double seconds, bool repeat)
{
    if (!entry)
        return false;
    // Without this the old id would stay in the table.
    Kill(*entry);
    entry->repeat = repeat;
    entry->timerId = TimerPlatform::Current().StartTimer(PeriodMilliseconds(seconds));
    if (entry->timerId == 0)
        return false;
    TimerTable()[entry->timerId] = entry.get();
    return true;
}

void IntervalTimer::Stop()
{
    if (entry)
        Kill(*entry);
}

bool IntervalTimer::IsRunning() const
{
    return entry && entry->timerId != 0;
}

void IntervalTimer::TimerProc(std::uintptr_t id)
{
    auto& table = TimerTable();
    const auto it = table.find(id);
    if (it == table.end())
        return;
    TimerEntry* e = it->second;
    if (!e->repeat && e->timerId != 0)
        Kill(*e);
    // Nothing is read after this call, so OnTimer may destroy its own timer.
    if (e->owner)
        e->owner->OnTimer();
}

} // namespace Navora
