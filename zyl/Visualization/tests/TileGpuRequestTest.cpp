// The request manager's GPU side: answers from the GPU cache, one upload
// started per call from the frame's requests, the stamps of active and
// touched tiles, offline reads, re-uploads, region clearing and tile boxes.
#include <memory>
#include <vector>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "BuiltInStyles.h"
#include "GPUCache.h"
#include "MainCache.h"
#include "RequestManager.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileCacheFakeSource.h"
#include "TileData.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "VertexFormat.h"
#include "Misc/EffectManager.h"

using namespace grafotest;
using zyl::GPUCache;
using zyl::TileCoords;
using zyl::TileData;
using zyl::TileID;

namespace {

// Three different layer IDs, so that a lookup under the wrong layer finds another tile set or
// none.
constexpr int64_t kRequestLayer = 4, kWideLayer = 9, kSmallLayer = 11;

// Three tile sets over in-memory sources (layer 4 with 256 m root tiles,
// layer 9 with 4096 m ones, layer 11 with 5 m ones), a main-memory cache without a running loader,
// a GPU cache and the request manager over both. Layer 4 is described last.
struct GpuRig {
    // One source serves all three layers and stores tile coordinates without a layer, so
    // coordinates inserted for one layer are there for the others too.
    std::shared_ptr<tilecachetest::KeySetSource> source = std::make_shared<tilecachetest::KeySetSource>();
    std::shared_ptr<zyl::TileSourceManager> sources = std::make_shared<zyl::TileSourceManager>();
    std::shared_ptr<zyl::MainCache> cache;
    std::shared_ptr<GPUCache> gpu;
    std::unique_ptr<zyl::RequestManager> requests;
    zyl::TileSetInfo narrow, wide, small;

    explicit GpuRig(const std::shared_ptr<zyl::EffectManager>& effects)
    {
        // The tile sets are registered with the sources before the cache and the request manager
        // are built over them.
        wide = Describe(kWideLayer, 4096.0);
        small = Describe(kSmallLayer, 5.0);
        narrow = Describe(kRequestLayer, 256.0);
        cache = std::make_shared<zyl::MainCache>(int64_t(1) << 30, sources, std::make_shared<zyl::ThreadMessenger>(),
                                                 nullptr);
        // With the loader stopped, a tile gets into main memory when a test calls load or
        // forceGetTileData, or by an offline read, and not at some moment of a background thread's
        // choosing. The tests can therefore say exactly which requests are loaded.
        cache->stopThread();
        gpu = std::make_shared<GPUCache>(int64_t(1) << 30, Device(), effects, nullptr, nullptr, nullptr);
        requests = std::make_unique<zyl::RequestManager>(cache, gpu);
        requests->setTileSetInfo(wide);
        requests->setTileSetInfo(small);
        // The narrow set goes last on purpose: a manager that kept one root size for all layers
        // would then give wrong boxes for layers 9 and 11, which the box test would show.
        requests->setTileSetInfo(narrow);
    }
    zyl::TileSetInfo Describe(int64_t layer, double rootSize)
    {
        auto info = std::make_shared<zyl::TileSetInfo>();
        info->m_layerID = layer;
        info->m_tile0Size = rootSize;
        info->m_origin = zyl::Vec<3, double>(0, 0, 0);
        // The region reaches 1e7 in each direction around the origin, far beyond the tiles used
        // here, so it does not cut any of them off.
        info->m_region =
            zyl::BBox<3, double>(zyl::Vec<3, double>(-1e7, -1e7, -1e7), zyl::Vec<3, double>(1e7, 1e7, 1e7));
        sources->registerTileSource(source, info);
        return *info;
    }
    // What the loader would have read for the tile.
    std::shared_ptr<const TileData> load(const TileID& tile)
    {
        // The source must know the coordinates before the cache is asked, because forceGetTileData
        // reads from it in the same call.
        source->tiles.insert(tile.coords);
        return cache->forceGetTileData(tile);
    }
    void finish()
    {
        // continueUpload returns true while it had an upload to work on and false when there is
        // none, so this also ends at once if nothing was started.
        while (requests->continueUpload()) {}
    }
};

// Gives each test a new rig, with empty caches and no requests, over one effect manager shared by
// the whole suite.
class TileGpuRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // The program's effects are set up before the manager is made, since the manager is built
        // a single time and then reused.
        passtest::UseProgramEffects();
        // Allocated once and never deleted, so the manager is not destroyed during static
        // destruction at the end of the process.
        static auto* shared = new std::shared_ptr<zyl::EffectManager>(
            std::make_shared<zyl::EffectManager>(AutoPtr<AVirtualDevice>(Device())));
        rig = std::make_unique<GpuRig>(*shared);
    }
    std::unique_ptr<GpuRig> rig;
};

