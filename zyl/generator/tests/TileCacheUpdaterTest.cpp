#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "CityGenerator.h"
#include "CityTestSupport.h"
#include "FewProcessors.h"
#include "Processors.h"
#include "Progress.h"
#include "TileCacheUpdater.h"
#include "TileLocker.h"

using namespace zyl;
using citytest::CityModel;
using citytest::EngineInstall;
using citytest::OneBoxEngine;

namespace {

using namespace std::chrono_literals;

const Vec<2, double> UpdaterCityMin(500000, 5500000);

// Interrupts the report of a running forced update; false when there is
// none.
bool InterruptBatchReport()
{
    if (!Progress::LockProgressInfo())
        return false;
    bool found = false;
    for (Progress* report : Progress::GetRootElements()) {
        if (report->description() == L"Batch generating tiles...") {
            report->interrupt();
            found = true;
        }
    }
    Progress::UnlockProgressInfo();
    return found;
}

bool BatchReportExists()
{
    if (!Progress::LockProgressInfo())
        return true;
    bool found = false;
    for (Progress* report : Progress::GetRootElements())
        found = found || report->description() == L"Batch generating tiles...";
    Progress::UnlockProgressInfo();
    return found;
}

class TileCacheUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TileCacheUpdater::ShutDown();
        TileCacheUpdater::SetMaxGenerationThreadCount(2);
    }
    void TearDown() override { TileCacheUpdater::ShutDown(); }

    // A city whose buildings split its lower left corner down to level 3.
    static void AddBuildings(CityModel& model)
    {
        model.setExtent(BBox<2, double>(UpdaterCityMin, UpdaterCityMin + Vec<2, double>(1000, 1000)));
        std::vector<Vec<2, double>> corners;
        for (int i = 0; i < 13; ++i)
            for (int j = 0; j < 12; ++j)
                corners.emplace_back(UpdaterCityMin.x + 5 + 19 * i, UpdaterCityMin.y + 5 + 19 * j);
        model.add(L"Buildings", corners);
    }

    std::shared_ptr<OneBoxEngine> engine = std::make_shared<OneBoxEngine>();
    EngineInstall install{engine};
    // Outlives TearDown, which stops generation from it.
    CityModel model;
};

TEST_F(TileCacheUpdaterTest, PausesNestAndOnlyTheLastResumeLetsTheThreadRun)
{
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    ASSERT_TRUE(updater.hasUpdateThread());
    EXPECT_EQ(2u, updater.workerCount());
    struct Step {
        bool pause;
        TileCacheUpdater::UpdateState state;
        int count;
    };
    const Step steps[] = {
        {true, TileCacheUpdater::Paused, 1},
        {true, TileCacheUpdater::Paused, 2},
        {false, TileCacheUpdater::Paused, 1},
        {false, TileCacheUpdater::Running, 0},
        // A resume without a pause runs and counts below zero; the next
        // pause still parks the thread.
        {false, TileCacheUpdater::Running, -1},
        {true, TileCacheUpdater::Paused, 0},
        {false, TileCacheUpdater::Running, -1},
    };
    int index = 0;
    for (const Step& s : steps) {
        if (s.pause)
            updater.pauseUpdateThread(index % 2 == 1);
        else
            updater.resumeUpdateThread();
        EXPECT_EQ(s.state, updater.state()) << "step " << index;
        EXPECT_EQ(s.count, updater.pauseCount()) << "step " << index;
        ++index;
    }
}

// Without a count of its own, generation takes a worker per processor the
// program may run on: under taskset or a container's cpuset that is fewer
// than the machine has.
TEST_F(TileCacheUpdaterTest, WithoutACountTheWorkersAreTheProcessorsTheProgramMayRunOn)
{
    TileCacheUpdater::ShutDown();
    TileCacheUpdater::SetMaxGenerationThreadCount(0);
    for (int count : {1, 2}) {
        SCOPED_TRACE("processors: " + std::to_string(count));
        plenviatest::FewProcessors few(count);
        ASSERT_TRUE(few.set());
        const size_t want = size_t(std::min(count, few.own()));
        EXPECT_EQ(want, UsableProcessors());
        EXPECT_EQ(want, TileCacheUpdater::Instance().workerCount());
        TileCacheUpdater::ShutDown();
    }
    plenviatest::FewProcessors all(CPU_SETSIZE);
    EXPECT_EQ(size_t(all.own()), TileCacheUpdater::Instance().workerCount());
}

TEST_F(TileCacheUpdaterTest, TheWorkerCountIsFixedWhenTheInstanceIsMadeAndImportsReachIt)
{
    TileCacheUpdater::SetMaxGenerationThreadCount(3);
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    EXPECT_EQ(3u, updater.workerCount());
    EXPECT_EQ(&updater, api::ITileCacheUpdater::Instance());
    TileCacheUpdater::SetMaxGenerationThreadCount(5);
    EXPECT_EQ(3u, TileCacheUpdater::Instance().workerCount());

    TileCacheUpdater::ShutDown();
    EXPECT_EQ(nullptr, api::ITileCacheUpdater::Instance());
    TileCacheUpdater::ShutDown(); // a second shut-down does nothing
    // An instance made after a shut-down takes the count then in force.
    EXPECT_EQ(5u, TileCacheUpdater::Instance().workerCount());
    EXPECT_EQ(&TileCacheUpdater::Instance(), api::ITileCacheUpdater::Instance());
}

