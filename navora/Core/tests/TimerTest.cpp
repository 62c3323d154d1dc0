/*
 * Tests the stopwatch on a clock moved by hand and the interval timer on a fake platform that
 * ticks only when told to, then lets a Qt event loop drive timers once. In the fake tests Start
 * asks the installed platform for an id, and the test passes that id to TimerProc, which leads to
 * OnTimer. Each of those tests declares the platform before the timer, so the timer is destroyed
 * while the fake is still installed.
 */
#include "FakeClock.h"
#include "IntervalTimer.h"
#include "Stopwatch.h"
#include "TimerPlatform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace Navora;

// The preset total of 4.0 shows that Update leaves it alone, neither adding the 3 seconds passed
// nor clearing it.
TEST(StopwatchTest, NeverStartedAddsNothing)
{
    FakeClock clock;
    Stopwatch w;
    w.total = 4.0;
    clock.Advance(3.0);
    EXPECT_EQ(4.0, w.Update());
    EXPECT_EQ(0.0, w.lastInterval);
    EXPECT_EQ(0.0, w.stopTime);
}

// Each Start begins a new lap: 2.0 and then 1.0 make a total of 3.0, while lastInterval holds just
// the latest lap.
TEST(StopwatchTest, LapsAddUp)
{
    FakeClock clock;
    Stopwatch w;
    EXPECT_EQ(clock.Now(), w.Start());
    clock.Advance(2.0);
    EXPECT_EQ(2.0, w.Update());
    w.Start();
    clock.Advance(1.0);
    EXPECT_EQ(3.0, w.Update());
    EXPECT_EQ(1.0, w.lastInterval);
}

// Update does not move the start. The first call adds 1.0 and the second adds the full 2.0 since
// Start, so the total is 3.0 after only two seconds.
TEST(StopwatchTest, UpdateWithoutStartMeasuresFromTheSameStartAgain)
{
    FakeClock clock;
    Stopwatch w;
    w.Start();
    clock.Advance(1.0);
    w.Update();
    clock.Advance(1.0);
    EXPECT_EQ(3.0, w.Update());
    EXPECT_EQ(2.0, w.lastInterval);
    w.Reset();
    EXPECT_EQ(0.0, w.total);
    EXPECT_EQ(0.0, w.lastInterval);
    EXPECT_EQ(0.0, w.startTime);
    EXPECT_EQ(0.0, w.stopTime);
}

TEST(StopwatchTest, DefaultClockIsMonotonic)
{
    const double a = Stopwatch::Now();
    const double b = Stopwatch::Now();
    EXPECT_GT(a, 0.0);
    // Two readings in a row may be equal on a coarse clock, so only going backwards fails.
    EXPECT_GE(b, a);
}

namespace {

// Records what the timers ask of the platform and fires ticks on demand.
class FakeTimerPlatform : public TimerPlatform {
public:
    // Install returns the platform it replaces; the destructor puts that one back, so later tests
    // do not reach a dead fake.
    FakeTimerPlatform() { previous = TimerPlatform::Install(this); }
    ~FakeTimerPlatform() override { TimerPlatform::Install(previous); }

    std::uintptr_t StartTimer(unsigned milliseconds) override
    {
        // Noted before the refusal, so periods lists failed attempts too. A result of 0 means no
        // timer was made.
        periods.push_back(milliseconds);
        if (refuse)
            return 0;
        const std::uintptr_t id = nextId++;
        running.insert(id);
        return id;
    }
    void KillTimer(std::uintptr_t id) override
    {
        // Noted even when the id is not running, so a timer killed twice would show up twice.
        killed.push_back(id);
        running.erase(id);
    }
    // What the platform would do on a period: call back running timers.
    void Fire(std::uintptr_t id)
    {
        if (running.count(id))
            IntervalTimer::TimerProc(id);
    }
    // Valid only after a successful start; before the first one it gives 99, an id never handed
    // out. A refusal does not change it.
    std::uintptr_t LastId() const { return nextId - 1; }

    std::vector<unsigned> periods;
    std::vector<std::uintptr_t> killed;
    std::set<std::uintptr_t> running;
    bool refuse = false;

private:
    // Starts above 0, which stands for refusal, and only rises, so a late tick of an old id cannot
    // hit a newer timer.
    std::uintptr_t nextId = 100;
    TimerPlatform* previous = nullptr;
};

class CountingTimer : public IntervalTimer {
public:
    void OnTimer() override
    {
        ++ticks;
        // Read before the hook, so a restart from onTick does not hide whether the timer was idle
        // when its tick began.
        runningInside = IsRunning();
        if (onTick)
            onTick();
    }
    int ticks = 0;
    bool runningInside = false;
    std::function<void()> onTick;
};

} // namespace