const TileID kTileA(TileCoords(1, 0, 1), kRequestLayer), kTileB(TileCoords(1, 1, 1), kRequestLayer);

} // namespace

TEST_F(TileGpuRequests, MissingTilesAreRequestedAndUploadedOneAtATime)
{
    rig->requests->newFrame(1);
    // A miss returns nothing and records the tile as a request; the list keeps the order of
    // asking, A before B.
    EXPECT_FALSE(rig->requests->getTile(kTileA));
    EXPECT_FALSE(rig->requests->getTile(kTileB));
    EXPECT_EQ(*rig->requests->requestedTiles(), (std::vector<TileID>{kTileA, kTileB}));
    rig->requests->uploadNextTile();
    EXPECT_FALSE(rig->gpu->tileUploadInProgress()) << "nothing requested is loaded yet";

    // B is loaded although A was asked for first, so the next call must step over A, which is
    // still missing from main memory, instead of waiting for it.
    const auto loadedB = rig->load(kTileB);
    rig->requests->uploadNextTile();
    EXPECT_EQ(rig->gpu->tileInProgress(), kTileB) << "the first loaded request";
    // Now A is ready as well, yet the upload of B is neither replaced nor joined by a second one.
    rig->load(kTileA);
    rig->requests->uploadNextTile();
    EXPECT_EQ(rig->gpu->tileInProgress(), kTileB) << "at most one upload at a time";
    EXPECT_TRUE(rig->requests->continueUpload());
    EXPECT_FALSE(rig->requests->continueUpload()) << "an empty tile is done in one slice";

    // A new frame starts with an empty request list, so the list checked below holds what this
    // frame asked for.
    rig->requests->newFrame(2);
    const auto shown = rig->requests->getTile(kTileB);
    ASSERT_TRUE(shown);
    // The pointers are compared: the GPU entry refers to the very record that main memory gave
    // out.
    EXPECT_EQ(shown->tileData, loadedB);
    EXPECT_FALSE(rig->requests->getTile(kTileA));
    EXPECT_EQ(*rig->requests->requestedTiles(), (std::vector<TileID>{kTileA})) << "a current upload is not requested";
    rig->requests->uploadNextTile();
    EXPECT_EQ(rig->gpu->tileInProgress(), kTileA) << "requests already uploaded are passed over";
    rig->finish();
    EXPECT_TRUE(rig->gpu->hasTile(kTileA));
}

