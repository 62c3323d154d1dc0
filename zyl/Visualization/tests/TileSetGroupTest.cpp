// TileSetGroup: the best tile the cache can show for a wanted tile, asked
// of the request manager over a main-memory cache and an in-memory source.
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "MainCache.h"
#include "RequestManager.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileCacheFakeSource.h"
#include "TileSetGroup.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"

using zyl::TileCoords;
using zyl::TileID;
using zyl::TileSetGroup;

namespace {

// The source is registered under this layer and the group asks for it, so both have to use the
// same value.
constexpr int64_t kGroupLayer = 5;

// A request manager over a cache whose loader is stopped, with one layer
// whose source holds the given tiles. Offline, the existence of a tile is
// read at once; online, a tile the cache does not know yet is Unknown.
struct GroupRig {
    std::shared_ptr<tilecachetest::KeySetSource> source;
    std::shared_ptr<zyl::MainCache> cache;
    std::shared_ptr<zyl::RequestManager> requests;

    explicit GroupRig(const std::set<TileCoords>& tiles) : source(std::make_shared<tilecachetest::KeySetSource>(tiles))
    {
        auto sources = std::make_shared<zyl::TileSourceManager>();
        auto info = std::make_shared<zyl::TileSetInfo>();
        // The manager files a source under the layer ID in its description, so the ID has to be
        // set before the registration below.
        info->m_layerID = kGroupLayer;
        info->m_tile0Size = 256.0;
        sources->registerTileSource(source, info);
        cache = std::make_shared<zyl::MainCache>(int64_t(1) << 30, sources, std::make_shared<zyl::ThreadMessenger>(),
                                                 nullptr);
        // With no loader running, nothing changes the cache between two calls, and each answer
        // depends only on what the test itself has asked.
        cache->stopThread();
        requests = std::make_shared<zyl::RequestManager>(cache, nullptr);
        requests->setOfflineMode(true);
    }
    // Each call builds a new group over the same request manager, so what the rig has already
    // learnt about tiles carries over to it.
    TileSetGroup group() const
    {
        return TileSetGroup(requests, kGroupLayer, 256.0, Grafo::Objects::SBox3({0, 0, 0}, {256, 256, 10}));
    }
};

} // namespace

// The search follows the path down from the root. If the next tile is missing, its siblings
// decide: with none of the four there, the last tile found is a leaf and covers the wanted place.
// If a sibling exists, as (1, 0, 1) does in the hole case, the parent can't stand in, because it
// would overlap that sibling.
TEST(TileSetGroup, FindBestMatchingTileTable)
{
    const TileCoords root(0, 0, 0);
    const TileCoords wanted(2, 1, 1); // path: (0,0,0), (1,0,0), (2,1,1)
    struct Case {
        const char* name;
        std::set<TileCoords> tiles;
        TileCoords wanted;
        TileSetGroup::FindResult result;
        TileID out;
    } cases[] = {
        {"every tile on the path exists",
         {root, TileCoords(1, 0, 0), wanted},
         wanted,
         TileSetGroup::FoundTile,
         TileID(wanted, kGroupLayer)},
        {"the root is a leaf: no child of it exists",
         {root},
         wanted,
         TileSetGroup::FoundParent,
         TileID(root, kGroupLayer)},
        {"the level-1 tile is a leaf",
         {root, TileCoords(1, 0, 0)},
         wanted,
         TileSetGroup::FoundParent,
         TileID(TileCoords(1, 0, 0), kGroupLayer)},
        {"a sibling of the missing tile exists: a hole",
         {root, TileCoords(1, 0, 1)},
         wanted,
         TileSetGroup::NotFound,
         TileID()},
        {"no root", {TileCoords(1, 0, 0), wanted}, wanted, TileSetGroup::NotFound, TileID()},
        {"the root itself", {root}, root, TileSetGroup::FoundTile, TileID(root, kGroupLayer)},
        {"an invalid wanted tile", {root}, TileCoords(), TileSetGroup::NotFound, TileID()},
    };
    for (const Case& c : cases) {
        // Every case gets its own rig, because existence answers remembered from one tile set
        // would be wrong for the next.
        GroupRig rig(c.tiles);
        TileSetGroup group = rig.group();
        // The output starts as a tile that no case expects, so the comparison shows that it is
        // really written. NotFound has to reset it to the default TileID.
        TileID out(TileCoords(9, 9, 9), 77);
        EXPECT_EQ(group.findBestMatchingTile(c.wanted, out), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

// An answer that depends on an unknown tile must be put off, not guessed, and the unknown tile
// must be asked for so that a later call can decide.
TEST(TileSetGroup, AnUndeterminedTileOnTheWayIsUndecidedAndRequested)
{
    const TileCoords wanted(2, 1, 1);
    struct Case {
        const char* name;
        std::set<TileCoords> tiles;
        std::vector<TileCoords> knownFirst; // learnt offline before going online
        TileID requested;                   // what the request manager is asked to find out
    } cases[] = {
        {"the level-1 tile is not known yet",
         {TileCoords(0, 0, 0), TileCoords(1, 0, 0)},
         {TileCoords(0, 0, 0)},
         TileID(TileCoords(1, 0, 0), kGroupLayer)},
        {"a child of the covering tile is not known yet",
         {TileCoords(0, 0, 0)},
         {TileCoords(0, 0, 0), TileCoords(1, 0, 0)},
         TileID(TileCoords(1, 0, 1), kGroupLayer)},
    };
    for (const Case& c : cases) {
        GroupRig rig(c.tiles);
        // Asking offline settles the answer for good, including a negative one. In the second case
        // (1, 0, 0) is thereby known to be missing, so the search turns to the other children of
        // the root and stops at (1, 0, 1), the first unknown one.
        for (const TileCoords& tile : c.knownFirst)
            rig.requests->checkTileExists(TileID(tile, kGroupLayer));
        rig.requests->setOfflineMode(false);
        // The frame starts after the switch to online and before the search, so the request
        // checked below belongs to this frame.
        rig.requests->newFrame(1);

        TileSetGroup group = rig.group();
        const TileID untouched(TileCoords(9, 9, 9), 77);
        TileID out = untouched;
        EXPECT_EQ(group.findBestMatchingTile(wanted, out), TileSetGroup::Undecided) << c.name;
        // Undecided leaves the output alone, unlike NotFound, which resets it. A caller must look
        // at the result before using the tile.
        EXPECT_EQ(out, untouched) << c.name;
        // The list pointer is checked first, because the next line reads through it.
        ASSERT_TRUE(rig.requests->requestedTiles()) << c.name;
        EXPECT_EQ(rig.requests->requestedTiles()->back(), c.requested) << c.name;
    }
}

TEST(TileSetGroup, DescribesItsBaseTileSet)
{
    // The rig has no tiles, and layer 12 is not registered with it. The getters must therefore
    // answer from the constructor's arguments alone, without asking the request manager.
    GroupRig rig({});
    const TileSetGroup group(rig.requests, 12, 512.0, Grafo::Objects::SBox3({1, 2, 3}, {4, 5, 6}));
    EXPECT_EQ(group.baseTileSource(), 12);
    EXPECT_EQ(group.rootTileSize(), 512.0);
    EXPECT_EQ(group.rootBox(), Grafo::Objects::SBox3({1, 2, 3}, {4, 5, 6}));
    const TileSetGroup copy = group;
    EXPECT_EQ(copy.baseTileSource(), 12);
    EXPECT_EQ(copy.rootTileSize(), 512.0);
}
