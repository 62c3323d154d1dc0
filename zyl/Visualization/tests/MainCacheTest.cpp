// The main-memory tile cache and its loader thread: request states through
// the pipe, load order, eviction within the budget, write-locked tiles,
// existence answers, tiles the generator wrote again, modified regions, the
// forced operations and how they hold the loader, and stopping the thread.
#include "MainCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EffectDefinition.h"
#include "ITileSource.h"
#include "ImageUtil.h"
#include "RequestManager.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileData.h"
#include "TileLocker.h"
#include "TileModificationManager.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "TileWorkloadTracker.h"
#include "ViewSync.h"

using namespace std::chrono_literals;
using zyl::BasicStructs;
using zyl::MainCache;
using zyl::TileCoords;
using zyl::TileData;
using zyl::TileID;

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of the one embedded image of every tile the fake source makes.
constexpr uint64_t TileSide = 16;
// 16 x 16 pixels of 4 bytes, 1024 bytes in all. The eviction budgets and the expected totals are
// multiples of this.
constexpr int64_t TileBytes = int64_t(TileSide * TileSide * 4);

zyl::IImagePtr Image(uint64_t side)
{
    return zyl::ImageUtil::CreateImage(side, side, zyl::IImage::RGBA, 1);
}

// A tile source in memory: tiles by key, each one mesh without buffers whose
// material holds an embedded image of TileBytes bytes (counted as the
// tile's own memory) and the named textures the test gives it. Records the
// order of tile loads and can make each load take a while.
class FakeSource : public zyl::ITileSource {
public:
    // The tile sets, the textures and the load time are read by the loader without the mutex,
    // which guards just the records of loads. A test has to fill them before it sends the state
    // that makes the loader read them.
    std::set<TileCoords> tiles;
    std::set<TileCoords> emptyTiles;
    std::map<TileCoords, std::vector<std::wstring>> textures;
    std::chrono::milliseconds loadTime{0};

    void getRootTiles(std::vector<TileCoords>& out) const override { out = {TileCoords(0, 0, 0)}; }
    double getRootTileSize() const override { return 1024.0; }

    // Answers in three ways: data marked empty for a key in emptyTiles, null for an unknown key,
    // and otherwise one mesh with its textures. The cache treats the first two differently, as the
    // existence test shows.
    std::shared_ptr<TileData> loadTileData(const TileCoords& tile, bool) const override
    {
        {
            // The load is recorded before the delay, so waitForLoads can return while a load is
            // still in progress. The lock is released before the sleep, so a test can read the
            // records meanwhile.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_loads.push_back(tile);
        }
        m_loadStarted.notify_all();
        if (loadTime.count() > 0)
            std::this_thread::sleep_for(loadTime);
        if (emptyTiles.count(tile)) {
            auto empty = std::make_shared<TileData>();
            empty->isEmpty = true;
            return empty;
        }
        if (!tiles.count(tile))
            return {};
        auto data = std::make_shared<TileData>();
        data->meshes.resize(1);
        zyl::EffectDefinition& material = data->meshes[0].material;
        zyl::EffectDefinition::Texture embedded;
        embedded.image = Image(TileSide);
        // The embedded image takes index 0, so the named textures start at index 1.
        material.textures.push_back(embedded);
        auto named = textures.find(tile);
        if (named != textures.end())
            for (const std::wstring& name : named->second) {
                zyl::EffectDefinition::Texture texture;
                texture.fileName = name;
                material.textures.push_back(texture);
            }
        return data;
    }
    // Makes a new image at every call. Two textures with the same image pointer therefore come
    // from one load and were shared by the cache.
    std::shared_ptr<const zyl::IImage> loadTexture(const std::wstring& path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_textureLoads[path];
        return Image(8);
    }
    std::shared_ptr<zyl::SharedModelData> loadModel(const std::wstring&) override { return {}; }

