// A graphics context with the tile cache runtime: it streams and draws a
// tile set, finds the ground's height (also exactly on tile borders), picks
// the feature drawn at a pixel, lets a 3D gizmo win over tiles, replaces a
// tile set loaded twice under one cache folder and prefix, gives rendering
// back in the state it found it, and freezes its frames in a modification
// bracket.
#include "TileContextTestSupport.h"

#include <cmath>

#include "AGizmo3D.h"
#include "LogCapture.h"
#include "ObjectInfoManager.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileRenderData.h"
#include "TileSetSelection.h"
#include "ScratchFolder.h"
#include "TileData2SFF.h"
#include "ViewSync.h"

using namespace tilecontexttest;
using zyl::ObjectInfo;

namespace {

// Side of the square view in pixels: valid coordinates run from 0 to 63, and 32 is the middle.
constexpr int kCacheSize = 64;

// The feature that the shown tile under a scene point carries.
ObjectInfo FeatureShownAt(TestContext& context, float x, float y)
{
    // Takes the first rendered tile whose first mesh box holds the point in x and y. The
    // comparisons are strict, so a point exactly on a tile border belongs to no tile; callers have
    // to choose points inside one.
    for (const TileID& tile : RenderedTiles(context)) {
        const auto data = Runtime(context).debug_getLODControl()->debug_getSceneManager()->getTileData(tile);
        if (!data || !data->tileData || data->tileData->meshes.empty())
            continue;
        const SBox3& box = data->tileData->meshes.front().box;
        if (x > box.Min().x && x < box.Max().x && y > box.Min().y && y < box.Max().y)
            return data->idData->objectInfos.front();
    }
    // No tile matched. The picking test therefore checks valid() as well as equality, so that two
    // empty answers do not pass for a hit.
    return ObjectInfo();
}

class TileContext : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the bodies can create a context without
    // asking for the device again.
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    }
};

// A flat-coloured box of side 2 x half around its position.
class Handle : public zyl::AGizmo3D {
public:
    Handle(TestContext& context, const Vec<3, float>& position, float half) : AGizmo3D(&context, position, true)
    {
        // The geometry goes into the gizmo's own world list, in coordinates relative to its
        // position. With half = 20 the box reaches from -20 to 20 on each axis.
        auto* list = dynamic_cast<ARenderList*>(GetGroupNode()->World());
        list->Add(SolidNode(BoxOnGround(-half, -half, half, half, 2 * half, -half).get(), vec3<float>(0, 1, 0)).get());
        // The box is added after the base constructor has run, so the base has to be told of the
        // changed geometry.
        OnGeomChanged();
    }
};

} // namespace

TEST_F(TileContext, WithoutTileSetsTheContextHasItsRuntimeAndStillDraws)
{
    auto context = MakeTileContext(32, 32);
    ASSERT_TRUE(context->impl().tileCacheRenderer);
    EXPECT_TRUE(context->getViewSync());
    EXPECT_FALSE(context->TileCacheExtentInitialized());
    EXPECT_TRUE(context->getTileCacheExtent().isEmpty());
    // Unloading an unknown tile set, or all of them when there are none, has to be harmless.
    context->UnloadTileCache(L"/nowhere", L"city");
    context->UnloadAllTileCaches();
    Vec<3, double> point(1, 2, 3);
    // The starting height doubles as the marker for a miss: FindElevation leaves z alone when it
    // hits nothing.
    context->FindElevation(point);
    EXPECT_EQ(point.z, 3.0) << "nothing to hit";
    AutoPtr<GeometryNode> cube = AddCube(*context, vec3<float>(1, 0, 0));
    zyl::IImagePtr shot = context->screenShot(nullptr);
    ASSERT_TRUE(shot);
    EXPECT_EQ(ImagePixel(*shot, 16, 16), Rgb({255, 0, 0}));
}

