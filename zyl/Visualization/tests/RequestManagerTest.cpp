// The request manager's existence answers and the frame's hand-over to the
// loader: which tiles are requested, the children's combined answer, and
// offline mode.
#include "RequestManager.h"

#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ThreadManagement/ThreadMessenger.h"
#include "TileCacheFakeSource.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"

using zyl::BasicStructs;
using zyl::TileCoords;
using zyl::TileID;

namespace {

// Everything one test needs, wired together anew for each rig: a fake source holding a set of
// tiles, the cache reading from it, and the request manager in front of the cache.
struct RequestRig {
    std::shared_ptr<tilecachetest::KeySetSource> source = std::make_shared<tilecachetest::KeySetSource>();
    std::shared_ptr<zyl::TileSourceManager> sources = std::make_shared<zyl::TileSourceManager>();
    std::shared_ptr<zyl::ThreadMessenger> messenger = std::make_shared<zyl::ThreadMessenger>();
    std::shared_ptr<zyl::MainCache> cache;
    std::unique_ptr<zyl::RequestManager> requests;
    RequestRig()
    {
        auto info = std::make_shared<zyl::TileSetInfo>();
        // The layer under which the source is registered has to match the second argument of the
        // TileIDs used in the tests, which is 4 as well.
        info->m_layerID = 4;
        sources->registerTileSource(source, info);
        cache = std::make_shared<zyl::MainCache>(int64_t(1) << 30, sources, messenger, nullptr);
        // The frames here are driven by hand: the loader stays out.
        cache->stopThread();
        // Created last, because it works on the cache that has just been built and stopped.
        requests = std::make_unique<zyl::RequestManager>(cache, nullptr);
    }
    // The answer the cache would have after the loader read the tile.
    void known(const TileID& tile) { cache->forceGetTileData(tile); }
};

// The tile whose four children the combined-answer test fills in.
const TileID Parent(TileCoords(3, 2, 2), 4);

} // namespace

TEST(RequestManager, UnknownTilesAreRequestedInOrderAndHandedOver)
{
    RequestRig rig;
    rig.source->tiles = {TileCoords(0, 0, 0)};
    // The tile is put into the source first and read after, so the cache answers for it from the
    // start and the check below does not add it to the requests.
    rig.known(TileID(TileCoords(0, 0, 0), 4));
    rig.requests->newFrame(7);
    const TileID a(TileCoords(1, 0, 1), 4), b(TileCoords(1, 0, 0), 4);
    EXPECT_EQ(rig.requests->checkTileExists(a), BasicStructs::Unknown);
    EXPECT_EQ(rig.requests->checkTileExists(TileID(TileCoords(0, 0, 0), 4)), BasicStructs::Exists);
    EXPECT_EQ(rig.requests->checkTileExists(b), BasicStructs::Unknown);
    EXPECT_EQ(rig.requests->checkTileExists(a), BasicStructs::Unknown);
    // Only checks answered with Unknown are listed: the root tile, asked between a and b, is
    // absent, and a appears twice because it was asked twice.
    EXPECT_EQ(*rig.requests->requestedTiles(), (std::vector<TileID>{a, b, a})) << "in order, repeats kept";

    auto active = std::make_shared<std::vector<TileID>>(std::vector<TileID>{b});
    rig.requests->setActiveTiles(active);
    rig.requests->lock();
    // The hand-over takes both syncs. The state is sent and the render side synced under the lock;
    // the background sync further down then makes it available from the pipe.
    rig.requests->sendState();
    rig.messenger->syncRenderThread();
    rig.requests->unlock();
    // The list has been given away with the state, so the pointer is null here and must not be
    // dereferenced before newFrame is called again.
    EXPECT_FALSE(rig.requests->requestedTiles()) << "no list until the next frame";

    rig.messenger->syncBackgroundThread();
    auto pipe = rig.cache->getLatestStatePipe();
    zyl::MainCache::StateInfo state;
    ASSERT_TRUE(pipe->getState(state));
    EXPECT_EQ(state.frame, 7u);
    // This compares pointers: the loader receives the very list that was set, not a copy of it.
    EXPECT_EQ(state.activeTiles, active);
    EXPECT_EQ(*state.requestedTiles, (std::vector<TileID>{a, b, a}));
}