    // Returns a copy taken under the lock, since the loader may append at any moment.
    std::vector<TileCoords> loads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loads;
    }
    int textureLoads(const std::wstring& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_textureLoads.find(path);
        return it == m_textureLoads.end() ? 0 : it->second;
    }
    // Waits until n loads have begun.
    bool waitForLoads(size_t n, std::chrono::milliseconds timeout = 5000ms) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is tested before waiting, so loads that began earlier count too. The
        // result is false if the timeout passes first.
        return m_loadStarted.wait_for(lock, timeout, [&] { return m_loads.size() >= n; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_loadStarted;
    mutable std::vector<TileCoords> m_loads;
    std::map<std::wstring, int> m_textureLoads;
};

// A cache with one fake source registered under layers 1, 2 and 3, its
// messenger and a request manager, driven as the renderer's frame does.
struct Rig {
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::shared_ptr<zyl::TileSourceManager> sources = std::make_shared<zyl::TileSourceManager>();
    std::shared_ptr<zyl::ThreadMessenger> messenger = std::make_shared<zyl::ThreadMessenger>();
    std::shared_ptr<zyl::ViewSync> viewSync = std::make_shared<zyl::ViewSync>();
    std::vector<std::shared_ptr<zyl::TileSetInfo>> tileSets;
    std::shared_ptr<MainCache> cache;
    std::unique_ptr<zyl::RequestManager> requests;

    // The default budget of 2^40 bytes is far above what the tests load, so eviction happens just
    // where a test passes a smaller one.
    explicit Rig(int64_t budget = int64_t(1) << 40)
    {
        // All three layers share one source, so a tile's coordinates exist in each of them, and
        // loads() cannot tell the layers apart. tileSets[0] belongs to layer 1, tileSets[1] to
        // layer 2.
        for (int64_t layer : {1, 2, 3}) {
            auto info = std::make_shared<zyl::TileSetInfo>();
            info->m_layerID = layer;
            info->m_tile0Size = 1024.0;
            sources->registerTileSource(source, info);
            tileSets.push_back(info);
        }
        // The modification manager gets the rig's ViewSync, which is how a report made through
        // viewSync reaches this cache.
        cache = std::make_shared<MainCache>(budget, sources, messenger,
                                            std::make_shared<zyl::TileModificationManager>(viewSync, sources));
        requests = std::make_unique<zyl::RequestManager>(cache, nullptr);
    }

    // The state of one frame written and passed on (the sync that the next
    // frame's step makes), so that the loader takes it at its next pass.
    void send(uint64_t frame, const std::vector<TileID>& requested, const std::vector<TileID>& active, bool sync = true)
    {
        MainCache::StateInfo state;
        state.frame = frame;
        state.requestedTiles = std::make_shared<std::vector<TileID>>(requested);
        state.activeTiles = std::make_shared<std::vector<TileID>>(active);
        // The state is written and passed on under one hold of the cache lock. With sync false it
        // stays in the pipe until a later call of sync().
        cache->lock();
        cache->getLatestStatePipe()->setState(state);
        if (sync)
            messenger->syncRenderThread();
        cache->unlock();
    }
    // Passes on a state that was written earlier without a sync.
    void sync()
    {
        cache->lock();
        messenger->syncRenderThread();
        cache->unlock();
    }

    // Returns those candidates for which the cache holds data, all looked up under one lock. The
    // placeholder of a missing tile counts as cached too.
    std::set<TileID> cached(const std::vector<TileID>& candidates)
    {
        std::set<TileID> out;
        cache->lock();
        for (const TileID& tile : candidates)
            if (cache->getTileData(tile))
                out.insert(tile);
        cache->unlock();
        return out;
    }
    // Polls until the cached subset of the candidates is the expected one.
    bool settlesTo(const std::vector<TileID>& candidates, const std::set<TileID>& expected,
                   std::chrono::milliseconds timeout = 5000ms)
    {
        // Returns at the first match, which does not show that the state lasts. Tests that need
        // this sleep and check again, or stop the loader first. A last look after the deadline
        // covers a change made during the final sleep.
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            if (cached(candidates) == expected)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return cached(candidates) == expected;
    }
};

// Takes the layer first, unlike TileID, which takes it after the coordinates.
TileID T(int64_t layer, int level, int row, int column)
{
    return TileID(TileCoords(level, row, column), layer);
}

} // namespace

