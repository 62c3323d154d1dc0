// ViewSync: the view and active tiles handed from the renderer to the
// generator, the urgency order of tiles, update tracking and the queue of
// written tiles.
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "TileSetInfo.h"
#include "ViewInfo.h"
#include "ViewSync.h"

using zyl::BBox;
using zyl::TileCoords;
using zyl::TileSetInfo;
using zyl::Vec;
using zyl::ViewInfo;
using zyl::ViewSync;
using Tiles = std::vector<TileCoords>;

namespace {

// An eye at (0, 0, 500) looking along +x with a 60 degree field of view:
// tile columns of the sort boxes (heights 0 to 1000) straddle the eye's
// height, so their distance is the plan distance, and a tile is visible when
// it reaches into the wedge |y| <= x tan 30 degrees ahead of the eye.
ViewInfo LookAlongX()
{
    Grafo::Devices::ADrawContext context(nullptr);
    const Grafo::Objects::ADevMatrix view =
        Grafo::Objects::ADevMatrix::LookAtMatrix({0, 0, 500}, {100, 0, 500}, {0, 0, 1});
    const Grafo::Objects::ADevMatrix projection =
        Grafo::Objects::ADevMatrix::ComputeFOVProjection(float(M_PI / 3), 1.f, 1.f, 10000.f, false);
    context.SetViewProjection(view, projection);
    ViewInfo info;
    info.update(context);
    return info;
}

// Root tiles of 1024 over a wide region at the origin: level-3 tiles have
// an edge of 128.
const TileSetInfo& WideSet()
{
    static const TileSetInfo set = [] {
        TileSetInfo s;
        s.m_tile0Size = 1024;
        s.m_origin = Vec<3, double>(0, 0, 0);
        s.m_region = BBox<3, double>(Vec<3, double>(-1e5, -1e5, 0), Vec<3, double>(1e5, 1e5, 0));
        return s;
    }();
    return set;
}

// Level-3 tiles (edge 128) and where they lie for LookAlongX:
const TileCoords kNearAhead(3, 0, 1); // x 128..256: visible, plan distance 128
const TileCoords kFarAhead(3, 0, 4);  // x 512..640: visible, distance 512
const TileCoords kBeside(3, 2, 0);    // y 256..384 at x 0..128: invisible, distance 256
const TileCoords kBehind(3, 0, -4);   // x -512..-384: invisible, distance 384

} // namespace

TEST(ViewSync, TheTestViewSeesWhatItsCommentSays)
{
    const ViewInfo view = LookAlongX();
    ASSERT_TRUE(view.initialized());
    EXPECT_NEAR(view.viewPosition().z, 500.f, 1e-3f);
    EXPECT_NEAR(view.viewDirection().x, 1.f, 1e-5f);
}

TEST(ViewSync, SortTilesTable)
{
    const TileCoords invalid;
    struct Case {
        const char* name;
        bool withView;
        bool initializedView;
        std::set<TileCoords> active;
        Tiles input;
        Tiles expected;
    } cases[] = {
        {"no view leaves the order",
         false,
         false,
         {},
         {kBehind, kNearAhead, kFarAhead, kBeside},
         {kBehind, kNearAhead, kFarAhead, kBeside}},
        {"an uninitialized view leaves the order",
         true,
         false,
         {},
         {kBehind, kNearAhead, kFarAhead, kBeside},
         {kBehind, kNearAhead, kFarAhead, kBeside}},
        {"no active tiles: invisible before visible, each far to near",
         true,
         true,
         {},
         {kFarAhead, kNearAhead, kBeside, kBehind},
         {kBehind, kBeside, kFarAhead, kNearAhead}},
        {"a visible tile ends after a nearer invisible one",
         true,
         true,
         {},
         {kFarAhead, kBeside},
         {kBeside, kFarAhead}},
        {"of two visible tiles the nearer ends last", true, true, {}, {kNearAhead, kFarAhead}, {kFarAhead, kNearAhead}},
        {"an empty box counts as farthest and comes first",
         true,
         true,
         {},
         {kBeside, invalid, kBehind},
         {invalid, kBehind, kBeside}},
        // Children of (2, 0, 0): only (3, 1, 0), invisible, has an active
        // tile below it, so it ends last although the others are visible.
        {"the child with an active descendant ends last, whatever the distances",
         true,
         true,
         {TileCoords(5, 5, 2)},
         {TileCoords(3, 1, 0), TileCoords(3, 0, 0), TileCoords(3, 0, 1), TileCoords(3, 1, 1)},
         {TileCoords(3, 1, 1), TileCoords(3, 0, 1), TileCoords(3, 0, 0), TileCoords(3, 1, 0)}},
        // Active tiles in view order: behind (index 0), then far ahead
        // (index 1). Their ancestors at level 2 take those indices; a tile
        // with none comes first.
        {"the index is the latest view position below a tile",
         true,
         true,
         {TileCoords(4, 0, -8), TileCoords(4, 0, 9)},
         {TileCoords(2, 0, 2), TileCoords(2, 0, -2), TileCoords(2, 3, 0)},
         {TileCoords(2, 3, 0), TileCoords(2, 0, -2), TileCoords(2, 0, 2)}},
    };
    for (const Case& c : cases) {
        ViewSync sync;
        if (c.withView)
            sync.updateView(c.initializedView ? LookAlongX() : ViewInfo(), c.active);
        Tiles tiles = c.input;
        sync.sortTiles(tiles, WideSet());
        EXPECT_EQ(tiles, c.expected) << c.name;
    }
}

