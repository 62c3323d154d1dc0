// The GPU tile cache: uploads in time slices, the shared effect and model
// stores and their byte totals, eviction by request stamp, modified and
// outdated tiles, and the immediate refresh of tile modification.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "BuiltInStyles.h"
#include "GPUCache.h"
#include "ImageUtil.h"
#include "MainCache.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileCacheFakeSource.h"
#include "TileData.h"
#include "TileModificationManager.h"
#include "TileSetInfo.h"
#include "TileSetRegion.h"
#include "TileSourceManager.h"
#include "TileWorkloadTracker.h"
#include "ViewSync.h"
#include "VertexFormat.h"
#include "Misc/EffectManager.h"

using namespace grafotest;
using zyl::EffectDefinition;
using zyl::GPUCache;
using zyl::ModelData;
using zyl::TileCoords;
using zyl::TileData;
using zyl::TileID;

namespace {

// A, B and C lie on this layer. Tests that need a tile differing from A in nothing but its layer
// use kLayer + 1.
constexpr int64_t kLayer = 3;

// A triangle in system memory at x0, with a box of its own.
ModelData Mesh(float x0, const EffectDefinition& material)
{
    // Each vertex is a position of three floats, so the triangle takes 36 bytes of vertices and 12
    // bytes of indices. The eviction test relies on that sum of 48 bytes.
    ModelData m;
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    m.vertexBuffer = AVertexBuffer::Create(format, 3);
    auto* xyz = static_cast<float*>(m.vertexBuffer->Lock());
    const float p[] = {x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0};
    std::copy(std::begin(p), std::end(p), xyz);
    m.vertexBuffer->Unlock();
    const uint32_t indices[] = {0, 1, 2};
    m.indexBuffer = AIndexBuffer::Create(3, false, indices);
    // The box is flat in z, so any height in a tile's bounds must come from an instance matrix.
    // Neighbouring meshes of Tile touch: mesh i covers x from i to i + 1.
    m.box = SBox3(vec3<float>(x0, 0, 0), vec3<float>(x0 + 1, 1, 0));
    m.material = material;
    return m;
}

// Definitions built from the same red value compare equal, so a test can ask for a reference count
// by building the definition again instead of keeping the first one.
EffectDefinition Plain(uint8_t red)
{
    EffectDefinition d;
    d.effectName = zyl::BuiltInStyles::LitUntexturedID();
    d.diffuseColor = zyl::Color4B(red, 0, 0, 255);
    return d;
}

// The file name is what tells two textured definitions apart when they are given the same image
// object, as the wall and the bark are.
EffectDefinition Textured(const std::wstring& name, const std::shared_ptr<const zyl::IImage>& image)
{
    EffectDefinition d;
    d.effectName = zyl::BuiltInStyles::LitTexturedID();
    d.textures.emplace_back();
    d.textures.back().fileName = name;
    d.textures.back().image = image;
    return d;
}

std::shared_ptr<TileData> Tile(size_t meshes, const EffectDefinition& material)
{
    auto tile = std::make_shared<TileData>();
    for (size_t i = 0; i < meshes; ++i)
        tile->meshes.push_back(Mesh(float(i), material));
    // The workload covers the meshes present at this moment. Models added afterwards are not in it
    // until ComputeWorkload runs again.
    tile->workload = zyl::TileWorkloadTracker::ComputeWorkload(*tile);
    return tile;
}

// A clock that moves on by a fixed step at every reading.
struct SteppingClock {
    // The time advances before it is returned, so the first reading is already one step past zero.
    // A step of 0 makes time stand still.
    double now = 0, step = 0;
    GPUCache::Clock clock()
    {
        // The closure holds a pointer to this object, not a copy, so the object must stay in place
        // while the cache reads the clock.
        return [this] { return now += step; };
    }
};

class TileGpuCache : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests can use Device() and effects
    // without checking them.
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        passtest::UseProgramEffects();
        // One manager is built for the whole test process and is never deleted, so its destructor
        // does not run at exit. The reference counts the tests read belong to each cache's own
        // effect store and start afresh with every cache.
        static auto* shared = new std::shared_ptr<zyl::EffectManager>(
            std::make_shared<zyl::EffectManager>(AutoPtr<AVirtualDevice>(Device())));
        effects = *shared;
    }
    // The default limit of 1 GiB is far above what these small tiles need, so eviction plays a
    // part only in tests that pass a small limit.
    std::unique_ptr<GPUCache> Cache(int64_t limit = int64_t(1) << 30)
    {
        return std::make_unique<GPUCache>(limit, Device(), effects, nullptr, nullptr, nullptr);
    }
    // Runs an upload to its end; the number of calls it took.
    static int Upload(GPUCache& cache, const TileID& tile, const std::shared_ptr<const TileData>& data)
    {
        cache.startAddTile(tile, data);
        // The count starts at 1 because the call that returns true ends the loop without reaching
        // the increment.
        int calls = 1;
        while (!cache.continueAddTile())
            ++calls;
        return calls;
    }
    std::shared_ptr<zyl::EffectManager> effects;
};

