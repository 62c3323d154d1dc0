#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "TileLocker.h"

using namespace zyl;

// The table is process-wide: every test uses keys of its own (distinct rows).

namespace {

// Bound for waits that must end; a failure shows as a timeout, not a hang.
constexpr auto kBound = std::chrono::seconds(10);
// A request that must still be blocked after this long is taken as blocked.
constexpr auto kStillBlocked = std::chrono::milliseconds(100);

} // namespace

TEST(TileLocker, InstanceIsOneTable)
{
    EXPECT_EQ(&TileLocker::Instance(), &TileLocker::Instance());
}

TEST(TileLocker, SharedLocksCoexistAndExcludeExclusive)
{
    TileLocker& locker = TileLocker::Instance();
    const TileCoords tile(3, 100, 7);
    auto a = locker.lockTile(tile, false, true);
    auto b = locker.lockTile(tile, false, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(locker.holderCount(tile), 2);
    EXPECT_FALSE(locker.lockTile(tile, false, false));
    a.reset();
    EXPECT_FALSE(locker.lockTile(tile, false, false));
    b.reset();
    auto x = locker.lockTile(tile, false, false);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->tile(), tile);
}

TEST(TileLocker, ExclusiveBlocksSharedUntilReleased)
{
    TileLocker& locker = TileLocker::Instance();
    const TileCoords tile(2, 101, 1);
    auto x = locker.lockTile(tile, false, false);
    ASSERT_TRUE(x);
    EXPECT_TRUE(locker.isExclusive(tile));
    EXPECT_FALSE(locker.lockTile(tile, false, true));
    EXPECT_FALSE(locker.lockTile(tile, false, false));

    std::atomic<bool> released{false};
    auto reader = std::async(std::launch::async, [&] {
        auto lock = TileLocker::Instance().lockTile(tile, true, true);
        // Granted only after the exclusive lock went.
        return lock && released.load();
    });
    EXPECT_EQ(reader.wait_for(kStillBlocked), std::future_status::timeout);
    released = true;
    x.reset();
    ASSERT_EQ(reader.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(reader.get());
}

TEST(TileLocker, SharedGrantedWhileExclusiveRequestWaits)
{
    TileLocker& locker = TileLocker::Instance();
    const TileCoords tile(4, 102, 9);
    auto first = locker.lockTile(tile, false, true);
    ASSERT_TRUE(first);

    std::promise<void> writerStarted;
    auto writer = std::async(std::launch::async, [&] {
        writerStarted.set_value();
        auto lock = TileLocker::Instance().lockTile(tile, true, false);
        return lock != nullptr;
    });
    writerStarted.get_future().wait();
    EXPECT_EQ(writer.wait_for(kStillBlocked), std::future_status::timeout);

    // No fairness: a reader passes the waiting writer.
    auto second = locker.lockTile(tile, false, true);
    EXPECT_TRUE(second);
    first.reset();
    EXPECT_EQ(writer.wait_for(kStillBlocked), std::future_status::timeout);
    second.reset();
    ASSERT_EQ(writer.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(writer.get());
    // The writer's lock went with its thread's result.
    EXPECT_EQ(locker.holderCount(tile), 0);
}

TEST(TileLocker, KeysDifferingInColumnDoNotConflictAndSameKeyDoes)
{
    TileLocker& locker = TileLocker::Instance();
    auto a = locker.lockTile(TileCoords(2, 1, 1), false, false);
    auto b = locker.lockTile(TileCoords(2, 1, 2), false, false);
    EXPECT_TRUE(a && b);
    // Another tile set asking for the same key meets the same lock: the key
    // alone names it, and a copy of the handle is the same table.
    TileLocker other = TileLocker::Instance();
    EXPECT_FALSE(other.lockTile(TileCoords(2, 1, 1), false, true));
    // Level is part of the key.
    EXPECT_TRUE(other.lockTile(TileCoords(3, 1, 1), false, false));
}

TEST(TileLocker, ReleasedTileLeavesTheTable)
{
    TileLocker& locker = TileLocker::Instance();
    const TileCoords tile(5, 103, -4);
    {
        auto s1 = locker.lockTile(tile, false, true);
        auto s2 = s1; // a copy of the pointer is the same lock
        EXPECT_EQ(locker.holderCount(tile), 1);
    }
    EXPECT_EQ(locker.holderCount(tile), 0);
    {
        auto x = locker.lockTile(tile, false, false);
        EXPECT_TRUE(locker.isExclusive(tile));
    }
    EXPECT_EQ(locker.holderCount(tile), 0);
    EXPECT_FALSE(locker.isExclusive(tile));
}

TEST(TileLocker, LockReleasedOnAnotherThread)
{
    TileLocker& locker = TileLocker::Instance();
    const TileCoords tile(1, 104, 0);
    auto x = locker.lockTile(tile, false, false);
    ASSERT_TRUE(x);
    std::thread([lock = std::move(x)]() mutable { lock.reset(); }).join();
    EXPECT_TRUE(locker.lockTile(tile, false, false));
}

TEST(TileLocker, ManyThreadsNeverShareAnExclusiveTile)
{
    const TileCoords tile(6, 105, 3);
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> readers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const bool shared = (i + t) % 3 != 0;
                auto lock = TileLocker::Instance().lockTile(tile, true, shared);
                if (shared) {
                    ++readers;
                    if (inside.load() != 0)
                        ++overlaps;
                    --readers;
                } else {
                    if (inside.fetch_add(1) != 0 || readers.load() != 0)
                        ++overlaps;
                    inside.fetch_sub(1);
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(TileLocker::Instance().holderCount(tile), 0);
}