TEST_F(TileGpuRequests, AChangedVersionIsShownRequestedAndReplaced)
{
    const auto old = rig->load(kTileA);
    rig->requests->newFrame(1);
    // The result is ignored; the call is there to put the tile on the request list, which
    // uploadNextTile works from.
    rig->requests->getTile(kTileA);
    rig->requests->uploadNextTile();
    rig->finish();

    // The generator wrote the tile again.
    rig->cache->tileHasChanged(kTileA, false, false, false);
    rig->requests->newFrame(2);
    const auto shown = rig->requests->getTile(kTileA);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tileData, old) << "the older version is shown meanwhile";
    // A tile can be shown and requested in the same frame: the GPU copy is out of date, so getTile
    // returns it and still asks for the newer one.
    EXPECT_EQ(rig->requests->requestedTiles()->size(), 1u);

    // Reads the tile again and yields a new record object. The upload is decided by that
    // difference, since the GPU cache already holds a tile under this ID.
    const auto fresh = rig->cache->forceGetTileData(kTileA);
    ASSERT_NE(fresh, old);
    rig->requests->uploadNextTile();
    EXPECT_TRUE(rig->gpu->tileUploadInProgress()) << "the records differ";
    rig->finish();
    EXPECT_EQ(rig->gpu->getTile(kTileA)->tileData, fresh);
}

TEST_F(TileGpuRequests, TheDeepestUploadedLevelOnlyGrows)
{
    const TileID deep(TileCoords(12, 0, 0), kRequestLayer), shallow(TileCoords(5, 0, 0), kRequestLayer);
    // The deep tile goes first, so a manager that simply remembered the last uploaded level would
    // answer 5 instead of 12.
    for (const TileID& tile : {deep, shallow}) {
        rig->load(tile);
        rig->requests->newFrame(1);
        rig->requests->getTile(tile);
        rig->requests->uploadNextTile();
        rig->finish();
    }
    EXPECT_EQ(rig->requests->maxUploadedLevel(), 12);
}

TEST_F(TileGpuRequests, ActiveAndTouchedTilesAreStampedWithTheFrame)
{
    rig->requests->newFrame(17);
    // Tile A is not loaded, so this is a miss, and the tile still has to be stamped. Tile B is
    // stamped through the active list without being asked for.
    rig->requests->getTile(kTileA);
    rig->requests->setActiveTiles(std::make_shared<std::vector<TileID>>(std::vector<TileID>{kTileB}));
    uint64_t stamp = 0;
    ASSERT_TRUE(rig->gpu->stampOf(kTileA, stamp));
    EXPECT_EQ(stamp, 17u);
    // The returned true matters here: stamp still holds 17 from tile A, so the comparison alone
    // would pass even if B had no stamp.
    ASSERT_TRUE(rig->gpu->stampOf(kTileB, stamp));
    EXPECT_EQ(stamp, 17u);
    EXPECT_EQ(rig->gpu->currentStamp(), 17u);
}

TEST_F(TileGpuRequests, OfflineATileIsReadAndUploadedInTheSameCall)
{
    rig->requests->setOfflineMode(true);
    // The tile is put in the source but not loaded, so getTile itself has to read it, upload it
    // and finish the upload before returning.
    rig->source->tiles.insert(kTileA.coords);
    rig->requests->newFrame(1);
    const auto data = rig->requests->getTile(kTileA);
    ASSERT_TRUE(data);
    EXPECT_TRUE(rig->gpu->hasTile(kTileA));
    EXPECT_FALSE(rig->gpu->tileUploadInProgress());
    EXPECT_FALSE(rig->requests->getTile(kTileB)) << "the source lacks it";
    rig->requests->setOfflineMode(false);
}

TEST_F(TileGpuRequests, ReuploadAndClearRegionReachTheGpuCache)
{
    rig->load(kTileA);
    rig->requests->newFrame(1);
    rig->requests->getTile(kTileA);
    rig->requests->uploadNextTile();
    rig->finish();
    // The old entry is read again after the re-upload, for its address and its tileData, so it is
    // kept in this variable.
    const auto before = rig->gpu->getTile(kTileA);
    rig->requests->reuploadTile(kTileA);
    // No continueUpload comes in between: reuploadTile has to leave a finished entry behind by
    // itself.
    ASSERT_TRUE(rig->gpu->getTile(kTileA));
    EXPECT_NE(rig->gpu->getTile(kTileA), before);
    EXPECT_EQ(rig->gpu->getTile(kTileA)->tileData, before->tileData) << "main memory's version again";

    rig->requests->reuploadTile(kTileB);
    EXPECT_FALSE(rig->gpu->hasTile(kTileB)) << "only tiles the GPU cache holds";

    // With nullptr as the region, the tile must go from main memory as well as from the GPU cache.
    rig->requests->clearRegion(kRequestLayer, nullptr);
    EXPECT_FALSE(rig->gpu->hasTile(kTileA));
    EXPECT_FALSE(rig->cache->getTileData(kTileA));
}