TEST(MainCacheLoader, LoadsTheRequestsInOrderOneSyncAfterTheyWereWritten)
{
    Rig rig;
    // Neither sorted by level nor by row, so a loader that sorted its requests would fail the
    // comparison at the end.
    const std::vector<TileID> order = {T(1, 2, 1, 3), T(1, 2, 0, 0), T(2, 1, 1, 1)};
    for (const TileID& t : order)
        rig.source->tiles.insert(t.coords);
    EXPECT_TRUE(rig.cache->isRunning());

    rig.send(1, order, {}, false);
    // Leaves a running loader ample time to pick up the state if it could already see it.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(rig.source->loads().empty()) << "written but not passed on by the render thread's sync";

    rig.sync();
    ASSERT_TRUE(rig.settlesTo(order, {order.begin(), order.end()}));
    EXPECT_EQ(rig.source->loads(), (std::vector<TileCoords>{order[0].coords, order[1].coords, order[2].coords}));
}

TEST(MainCacheLoader, OnlyTheNewestStateReachesTheLoader)
{
    Rig rig;
    const TileID a = T(1, 3, 0, 0), b = T(1, 3, 0, 1);
    rig.source->tiles = {a.coords, b.coords};
    // With the loader stopped, both states are sure to be written and synced before it takes one.
    rig.cache->stopThread();
    rig.send(1, {a}, {a});
    rig.send(2, {b}, {b});
    rig.cache->startThread();
    ASSERT_TRUE(rig.settlesTo({a, b}, {b}));
    // Time for a late load of A to show up in the records.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(rig.source->loads(), std::vector<TileCoords>{b.coords})
        << "state A was replaced before the loader synced";
}

TEST(MainCacheLoader, ARequestedTileIsLoadedOnce)
{
    Rig rig;
    const TileID a = T(1, 3, 2, 2);
    rig.source->tiles = {a.coords};
    // The same tile twice in one list: the second entry has to find the tile already loaded.
    rig.send(1, {a, a}, {});
    ASSERT_TRUE(rig.settlesTo({a}, {a}));
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(rig.source->loads().size(), 1u);
}