TEST_F(TileContext, StreamsFinerTilesNearTheEyeAndFindsTheGroundHeight)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    // An origin away from zero separates the two coordinate systems. FindElevation takes world
    // coordinates, so the probes below add the origin, while the camera is placed relative to the
    // scene origin that loading has set.
    const zyl::Vec<3, double> origin(1000, 2000, 0);
    const Terrain terrain = MakeTerrain(5, origin, 120.f, 4);
    Load(*context, terrain);
    EXPECT_EQ(context->impl().sceneOrigin[0], 1000.0);
    EXPECT_EQ(context->impl().sceneOrigin[1], 2000.0);
    EXPECT_TRUE(context->TileCacheExtentInitialized());
    // Low over one corner of the tile set, looking across it: the tiles
    // there split deeper than those far away.
    context->Camera()->SetViewPoint(
        zyl::ViewPoint<float>(Vec<3, float>(20, 20, 180), Vec<3, float>(200, 200, 120), Vec<3, float>(0, 0, 1)));
    ASSERT_TRUE(DrawUntilSettled(*context));
    // The finest tile shown lies nearer the eye than the coarsest one.
    TileID finest, coarsest;
    auto distanceToEye = [](const TileID& tile) {
        // A tile's edge halves with each level: 256 at level 0, 64 at level 2. Column 1 of level 2
        // then has its centre at 1.5 * 64 = 96, which is 76 from the eye in x. Height is left out,
        // since the ground is flat.
        const float edge = 256.f / float(1 << tile.coords.level);
        const float x = (float(tile.coords.column) + 0.5f) * edge - 20.f,
                    y = (float(tile.coords.row) + 0.5f) * edge - 20.f;
        return std::sqrt(x * x + y * y);
    };
    // The strict comparisons keep the first tile found among those of equal level.
    for (const TileID& tile : RenderedTiles(*context)) {
        if (!finest.valid() || tile.coords.level > finest.coords.level)
            finest = tile;
        if (!coarsest.valid() || tile.coords.level < coarsest.coords.level)
            coarsest = tile;
    }
    EXPECT_GT(finest.coords.level, coarsest.coords.level);
    EXPECT_LT(distanceToEye(finest), distanceToEye(coarsest));
    EXPECT_EQ(Runtime(*context).debug_getLODControl()->checkConsistency(), 0u);
    EXPECT_FALSE(context->getTileCacheExtent().isEmpty());

    // The height of the ground, inside tiles and exactly on the borders of
    // tiles and of the tile set; off the tile set nothing is found.
    struct Probe {
        double x, y;
        bool found;
    };
    // (128, 128) is the corner where the four level 1 tiles meet, (0, 0) and (256, 256) are outer
    // corners of the tile set, and (0, 77) lies on its edge. The last two probes are outside, one
    // of them by only half a unit.
    const Probe probes[] = {{10.5, 20.25, true}, {128, 128, true}, {64, 32, true},   {16, 100, true},  {0, 0, true},
                            {256, 256, true},    {0, 77, true},    {300, 10, false}, {-0.5, 10, false}};
    for (const Probe& p : probes) {
        // Starting at 0 keeps the outcomes apart: a hit gives exactly 120 and a miss leaves 0.
        Vec<3, double> point(origin.x + p.x, origin.y + p.y, 0.0);
        context->FindElevation(point);
        EXPECT_EQ(point.z, p.found ? 120.0 : 0.0) << p.x << ", " << p.y;
        EXPECT_EQ(point.x, origin.x + p.x);
    }
    // Ground far above the probe's start is found too: the tiles' heights
    // bound the search, not a fixed range.
    context->UnloadAllTileCaches();
    // The ground at 120 is gone by now, so only this one can answer. The probe below starts at
    // 20000, which is 5000 under the surface it has to find.
    const Terrain high = MakeTerrain(6, origin, 25000.f, 1, L"/high");
    Load(*context, high);
    LookDown(*context, Vec<3, float>(128, 128, 26000));
    ASSERT_TRUE(DrawUntilSettled(*context));
    Vec<3, double> summit(origin.x + 50, origin.y + 50, 20000.0);
    context->FindElevation(summit);
    EXPECT_EQ(summit.z, 25000.0);
}

