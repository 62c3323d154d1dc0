// Tile editing on the tiles of the GPU cache: an object shown by several
// tiles moves out of the active ones into new nodes and is hidden in the
// others; ending the edit shows it everywhere again; a tile uploaded during
// an edit hides it too; without an output list active tiles stay unchanged.
#include "TileLodTestSupport.h"

#include "ARenderList.h"
#include "GrafoNodes.h"
#include "RangeSimpleMesh.h"
#include "SceneEditing/TileEditManager.h"
#include "TileRenderData.h"

using namespace tilelodtest;
using Grafo::Graphics::ARenderList;
using zyl::ObjectInfo;
using zyl::TileEditManager;

namespace {

const ObjectInfo kShared(7, 42);

class TileEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // Every tile down to level 1 shows one feature; the root splits, so
        // the root is on the GPU but no longer active.
        rig = std::make_unique<LodRig>();
        rig->source->everyLevelTo = 1;
        rig->source->sharedFeature = kShared.classFeatureID().second;
        rig->lod->setLODQuality(1.2);
        rig->update(ViewFrom(vec3<float>(128, 128, 300)));
        rig->update(ViewFrom(vec3<float>(128, 128, 300)));
        rig->lod->getActiveTiles(active);
    }
    // The triangles a tile's mesh still draws.
    uint32_t Visible(const TileCoords& c) const
    {
        const auto data = rig->gpu->getTile(TileID(c, LodRig::kLayer));
        if (!data || data->meshNodes.empty())
            return 9999;
        auto* mesh = dynamic_cast<zyl::RangeSimpleMesh*>(data->meshNodes.front()->RenderGeometry());
        uint32_t n = 0;
        for (const zyl::MeshRange& r : *mesh->ranges())
            n += r.end - r.begin;
        return n;
    }
    std::unique_ptr<LodRig> rig;
    std::set<TileID> active;
};

const TileCoords kRootTile(0, 0, 0);

} // namespace

TEST_F(TileEditing, ActiveTilesGiveUpTheirShapesAndOtherTilesHideThem)
{
    ASSERT_EQ(active.size(), 4u);
    ASSERT_TRUE(rig->gpu->hasTile(TileID(kRootTile, LodRig::kLayer)));
    ASSERT_EQ(Visible(kRootTile), 2u);
    TileEditManager edit(rig->objects);
    AutoPtr<ARenderList> lifted(new ARenderList);
    edit.beginEdit({kShared}, active, *rig->gpu, lifted.get());
    EXPECT_TRUE(edit.editing());
    EXPECT_EQ(Visible(kRootTile), 0u) << "an inactive tile hides the object";
    for (const TileID& tile : active)
        EXPECT_EQ(Visible(tile.coords), 0u);
    ASSERT_EQ(lifted->Count(), 4) << "one new node per mesh of each active tile";
    for (const auto& node : *lifted->Items()) {
        auto* tileNode = dynamic_cast<zyl::TileGeometryNode*>(node.get());
        ASSERT_NE(tileNode, nullptr);
        EXPECT_EQ(tileNode->shapeNumber(), 0u);
        EXPECT_EQ(tileNode->WorldBox().Extent().x, 128.f) << "the box of the shapes moved out";
    }

    // A tile uploaded during the edit hides the object as well.
    const TileID fresh(TileCoords(1, 1, 1), LodRig::kLayer);
    rig->gpu->removeTile(fresh);
    auto data = rig->cache->forceGetTileData(fresh);
    rig->gpu->startAddTile(fresh, data);
    while (!rig->gpu->continueAddTile()) {}
    edit.initShapeVisibility(fresh, *rig->gpu->getTile(fresh));
    EXPECT_EQ(Visible(fresh.coords), 0u);

    edit.endEdit(*rig->gpu);
    EXPECT_FALSE(edit.editing());
    EXPECT_EQ(Visible(kRootTile), 2u);
    for (const TileID& tile : active)
        EXPECT_EQ(Visible(tile.coords), 2u) << "extracted shapes come back too";
}

TEST_F(TileEditing, WithoutAnOutputListActiveTilesStayAndNoEditChangesNothing)
{
    TileEditManager edit(rig->objects);
    const TileID child = *active.begin();
    edit.initShapeVisibility(child, *rig->gpu->getTile(child));
    EXPECT_EQ(Visible(child.coords), 2u) << "no edit under way";
    edit.beginEdit({kShared}, active, *rig->gpu, nullptr);
    EXPECT_EQ(Visible(kRootTile), 0u);
    for (const TileID& tile : active)
        EXPECT_EQ(Visible(tile.coords), 2u);
    edit.endEdit(*rig->gpu);
    EXPECT_EQ(Visible(kRootTile), 2u);
}

TEST_F(TileEditing, AnObjectNoTileShowsChangesNothing)
{
    TileEditManager edit(rig->objects);
    AutoPtr<ARenderList> lifted(new ARenderList);
    edit.beginEdit({ObjectInfo(7, 99)}, active, *rig->gpu, lifted.get());
    EXPECT_EQ(lifted->Count(), 0);
    EXPECT_EQ(Visible(kRootTile), 2u);
    edit.endEdit(*rig->gpu);
}