TEST(RequestManager, ChildrenAnswerByTheFirstChildThatDecides)
{
    struct Case {
        const char* name;
        // Per child: 'e' exists, 'n' is missing, 'u' not known yet.
        const char* children;
        BasicStructs::TileState expected;
        size_t requested;
    };
    // Children are asked in order until one exists or is unknown. For "nunn" the second child ends
    // the search and is the one request; for "neuu" the second child exists, so the unknown ones
    // after it are never requested.
    const std::vector<Case> cases = {
        {"a missing child, then one that exists", "neuu", BasicStructs::Exists, 0},
        {"a missing child, then an unknown one", "nunn", BasicStructs::Unknown, 1},
        {"all four missing", "nnnn", BasicStructs::NotExists, 0},
        {"the first exists: the others are not asked", "euuu", BasicStructs::Exists, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new rig for each case, as answers cached for one would change the next, which uses the
        // same four children.
        RequestRig rig;
        for (int i = 0; i < 4; ++i) {
            const TileID child = Parent.getChild(i);
            if (test.children[i] == 'e')
                rig.source->tiles.insert(child.coords);
            // Reading a tile that the source lacks is what makes it known as missing; a tile left
            // unread stays unknown. The insertion above has to come first, or an existing child
            // would be recorded as missing.
            if (test.children[i] != 'u')
                rig.known(child);
        }
        rig.requests->newFrame(1);
        EXPECT_EQ(rig.requests->checkChildrenExist(Parent), test.expected);
        EXPECT_EQ(rig.requests->requestedTiles()->size(), test.requested);
    }
}

TEST(RequestManager, OfflineUnknownTilesAreReadAtOnce)
{
    RequestRig rig;
    // Set before the first check, since it decides whether an unknown tile is read on the spot or
    // only listed.
    rig.requests->setOfflineMode(true);
    const TileID present(TileCoords(2, 1, 1), 4), absent(TileCoords(2, 1, 2), 4);
    rig.source->tiles = {present.coords};
    rig.requests->newFrame(3);
    rig.requests->lock(); // offline: no lock taken, so the cache's own is free
    EXPECT_EQ(rig.requests->checkTileExists(present), BasicStructs::Exists);
    EXPECT_EQ(rig.requests->checkTileExists(absent), BasicStructs::NotExists);
    // The answer is also stored in the cache, so a missing tile is known there as missing.
    EXPECT_EQ(rig.cache->checkTileExists(absent), BasicStructs::NotExists);
    rig.requests->unlock();
    EXPECT_EQ(rig.requests->requestedTiles()->size(), 2u) << "kept for the loader when it runs again";
    rig.cache->lock();
    rig.cache->unlock();
}

TEST(RequestManager, ClearRegionDropsTheLayersTilesAndRootTilesComeFromTheSource)
{
    RequestRig rig;
    const TileID tile(TileCoords(1, 1, 1), 4);
    rig.source->tiles = {tile.coords};
    rig.known(tile);
    ASSERT_TRUE(rig.cache->getTileData(tile));
    // With a null region the tile is dropped without any area being given.
    rig.requests->clearRegion(4, nullptr);
    EXPECT_FALSE(rig.cache->getTileData(tile));
    // Unknown, not NotExists: the cache forgets the answer together with the data, so the tile can
    // be requested again.
    EXPECT_EQ(rig.cache->checkTileExists(tile), BasicStructs::Unknown);

    std::vector<TileID> roots;
    rig.requests->forceGetRootTiles(4, roots);
    // The source's tile set holds only the tile at (1, 1, 1), and the root is still reported.
    EXPECT_EQ(roots, std::vector<TileID>{TileID(TileCoords(0, 0, 0), 4)});
    // Not running yet, because the rig stopped the cache's thread when it was built.
    EXPECT_FALSE(rig.requests->isRunning());
    rig.requests->startThread();
    EXPECT_TRUE(rig.requests->isRunning());
    rig.requests->stopThread();
    EXPECT_FALSE(rig.requests->isRunning());
}