TEST_F(TileContext, TheFeatureDrawnAtAPixelIsPickedAndAGizmoWinsOverTiles)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 2));
    LookDown(*context, Vec<3, float>(128, 128, 200));
    ASSERT_TRUE(DrawUntilSettled(*context));
    // The points below rely on this state: with the four level 1 tiles shown, each tile is 128
    // wide and the borders run through 128.
    ASSERT_EQ(RenderedTiles(*context).size(), 4u) << "the root's four children";

    // Three points in three different tiles, all clear of the border at 128, where FeatureShownAt
    // would find nothing.
    for (const vec3<float>& p : {vec3<float>(90, 100, 0), vec3<float>(170, 150, 0), vec3<float>(100, 170, 0)}) {
        Vec<3, float> screen;
        context->SceneToScreen(Vec<3, float>(p.x, p.y, p.z), screen);
        ObjectInfo picked;
        ASSERT_TRUE(context->getIDAtPixel(Vec<2, int>(int(screen.x), int(screen.y)), picked, false))
            << p.x << ", " << p.y;
        EXPECT_EQ(picked, FeatureShownAt(*context, p.x, p.y)) << p.x << ", " << p.y;
        EXPECT_TRUE(picked.valid());
    }
    // Each shown tile carries a feature of its own.
    EXPECT_NE(FeatureShownAt(*context, 90, 100), FeatureShownAt(*context, 170, 150));

    // A selectable 3D gizmo over the middle of the view.
    auto* handle = new Handle(*context, Vec<3, float>(128, 128, 10), 20);
    ASSERT_EQ(handle->SelectionID().classID(), zyl::ObjectInfoManager::GizmoClassID);
    handle->Show();
    // The gizmo has to be drawn once before a pick can find it.
    context->Render(false, true, nullptr);
    std::vector<zyl::TileSetSelection> picked;
    // The region spans the whole view, with tiles visible around the box. One entry with one
    // object shows that a gizmo hit keeps all tiles out of the answer, not just those behind it.
    context->getIDsInRegion(Vec<2, int>(0, 0), Vec<2, int>(kCacheSize - 1, kCacheSize - 1), picked, false);
    ASSERT_EQ(picked.size(), 1u) << "only the gizmo pass answers";
    ASSERT_EQ(picked.front().objects.size(), 1u);
    EXPECT_EQ(*picked.front().objects.begin(), handle->SelectionID());
    // Taken out of the context before it is freed, since the next Render would otherwise still
    // find it there.
    context->RemoveGizmo(handle);
    delete handle;
    picked.clear();
    context->Render(false, true, nullptr);
    // Both corners of a region are inclusive, so equal corners ask for a single pixel. With the
    // gizmo gone the same spot answers with the tile set again.
    context->getIDsInRegion(Vec<2, int>(kCacheSize / 2, kCacheSize / 2), Vec<2, int>(kCacheSize / 2, kCacheSize / 2),
                            picked, false);
    ASSERT_EQ(picked.size(), 1u);
    ASSERT_TRUE(picked.front().tileSet);
    EXPECT_EQ(picked.front().tileSet->m_layerID, 5);
}