// Each case: three tiles of TileBytes, a budget of two and a half tiles, a
// few frames (each settles before the next); the tiles left at the end.
TEST(MainCacheLoader, EvictionTakesTheSmallestStampThenLayerThenCoordinates)
{
    struct Frame {
        std::vector<TileID> requested, active;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::set<TileID> left;
    };
    // The coordinates are chosen so that one rule decides at a time. By coordinates alone high
    // (row 0) would go before low (row 1), so when low goes, the layer has decided.
    const TileID a = T(1, 1, 0, 0), b = T(1, 1, 0, 1), c = T(1, 1, 1, 0);
    const TileID high = T(2, 1, 0, 0), low = T(1, 1, 1, 1);
    // In the second case the last frame has a and c active, so b keeps stamp 2 and goes. In the
    // third, high and low both keep stamp 1 and the smaller layer loses. In the last, all three
    // tiles carry the current frame's stamp, so 3072 bytes stay although the budget is 2560.
    const std::vector<Case> cases = {
        {"stamp: the tile of the oldest frame goes", {{{a}, {a}}, {{b}, {b}}, {{c}, {c}}}, {b, c}},
        {"stamp: a tile active again stays", {{{a}, {a}}, {{b}, {b}}, {{c}, {a, c}}}, {a, c}},
        {"layer: the smaller layer goes first", {{{high, low, c}, {high, low, c}}, {{}, {c}}}, {high, c}},
        {"coordinates: row, then column", {{{b, a, c}, {b, a, c}}, {{}, {c}}}, {b, c}},
        {"current frame: nothing goes", {{{a, b, c}, {a, b, c}}}, {a, b, c}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // 1024 x 5 / 2 = 2560 bytes: two tiles (2048) fit, a third (3072) does not, so one
        // eviction is enough.
        Rig rig(TileBytes * 5 / 2);
        const std::vector<TileID> all = {a, b, c, high, low};
        for (const TileID& t : all)
            rig.source->tiles.insert(t.coords);
        std::set<TileID> loaded;
        uint64_t frame = 0;
        for (const Frame& f : test.frames) {
            rig.send(++frame, f.requested, f.active);
            loaded.insert(f.requested.begin(), f.requested.end());
            // waitForLoads counts from the start of the rig, so the target is the number of
            // distinct tiles requested so far. A frame that requests nothing new passes at once.
            const size_t loads = loaded.size();
            ASSERT_TRUE(rig.source->waitForLoads(loads));
            // Give the loader the passes that add the tile and evict.
            std::this_thread::sleep_for(80ms);
        }
        EXPECT_TRUE(rig.settlesTo(all, test.left));
        // Once the loader is stopped nothing can be loaded or evicted any more, so the tiles and
        // the byte total are compared in a final state.
        rig.cache->stopThread();
        EXPECT_EQ(rig.cached(all), test.left);
        EXPECT_EQ(rig.cache->totalBytes(), int64_t(test.left.size()) * TileBytes);
    }
}

TEST(MainCacheLoader, AnIdleLoaderAppliesGeneratedTilesAndReadsThemWhenRequestedAgain)
{
    Rig rig;
    const TileID tile = T(2, 5, 4, 4);
    // The tile is on layer 2 to match tileSets[1], under which it is reported as generated below.
    rig.source->tiles = {tile.coords};
    rig.send(1, {tile}, {tile});
    ASSERT_TRUE(rig.settlesTo({tile}, {tile}));
    rig.cache->lock();
    // Kept beyond the tile's removal, to see that the change is marked on the data object itself
    // and not just in the cache.
    const std::shared_ptr<const TileData> old = rig.cache->getTileData(tile);
    rig.cache->unlock();

    // No new state: the loader idles and still takes the generator's report.
    rig.viewSync->onTileGenerated(rig.tileSets[1], tile.coords, zyl::BBox<3, double>(), true, false);
    ASSERT_TRUE(rig.settlesTo({tile}, {}));
    EXPECT_EQ(old->getUpdateState(), TileData::Changed);

    // The dropped tile is not read again on its own. It takes a new request, which makes the
    // second load.
    rig.send(2, {tile}, {tile});
    ASSERT_TRUE(rig.settlesTo({tile}, {tile}));
    EXPECT_EQ(rig.source->loads().size(), 2u);
    rig.cache->stopThread();
    EXPECT_EQ(rig.cache->checkTileExists(tile.getChild(3)), BasicStructs::NotExists) << "a leaf has no children";
}

TEST(MainCacheLoader, AWriteLockedTileIsPassedOverAndLoadedFromALaterState)
{
    Rig rig;
    const TileID busy = T(1, 9, 411, 77), free = T(1, 9, 411, 78);
    rig.source->tiles = {busy.coords, free.coords};
    // The lock is taken by coordinates alone, without a layer, from an instance that does not
    // belong to the rig. It stands for a writer busy with the tile while the loader runs.
    auto writer = zyl::TileLocker::Instance().lockTile(busy.coords, false, false);
    ASSERT_TRUE(writer);

    rig.send(1, {busy, free}, {});
    ASSERT_TRUE(rig.settlesTo({busy, free}, {free}));
    writer.reset();
    // The tile is free now and the loader has time for more passes, but the list it was passed
    // over in is already done with.
    std::this_thread::sleep_for(80ms);
    EXPECT_EQ(rig.cached({busy}), std::set<TileID>{}) << "not loaded from the list it was passed over in";
    // Passing over a locked tile says nothing about its existence, so no answer may be stored for
    // it.
    EXPECT_EQ(rig.cache->checkTileExists(busy), BasicStructs::Unknown);

    rig.send(2, {busy}, {});
    ASSERT_TRUE(rig.settlesTo({busy, free}, {busy, free}));
    EXPECT_EQ(rig.source->loads(), (std::vector<TileCoords>{free.coords, busy.coords}));
}

TEST(MainCacheLoader, StopThreadReturnsWithinOneLoad)
{
    Rig rig;
    // All ten loads would take 2000 ms, so a stop that waited for the whole list would clearly
    // exceed the limit below.
    rig.source->loadTime = 200ms;
    std::vector<TileID> many;
    for (int i = 0; i < 10; ++i) {
        many.push_back(T(1, 4, 0, i));
        rig.source->tiles.insert(many.back().coords);
    }
    rig.send(1, many, {});
    // Makes sure the stop arrives during the first load and not before it.
    ASSERT_TRUE(rig.source->waitForLoads(1));
    const auto start = Clock::now();
    rig.cache->stopThread();
    const auto took = Clock::now() - start;
    EXPECT_FALSE(rig.cache->isRunning());
    // At most the rest of the current load, plus 150 ms of slack for a busy machine.
    EXPECT_LT(took, 200ms + 150ms);
    EXPECT_EQ(rig.source->loads().size(), 1u) << "the load in progress ends, no other starts";

    // Idle: the pause of the loop ends at the stop.
    rig.cache->startThread();
    std::this_thread::sleep_for(30ms);
    const auto idleStop = Clock::now();
    rig.cache->stopThread();
    EXPECT_LT(Clock::now() - idleStop, 20ms + 150ms);
    // Stopping a stopped cache only clears the flag.
    rig.cache->stopThread();
    EXPECT_FALSE(rig.cache->isRunning());
}

// A window that closes its model stops the loader once per layer (and an
// operation of the owner holds it for its length): an idle loader ends at
// the stop, not at the end of its pause.
TEST(MainCacheLoader, AnIdleLoaderStopsAtOnce)
{
    Rig rig;
    std::this_thread::sleep_for(30ms);
    // Waiting out each pause would add up to 400 ms. The limit is 20 + 150 = 170 ms, so the two
    // behaviours are clearly apart.
    constexpr int Stops = 20;
    const auto start = Clock::now();
    for (int i = 0; i < Stops; ++i) {
        rig.cache->stopThread();
        ASSERT_FALSE(rig.cache->isRunning());
        rig.cache->startThread();
        std::this_thread::sleep_for(1ms); // the loader begins its pause
    }
    // Waiting out each pause would take Stops x 20 ms.
    EXPECT_LT(Clock::now() - start, Stops * 1ms + 150ms);
}

TEST(MainCache, ExistenceOfMissingAndEmptyTiles)
{
    Rig rig;
    // With the loader stopped, the forced calls below are the only ones that load.
    rig.cache->stopThread();
    const TileID missing = T(1, 2, 3, 3), empty = T(1, 2, 3, 2), full = T(1, 2, 2, 2);
    rig.source->emptyTiles = {empty.coords};
    rig.source->tiles = {full.coords};
    for (const TileID& t : {missing, empty, full})
        EXPECT_EQ(rig.cache->checkTileExists(t), BasicStructs::Unknown);

    EXPECT_FALSE(rig.cache->forceGetTileData(missing)) << "the loaded pointer, not the placeholder";
    // A missing tile leaves an entry marked empty, so the cache knows the answer without asking
    // the source again. It looks like a tile that is really empty, and checkTileExists tells them
    // apart: NotExists here, Exists for the other.
    auto placeholder = rig.cache->getTileData(missing);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isEmpty);
    EXPECT_EQ(rig.cache->checkTileExists(missing), BasicStructs::NotExists);

    auto emptyData = rig.cache->forceGetTileData(empty);
    ASSERT_TRUE(emptyData);
    EXPECT_TRUE(emptyData->isEmpty);
    EXPECT_EQ(rig.cache->checkTileExists(empty), BasicStructs::Exists);

    EXPECT_TRUE(rig.cache->forceGetTileData(full));
    EXPECT_EQ(rig.cache->checkTileExists(full), BasicStructs::Exists);
    // Three entries are cached, but just the full tile brings its 1024 bytes.
    EXPECT_EQ(rig.cache->totalBytes(), TileBytes) << "placeholders and empty tiles cost nothing";
}