TEST_F(TileCacheUpdaterTest, APausedUpdaterGeneratesNothingUntilItsLastResume)
{
    AddBuildings(model);
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    updater.pauseUpdateThread(true);
    // The generator's own pause and resume nest inside this one.
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false));
    EXPECT_EQ(1, updater.pauseCount());
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(0u, engine->runCount());

    updater.resumeUpdateThread();
    EXPECT_TRUE(updater.waitForCompletePass(60s));
    EXPECT_GT(engine->runCount(), 0u);
}

TEST_F(TileCacheUpdaterTest, AWalkThatCannotGetOnWaitsInsteadOfSpinning)
{
    AddBuildings(model);
    // The loader holds the root tile: every pass ends at once, changing
    // nothing, until the lock goes.
    auto held = TileLocker::Instance().lockTile(TileCoords(0, 0, 0), true, false);
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false));
    std::this_thread::sleep_for(100ms);
    // Counted in walks, not in processor time, which a loaded machine or
    // an instrumented build stretches: waiting walks again every slice of
    // 100 ms, spinning would walk thousands of times in this half second.
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    const uint64_t walksBefore = updater.walkCycles();
    std::this_thread::sleep_for(500ms);
    EXPECT_LE(updater.walkCycles() - walksBefore, 20u);
    EXPECT_EQ(0u, engine->runCount());

    held.reset();
    EXPECT_TRUE(TileCacheUpdater::Instance().waitForCompletePass(60s));
    EXPECT_GT(engine->runCount(), 0u);
}

TEST_F(TileCacheUpdaterTest, AForcedUpdateWithoutTileSetsReturnsAtOnce)
{
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(updater.forceUpdate());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_FALSE(BatchReportExists());
}

TEST_F(TileCacheUpdaterTest, ACancelledForcedUpdateReturnsOnceTheThreadLetsGoOfItsReport)
{
    AddBuildings(model);
    engine->delay = 150ms;
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    updater.pauseUpdateThread(true);
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false));

    std::atomic<bool> cancelled{false};
    std::thread user([&] {
        // Cancels once the first tile has been generated.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline && !cancelled) {
            if (engine->runCount() > 0)
                cancelled = InterruptBatchReport();
            std::this_thread::sleep_for(5ms);
        }
    });
    updater.resumeUpdateThread();
    const bool finished = updater.forceUpdate();
    const size_t runsAtReturn = engine->runCount();
    user.join();

    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(BatchReportExists());
    // Background generation goes on after the cancel and completes.
    EXPECT_TRUE(updater.waitForCompletePass(60s));
    EXPECT_GT(engine->runCount(), runsAtReturn);
}

// The window's first frame after a generation began (shaders compiled,
// tens of milliseconds) keeps the caller from looking at the forced pass
// until that pass has ended: the update ends with it, not with the pass
// after it, which begins only after the rest between passes.
TEST_F(TileCacheUpdaterTest, AForcedPassThatEndsWhileTheCallerIsBusyEndsTheUpdate)
{
    int argc = 1;
    char name[] = "pvgenerator_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    AddBuildings(model);
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    ASSERT_TRUE(updater.waitForCompletePass(60s));

    // Busy for less than the rest between passes (200 ms), so that the pass
    // after the forced one has not begun when the caller looks again.
    QTimer::singleShot(0, [] { std::this_thread::sleep_for(150ms); });
    // The thread's pass that takes the forced state over ends at once; the
    // forced pass follows it. The wait above may have cut the rest after the
    // complete pass short, so that the taking-over pass has begun already
    // when the count is read: one or two passes, never the one after.
    const uint64_t passesBefore = updater.passesBegun();
    EXPECT_TRUE(updater.forceUpdate());
    const uint64_t passes = updater.passesBegun() - passesBefore;
    EXPECT_GE(passes, 1u);
    EXPECT_LE(passes, 2u);
}

TEST_F(TileCacheUpdaterTest, AForcedUpdateOnTheApplicationThreadKeepsItsEventsFlowing)
{
    int argc = 1;
    char name[] = "pvgenerator_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    AddBuildings(model);
    engine->delay = 150ms;
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false));

    // The user's cancel arrives as an event while the update waits.
    int timerEvents = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++timerEvents;
        if (engine->runCount() > 0)
            InterruptBatchReport();
    });
    timer.start(10);
    const bool finished = TileCacheUpdater::Instance().forceUpdate();
    timer.stop();

    EXPECT_FALSE(finished);
    EXPECT_GE(timerEvents, 1);
    EXPECT_FALSE(BatchReportExists());
}

} // namespace