// The three differ only in their last two coordinates, so neither layer nor first coordinate
// distinguishes them.
const TileID A(TileCoords(2, 1, 1), kLayer), B(TileCoords(2, 1, 2), kLayer), C(TileCoords(2, 2, 2), kLayer);

} // namespace

TEST_F(TileGpuCache, ALargeTileTakesSeveralSlicesAndIsCompleteAfterThem)
{
    // The expected calls include the last one, which returns true. The clock step is in seconds
    // and is added at each reading, so the cost of an upload is simulated and the counts do not
    // depend on the machine.
    struct Case {
        const char* name;
        double clockStep;
        bool withModel;
        int calls;
    };
    // At 3 ms a step, three meshes reach 0.009 s and leave room for a fourth, which ends the
    // slice; 200 / 4 = 50 slices and the finishing call make 51. At 20 ms every step overruns, yet
    // each call still gets one mesh done, so an upload cannot stall.
    const Case cases[] = {
        // Four meshes per slice (0.012 s > 0.01 s), then a call that only finishes.
        {"meshes of 3 ms", 0.003, false, 51},
        // One mesh per call, then one call for the models and the finish.
        {"meshes longer than a slice", 0.02, false, 201},
        // The model step overruns too: a last call only finishes.
        {"meshes and a model longer than a slice", 0.02, true, 202},
        {"a clock that stands still", 0.0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = Cache();
        SteppingClock clock;
        clock.step = c.clockStep;
        cache->setClock(clock.clock());
        auto tile = Tile(200, Plain(200));
        // The model's material differs from that of the tile's own meshes, so the count of 200
        // references checked below is not disturbed by it.
        if (c.withModel) {
            auto model = std::make_shared<zyl::SharedModelData>();
            model->meshes.push_back(Mesh(0, Plain(10)));
            tile->instancedModels.resize(1);
            tile->instancedModels[0].modelPath = L"tree.sff";
            tile->instancedModels[0].model = model;
            tile->instancedModels[0].instances.resize(2);
            // The first instance keeps its default matrix. The second lifts the flat triangle to z
            // = 5, which is the only thing that raises the upper bound from 0 to 5.
            tile->instancedModels[0].instances[1].matrix = ADevMatrix::Translation(0, 0, 5);
        }
        cache->startAddTile(A, tile);
        int calls = 1;
        while (!cache->continueAddTile()) {
            EXPECT_TRUE(cache->tileUploadInProgress());
            EXPECT_EQ(cache->tileInProgress(), A);
            EXPECT_FALSE(cache->getTile(A)) << "cached only when complete";
            ++calls;
            // This ends the test instead of looping for ever if an upload never completes.
            ASSERT_LT(calls, 1000);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(cache->tileUploadInProgress());
        EXPECT_EQ(cache->tileInProgress(), TileID());
        const auto data = cache->getTile(A);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->meshNodes.size(), 200u);
        EXPECT_EQ(data->modelNodes.size(), c.withModel ? 1u : 0u);
        EXPECT_EQ(data->tileData, tile);
        // Mesh 0 starts at x = 0 and mesh 199 ends at x = 200, so the bounds must join the boxes
        // of all meshes.
        EXPECT_EQ(data->bounds.min, vec3<float>(0, 0, 0));
        EXPECT_EQ(data->bounds.max, vec3<float>(200, 1, c.withModel ? 5.f : 0.f))
            << "instances moved by their matrices";
        // Equal materials share one stored effect, but every mesh node counts as a user of it, so
        // the effect lives until the last of them is released.
        EXPECT_EQ(cache->effectStore().refCount(Plain(200)), 200) << "one reference per mesh";
        // The expected figure was computed inside Tile, before the model was added; the bytes of
        // shared models are totalled by their own store.
        EXPECT_EQ(cache->tileBytes(), tile->workload->budget.gpuMemory);
    }
}

TEST_F(TileGpuCache, ATileWithoutContentFinishesInTheFirstCall)
{
    auto cache = Cache();
    // This tile has neither meshes nor models, and no workload was computed for it. It still gets
    // an entry, so an empty tile can be told from one that was not uploaded.
    EXPECT_EQ(Upload(*cache, A, std::make_shared<TileData>()), 1);
    const auto data = cache->getTile(A);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->meshNodes.empty());
    EXPECT_TRUE(data->bounds.IsEmpty());
}