TEST(MainCache, SharedTexturesCountOnceAndLoadOncePerTile)
{
    Rig rig;
    rig.cache->stopThread();
    const TileID one = T(1, 3, 0, 0), two = T(1, 3, 0, 1);
    rig.source->tiles = {one.coords, two.coords};
    // The same name twice within one tile, to show that the tile asks for it once and both
    // textures get the same image.
    rig.source->textures[one.coords] = {L"/tex/wall.png", L"/tex/wall.png"};
    rig.source->textures[two.coords] = {L"/tex/wall.png"};
    const int64_t textureBytes = int64_t(Image(8)->sizeInBytes());

    auto first = rig.cache->forceGetTileData(one);
    ASSERT_TRUE(first);
    EXPECT_EQ(rig.source->textureLoads(L"/tex/wall.png"), 1) << "asked once per tile";
    ASSERT_EQ(first->meshes[0].material.textures.size(), 3u);
    EXPECT_EQ(first->meshes[0].material.textures[1].image, first->meshes[0].material.textures[2].image);

    auto second = rig.cache->forceGetTileData(two);
    ASSERT_TRUE(second);
    EXPECT_EQ(rig.source->textureLoads(L"/tex/wall.png"), 1) << "the second tile takes it from the store";
    // References are counted per use and not per tile: two from the first tile and one from the
    // second.
    EXPECT_EQ(rig.cache->textureStore().refCount(L"/tex/wall.png"), 3);
    // The tiles' own bytes as measured when they were loaded, and the shared
    // texture once.
    EXPECT_EQ(rig.cache->totalBytes(),
              first->workload->budget.mainMemory + second->workload->budget.mainMemory + textureBytes);

    rig.cache->tilesModified(1, nullptr);
    rig.cache->clearOutdatedTiles();
    // The test still holds both tiles here, yet the count is 0: removal from the cache releases
    // the references, whoever else keeps the data.
    EXPECT_EQ(rig.cache->textureStore().refCount(L"/tex/wall.png"), 0);
    EXPECT_EQ(rig.cache->totalBytes(), 0);
    EXPECT_EQ(rig.cache->tileCount(), 0u);
}