TEST(ViewSync, ANewViewRebuildsTheIndicesForItsActiveTiles)
{
    ViewSync sync;
    const Tiles children = {TileCoords(3, 0, 0), TileCoords(3, 0, 1), TileCoords(3, 1, 0), TileCoords(3, 1, 1)};
    // First view: the active tile lies under (3, 1, 0).
    sync.updateView(LookAlongX(), {TileCoords(5, 5, 2)});
    Tiles tiles = children;
    sync.sortTiles(tiles, WideSet());
    EXPECT_EQ(tiles.back(), TileCoords(3, 1, 0));

    // Two views without a sort in between: the last one's active tile (under
    // (3, 0, 1)) decides.
    sync.updateView(LookAlongX(), {TileCoords(4, 0, 0)});
    sync.updateView(LookAlongX(), {TileCoords(5, 1, 5)});
    tiles = children;
    sync.sortTiles(tiles, WideSet());
    EXPECT_EQ(tiles, (Tiles{TileCoords(3, 1, 0), TileCoords(3, 1, 1), TileCoords(3, 0, 0), TileCoords(3, 0, 1)}));
}

TEST(ViewSync, ActiveTilesAreCopiedOut)
{
    ViewSync sync;
    std::set<TileCoords> out = {TileCoords(9, 9, 9)};
    sync.getActiveTiles(out);
    EXPECT_TRUE(out.empty());

    sync.updateView(LookAlongX(), {TileCoords(1, 0, 0), TileCoords(2, 1, 1)});
    out = {TileCoords(9, 9, 9)};
    sync.getActiveTiles(out);
    EXPECT_EQ(out, (std::set<TileCoords>{TileCoords(1, 0, 0), TileCoords(2, 1, 1)}));
}

TEST(ViewSync, TrackingIsDoneWhenEveryTrackedTileWasReported)
{
    ViewSync sync;
    sync.startUpdateTracking({});
    EXPECT_TRUE(sync.updateDone());

    sync.startUpdateTracking({TileCoords(1, 0, 0), TileCoords(2, 0, 1)});
    EXPECT_FALSE(sync.updateDone());
    sync.onTileGenerated(nullptr, TileCoords(3, 3, 3), BBox<3, double>(), true, false); // not tracked
    EXPECT_FALSE(sync.updateDone());
    sync.onTileGenerated(nullptr, TileCoords(1, 0, 0), BBox<3, double>(), false, true);
    EXPECT_FALSE(sync.updateDone());
    sync.onTileGenerated(nullptr, TileCoords(1, 0, 0), BBox<3, double>(), false, true); // twice
    sync.onTileGenerated(nullptr, TileCoords(2, 0, 1), BBox<3, double>(), true, false);
    EXPECT_TRUE(sync.updateDone());

    std::vector<ViewSync::TileChange> changes;
    sync.flushTileChanges(changes);
    EXPECT_EQ(changes.size(), 4u); // every report is queued, tracked or not
}

