// The scene of shown tiles: nodes sorted into material sub-scenes, changes
// applied once per frame, markup layers, empty render data, removals
// without an entry, and the dummy tiles over missing places.
#include <memory>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"
#include "WideErrCapture.h"

#include "ARenderList.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "Image.h"
#include "GeometryNode.h"
#include "SceneManager.h"
#include "TileData.h"
#include "TileRenderData.h"
#include "ScratchFolder.h"

using namespace grafotest;
using Grafo::Graphics::GeometryNode;
using zyl::SceneManager;
using zyl::TileCoords;
using zyl::TileID;
using zyl::TileRenderData;

namespace {

class TileScene : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so no test sees the null scene
    // pointer.
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        scene = std::make_unique<SceneManager>(AutoPtr<AVirtualDevice>(Device()));
    }
    std::unique_ptr<SceneManager> scene;
};

// The world box is set by hand to match the box mesh, spanning x to x + 1. The tests pick x so
// that the extent of a whole tile can be worked out.
AutoPtr<GeometryNode> NodeWith(EffectInstance* effect, float x)
{
    AutoPtr<GeometryNode> node(new GeometryNode(passtest::BoxOnGround(x, 0, x + 1, 1, 1).get(), effect));
    node->WorldBox(SBox3(vec3<float>(x, 0, 0), vec3<float>(x + 1, 1, 1)));
    return node;
}

AutoPtr<EffectInstance> NewEffect()
{
    // The node is only a means to get an effect; the returned pointer keeps the effect once that
    // temporary node is gone. Each call yields a separate effect of the same colour, so materials
    // in these tests differ by instance and not by look.
    return AutoPtr<EffectInstance>(passtest::SolidNode(nullptr, vec3<float>(1, 0, 0))->EffectInst());
}

int Count(Grafo::Objects::IWorld* world)
{
    // A missing world gives -1, so it can't pass for an empty one where a test expects 0.
    return world ? world->Count() : -1;
}

} // namespace

TEST_F(TileScene, NodesOfOneMaterialShareOneGroupUntilItsLastNodeLeaves)
{
    AutoPtr<EffectInstance> red = NewEffect(), green = NewEffect();
    auto a = std::make_shared<TileRenderData>(), b = std::make_shared<TileRenderData>();
    // Tile a has two materials and tile b shares one of them: three nodes, but only two groups.
    a->meshNodes = {NodeWith(red.get(), 0), NodeWith(green.get(), 2)};
    b->meshNodes = {NodeWith(red.get(), 4)};
    const TileID ta(TileCoords(1, 0, 0), 1), tb(TileCoords(1, 0, 1), 1);
    scene->addTile(ta, a, false);
    scene->addTile(tb, b, false);
    // Adding tiles only queues the change. The groups are counted after beginFrame has applied it.
    EXPECT_TRUE(scene->beginFrame());
    EXPECT_FALSE(scene->beginFrame()) << "true once per change";
    EXPECT_EQ(scene->materialCount(false), 2u);
    EXPECT_EQ(Count(scene->getNonInstancedModelScene()->World()), 2) << "one group per material";
    EXPECT_EQ(Count(scene->getScene()->World()), 2) << "the plain and the instanced scene";
    SBox3 box;
    ASSERT_TRUE(scene->getRenderedTileBBox(ta, box));
    // The tile's box joins those of its nodes: 0 to 1 and 2 to 3 along x give a maximum of 3. Tile
    // b's node at 4 to 5 must not enter.
    EXPECT_EQ(box.Max().x, 3.f);

    scene->removeTile(ta, false);
    EXPECT_TRUE(scene->beginFrame());
    // Removing the first tile takes one red node and the only green one. Red's group stays because
    // the second tile still has a node in it.
    EXPECT_EQ(scene->materialCount(false), 1u) << "green's group goes with its last node";
    scene->removeTile(tb, false);
    scene->beginFrame();
    EXPECT_EQ(scene->materialCount(false), 0u);
    EXPECT_EQ(Count(scene->getNonInstancedModelScene()->World()), 0);
}

TEST_F(TileScene, EmptyRenderDataCountsAsRenderedAndKeepsItsPlace)
{
    const TileID tile(TileCoords(2, 1, 1), 4);
    // Null render data stands for a tile that has nothing to draw. It must still take an entry, or
    // the tile would look as if it had never been delivered.
    scene->addTile(tile, nullptr, false);
    std::vector<TileID> rendered;
    scene->getRenderedTiles(rendered);
    EXPECT_EQ(rendered, std::vector<TileID>{tile});
    EXPECT_FALSE(scene->beginFrame()) << "nothing to draw changed";
    auto real = std::make_shared<TileRenderData>();
    AutoPtr<EffectInstance> red = NewEffect();
    real->meshNodes = {NodeWith(red.get(), 0)};
    // A second add for a tile that already has an entry does not replace its data, even when the
    // first data was null. New data needs a removeTile first, as the lines below show.
    scene->addTile(tile, real, false);
    EXPECT_NE(scene->getTileData(tile), real) << "the first render data stays";
    scene->removeTile(tile, false);
    scene->addTile(tile, real, false);
    EXPECT_EQ(scene->getTileData(tile), real);
}