TEST_F(TileGpuCache, StoreTotalsReturnToZeroWhenTheLastTileGoes)
{
    auto cache = Cache();
    // 8 x 8 pixels of 4 bytes each.
    const auto image = zyl::ImageUtil::CreateImage(8, 8, zyl::IImage::RGBA, 1); // 256 bytes
    auto model = std::make_shared<zyl::SharedModelData>();
    model->meshes.push_back(Mesh(0, Textured(L"bark.dds", image)));
    std::shared_ptr<TileData> tiles[2];
    for (auto& tile : tiles) {
        tile = Tile(2, Textured(L"wall.dds", image));
        tile->instancedModels.resize(1);
        tile->instancedModels[0].modelPath = L"tree.sff";
        tile->instancedModels[0].model = model;
        tile->instancedModels[0].instances.resize(3);
        // Tile computed the workload before the models were added, so it is computed again for the
        // full content.
        tile->workload = zyl::TileWorkloadTracker::ComputeWorkload(*tile);
    }
    // The order matters for the checks below: A comes first and uploads the model, while B finds
    // it in the store and only adds a reference.
    Upload(*cache, A, tiles[0]);
    Upload(*cache, B, tiles[1]);

    const int64_t modelBytes = zyl::TileWorkloadTracker::SizeInBytes(*model, false);
    EXPECT_EQ(cache->effectStore().size(), 2u) << "the wall and the bark, each once";
    // Both definitions hold the same image object, yet the bytes are counted once per effect, not
    // once per image.
    EXPECT_EQ(cache->effectStore().totalByteSize(), 2 * 256);
    EXPECT_EQ(cache->sharedModelStore().totalByteSize(), modelBytes) << "uploaded once";
    EXPECT_EQ(cache->sharedModelStore().refCount(L"tree.sff"), 2);
    EXPECT_EQ(cache->tileBytes(), tiles[0]->workload->budget.gpuMemory + tiles[1]->workload->budget.gpuMemory);
    // The total is the sum of three separate accounts: effects, shared models and the tiles' own
    // buffers.
    EXPECT_EQ(cache->totalBytes(), 2 * 256 + modelBytes + cache->tileBytes());

    // The tile that uploaded the model held the bark's effect: it goes, the
    // model's render data keeps its instance for the other tile.
    cache->removeTile(A);
    EXPECT_EQ(cache->sharedModelStore().totalByteSize(), modelBytes);
    // Each tile has two wall meshes, so removing A takes the count from four to two.
    EXPECT_EQ(cache->effectStore().refCount(Textured(L"wall.dds", image)), 2);
    EXPECT_EQ(cache->effectStore().refCount(Textured(L"bark.dds", image)), 0);
    EXPECT_EQ(cache->tileBytes(), tiles[1]->workload->budget.gpuMemory);
    ASSERT_TRUE(cache->getTile(B));
    EXPECT_EQ(cache->getTile(B)->modelNodes.size(), 1u);

    cache->removeTile(B);
    // Every account is checked for itself, since a total of zero could hide two errors that cancel
    // each other.
    EXPECT_EQ(cache->effectStore().totalByteSize(), 0);
    EXPECT_EQ(cache->effectStore().size(), 0u);
    EXPECT_EQ(cache->sharedModelStore().totalByteSize(), 0);
    EXPECT_EQ(cache->sharedModelStore().size(), 0u);
    EXPECT_EQ(cache->tileBytes(), 0);
    EXPECT_EQ(cache->totalBytes(), 0);
    EXPECT_EQ(cache->tileCount(), 0u);
}