TEST(MainCache, AGeneratedTileMarksTheCachedOneChangedAndDropsIt)
{
    Rig rig;
    rig.cache->stopThread();
    const TileID tile = T(2, 4, 1, 1);
    rig.source->tiles = {tile.coords};
    auto old = rig.cache->forceGetTileData(tile);
    ASSERT_TRUE(old);

    // The three flags are tried one at a time: this one drops the tile and marks it as having no
    // children, the third leaves a placeholder, and the first reads the tile again within the
    // call.
    rig.cache->tileHasChanged(tile, false, true, false);
    EXPECT_EQ(old->getUpdateState(), TileData::Changed) << "seen by every holder";
    EXPECT_FALSE(rig.cache->getTileData(tile));
    EXPECT_EQ(rig.cache->totalBytes(), 0);
    EXPECT_EQ(rig.cache->checkTileExists(tile), BasicStructs::Exists);
    // Answered from the report alone, as the source was not asked for any child.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.cache->checkTileExists(tile.getChild(i)), BasicStructs::NotExists);

    // A null tile leaves a placeholder; a reload reads the tile again.
    const TileID other = T(2, 4, 1, 2);
    rig.cache->tileHasChanged(other, false, false, true);
    ASSERT_TRUE(rig.cache->getTileData(other));
    EXPECT_TRUE(rig.cache->getTileData(other)->isEmpty);
    auto again = rig.cache->forceGetTileData(tile);
    rig.cache->tileHasChanged(tile, true, false, false);
    auto reloaded = rig.cache->getTileData(tile);
    ASSERT_TRUE(reloaded);
    // The reload makes a new object instead of changing the old one, so a holder of the old data
    // keeps it intact and learns from its state that it is superseded.
    EXPECT_NE(reloaded, again);
    EXPECT_EQ(again->getUpdateState(), TileData::Changed);
    EXPECT_EQ(reloaded->getUpdateState(), TileData::Current);
}

