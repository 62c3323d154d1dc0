// TileModificationManager: the tiles the generator reports as written reach
// the main-memory cache (marked Changed and dropped), and with a GPU side the
// named ones are reloaded and uploaded at once.
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BasicStructs.h"
#include "MainCache.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileCacheFakeSource.h"
#include "TileData.h"
#include "TileModificationManager.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "ViewSync.h"

using zyl::BasicStructs;
using zyl::BBox;
using zyl::TileCoords;
using zyl::TileData;
using zyl::TileID;
using zyl::TileModificationManager;

namespace {

// Shows up as the leading 7 in the call names expected further down.
constexpr int64_t kModifiedLayer = 7;

// The renderer's collaborators: a view synchronisation, a registry with one
// tile set (layer 7) over an in-memory source, a cache and the manager.
struct ModRig {
    std::shared_ptr<zyl::ViewSync> viewSync = std::make_shared<zyl::ViewSync>();
    std::shared_ptr<zyl::TileSourceManager> sources = std::make_shared<zyl::TileSourceManager>();
    std::shared_ptr<tilecachetest::KeySetSource> source = std::make_shared<tilecachetest::KeySetSource>();
    std::shared_ptr<const zyl::TileSetInfo> tileSet;
    std::shared_ptr<TileModificationManager> manager;
    // Built after the manager, which it may receive, and declared last, so the rig lets go of it
    // first.
    std::shared_ptr<zyl::MainCache> cache;

    // withManager: the cache's loader applies the changes itself.
    explicit ModRig(bool withManager = false)
    {
        auto info = std::make_shared<zyl::TileSetInfo>();
        info->m_layerID = kModifiedLayer;
        info->m_tile0Size = 256.0;
        // The same pointer is registered and later reported with each generated tile. It has to be
        // the same object, since an equal copy counts as an unregistered tile set.
        tileSet = info;
        sources->registerTileSource(source, tileSet);
        manager = std::make_shared<TileModificationManager>(viewSync, sources);
        cache = std::make_shared<zyl::MainCache>(int64_t(1) << 30, sources, std::make_shared<zyl::ThreadMessenger>(),
                                                 withManager ? manager : nullptr);
        // Without a manager the loader thread is stopped, so changes are applied only where a test
        // calls processTileChanges() and the checks do not race with it.
        if (!withManager)
            cache->stopThread();
    }

    // Looks the tile up under the cache's lock, without forcing a load. The shared pointer keeps
    // the data usable after unlocking; it is null when the tile is not cached.
    std::shared_ptr<const TileData> cached(const TileCoords& tile)
    {
        cache->lock();
        std::shared_ptr<const TileData> data = cache->getTileData(TileID(tile, kModifiedLayer));
        cache->unlock();
        return data;
    }
    // Only queues a report in the view synchronisation. The cache stays as it was until
    // processTileChanges() runs, here or in the loader thread.
    void generated(const TileCoords& tile, bool leaf = false, bool nullTile = false)
    {
        viewSync->onTileGenerated(tileSet, tile, BBox<3, double>(), leaf, nullTile);
    }
};

// Records what a refresh asks of the GPU side; an upload takes two slices.
class RecordingGpu final : public TileModificationManager::GpuRefresh {
public:
    std::vector<std::string> calls;
    // Tiles whose upload is complete; one still being uploaded is held in uploading and is not yet
    // reported by hasTile().
    std::set<TileID> tiles;
    std::shared_ptr<const TileData> lastUploaded;
    int slicesLeft = 0;
    TileID uploading;

    bool tileUploadInProgress() const override { return slicesLeft > 0; }
    // Returns true with the slice that completes the upload. After startAddTile() the first call
    // takes slicesLeft from 2 to 1 and returns false, the second reaches 0 and enters the tile. It
    // expects an upload in progress.
    bool continueAddTile() override
    {
        calls.push_back("continue");
        if (--slicesLeft > 0)
            return false;
        tiles.insert(uploading);
        return true;
    }
    bool hasTile(const TileID& tile) const override { return tiles.count(tile) != 0; }
    void removeTile(const TileID& tile) override
    {
        calls.push_back("remove " + Name(tile));
        tiles.erase(tile);
    }
    // Overwrites the state of a running upload, so the caller has to finish that one first; the
    // expected call order below checks that it does.
    void startAddTile(const TileID& tile, const std::shared_ptr<const TileData>& data) override
    {
        calls.push_back("start " + Name(tile));
        uploading = tile;
        lastUploaded = data;
        slicesLeft = 2;
    }