TEST(IntervalTimerTest, PeriodIsTruncatedToWholeMilliseconds)
{
    struct Case {
        double seconds;
        unsigned ms;
    };
    // The fraction is cut off, not rounded: 0.0019 s is 1.9 ms and gives 1. A negative period
    // gives 0.
    const Case cases[] = {{0.0004, 0}, {0.5, 500}, {3.0, 3000}, {0.0019, 1}, {-1.0, 0}, {0.0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.ms, IntervalTimer::PeriodMilliseconds(c.seconds)) << c.seconds;
}

TEST(IntervalTimerTest, RepeatingTimerTicksUntilStopped)
{
    FakeTimerPlatform platform;
    CountingTimer timer;
    ASSERT_TRUE(timer.Start(0.5, true));
    ASSERT_EQ(std::vector<unsigned>{500}, platform.periods);
    const std::uintptr_t id = platform.LastId();
    platform.Fire(id);
    platform.Fire(id);
    platform.Fire(id);
    EXPECT_EQ(3, timer.ticks);
    EXPECT_TRUE(timer.runningInside);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(std::vector<std::uintptr_t>{id}, platform.killed);
    IntervalTimer::TimerProc(id); // a late tick of a killed id
    EXPECT_EQ(3, timer.ticks);
}

TEST(IntervalTimerTest, OneShotTimerIsIdleInsideItsOnlyTick)
{
    FakeTimerPlatform platform;
    CountingTimer timer;
    ASSERT_TRUE(timer.Start(3.0, false));
    const std::uintptr_t id = platform.LastId();
    IntervalTimer::TimerProc(id);
    EXPECT_EQ(1, timer.ticks);
    EXPECT_FALSE(timer.runningInside);
    EXPECT_FALSE(timer.IsRunning());
    // Calls TimerProc directly because Fire would drop the killed id; here the timer code itself
    // must ignore it. The single entry in killed shows that the second tick did not kill again.
    IntervalTimer::TimerProc(id);
    EXPECT_EQ(1, timer.ticks);
    EXPECT_EQ(std::vector<std::uintptr_t>{id}, platform.killed);
}

TEST(IntervalTimerTest, StartingARunningTimerReplacesIt)
{
    FakeTimerPlatform platform;
    CountingTimer timer;
    timer.Start(1.0, true);
    const std::uintptr_t first = platform.LastId();
    timer.Start(0.25, true);
    const std::uintptr_t second = platform.LastId();
    EXPECT_NE(first, second);
    EXPECT_EQ(std::vector<std::uintptr_t>{first}, platform.killed);
    // A tick of the replaced timer may still arrive after the restart and must not count for the
    // new one.
    IntervalTimer::TimerProc(first);
    EXPECT_EQ(0, timer.ticks);
    IntervalTimer::TimerProc(second);
    EXPECT_EQ(1, timer.ticks);
    EXPECT_EQ((std::vector<unsigned>{1000, 250}), platform.periods);
}

TEST(IntervalTimerTest, OneShotMayRestartItselfFromItsTick)
{
    FakeTimerPlatform platform;
    CountingTimer timer;
    // Restarts only on the first tick, so the second one ends the chain. The new timer must
    // survive the return from OnTimer, which works because a one-shot is already idle when its
    // tick runs.
    timer.onTick = [&] {
        if (timer.ticks == 1)
            timer.Start(0.1, false);
    };
    timer.Start(0.2, false);
    IntervalTimer::TimerProc(platform.LastId());
    EXPECT_TRUE(timer.IsRunning());
    const std::uintptr_t again = platform.LastId();
    IntervalTimer::TimerProc(again);
    EXPECT_EQ(2, timer.ticks);
    EXPECT_FALSE(timer.IsRunning());
}

TEST(IntervalTimerTest, RefusedTimerStaysIdle)
{
    FakeTimerPlatform platform;
    platform.refuse = true;
    CountingTimer timer;
    EXPECT_FALSE(timer.Start(0.5, true));
    EXPECT_FALSE(timer.IsRunning());
    // Nothing was started, so stopping must not send the platform an id to kill.
    timer.Stop();
    EXPECT_TRUE(platform.killed.empty());
}

TEST(IntervalTimerTest, DestructionKillsTheTimer)
{
    FakeTimerPlatform platform;
    // Kept outside the inner block so that the id can still be used once the timer is gone.
    std::uintptr_t id = 0;
    {
        CountingTimer timer;
        timer.Start(0.5, true);
        id = platform.LastId();
    }
    EXPECT_EQ(std::vector<std::uintptr_t>{id}, platform.killed);
    IntervalTimer::TimerProc(id); // ignored: no entry any more
}

TEST(IntervalTimerTest, QtEventLoopDeliversTicks)
{
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "pvnavoraui_tests";
    char* argv[] = {name, nullptr};
    // Other tests of this program may have made the process's application.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    // No fake is installed here. Both timers are declared after the application and so are
    // destroyed before it.
    CountingTimer oneShot;
    CountingTimer repeating;
    ASSERT_TRUE(oneShot.Start(0.005, false));
    ASSERT_TRUE(repeating.Start(0.002, true));
    QElapsedTimer waited;
    waited.start();
    // Ends when both timers have ticked enough, or after about five seconds so that a missing tick
    // fails the test instead of hanging it.
    while ((oneShot.ticks < 1 || repeating.ticks < 3) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Exactly one, although the loop may have gone on for further repeating ticks; those can
    // exceed three, hence the looser check below.
    EXPECT_EQ(1, oneShot.ticks);
    EXPECT_FALSE(oneShot.IsRunning());
    EXPECT_GE(repeating.ticks, 3);
    repeating.Stop();
    EXPECT_FALSE(repeating.IsRunning());
}
