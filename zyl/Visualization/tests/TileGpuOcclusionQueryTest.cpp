// Occlusion queries per tile: the callbacks on a tile's meshes, one pending
// entry per tile and frame summing its meshes' queries, counts that equal
// the pixels drawn (also after hiding an object of a range mesh), and
// counts that go when a tile is no longer drawn.
#include <chrono>
#include <set>
#include <thread>

#include "TileGpuTestSupport.h"

#include "GrafoNodes.h"
#include "OcclusionQueryManager.h"
#include "RangeSimpleMesh.h"
#include "TileRenderData.h"

using namespace tilegpu;
using zyl::OcclusionQueryManager;
using zyl::TileID;

namespace {

// The node carries no effect instance: these tests use nodes just to hand meshes to
// AttachQueryCallback, and Scene draws the meshes with its own instance.
AutoPtr<GeometryNode> Node(SimpleMesh* mesh)
{
    AutoPtr<GeometryNode> node(new GeometryNode(mesh, nullptr));
    return node;
}

// Builds a range mesh with one quad per ID, side by side along x. The mesh takes IDs per triangle,
// so {0, 2} becomes 0, 0, 2, 2. An ID may be repeated, and hiding it then hides all its quads.
AutoPtr<zyl::RangeSimpleMesh> RangeRow(const std::vector<unsigned int>& ids)
{
    QuadRow row = MakeQuadRow(ids);
    return AutoPtr<zyl::RangeSimpleMesh>(
        new zyl::RangeSimpleMesh(std::make_shared<std::vector<unsigned int>>(row.triangleIDs), PRIMITIVE_TRIANGLELIST,
                                 row.vertices, row.indices, row.box));
}

// Ends scenes until no query is pending (the device finishes them soon).
void Settle(OcclusionQueryManager& manager)
{
    // Results are collected in onEndScene, so it is called again after each wait. The loop gives
    // up after 200 waits of 5 ms, about a second, and the assertion then reports the queries still
    // pending.
    manager.onEndScene();
    for (int i = 0; i < 200 && manager.pendingCount() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        manager.onEndScene();
    }
    ASSERT_EQ(manager.pendingCount(), 0u);
}

// Each test gets its own manager, so frame numbers, pending entries and counts do not carry over
// from one test to the next.
class ZylOcclusionQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        manager = std::make_shared<OcclusionQueryManager>();
        // Red on the blue background makes each drawn pixel differ, which CountDrawn relies on.
        red = SolidInstance(vec3<float>(1, 0, 0), false);
    }
    // One scene: the meshes drawn between the scene's begin and end.
    Frame Scene(const std::vector<SimpleMesh*>& meshes)
    {
        // Begins the scene but does not end it: the caller does that, through Settle or
        // onEndScene. A test can thus look at the pending entries between drawing and the end of
        // the scene.
        manager->onBeginScene();
        const Frame f = DrawFrame([&](ADrawContext& context) {
            for (SimpleMesh* m : meshes)
                RenderItem::DrawWith(context, red.get(), m);
        });
        return f;
    }
    std::shared_ptr<OcclusionQueryManager> manager;
    AutoPtr<EffectInstance> red;
    const TileID tile{zyl::TileCoords(2, 1, 3), 7};
};

} // namespace

TEST_F(ZylOcclusionQueries, CallbacksGoOnEveryCallbackMeshOfTheTile)
{
    AutoPtr<zyl::RangeSimpleMesh> range = RangeRow({1, 2});
    QuadRow row = MakeQuadRow({3});
    // A plain SimpleMesh stands among the tile's nodes to check that attaching copes with a mesh
    // that is not one of the callback types.
    AutoPtr<SimpleMesh> plain(new SimpleMesh(PRIMITIVE_TRIANGLELIST, row.vertices, row.indices, row.box));
    AutoPtr<zyl::CallbackInstancedMesh> instanced(
        new zyl::CallbackInstancedMesh(PRIMITIVE_TRIANGLELIST, row.vertices, row.indices, nullptr, row.box));
    zyl::TileRenderData data;
    data.meshNodes = {Node(range.get()), Node(plain.get())};
    data.modelNodes = {Node(instanced.get())};
    OcclusionQueryManager::AttachQueryCallback(data, tile, manager);
    ASSERT_TRUE(range->drawCallback());
    EXPECT_EQ(range->drawCallback(), instanced->drawCallback()) << "one callback per tile";
    // Holding the old callback keeps its address in use, so the comparison below cannot fail by
    // chance through a new callback allocated at the same place.
    const std::shared_ptr<zyl::IDrawCallback> first = range->drawCallback();
    OcclusionQueryManager::AttachQueryCallback(data, tile, manager);
    EXPECT_NE(range->drawCallback(), first) << "an earlier callback is replaced";
}