TEST_F(TileContext, ATileSetLoadedTwiceUnderOneFolderAndPrefixReplacesTheFirst)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    // Both terrains use the default folder and prefix and differ in their layer ID, 5 and 8. The
    // replacement therefore goes by folder and prefix, not by layer.
    const Terrain first = MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1);
    const Terrain second = MakeTerrain(8, zyl::Vec<3, double>(0, 0, 0), 0.f, 1);
    Load(*context, first);
    Load(*context, second);
    EXPECT_EQ(Runtime(*context).tileSets().size(), 1u);
    EXPECT_EQ(Runtime(*context).tileSets().count(8), 1u);
    EXPECT_EQ(Runtime(*context).debug_getLODControl()->activeTiles().size(), 1u) << "one root tile shown";
    // With the strings swapped nothing is unloaded; with the key it is gone.
    context->UnloadTileCache(L"ground", L"/tiles");
    EXPECT_EQ(Runtime(*context).tileSets().size(), 1u);
    context->UnloadTileCache(L"/tiles", L"ground");
    EXPECT_TRUE(Runtime(*context).tileSets().empty());
    EXPECT_TRUE(Runtime(*context).debug_getLODControl()->activeTiles().empty());
}

TEST_F(TileContext, TilesModifiedGivesRenderingBackAsItFoundIt)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1));
    // Both starting states are needed: a call that simply switched rendering on at its end would
    // pass the first round and fail the second.
    for (bool enabled : {true, false}) {
        context->enableRendering(enabled);
        context->tilesModified(nullptr, nullptr, nullptr);
        EXPECT_EQ(context->impl().renderingEnabled.load(), enabled);
    }
    context->enableRendering(true);
}

TEST_F(TileContext, TheModificationBracketFreezesTheFrames)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 2));
    LookDown(*context, Vec<3, float>(128, 128, 300));
    context->Render(false, true, nullptr);
    // The counter is compared with this value instead of a fixed number, as loading or drawing may
    // already have counted frames.
    const uint64_t before = Runtime(*context).frameCounter();
    EXPECT_GE(before, 1u);
    context->modificationBegin();
    EXPECT_FALSE(Runtime(*context).mainCache()->isRunning());
    const std::vector<TileID> shown = RenderedTiles(*context);
    // Render may still be called inside the bracket, but the runtime neither counts these frames
    // nor changes the tiles it shows.
    for (int frame = 0; frame < 5; ++frame)
        context->Render(false, true, nullptr);
    EXPECT_EQ(Runtime(*context).frameCounter(), before);
    EXPECT_EQ(RenderedTiles(*context), shown);
    context->modificationEnd();
    EXPECT_TRUE(Runtime(*context).mainCache()->isRunning());
    context->Render(false, true, nullptr);
    // Exactly one more: the five frames drawn inside the bracket are not made up for afterwards.
    EXPECT_EQ(Runtime(*context).frameCounter(), before + 1);
}

TEST_F(TileContext, RaysWithoutANormalSeeOnlyTheGroundAndVerticalRaysHitEitherWay)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 1));
    // Buildings (type 1) 30 units above the ground over the same place.
    Load(*context, MakeTerrain(6, zyl::Vec<3, double>(0, 0, 0), 30.f, 1, L"/buildings", L"city", 0x1));
    LookDown(*context, Vec<3, float>(128, 128, 200));
    ASSERT_TRUE(DrawUntilSettled(*context));

    Vec<3, float> hit, normal;
    // Straight down at (100, 90) the ray meets the roof at 30 before the ground at 0, so the
    // height that comes back tells which tile sets took part.
    const zyl::Ray<3, float> down(Vec<3, float>(100, 90, 500), Vec<3, float>(0, 0, -1));
    ASSERT_TRUE(context->RayIntersectBVH(hit, down, &normal));
    EXPECT_EQ(hit.z, 30.f) << "with a normal every tile set counts: the roof is nearest";
    // Only the size is checked, so the normal may point up or down.
    EXPECT_EQ(std::fabs(normal.z), 1.f);
    ASSERT_TRUE(context->RayIntersectBVH(hit, down, nullptr));
    EXPECT_EQ(hit.z, 0.f) << "without one only the ground";
    // Starts 50 below the ground, so the triangles are hit from their other side.
    const zyl::Ray<3, float> up(Vec<3, float>(100, 90, -50), Vec<3, float>(0, 0, 1));
    ASSERT_TRUE(context->RayIntersectBVH(hit, up, nullptr));
    EXPECT_EQ(hit.z, 0.f);
    // The ray drops 100 units while moving 100 in x and y, and so lands at (120, 120, 0). Had the
    // buildings counted, it would have stopped after 70 units at (90, 90, 30).
    const zyl::Ray<3, float> slanted(Vec<3, float>(20, 20, 100), Vec<3, float>(1, 1, -1));
    ASSERT_TRUE(context->RayIntersectBVH(hit, slanted, nullptr));
    EXPECT_NEAR(hit.x, 120.f, 1e-3f);
    EXPECT_NEAR(hit.z, 0.f, 1e-3f);
    // Starts under the roof, between the ground at 0 and the buildings at 30, and has to come out
    // on the ground.
    Vec<3, double> point(100, 90, 5);
    context->FindElevation(point);
    EXPECT_EQ(point.z, 0.0) << "the probe passes through buildings";
}