    // Layer, level, row and column, for example 7/2/1/3.
    static std::string Name(const TileID& t)
    {
        return std::to_string(t.layer) + "/" + std::to_string(t.coords.level) + "/" + std::to_string(t.coords.row) +
               "/" + std::to_string(t.coords.column);
    }
};

} // namespace

TEST(TileModificationManager, AGeneratedTileMarksTheCachedTileChangedAndDropsIt)
{
    ModRig rig;
    const TileCoords tile(3, 2, 5);
    rig.source->tiles = {tile};
    // Holding the old data lets the test read its update state after the cache has dropped it.
    const std::shared_ptr<const TileData> old = rig.cache->forceGetTileData(TileID(tile, kModifiedLayer));
    ASSERT_TRUE(old);

    rig.generated(tile, /*leaf=*/true);
    // With no named tiles and no GPU side, the change is applied to the cache alone.
    rig.manager->processTileChanges(*rig.cache, nullptr, nullptr);

    EXPECT_EQ(old->getUpdateState(), TileData::Changed);
    EXPECT_FALSE(rig.cached(tile));
    // Dropping the data does not lose the knowledge that the tile exists.
    EXPECT_EQ(rig.cache->checkTileExists(TileID(tile, kModifiedLayer)), BasicStructs::Exists);
    for (int i = 0; i < 4; ++i) // a leaf has no children any more
        EXPECT_EQ(rig.cache->checkTileExists(TileID(tile, kModifiedLayer).getChild(i)), BasicStructs::NotExists) << i;
}

TEST(TileModificationManager, ANullTileLeavesAnEmptyPlaceholder)
{
    ModRig rig;
    const TileCoords tile(2, 0, 1);
    // The source holds no tiles here, so the placeholder can come only from the report itself.
    rig.generated(tile, false, /*nullTile=*/true);
    rig.manager->processTileChanges(*rig.cache, nullptr, nullptr);
    const std::shared_ptr<const TileData> placeholder = rig.cached(tile);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isEmpty);
    // The tile was not reported as a leaf, so nothing has been learned about its children.
    EXPECT_EQ(rig.cache->checkTileExists(TileID(tile.getChild(0), kModifiedLayer)), BasicStructs::Unknown);
}

TEST(TileModificationManager, ChangesOfUnregisteredTileSetsAreDroppedAndTheQueueIsEmptied)
{
    ModRig rig;
    const TileCoords tile(1, 1, 1);
    rig.source->tiles = {tile};
    ASSERT_TRUE(rig.cache->forceGetTileData(TileID(tile, kModifiedLayer)));

    // A copy of the registered description is another tile set.
    auto stranger = std::make_shared<const zyl::TileSetInfo>(*rig.tileSet);
    // Both reports claim a null tile. Had either been applied, the cached data would have been
    // replaced by an empty placeholder, which the checks below would show.
    rig.viewSync->onTileGenerated(stranger, tile, BBox<3, double>(), true, true);
    rig.viewSync->onTileGenerated(nullptr, tile, BBox<3, double>(), true, true);
    rig.manager->processTileChanges(*rig.cache, nullptr, nullptr);

    const std::shared_ptr<const TileData> data = rig.cached(tile);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->isEmpty);
    EXPECT_EQ(data->getUpdateState(), TileData::Current);
    // Flushing again shows that the ignored reports were taken out of the queue too and will not
    // return on the next call.
    std::vector<zyl::ViewSync::TileChange> left;
    rig.viewSync->flushTileChanges(left);
    EXPECT_TRUE(left.empty());
}