TEST(ViewSync, FlushHandsOverTheQueueInArrivalOrderAndEmptiesIt)
{
    ViewSync sync;
    auto set = std::make_shared<const TileSetInfo>();
    const BBox<3, double> box(Vec<3, double>(1, 2, 3), Vec<3, double>(4, 5, 6));
    sync.onTileGenerated(set, TileCoords(2, 1, 3), box, true, false);
    sync.onTileGenerated(set, TileCoords(1, 0, 1), BBox<3, double>(), false, true);

    std::vector<ViewSync::TileChange> changes(3); // old content is discarded
    sync.flushTileChanges(changes);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].tileSet, set);
    EXPECT_EQ(changes[0].coords, TileCoords(2, 1, 3));
    EXPECT_EQ(changes[0].bbox, box);
    EXPECT_TRUE(changes[0].isLeaf);
    EXPECT_FALSE(changes[0].isNullTile);
    EXPECT_EQ(changes[1].coords, TileCoords(1, 0, 1));
    EXPECT_TRUE(changes[1].bbox.isEmpty());
    EXPECT_FALSE(changes[1].isLeaf);
    EXPECT_TRUE(changes[1].isNullTile);

    sync.flushTileChanges(changes);
    EXPECT_TRUE(changes.empty());
}

TEST(ViewSync, ADefaultChangeHasNoTileSetAnInvalidKeyAndAnEmptyBox)
{
    const ViewSync::TileChange change;
    EXPECT_EQ(change.tileSet, nullptr);
    EXPECT_EQ(change.coords, TileCoords(-1, 0, 0));
    EXPECT_TRUE(change.bbox.isEmpty());
    EXPECT_FALSE(change.isLeaf);
    EXPECT_FALSE(change.isNullTile);
}

// Generator workers report tiles while the loader flushes, the render thread
// hands over views and the update thread sorts and polls the tracking: no
// report is lost or delivered twice.
TEST(ViewSyncThreads, ReportsFromWorkersAllArriveOnceWhileViewsAndSortsGoOn)
{
    ViewSync sync;
    auto set = std::make_shared<const TileSetInfo>(WideSet());
    constexpr int kWorkers = 3;
    constexpr int kPerWorker = 500;
    std::set<TileCoords> tracked;
    for (int w = 0; w < kWorkers; ++w)
        tracked.insert(TileCoords(4, w, kPerWorker - 1));
    sync.startUpdateTracking(tracked);

    std::atomic<int> workersDone{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kPerWorker; ++i)
                sync.onTileGenerated(set, TileCoords(4, w, i), BBox<3, double>(), true, false);
            ++workersDone;
        });
    const ViewInfo view = LookAlongX();
    threads.emplace_back([&] {
        for (int i = 0; workersDone.load() < kWorkers; ++i)
            sync.updateView(view, {TileCoords(3, 0, i % 8)});
    });
    threads.emplace_back([&] {
        while (workersDone.load() < kWorkers) {
            Tiles children = {TileCoords(3, 0, 0), TileCoords(3, 0, 1), TileCoords(3, 1, 0), TileCoords(3, 1, 1)};
            sync.sortTiles(children, WideSet());
            sync.updateDone();
        }
    });

    std::vector<ViewSync::TileChange> all;
    std::vector<ViewSync::TileChange> batch;
    while (workersDone.load() < kWorkers) {
        sync.flushTileChanges(batch);
        all.insert(all.end(), batch.begin(), batch.end());
    }
    for (std::thread& t : threads)
        t.join();
    sync.flushTileChanges(batch);
    all.insert(all.end(), batch.begin(), batch.end());

    EXPECT_TRUE(sync.updateDone());
    ASSERT_EQ(all.size(), size_t(kWorkers * kPerWorker));
    std::set<TileCoords> seen;
    std::vector<int> lastPerWorker(kWorkers, -1);
    bool ordered = true;
    for (const ViewSync::TileChange& c : all) {
        seen.insert(c.coords);
        ordered = ordered && c.coords.column > lastPerWorker[c.coords.row];
        lastPerWorker[c.coords.row] = c.coords.column;
    }
    EXPECT_EQ(seen.size(), all.size());
    EXPECT_TRUE(ordered); // each worker's reports keep their order
}