TEST_F(TileScene, RemovingATileThatIsNotRenderedWarnsAndChangesNothing)
{
    vistest::WideErrCapture err;
    scene->removeTile(TileID(TileCoords(0, 0, 0), 1), false);
    EXPECT_NE(err.text().find(L"tried to remove a tile for which no entry exists. Ignored."), std::wstring::npos);
    // The ignored removal must not mark the scene as changed, so beginFrame still answers false.
    EXPECT_FALSE(scene->beginFrame());
    auto data = std::make_shared<TileRenderData>();
    // A node list may contain a null pointer. That node is skipped with a warning, and the add
    // goes on.
    data->meshNodes = {AutoPtr<GeometryNode>()};
    scene->addTile(TileID(TileCoords(0, 0, 0), 1), data, false);
    EXPECT_NE(err.text().find(L"node or effect is null. Skipped."), std::wstring::npos);
}

TEST_F(TileScene, AMarkupLayerPutsItsMeshesIntoTheMarkupSceneAndItsModelsIntoTheInstancedScene)
{
    AutoPtr<EffectInstance> red = NewEffect(), blue = NewEffect();
    auto data = std::make_shared<TileRenderData>();
    data->meshNodes = {NodeWith(red.get(), 0)};
    data->modelNodes = {NodeWith(blue.get(), 2)};
    // The ID matches the layer of the tile added next, and it is made known first, so that the
    // tile's meshes are sorted as markup.
    scene->addMarkupLayerId(9);
    scene->addTile(TileID(TileCoords(0, 0, 0), 9), data, false);
    scene->beginFrame();
    EXPECT_EQ(Count(scene->getMarkupScene()->World()), 1);
    // The mesh went to the markup scene, so the plain material groups stay at 0. The model's
    // material is counted under the flag true, which stands for the instanced scene.
    EXPECT_EQ(scene->materialCount(false), 0u);
    EXPECT_EQ(scene->materialCount(true), 1u);
    EXPECT_EQ(Count(scene->getInstancedModelScene()->World()), 1);
}

TEST_F(TileScene, DummyTilesCoverMissingPlacesOnceAndNeedTheirTexture)
{
    const zyl::BBox<3, double> region(zyl::Vec<3, double>(0, 0, 0), zyl::Vec<3, double>(256, 256, 100));
    const zyl::Vec<3, double> origin(0, 0, 0);
    // The parent of (2, 0, 0) is (1, 0, 0), found by halving row and column, and it is in the set.
    // The parent of (2, 3, 3) is (1, 1, 1), which is not, so that place needs a box of its own.
    std::set<TileCoords> places{TileCoords(1, 0, 0), TileCoords(2, 0, 0), TileCoords(2, 3, 3)};
    // Without "InProgress.dds" no dummy tile is ever shown.
    plenviatest::ScratchFolder scratch("tilescene");
    const std::wstring folder = scratch.fsPath().wstring();
    scene->initDummyTilePrototype(folder);
    EXPECT_FALSE(scene->hasDummyTilePrototype());
    scene->updateDummyTiles(256, region, origin, places);
    // Without a prototype the update creates no group at all, not an empty one.
    EXPECT_EQ(scene->dummyGroup(), nullptr);

    auto image = std::make_shared<zyl::Image>(4, 4, zyl::IImage::RGBA, 1);
    zyl::DDSFileUtil::SaveTexture(image, folder + L"/InProgress.dds");
    // The first attempt found no texture, and the prototype can be set up again once the file
    // exists.
    scene->initDummyTilePrototype(folder);
    ASSERT_TRUE(scene->hasDummyTilePrototype());
    // A rendered tile whose data is an empty placeholder gets one too.
    auto placeholder = std::make_shared<TileRenderData>();
    placeholder->tileData = [] {
        auto data = std::make_shared<zyl::TileData>();
        data->isEmpty = true;
        return data;
    }();
    // This tile is not among the places. Its parent (1, 0, 1) is not there either, so no other
    // dummy covers it and it adds the third box to those of (1, 0, 0) and (2, 3, 3).
    scene->addTile(TileID(TileCoords(2, 0, 3), 1), placeholder, false);
    scene->updateDummyTiles(256, region, origin, places);
    ASSERT_NE(scene->dummyGroup(), nullptr);
    // (2, 0, 0) lies under (1, 0, 0): three boxes, not four.
    EXPECT_EQ(Count(scene->dummyGroup()->World()), 3);
    scene->clearDummyTiles();
    EXPECT_EQ(scene->dummyGroup(), nullptr);
}

TEST_F(TileScene, TheConsistencyCheckNamesATileShownWithItsAncestor)
{
    scene->addTile(TileID(TileCoords(1, 0, 1), 2), nullptr, false);
    // Going up two levels halves row and column twice: row 1 becomes 0 and column 5 becomes 1.
    // That gives (1, 0, 1), the tile added before it in the same layer.
    scene->addTile(TileID(TileCoords(3, 1, 5), 2), nullptr, false);
    // By its coordinates the root is an ancestor of both tiles above. Only its different layer
    // keeps it out of the report, so the check must compare layers as well.
    scene->addTile(TileID(TileCoords(0, 0, 0), 3), nullptr, false); // another layer
    vistest::WideErrCapture err;
    scene->checkLODConsistency();
    const std::wstring text = err.text();
    EXPECT_NE(text.find(L"LOD inconsistency. These tiles must not be simultaneously visible:\n 1. Tile: (l=1, r=0, c=1)"
                        L"\n 2. Tile: (l=3, r=1, c=5)"),
              std::wstring::npos)
        << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(L"(l=0, r=0, c=0)"), std::wstring::npos);
}