TEST(MainCache, ForcedOperationsOnAnOutdatedOrChangedTile)
{
    Rig rig;
    rig.cache->stopThread();
    // The same coordinates on another layer, which the shared source also provides. A mix-up
    // between layers would show up here.
    const TileID tile = T(1, 5, 2, 2), elsewhere = T(3, 5, 2, 2);
    rig.source->tiles = {tile.coords};
    auto data = rig.cache->forceGetTileData(tile);
    rig.cache->forceGetTileData(elsewhere);
    rig.cache->tilesModified(1, nullptr);
    // The same pointer comes back: being outdated does not make a forced get read the tile again.
    EXPECT_EQ(rig.cache->forceGetTileData(tile), data) << "an Outdated tile is returned as it is";
    EXPECT_EQ(data->getUpdateState(), TileData::Outdated);
    EXPECT_EQ(rig.cache->getTileData(elsewhere)->getUpdateState(), TileData::Current) << "other layers untouched";

    rig.cache->forceClearRegion(1, nullptr);
    EXPECT_FALSE(rig.cache->getTileData(tile));
    EXPECT_EQ(rig.cache->checkTileExists(tile), BasicStructs::Unknown) << "existence answers of the layer dropped";
    EXPECT_EQ(rig.cache->checkTileExists(elsewhere), BasicStructs::Exists) << "those of other layers kept";

    // Starts with a tile that is not a root, to show both results: an unknown layer leaves the
    // list as it was, and a known one replaces its contents instead of appending.
    std::vector<TileID> roots = {T(9, 9, 9, 9)};
    rig.cache->forceGetRootTiles(7, roots);
    EXPECT_EQ(roots, std::vector<TileID>{T(9, 9, 9, 9)}) << "no source for layer 7";
    rig.cache->forceGetRootTiles(2, roots);
    EXPECT_EQ(roots, std::vector<TileID>{T(2, 0, 0, 0)});
}

// The operations that need the loader held stop a running loader and start
// it again afterwards; a loader stopped on purpose stays stopped.
TEST(MainCacheLoader, OperationsOfTheOwnerHoldTheLoaderAndRestoreItsState)
{
    using Op = std::function<void(MainCache&, const TileID&)>;
    // The wrappers give all operations one signature, so each goes through the same two situations
    // below: with the loader busy and with it stopped.
    const std::vector<std::pair<const char*, Op>> ops = {
        {"tilesModified", [](MainCache& c, const TileID& t) { c.tilesModified(t.layer, nullptr); }},
        {"clearOutdatedTiles", [](MainCache& c, const TileID&) { c.clearOutdatedTiles(); }},
        {"forceClearRegion", [](MainCache& c, const TileID& t) { c.forceClearRegion(t.layer, nullptr); }},
        {"forceGetTileData", [](MainCache& c, const TileID& t) { c.forceGetTileData(t); }},
        {"tileHasChanged", [](MainCache& c, const TileID& t) { c.tileHasChanged(t, true, false, false); }},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.first);
        Rig rig;
        std::vector<TileID> many;
        // Forty loads of 2 ms take at least 80 ms, so the loader is still busy when the operation
        // starts after the third.
        for (int i = 0; i < 40; ++i) {
            many.push_back(T(1, 6, 3, i));
            rig.source->tiles.insert(many.back().coords);
        }
        rig.source->loadTime = 2ms;
        rig.send(1, many, many);
        ASSERT_TRUE(rig.source->waitForLoads(3));
        // While the loader loads: the loader is held, then runs on.
        op.second(*rig.cache, many[1]);
        EXPECT_TRUE(rig.cache->isRunning());
        // The operation may have dropped or outdated tiles, so the list is sent again. That all
        // forty arrive shows that the loader really works on and does not merely report that it
        // runs.
        rig.send(2, many, many);
        EXPECT_TRUE(rig.settlesTo(many, {many.begin(), many.end()}));

        // Stopped on purpose: it stays stopped.
        rig.cache->stopThread();
        // Taken after the stop, when no load is in progress, so any increase comes from what
        // follows.
        const size_t loads = rig.source->loads().size();
        op.second(*rig.cache, many[2]);
        EXPECT_FALSE(rig.cache->isRunning());
        rig.cache->tilesModified(1, nullptr);
        rig.cache->clearOutdatedTiles();
        // A stopped loader leaves this state untouched. If one of the operations had started it,
        // the tiles missing from the cache would be read now.
        rig.send(3, many, many);
        std::this_thread::sleep_for(50ms);
        // One more load is allowed because forceGetTileData and the reload in tileHasChanged may
        // read their tile themselves.
        EXPECT_LE(rig.source->loads().size(), loads + 1) << "only the operation itself read";
    }
}