TEST_F(TileGpuCache, EvictionNeverRemovesATileOfTheCurrentStamp)
{
    auto cache = Cache(1); // every tile is over the limit
    cache->updatePriorities(1, {A});
    // The stamp is set before the upload. The tile's 48 bytes exceed the limit of 1 byte at once,
    // and only the current stamp keeps it.
    Upload(*cache, A, Tile(1, Plain(1)));
    EXPECT_TRUE(cache->hasTile(A)) << "the tile just uploaded carries the current stamp";

    // A is not named here and keeps stamp 1, which makes it the one tile that may leave when B is
    // uploaded.
    cache->updatePriorities(2, {B});
    Upload(*cache, B, Tile(1, Plain(2)));
    EXPECT_FALSE(cache->hasTile(A)) << "requested least recently";
    EXPECT_TRUE(cache->hasTile(B));

    // Everything queued carries the current stamp: nothing goes, the cache
    // stays above its limit.
    cache->updatePriorities(3, {B, C});
    // B was named again along with C, so its stamp rose from 2 to 3 and it is protected too.
    Upload(*cache, C, Tile(1, Plain(3)));
    EXPECT_TRUE(cache->hasTile(B));
    EXPECT_TRUE(cache->hasTile(C));
    EXPECT_GT(cache->totalBytes(), cache->byteLimit());
}

TEST_F(TileGpuCache, EqualStampsLeaveBySmallerLayerFirst)
{
    // Room for two one-triangle tiles (48 bytes each), not for three.
    auto cache = Cache(100);
    // The coordinates are those of A, so with equal stamps only the layer, 3 against 4, can decide
    // which tile leaves.
    const TileID otherLayer(TileCoords(2, 1, 1), kLayer + 1);
    cache->updatePriorities(1, {otherLayer, A});
    // The other layer's tile is uploaded first, so an eviction by age of upload would remove it
    // rather than A.
    Upload(*cache, otherLayer, Tile(1, Plain(1)));
    Upload(*cache, A, Tile(1, Plain(1)));
    // Two tiles take 96 of 100 bytes; untextured effects add nothing. The third makes 144, and
    // removing one tile brings the total back to 96.
    ASSERT_EQ(cache->totalBytes(), 96);
    cache->updatePriorities(2, {B});
    Upload(*cache, B, Tile(1, Plain(1)));
    EXPECT_FALSE(cache->hasTile(A)) << "the smaller layer of two equal stamps";
    EXPECT_TRUE(cache->hasTile(otherLayer)) << "one eviction was enough";
    EXPECT_TRUE(cache->hasTile(B));
}

TEST_F(TileGpuCache, AReuploadShowsTheOldVersionUntilTheNewOneIsComplete)
{
    auto cache = Cache();
    SteppingClock clock;
    // Each step outlasts a slice, so the first call for the two meshes of v2 uploads one and must
    // return false.
    clock.step = 0.02;
    cache->setClock(clock.clock());
    const auto v1 = Tile(1, Plain(1)), v2 = Tile(2, Plain(2));
    Upload(*cache, A, v1);
    cache->startAddTile(A, v2);
    EXPECT_FALSE(cache->continueAddTile());
    ASSERT_TRUE(cache->getTile(A));
    // The running upload is kept apart from the cached entry, so the old version can be drawn in
    // the meantime.
    EXPECT_EQ(cache->getTile(A)->tileData, v1);
    while (!cache->continueAddTile()) {}
    EXPECT_EQ(cache->getTile(A)->tileData, v2);
    EXPECT_EQ(cache->effectStore().refCount(Plain(1)), 0) << "the old entry's references were released";
    EXPECT_EQ(cache->effectStore().refCount(Plain(2)), 2);
    // The old entry's bytes are taken off when it is replaced: 96 remain for two triangles, not
    // 144.
    EXPECT_EQ(cache->tileBytes(), v2->workload->budget.gpuMemory);
}