TEST_F(TileContext, HighlightingReachesTheRuntimesObjectInfoManager)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    const std::shared_ptr<zyl::ObjectInfoManager> manager = Runtime(*context).objectInfoManager();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->highlightingActive());
    auto source = std::make_shared<OneObjectHighlighting>();
    context->setHighlighting(source);
    EXPECT_TRUE(manager->highlightingActive());

    // The selection ID exists from construction on. The handle is never shown, so it can be
    // deleted at the end without RemoveGizmo.
    auto* handle = new Handle(*context, Vec<3, float>(0, 0, 0), 5);
    const zyl::Color4B colour(200, 10, 20, 255);
    context->setGizmoHighlighting(handle->SelectionID(), colour);
    EXPECT_EQ(manager->getGizmoHighlighting(handle->SelectionID()), colour);
    // An empty pointer is the way to switch highlighting off again.
    context->setHighlighting(std::shared_ptr<zyl::IHighlighting>());
    EXPECT_FALSE(manager->highlightingActive());
    delete handle;
}

TEST_F(TileContext, AnInstancedModelIsLoadedOnceAndAFileThatDoesNotLoadIsNotKept)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    plenviatest::ScratchFolder dir("instancedmodel");
    // A model file: one flat square written as SFF.
    OracleSource source(256.0, 0.f);
    source.everyLevelTo = 0;
    // The file has to be written before the first request. The .obj path further down is never
    // written, so loading it has to fail.
    const std::wstring path = dir.wfile("square.sff");
    zyl::TileData2SFF::SaveTile(*source.loadTileData(TileCoords(0, 0, 0), true), path, nullptr);

    ARenderList* first = context->GetInstancedModel(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Count(), 1) << "one node per mesh";
    EXPECT_EQ(context->GetInstancedModel(path.c_str()), first) << "the same list, loaded once";
    const std::wstring other = dir.wfile("square.obj");
    // Asked twice, because a failure that left an entry behind could answer the second call
    // differently. The count of 1 below is the square alone.
    EXPECT_EQ(context->GetInstancedModel(other.c_str()), nullptr);
    EXPECT_EQ(context->GetInstancedModel(other.c_str()), nullptr);
    EXPECT_EQ(context->impl().instancedModels.size(), 1u);
}

TEST_F(TileContext, ClearTakesTheTileSetsOutOfTheRuntimeAndKeepsTheirEntries)
{
    auto context = MakeTileContext(kCacheSize, kCacheSize);
    Load(*context, MakeTerrain(5, zyl::Vec<3, double>(0, 0, 0), 0.f, 0));
    // Clear empties the runtime, but the context keeps its own record of the loaded tile set. Only
    // unloading removes that record as well.
    context->Clear();
    EXPECT_TRUE(Runtime(*context).tileSets().empty());
    EXPECT_EQ(context->impl().tileCaches.size(), 1u);
    context->UnloadAllTileCaches();
    EXPECT_TRUE(context->impl().tileCaches.empty());
}