TEST_F(TileGpuRequests, EachLayersBoxesComeFromItsOwnTileSet)
{
    // The edge is the root size halved once per level: 256 / 4 = 64 at level 2, 4096 / 8 = 512 at
    // level 3 and 5 / 2 = 2.5 at level 1. The top is the smaller of 1000 and 100 root sizes, so
    // layer 11 gets 100 * 5 = 500 and the others 1000.
    struct Case {
        TileID tile;
        float edge, top;
    };
    // Layer 4 was described last: the other layers' squares still use their
    // own root sizes.
    const Case cases[] = {
        {TileID(TileCoords(0, 0, 0), kRequestLayer), 256.f, 1000.f},
        {TileID(TileCoords(2, 1, 3), kRequestLayer), 64.f, 1000.f},
        {TileID(TileCoords(0, 0, 0), kWideLayer), 4096.f, 1000.f},
        {TileID(TileCoords(3, 2, 1), kWideLayer), 512.f, 1000.f},
        // Heights up to 100 root tile sizes when that is less than 1000.
        {TileID(TileCoords(1, 1, 0), kSmallLayer), 2.5f, 500.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile.layer);
        SBox3 box;
        // None of these tiles has been uploaded, so the box comes from the tile set's description
        // and not from any mesh.
        ASSERT_TRUE(rig->requests->getTileBox(c.tile, box));
        EXPECT_FLOAT_EQ(box.max.x - box.min.x, c.edge);
        EXPECT_FLOAT_EQ(box.max.y - box.min.y, c.edge);
        // The origin of each tile set is 0, so a tile starts at its column or row times its edge.
        EXPECT_FLOAT_EQ(box.min.x, c.edge * float(c.tile.coords.column));
        EXPECT_FLOAT_EQ(box.min.y, c.edge * float(c.tile.coords.row));
        EXPECT_FLOAT_EQ(box.min.z, 0.f);
        EXPECT_FLOAT_EQ(box.max.z, c.top);
    }
    // Default-made coordinates name no tile, and getTileBox must say so by its return value.
    SBox3 none;
    EXPECT_FALSE(rig->requests->getTileBox(TileID(zyl::TileCoords(), kRequestLayer), none)) << "an invalid key";
}

TEST_F(TileGpuRequests, TheBoxOfAnUploadedTileIsItsBounds)
{
    auto tile = std::make_shared<TileData>();
    zyl::ModelData mesh;
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    // The vertices are left unfilled: the bounds are taken from the box given with the mesh, so
    // the positions play no part.
    mesh.vertexBuffer = AVertexBuffer::Create(format, 3);
    // The box is far smaller than the tile's square, which is 256 / 2 = 128 wide with heights from
    // 0 to 1000, so the two answers cannot be confused.
    mesh.box = SBox3(vec3<float>(10, 20, 3), vec3<float>(11, 21, 40));
    mesh.material.effectName = zyl::BuiltInStyles::LitUntexturedID();
    tile->meshes.push_back(mesh);
    // Goes straight to the GPU cache, past the main cache and the request list, since the tile's
    // content is made up here.
    rig->gpu->startAddTile(kTileA, tile);
    // continueAddTile returns true when the tile is done, the opposite sense of continueUpload,
    // hence the negation.
    while (!rig->gpu->continueAddTile()) {}
    SBox3 box;
    ASSERT_TRUE(rig->requests->getTileBox(kTileA, box));
    EXPECT_EQ(box, mesh.box);
}