TEST_F(ZylOcclusionQueries, ATilesCountIsThePixelsOfItsMeshes)
{
    // Three meshes of one tile: one entry with three queries.
    AutoPtr<zyl::RangeSimpleMesh> a = RangeRow({1}), b = RangeRow({0, 2}), c = RangeRow({0, 0, 3});
    // Hiding ID 0 leaves one quad in each mesh: a covers x from -28 to -12, b from -8 to 8 and c
    // from 12 to 28. As they do not overlap, no pixel passes in two queries, and the sum of the
    // three equals the pixels in the picture.
    const std::set<unsigned int> zero = {0};
    b->changeVisibility(nullptr, &zero);
    c->changeVisibility(nullptr, &zero);
    zyl::TileRenderData data;
    data.meshNodes = {Node(a.get()), Node(b.get()), Node(c.get())};
    OcclusionQueryManager::AttachQueryCallback(data, tile, manager);

    const Frame f = Scene({a.get(), b.get(), c.get()});
    EXPECT_EQ(manager->pendingCount(), 1u);
    Settle(*manager);
    // The band from -40 to 40 takes in all three quads, which reach from -28 to 28.
    const int drawn = CountDrawn(f, -40, 40);
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(manager->getVisiblePixels(tile), drawn);
    // A tile of the same layer that was not drawn has no count and reads as 0.
    EXPECT_EQ(manager->getVisiblePixels(TileID(zyl::TileCoords(0, 0, 0), 7)), 0);
    SaveFrameIfFailed(f);
}

TEST_F(ZylOcclusionQueries, HidingAnObjectRemovesExactlyItsPixelsFromTheCount)
{
    AutoPtr<zyl::RangeSimpleMesh> mesh = RangeRow({5, 6, 7});
    zyl::TileRenderData data;
    data.meshNodes = {Node(mesh.get())};
    OcclusionQueryManager::AttachQueryCallback(data, tile, manager);

    const Frame all = Scene({mesh.get()});
    Settle(*manager);
    const int before = manager->getVisiblePixels(tile);
    EXPECT_EQ(before, CountDrawn(all, -40, 40));
    // The band from -10 to 10 holds just the quad of ID 6, which covers -8 to 8; its neighbours
    // end at -12 and start at 12.
    const int middle = CountDrawn(all, -10, 10);
    ASSERT_GT(middle, 0);

    const std::set<unsigned int> six = {6};
    // The callback attached earlier stays in use after the change, so the second scene is counted
    // without attaching again.
    mesh->changeVisibility(nullptr, &six);
    Scene({mesh.get()});
    Settle(*manager);
    EXPECT_EQ(manager->getVisiblePixels(tile), before - middle);
}

TEST_F(ZylOcclusionQueries, ACountGoesWhenItsTileIsNoLongerDrawn)
{
    AutoPtr<zyl::RangeSimpleMesh> mesh = RangeRow({5});
    zyl::TileRenderData data;
    data.meshNodes = {Node(mesh.get())};
    OcclusionQueryManager::AttachQueryCallback(data, tile, manager);
    Scene({mesh.get()});
    Settle(*manager);
    EXPECT_GT(manager->getVisiblePixels(tile), 0);
    const uint64_t frame = manager->frameNumber();

    // A scene without meshes still counts as a frame. One onEndScene is enough here, since no
    // query was started that would have to be waited for.
    Scene({});
    manager->onEndScene();
    EXPECT_EQ(manager->frameNumber(), frame + 1);
    EXPECT_EQ(manager->getVisiblePixels(tile), 0);
    EXPECT_EQ(manager->pendingCount(), 0u);
}

TEST_F(ZylOcclusionQueries, ACallbackWithoutManagerDoesNothing)
{
    OcclusionQueryManager::QueryCallback callback(tile, nullptr);
    callback.onBeginDraw(Device());
    callback.onEndDraw();
    // Comes before any scene has begun, so the manager must accept an end that has no matching
    // begin.
    manager->onEndDrawMesh(); // no current query: nothing to end
    manager->onBeginScene();
    manager->onBeginDrawMesh(tile, nullptr); // no device: an entry without queries
    manager->onEndScene();
    EXPECT_EQ(manager->pendingCount(), 0u) << "an entry without queries finishes at once";
    EXPECT_EQ(manager->getVisiblePixels(tile), 0) << "not drawn";
}