TEST_F(TileGpuCache, ModifiedTilesAreMarkedAndClearedAndTheirUploadCancelled)
{
    auto cache = Cache();
    SteppingClock clock;
    clock.step = 0.02;
    cache->setClock(clock.clock());
    const TileID elsewhere(TileCoords(2, 1, 1), kLayer + 1);
    Upload(*cache, A, Tile(1, Plain(1)));
    Upload(*cache, elsewhere, Tile(1, Plain(1)));
    // Three meshes at one mesh per call leave the upload unfinished after the call below, so there
    // is a running upload to cancel.
    cache->startAddTile(B, Tile(3, Plain(2)));
    EXPECT_FALSE(cache->continueAddTile());

    // Without a region the change covers the whole layer, which includes both the cached A and the
    // unfinished B.
    cache->tilesModified(kLayer, nullptr);
    EXPECT_FALSE(cache->tileUploadInProgress());
    EXPECT_FALSE(cache->hasTile(B)) << "the running upload was completed and removed";
    EXPECT_EQ(cache->effectStore().refCount(Plain(2)), 0);
    ASSERT_TRUE(cache->getTile(A)) << "marked, still shown";
    EXPECT_EQ(cache->getTile(A)->tileData->getUpdateState(), TileData::Outdated);
    // This tile has the coordinates of A, so only its layer keeps it from being marked.
    EXPECT_EQ(cache->getTile(elsewhere)->tileData->getUpdateState(), TileData::Current);

    cache->clearOutdatedTiles();
    EXPECT_FALSE(cache->hasTile(A));
    EXPECT_TRUE(cache->hasTile(elsewhere));

    // Clearing a region removes tiles whatever their state; this one is still current.
    cache->clearRegion(kLayer + 1, nullptr);
    EXPECT_EQ(cache->tileCount(), 0u);
    EXPECT_EQ(cache->totalBytes(), 0);
}

TEST_F(TileGpuCache, TheRefreshOfTileModificationReuploadsAModifiedTile)
{
    auto viewSync = std::make_shared<zyl::ViewSync>();
    auto sources = std::make_shared<zyl::TileSourceManager>();
    auto source = std::make_shared<tilecachetest::KeySetSource>();
    auto info = std::make_shared<zyl::TileSetInfo>();
    info->m_layerID = kLayer;
    info->m_tile0Size = 256.0;
    std::shared_ptr<const zyl::TileSetInfo> tileSet = info;
    sources->registerTileSource(source, tileSet);
    source->tiles = {A.coords, B.coords};
    auto mainCache =
        std::make_shared<zyl::MainCache>(int64_t(1) << 30, sources, std::make_shared<zyl::ThreadMessenger>(), nullptr);
    // With the thread stopped, tiles are read only by the calls made below, so the new version of
    // A has to come from processTileChanges itself.
    mainCache->stopThread();
    zyl::TileModificationManager modifications(viewSync, sources);

    auto cache = Cache();
    // Keeping the old data and entries alive also keeps their addresses in use, so the pointer
    // comparisons below cannot mistake a new object for an old one.
    const auto oldA = mainCache->forceGetTileData(A), oldB = mainCache->forceGetTileData(B);
    Upload(*cache, A, oldA);
    Upload(*cache, B, oldB);
    const auto shownA = cache->getTile(A), shownB = cache->getTile(B);

    // Both tiles are reported as changed, but only A is in the refresh set. B shows that a change
    // alone does not touch the GPU entry here.
    viewSync->onTileGenerated(tileSet, A.coords, zyl::BBox<3, double>(), false, false);
    viewSync->onTileGenerated(tileSet, B.coords, zyl::BBox<3, double>(), false, false);
    const std::set<TileCoords> refreshNow = {A.coords};
    modifications.processTileChanges(*mainCache, &refreshNow, cache.get());

    const auto newA = cache->getTile(A);
    ASSERT_TRUE(newA);
    EXPECT_NE(newA, shownA) << "removed and uploaded again";
    EXPECT_NE(newA->tileData, oldA);
    // The main cache is read between lock and unlock.
    mainCache->lock();
    EXPECT_EQ(newA->tileData, mainCache->getTileData(A)) << "the version read again";
    mainCache->unlock();
    EXPECT_EQ(oldA->getUpdateState(), TileData::Changed);
    EXPECT_FALSE(cache->tileUploadInProgress());
    EXPECT_EQ(cache->getTile(B), shownB) << "not named for an immediate refresh: left to the next frames";
}
