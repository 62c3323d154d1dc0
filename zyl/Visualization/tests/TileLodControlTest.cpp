// Level-of-detail control over a scripted set of existing tiles: splits and
// collapses by distance and quality, partial children, a frozen frame while
// existence is undecided, splits waiting for render data, layers without
// level of detail, tiles leaving the view, changed tiles, slots and the
// consistency check.
#include <map>

#include "TileLodTestSupport.h"

#include "TileRenderData.h"

using namespace tilelodtest;
using zyl::LODControl;

namespace {

class TileLod : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    }
};

// The eye 300 units above the middle of the 256-unit root tile: the four
// tiles around the middle of every level lie at distance 300, so a level
// splits when its edge times the quality reaches 300 (quality 1.2: the root;
// 2.5: level 1 too; 4.7: the four middle tiles of level 2 too, while their
// neighbours, at about 306.7, need a quality of 4.8).
const vec3<float> kAboveMiddle(128, 128, 300);

std::map<int, size_t> CountByLevel(const std::set<TileCoords>& tiles)
{
    std::map<int, size_t> counts;
    for (const TileCoords& c : tiles)
        ++counts[c.level];
    return counts;
}

} // namespace

TEST_F(TileLod, SplitsFollowDistanceQualityAndExistence)
{
    struct Case {
        const char* name;
        double quality;
        int everyLevelTo;                    // all tiles down to this level exist
        std::set<TileCoords> missing;        // ... except these (and what lies below them)
        std::map<int, size_t> activeByLevel; // expected active tiles per level
        std::set<TileCoords> excluded;
    };
    const Case cases[] = {
        {"too far for the root to split", 1.0, 3, {}, {{0, 1}}, {}},
        {"the root splits, its children stay", 1.2, 3, {}, {{1, 4}}, {}},
        {"two levels split in one frame", 2.5, 3, {}, {{2, 16}}, {}},
        {"only the four middle tiles of level 2 split", 4.7, 3, {}, {{2, 12}, {3, 16}}, {}},
        {"every tile of level 2 splits", 5.0, 3, {}, {{3, 64}}, {}},
        {"three of four children exist", 1.2, 1, {TileCoords(1, 1, 1)}, {{1, 3}}, {TileCoords(1, 1, 1)}},
        {"no child exists: the root stays", 2.5, 0, {}, {{0, 1}}, {}},
        {"a missing subtree below split tiles", 2.5, 2, {TileCoords(1, 0, 0)}, {{2, 12}}, {TileCoords(1, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LodRig rig;
        rig.source->everyLevelTo = c.everyLevelTo;
        // The oracle's missing tiles and everything below them.
        for (int level = 0; level <= c.everyLevelTo; ++level)
            for (const TileCoords& t : Level(level)) {
                bool gone = false;
                for (const TileCoords& m : c.missing)
                    gone = gone || t.isSubTileOf(m);
                if (!gone)
                    rig.source->existing.insert(t);
            }
        rig.source->everyLevelTo = -1;
        rig.lod->setLODQuality(c.quality);
        const zyl::ViewInfo view = ViewFrom(kAboveMiddle);
        for (int frame = 0; frame < 3; ++frame)
            rig.update(view);
        EXPECT_EQ(CountByLevel(rig.active()), c.activeByLevel);
        EXPECT_EQ(rig.excluded(), c.excluded);
        EXPECT_EQ(rig.rendered(), rig.active()) << "every active visible tile is shown";
        EXPECT_EQ(rig.lod->checkConsistency(), 0u);
    }
}

TEST_F(TileLod, ALowerQualityCollapsesSeveralLevelsInOneFrame)
{
    LodRig rig;
    rig.source->everyLevelTo = 3;
    const zyl::ViewInfo view = ViewFrom(kAboveMiddle);
    rig.lod->setLODQuality(2.5);
    rig.update(view);
    ASSERT_EQ(CountByLevel(rig.active()), (std::map<int, size_t>{{2, 16}}));
    rig.lod->setLODQuality(1.0);
    rig.update(view);
    EXPECT_EQ(rig.active(), std::set<TileCoords>{TileCoords(0, 0, 0)});
    EXPECT_EQ(rig.rendered(), rig.active());
}

TEST_F(TileLod, AnUndecidedExistenceFreezesTheFrame)
{
    LodRig rig(false);
    rig.source->everyLevelTo = 2;
    rig.lod->setLODQuality(2.5);
    const zyl::ViewInfo view = ViewFrom(kAboveMiddle);
    rig.update(view);
    EXPECT_EQ(rig.active(), std::set<TileCoords>{TileCoords(0, 0, 0)});
    EXPECT_TRUE(rig.rendered().empty()) << "nothing is known yet";
    // The loader would have read the root: its existence is known now, but
    // its render data is not on the GPU yet.
    rig.cache->forceGetTileData(TileID(TileCoords(0, 0, 0), LodRig::kLayer));
    rig.update(view);
    EXPECT_TRUE(rig.rendered().empty());
    rig.requests->newFrame(100);
    rig.requests->getTile(TileID(TileCoords(0, 0, 0), LodRig::kLayer));
    rig.requests->uploadNextTile();
    while (rig.requests->continueUpload()) {}
    rig.update(view);
    EXPECT_EQ(rig.rendered(), std::set<TileCoords>{TileCoords(0, 0, 0)});

    // A split waits while one existing child lacks render data; the parent
    // stays shown meanwhile.
    for (int i = 0; i < 3; ++i)
        rig.cache->forceGetTileData(TileID(TileCoords(0, 0, 0).getChild(i), LodRig::kLayer));
    rig.update(view);
    EXPECT_EQ(rig.active(), std::set<TileCoords>{TileCoords(0, 0, 0)});
    EXPECT_EQ(rig.rendered(), std::set<TileCoords>{TileCoords(0, 0, 0)});
}

TEST_F(TileLod, ALayerWithoutLevelOfDetailRefinesToItsFinestTiles)
{
    LodRig rig;
    rig.source->everyLevelTo = 3;
    rig.lod->setLayerLODEnabled(LodRig::kLayer, false);
    EXPECT_FALSE(rig.lod->isLayerLODEnabled(LodRig::kLayer));
    // Far away: a layer with level of detail would keep its root.
    const zyl::ViewInfo view = ViewFrom(vec3<float>(128, 128, 3000));
    for (int frame = 0; frame < 3; ++frame)
        rig.update(view);
    EXPECT_EQ(CountByLevel(rig.active()), (std::map<int, size_t>{{3, 64}}));
    rig.lod->setLayerLODEnabled(LodRig::kLayer, true);
    rig.update(view);
    EXPECT_EQ(rig.active(), std::set<TileCoords>{TileCoords(0, 0, 0)});
}

TEST_F(TileLod, ATileLeavingTheViewLeavesTheSceneAndComesBack)
{
    LodRig rig;
    rig.source->everyLevelTo = 0;
    rig.update(ViewFrom(kAboveMiddle));
    ASSERT_EQ(rig.rendered().size(), 1u);
    // Far off to the side, still looking down: the tile is out of view.
    rig.update(ViewFrom(vec3<float>(5000, 5000, 300)));
    EXPECT_TRUE(rig.rendered().empty());
    EXPECT_EQ(rig.active().size(), 1u);
    rig.update(ViewFrom(kAboveMiddle));
    EXPECT_EQ(rig.rendered().size(), 1u);
}

TEST_F(TileLod, AChangedTileStaysDrawnUntilItsNewVersionIsOnTheGpu)
{
    LodRig rig(false);
    rig.source->everyLevelTo = 0;
    const TileID root(TileCoords(0, 0, 0), LodRig::kLayer);
    const zyl::ViewInfo view = ViewFrom(kAboveMiddle);
    rig.cache->forceGetTileData(root);
    rig.update(view);
    rig.update(view);
    ASSERT_EQ(rig.rendered().size(), 1u);
    const auto shown = rig.scene->getTileData(root);
    EXPECT_FALSE(rig.lod->waitsForTiles());

    rig.cache->tileHasChanged(root, false, false, false);
    rig.update(view);
    ASSERT_EQ(rig.rendered().size(), 1u) << "the old version stays drawn";
    EXPECT_EQ(rig.scene->getTileData(root), shown);
    EXPECT_FALSE(rig.requests->requestedTiles()->empty()) << "and the new one is asked for";
    rig.cache->forceGetTileData(root);
    rig.update(view);
    rig.update(view);
    ASSERT_EQ(rig.rendered().size(), 1u);
    EXPECT_NE(rig.scene->getTileData(root), shown) << "the new version takes its place";
}

TEST_F(TileLod, UnregisteringEmptiesTheSlotThatTheNextRegistrationReuses)
{
    LodRig rig;
    rig.source->everyLevelTo = 1;
    rig.lod->setLODQuality(1.2);
    rig.update(ViewFrom(kAboveMiddle));
    ASSERT_EQ(rig.rendered().size(), 4u);
    rig.lod->unregisterBaseTileSet(LodRig::kLayer);
    EXPECT_TRUE(rig.active().empty());
    EXPECT_TRUE(rig.rendered().empty()) << "its tiles left the scene";
    rig.lod->unregisterBaseTileSet(LodRig::kLayer); // nothing left: nothing happens
    rig.lod->registerBaseTileSet(LodRig::kLayer, LodRig::kRoot);
    ASSERT_EQ(rig.lod->activeTiles().size(), 1u);
    EXPECT_EQ(rig.lod->activeTiles().begin()->tileSetIndex, 0) << "the free slot is reused";
}

TEST_F(TileLod, ModifiedTilesStayDrawnUntilTheirDataIsCurrent)
{
    LodRig rig;
    rig.source->everyLevelTo = 1;
    rig.lod->setLODQuality(1.2);
    const zyl::ViewInfo view = ViewFrom(kAboveMiddle);
    rig.update(view);
    ASSERT_EQ(rig.rendered().size(), 4u);
    std::set<TileCoords> before;
    for (const auto& t : rig.lod->activeTiles())
        before.insert(t.id.coords);
    rig.lod->tilesModified(LodRig::kLayer + 1, nullptr);
    EXPECT_FALSE(rig.lod->waitsForTiles()) << "another layer's modification";
    // The render data stays as it was: the caches mark it outdated.
    rig.cache->tilesModified(LodRig::kLayer, nullptr);
    rig.gpu->tilesModified(LodRig::kLayer, nullptr);
    rig.lod->tilesModified(LodRig::kLayer, nullptr);
    rig.lod->setGenerationSettled(false); // as the renderer does until the generator has made every tile
    rig.scene->beginFrame();
    EXPECT_EQ(rig.rendered().size(), 4u) << "nothing leaves the scene";
    EXPECT_TRUE(rig.lod->waitsForTiles());
    rig.update(view);
    EXPECT_EQ(rig.rendered().size(), 4u) << "outdated, still drawn";
    EXPECT_TRUE(rig.lod->waitsForTiles());
    // Their new versions, read and uploaded: each takes its tile's place.
    for (const TileCoords& coords : before)
        rig.cache->tileHasChanged(TileID(coords, LodRig::kLayer), false, false, false);
    for (const TileCoords& coords : before)
        rig.cache->forceGetTileData(TileID(coords, LodRig::kLayer));
    rig.update(view);
    rig.update(view);
    EXPECT_EQ(rig.rendered().size(), 4u);
    EXPECT_FALSE(rig.lod->waitsForTiles());
}

TEST_F(TileLod, TheActiveOrderRunsFromInvisibleAndFarToVisibleAndNear)
{
    LODControl::ActiveOrder before;
    LODControl::ActiveTile hidden(TileID(TileCoords(1, 0, 0), 1), 0), far(TileID(TileCoords(1, 0, 1), 1), 0),
        near(TileID(TileCoords(1, 1, 0), 1), 0);
    hidden.visible = false;
    hidden.distance2 = 1.0;
    far.visible = near.visible = true;
    far.distance2 = 100.0;
    near.distance2 = 4.0;
    EXPECT_TRUE(before(hidden, far));
    EXPECT_TRUE(before(far, near));
    EXPECT_FALSE(before(near, far));
    LODControl::ActiveTile otherLayer = near;
    otherLayer.id.layer = 2;
    EXPECT_TRUE(before(otherLayer, near)) << "the larger layer first";
}