TEST(TileModificationManager, TheNamedTilesAreReloadedAndUploadedAtOnce)
{
    ModRig rig;
    const TileCoords named(2, 1, 3);
    const TileCoords other(2, 1, 4);
    rig.source->tiles = {named, other};
    const std::shared_ptr<const TileData> oldNamed = rig.cache->forceGetTileData(TileID(named, kModifiedLayer));
    const std::shared_ptr<const TileData> oldOther = rig.cache->forceGetTileData(TileID(other, kModifiedLayer));
    ASSERT_TRUE(oldNamed && oldOther);

    RecordingGpu gpu;
    gpu.tiles = {TileID(named, kModifiedLayer)};
    // Leaves two slices pending, which account for the first two "continue" entries expected
    // below. The log is cleared so that this start is not part of it.
    gpu.startAddTile(TileID(TileCoords(5, 0, 0), kModifiedLayer), nullptr); // an upload is running
    gpu.calls.clear();

    rig.generated(named);
    rig.generated(other);
    // Both tiles are reported, but only this one is to be refreshed at once.
    const std::set<TileCoords> refreshNow = {named};
    rig.manager->processTileChanges(*rig.cache, &refreshNow, &gpu);

    // The running upload is finished, the old copy removed, the new one
    // uploaded to completion before the call returns.
    EXPECT_EQ(gpu.calls, (std::vector<std::string>{"continue", "continue", "remove 7/2/1/3", "start 7/2/1/3",
                                                   "continue", "continue"}));
    EXPECT_FALSE(gpu.tileUploadInProgress());
    EXPECT_TRUE(gpu.hasTile(TileID(named, kModifiedLayer)));
    const std::shared_ptr<const TileData> reloaded = rig.cached(named);
    ASSERT_TRUE(reloaded);
    // A different object proves a real reload; the next check shows that the GPU received the very
    // object the cache now holds.
    EXPECT_NE(reloaded, oldNamed);
    EXPECT_EQ(gpu.lastUploaded, reloaded);
    EXPECT_EQ(oldNamed->getUpdateState(), TileData::Changed);

    // The other tile is only invalidated.
    EXPECT_EQ(oldOther->getUpdateState(), TileData::Changed);
    EXPECT_FALSE(rig.cached(other));
}

TEST(TileModificationManager, ANamedTileThatIsNotCachedIsNotUploaded)
{
    ModRig rig;
    const TileCoords named(2, 0, 0);
    rig.source->tiles = {named};
    RecordingGpu gpu;
    // The GPU side has a copy although the main-memory cache never loaded the tile.
    gpu.tiles = {TileID(named, kModifiedLayer)};

    rig.generated(named);
    const std::set<TileCoords> refreshNow = {named};
    rig.manager->processTileChanges(*rig.cache, &refreshNow, &gpu);

    // Nothing cached, so nothing was reloaded: the GPU's copy goes.
    EXPECT_EQ(gpu.calls, (std::vector<std::string>{"remove 7/2/0/0"}));
    EXPECT_FALSE(rig.cached(named));
    // The source could have delivered the tile, but a refresh replaces only what was cached and
    // does not bring in new tiles.
    EXPECT_EQ(rig.source->loads(), 0);
}

// The loader thread applies the generator's reports itself, in its loop.
TEST(TileModificationManagerThreads, TheLoaderDropsATileTheGeneratorWroteAgain)
{
    ModRig rig(/*withManager=*/true);
    const TileCoords tile(4, 3, 3);
    rig.source->tiles = {tile};
    std::shared_ptr<const TileData> old;
    {
        // The loader is paused while the test loads the tile itself. The inner scope ends the
        // pause before the report is made, as the loader has to run to apply it; old is declared
        // outside to outlive the scope.
        zyl::MainCache::LoaderPause pause(*rig.cache);
        old = rig.cache->forceGetTileData(TileID(tile, kModifiedLayer));
    }
    ASSERT_TRUE(old);
    ASSERT_TRUE(rig.cache->isRunning());

    // A worker thread of the generator reports the tile.
    std::thread worker([&] { rig.generated(tile); });
    // After the join the report is certainly queued, and only the loader's reaction is left to
    // wait for.
    worker.join();

    // Polls for up to five seconds and stops as soon as the tile is gone, so only a failing run
    // takes the full time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rig.cached(tile) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also ends on timeout, so the outcome has to be checked again.
    EXPECT_FALSE(rig.cached(tile));
    EXPECT_EQ(old->getUpdateState(), TileData::Changed);
}
