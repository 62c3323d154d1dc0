/*
 * Checks how a generation task turns requests for one tile into files and a change report, and how
 * the generator underneath reacts to unusable names and paths. A test usually builds a
 * TaskFixture, runs a task on its own thread and compares three results: the calls the engine
 * recorded, the files in the scratch cache and the changes held by the view synchronisation
 * object. Engine hooks such as beforeEnd have to be set before the run, because they act in the
 * middle of it. Four outcomes must be kept apart: a tile with content, an empty tile of
 * EmptyTileBytes, a null tile of zero bytes, and no file. The last tests call the generator
 * directly, without a task or a lock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "File.h"
#include "GenerationContext.h"
#include "GeneratorTestSupport.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "SFFTileSource.h"
#include "StringConvert.h"
#include "TerrainLODCreator.h"
#include "TileCacheFileUtil.h"
#include "TileGenerateTask.h"
#include "TileGenerator.h"
#include "TileLocker.h"
#include "ViewSync.h"
#include "WorkerPool.h"
#include "bvh/bvh.h"

using namespace zyl;
using generatortest::EmptyTileBytes;
using generatortest::EngineScope;
using generatortest::KnownContentEngine;
using generatortest::MakeTileSet;

namespace {

// The tile grid lies on this square of 1000 by 1000 units. The row counts along y and the column
// along x, so at level 1, with 500 units to a tile, TileCoords(1, 0, 1) covers x 1500 to 2000 and
// y 2000 to 2500.
const BBox<2, double> WholeRegion(Vec<2, double>(1000, 2000), Vec<2, double>(2000, 3000));

// A cache folder, a generator over a context without database, a view
// synchronisation object and the known-content engine installed.
struct TaskFixture {
    // Members are initialised in the order they are declared: the cache path and the generator
    // read the folder, and the scope takes the engine, so these two have to stay ahead of their
    // users.
    plenviatest::ScratchFolder folder{"generator-task"};
    std::wstring cache = A2W_SLOW(folder.file("cache"));
    // Shared with the scope, so a test can set hooks on the engine before a run and read its
    // recorded calls afterwards.
    std::shared_ptr<KnownContentEngine> engine = std::make_shared<KnownContentEngine>();
    EngineScope scope{engine};
    std::shared_ptr<TileGenerator> generator =
        std::make_shared<TileGenerator>(std::make_shared<GenerationContext>(nullptr, A2W_SLOW(folder.path()), nullptr));
    std::shared_ptr<GroundBVHCache> groundCache = std::make_shared<GroundBVHCache>(20);
    std::shared_ptr<ViewSync> viewSync = std::make_shared<ViewSync>();

    // Makes the cache folder alone. The level and row folders below it are left to the code under
    // test, which the first test relies on.
    TaskFixture() { std::filesystem::create_directory(folder.file("cache")); }

    // The type does not change the file name: sets made here share one cache folder and the prefix
    // "Ground". Two of them used for the same tile would write the same file unless one gets
    // another m_namePrefix.
    std::shared_ptr<TileSetInfo> tileSet(int32_t type, const BBox<2, double>& region = WholeRegion)
    {
        return MakeTileSet(cache, {8, 9}, type, region);
    }

    // Leaves the ground tile set, the terrain level of detail and the child locks at their
    // defaults; tests that need them set them on the returned copy.
    static TileGenerateTask::Request request(const std::shared_ptr<TileSetInfo>& tileSet, bool leaf)
    {
        TileGenerateTask::Request r;
        r.tileSet = tileSet;
        r.isLeaf = leaf;
        r.lod = TileSetInfo::GeneratorLOD2;
        return r;
    }

    // Runs the task on the calling thread, so files, engine calls and changes can be checked as
    // soon as this returns.
    void run(const TileCoords& tile, const std::vector<TileGenerateTask::Request>& requests)
    {
        // The lock is passed as a temporary, which leaves the test without a share of its own. The
        // local task pointer is still alive at the holder check below, so a count of 0 can only
        // come from run() letting go, not from the destructor.
        auto task = std::make_shared<TileGenerateTask>(
            tile, generator, groundCache, TileLocker::Instance().lockTile(tile, true, false), requests, viewSync);
        task->run(-1);
        // The task lets its locks go when it has run, before it dies.
        EXPECT_EQ(0, TileLocker::Instance().holderCount(tile));
    }

    std::vector<ViewSync::TileChange> changes()
    {
        std::vector<ViewSync::TileChange> out;
        viewSync->flushTileChanges(out);
        return out;
    }

    // Works out the path whether or not the file exists. The prefix is fixed, so it fits the sets
    // from tileSet() but not one whose m_namePrefix was changed.
    std::string tileFile(const TileCoords& tile) const
    {
        std::wstring path;
        TileCacheFileUtil::GetTileFile(path, cache, L"Ground", tile);
        return W2A_SLOW(path);
    }

    // Lists the tile's whole row folder, so leftovers and files of neighbouring tiles in that row
    // show up too. A folder that was never made gives an empty list.
    std::vector<std::string> filesIn(const TileCoords& tile) const
    {
        std::vector<std::string> names;
        const std::filesystem::path folder = std::filesystem::path(tileFile(tile)).parent_path();
        if (!std::filesystem::exists(folder))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order. The sort compares bytes, which puts capitals
        // first: "Ground_1_0_1.sff" comes before "facade_1_0_1.dds" in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(TileGenerateTask, ALeafIsGeneratedIntoItsLevelAndRowFolderAndReported)
{
    TaskFixture f;
    const TileCoords tile(1, 0, 1);
    f.run(tile, {TaskFixture::request(f.tileSet(LayerTypeBuildings), true)});

    EXPECT_EQ(f.folder.file("cache/1/0/Ground_1_0_1.sff"), f.tileFile(tile));
    EXPECT_EQ((std::vector<std::string>{"Ground_1_0_1.sff", "facade_1_0_1.dds"}), f.filesIn(tile));
    // An empty tile would also exist on disk; only a size above EmptyTileBytes shows that content
    // was written.
    EXPECT_GT(std::filesystem::file_size(f.tileFile(tile)), EmptyTileBytes);

    const auto runs = f.engine->runs();
    ASSERT_EQ(1u, runs.size());
    // GeneratorLOD2 from the fixture's request and the class IDs 8 and 9 from its tile set must
    // reach the engine unchanged.
    EXPECT_EQ(2, runs[0].lod);
    EXPECT_EQ((std::vector<short>{8, 9}), runs[0].classIDs);

    const auto changes = f.changes();
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(tile, changes[0].coords);
    EXPECT_TRUE(changes[0].isLeaf);
    EXPECT_FALSE(changes[0].isNullTile);
    // Content starts 10 units into the tile (1500, 2000), origin (1000, 2000).
    EXPECT_DOUBLE_EQ(510.0, changes[0].bbox.min.x);
    EXPECT_DOUBLE_EQ(30.0, changes[0].bbox.min.y);
}

TEST(TileGenerateTask, TheCityGeneratorSeesTheTileClippedToTheTileSetAndItsSettings)
{
    TaskFixture f;
    // A smaller region does not move the grid. Tile (1, 0, 0) still spans x 1000 to 1500 and y
    // 2000 to 2500, and cutting it with this region leaves x 1200 to 1500 and y 2100 to 2500.
    const BBox<2, double> region(Vec<2, double>(1200, 2100), Vec<2, double>(2000, 3000));
    auto tileSet = f.tileSet(LayerTypeBuildings, region);
    tileSet->m_generateDateTime = L"2026-12-01T10:00:00.000";
    f.run(TileCoords(1, 0, 0), {TaskFixture::request(tileSet, true)});
    const auto runs = f.engine->runs();
    ASSERT_EQ(1u, runs.size());
    const BBox<2, double> clipped(Vec<2, double>(1200, 2100), Vec<2, double>(1500, 2500));
    EXPECT_EQ(clipped, runs[0].region);
    EXPECT_EQ(L"2026-12-01T10:00:00.000", runs[0].dateText);
    EXPECT_EQ(tileSet->m_origin, runs[0].origin);
}

TEST(TileGenerateTask, TheLastTilesReachJustPastTheTileSetsFarEdges)
{
    // Points on the tile set's upper edges belong to the tiles there, which
    // own their regions' lower edges only.
    TaskFixture f;
    const BBox<2, double> region(Vec<2, double>(1200, 2100), Vec<2, double>(2000, 3000));
    auto tileSet = f.tileSet(LayerTypeBuildings, region);
    // Row 1, column 1 touches both far edges, x 2000 and y 3000. Row 0, column 1 in the next run
    // touches only the one at x 2000, so its upper y edge must stay exactly 2500.
    f.run(TileCoords(1, 1, 1), {TaskFixture::request(tileSet, true)});
    f.run(TileCoords(1, 0, 1), {TaskFixture::request(tileSet, true)});
    const auto runs = f.engine->runs();
    ASSERT_EQ(2u, runs.size());
    for (const auto& run : runs) {
        // A tile leaves out its own upper edge, so with a limit of exactly 2000 a point at x 2000
        // would belong to no tile. The widening has to be real but tiny; doubles near 2000 lie
        // about 2e-13 apart, so 1e-9 leaves ample room for it.
        EXPECT_GT(run.region.max.x, 2000.0);
        EXPECT_LT(run.region.max.x, 2000.0 + 1e-9);
    }
    EXPECT_EQ(2500.0, runs[0].region.min.y);
    EXPECT_GT(runs[0].region.max.y, 3000.0);
    EXPECT_LT(runs[0].region.max.y, 3000.0 + 1e-9);
    EXPECT_EQ(2500.0, runs[1].region.max.y) << "an inner edge stays where it is";
}

TEST(TileGenerateTask, ATileThatOnlyTouchesTheRegionGetsAnEmptyTileWithoutGeneration)
{
    TaskFixture f;
    const TileCoords tile(1, 0, 0); // x 1000 to 1500, the region starts at 1500
    const BBox<2, double> region(Vec<2, double>(1500, 2000), Vec<2, double>(2000, 3000));
    f.run(tile, {TaskFixture::request(f.tileSet(LayerTypeBuildings, region), true)});

    // The tile and the region share just the line x 1500, an overlap without width, so the engine
    // is not called at all.
    EXPECT_TRUE(f.engine->runs().empty());
    ASSERT_TRUE(std::filesystem::exists(f.tileFile(tile)));
    EXPECT_EQ(EmptyTileBytes, std::filesystem::file_size(f.tileFile(tile)));
    // The empty tile is still reported as a leaf, with an empty box in place of content bounds.
    const auto changes = f.changes();
    ASSERT_EQ(1u, changes.size());
    EXPECT_TRUE(changes[0].bbox.isEmpty());
    EXPECT_TRUE(changes[0].isLeaf);
}

// Covers both ways a generation can fail: an exception out of the engine, and a normal return
// without the model having been ended. The second raises nothing, so the task has to notice it by
// itself.
TEST(TileGenerateTask, AFailedGenerationLeavesAnEmptyTileAndAnError)
{
    struct Case {
        const char* name;
        std::function<void(KnownContentEngine&)> arrange;
        const char* logged;
    };
    const Case cases[] = {
        {"throws", [](KnownContentEngine& e) { e.beforeEnd = [] { throw std::runtime_error("generator broke"); }; },
         "generator broke"},
        {"never ends the model", [](KnownContentEngine& e) { e.skipEndModel = true; }, "did not complete"},
    };
    for (const Case& c : cases) {
        TaskFixture f;
        c.arrange(*f.engine);
        const TileCoords tile(2, 1, 1);
        // Has to exist before the run, or the error would be logged with nobody listening.
        zyltest::LogCapture capture(LogLevel::Warn);
        f.run(tile, {TaskFixture::request(f.tileSet(LayerTypeBuildings), true)});

        ASSERT_TRUE(std::filesystem::exists(f.tileFile(tile))) << c.name;
        EXPECT_EQ(EmptyTileBytes, std::filesystem::file_size(f.tileFile(tile))) << c.name;
        // No half-written file or temporary is left beside it.
        EXPECT_EQ((std::vector<std::string>{"Ground_2_1_1.sff", "facade_2_1_1.dds"}), f.filesIn(tile)) << c.name;
        bool error = false;
        for (const auto& event : capture.events())
            error = error || (event.level == LogLevel::Error && event.message.find(c.logged) != std::string::npos);
        EXPECT_TRUE(error) << c.name;
        // A failed tile is reported like a finished one, unlike a cancelled tile, which reports
        // nothing.
        EXPECT_EQ(1u, f.changes().size()) << c.name;
    }
}

TEST(TileGenerateTask, CancellingRemovesALeafAndTurnsAComposedTileIntoANullTile)
{
    for (const bool leaf : {true, false}) {
        TaskFixture f;
        // Sets the flag from inside the engine's run, so the cancel hits a tile already being
        // generated instead of stopping the task before it starts. Capturing f by reference is
        // fine because the run ends before f goes.
        f.engine->beforeEnd = [&f] { f.generator->setCancelFlag(true); };
        const TileCoords tile(2, 1, 2);
        // An older tile stands in the way of the leaf.
        std::filesystem::create_directories(std::filesystem::path(f.tileFile(tile)).parent_path());
        TileCacheFileUtil::CreateEmptySff(A2W_SLOW(f.tileFile(tile)).c_str());

        f.run(tile, {TaskFixture::request(f.tileSet(LayerTypeBuildings), leaf)});

        if (leaf) {
            // The older tile must go too: a cancelled leaf leaves no file behind, not even an
            // outdated one.
            EXPECT_FALSE(std::filesystem::exists(f.tileFile(tile)));
        } else {
            ASSERT_TRUE(std::filesystem::exists(f.tileFile(tile)));
            // A null tile is a file of zero bytes, which sets it apart from an empty tile with its
            // EmptyTileBytes.
            EXPECT_EQ(0u, std::filesystem::file_size(f.tileFile(tile)));
        }
        // Temporaries carry a further suffix after ".sff", so a finished "Ground_2_1_2.sff" does
        // not match this search.
        for (const std::string& name : f.filesIn(tile))
            EXPECT_EQ(std::string::npos, name.find(".sff.")) << "temporary left: " << name;
        EXPECT_TRUE(f.changes().empty()) << (leaf ? "leaf" : "composed");
    }
}

// The limit holds for composed tiles, requested here with leaf set to false. A leaf of trees does
// reach the engine, as the test with a Trees tile set below shows.
TEST(TileGenerateTask, ComposedTilesGetContentOnlyForGroundBuildingsTerrainTexturesAndSketches)
{
    struct Case {
        int32_t mask;
        bool generated;
    };
    const Case cases[] = {
        {LayerTypeGround, true},    {LayerTypeBuildings, true},      {LayerTypeTerrainTexture, true},
        {LayerTypeTrees, false},    {LayerTypeCityFurniture, false}, {LayerTypePipes, false},
        {LayerTypeBarriers, false}, {LayerTypeMarkups, true},
    };
    for (const Case& c : cases) {
        TaskFixture f;
        const TileCoords tile(0, 0, 0);
        f.run(tile, {TaskFixture::request(f.tileSet(c.mask), false)});
        EXPECT_EQ(c.generated, f.engine->runs().size() == 1) << c.mask;
        ASSERT_TRUE(std::filesystem::exists(f.tileFile(tile))) << c.mask;
        if (!c.generated) {
            EXPECT_EQ(EmptyTileBytes, std::filesystem::file_size(f.tileFile(tile))) << c.mask;
        }
        const auto changes = f.changes();
        ASSERT_EQ(1u, changes.size()) << c.mask;
        EXPECT_FALSE(changes[0].isLeaf) << c.mask;
        // A composed tile without content is an empty tile and is reported as such, not as a null
        // tile.
        EXPECT_FALSE(changes[0].isNullTile) << c.mask;
    }
}

TEST(TileGenerateTask, GroundHierarchiesAreReadOnceAndKeptEvenWhenMissing)
{
    TaskFixture f;
    auto ground = MakeTileSet(A2W_SLOW(f.folder.file("ground")), {1}, LayerTypeGround, WholeRegion);
    auto request = TaskFixture::request(f.tileSet(LayerTypeBuildings), true);
    request.groundTileSet = ground;

    // No ground file: generated without ground, the empty entry is kept.
    const TileCoords first(1, 1, 1);
    f.run(first, {request});
    BVHCacheEntry entry;
    // get() succeeding while the hierarchy is null is the point: the entry records that the ground
    // was looked for and not found, which differs from having no entry.
    ASSERT_TRUE(f.groundCache->get(first, entry));
    EXPECT_FALSE(entry.bvh);

    // A cached hierarchy is handed to the generator as it is.
    const TileCoords second(1, 1, 0);
    BVHCacheEntry cached;
    // An empty hierarchy is enough, since the test compares its address and not its contents.
    cached.bvh = std::make_shared<vexa::bvh>();
    f.groundCache->put(second, cached, 1);
    f.run(second, {request});

    const auto runs = f.engine->runs();
    ASSERT_EQ(2u, runs.size());
    // Runs are recorded in call order, so index 0 is the tile without a ground file and index 1
    // the one with the cached hierarchy.
    EXPECT_EQ(nullptr, runs[0].ground);
    EXPECT_EQ(cached.bvh.get(), runs[1].ground);
}

TEST(TileGenerateTask, AGroundTileWrittenByTheTaskIsReadForItsRequestsAndNotCached)
{
    TaskFixture f;
    // The fixture makes just the cache folder, and this time the ground tile really has to be
    // written, so its folder is made here.
    std::filesystem::create_directory(f.folder.file("ground"));
    auto ground = MakeTileSet(A2W_SLOW(f.folder.file("ground")), {1}, LayerTypeGround, WholeRegion);
    auto buildings = TaskFixture::request(f.tileSet(LayerTypeBuildings), true);
    buildings.groundTileSet = ground;
    auto treeSet = f.tileSet(LayerTypeTrees);
    // Without its own prefix this set would write to the same Ground_1_1_1.sff as the buildings.
    treeSet->m_namePrefix = L"Trees";
    auto trees = TaskFixture::request(treeSet, true);
    trees.groundTileSet = ground;

    // What the cache held for the tile before its ground was made again.
    const TileCoords tile(1, 1, 1);
    // A stale entry with a null hierarchy. Had the task used it, the buildings would get a null
    // ground below; had the task left it, the cache size would be 1 instead of 0.
    f.groundCache->put(tile, BVHCacheEntry(), 1);
    // The order of the requests matters: the ground comes first, so its file is there when the
    // buildings and trees ask for it.
    f.run(tile, {TaskFixture::request(ground, true), buildings, trees});

    // Both tile sets on the ground get the one hierarchy of the new file;
    // nothing waits in the cache for a later task.
    const auto runs = f.engine->runs();
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ(nullptr, runs[0].ground);
    EXPECT_NE(nullptr, runs[1].ground);
    EXPECT_EQ(runs[1].ground, runs[2].ground);
    EXPECT_EQ(0u, f.groundCache->size());

    // A task that did not make the ground keeps its hierarchy for others.
    const TileCoords later(1, 1, 0);
    // The same work split over two tasks: the first writes the ground, the second reads it from
    // the file and caches it, because it did not write that ground itself.
    f.run(later, {TaskFixture::request(ground, true)});
    f.run(later, {buildings});
    BVHCacheEntry entry;
    ASSERT_TRUE(f.groundCache->get(later, entry));
    EXPECT_NE(nullptr, entry.bvh);
    EXPECT_EQ(entry.bvh.get(), f.engine->runs().back().ground);
}

TEST(TileGenerateTask, AGroundChildWithoutLevelOfDetailEndsTheTaskAndStillReleasesTheLocks)
{
    TaskFixture f;
    auto ground = f.tileSet(LayerTypeGround);
    // No child tile exists, so no child's impostor data can be made.
    auto source = std::make_shared<SFFTileSource>(ground, A2W_SLOW(f.folder.path()) + L"/", A2W_SLOW(f.folder.path()),
                                                  std::vector<TileCoords>{TileCoords(0, 0, 0)}, nullptr, false);
    auto groundRequest = TaskFixture::request(ground, false);
    groundRequest.terrainLOD = std::make_shared<TerrainLODCreator>(
        source, 32, 512, Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>(), nullptr);
    // An ordinary leaf that would succeed alone. It stands behind the failing ground request to
    // show that the task stops there and does not go on to the next one.
    auto later = TaskFixture::request(f.tileSet(LayerTypeBuildings), true);
    const TileCoords tile(0, 0, 0);
    const TileCoords child = tile.getChild(0);
    groundRequest.childLocks[0] = TileLocker::Instance().lockTile(child, true, true);

    // Both requests are copied for the call, child lock included. run() also checks that the
    // tile's own lock is free again on this failing path.
    f.run(tile, {groundRequest, later});
    EXPECT_TRUE(f.engine->runs().empty());
    EXPECT_TRUE(f.changes().empty());
    EXPECT_FALSE(std::filesystem::exists(f.tileFile(tile)));
    // The task's share of the child's lock went with its request list.
    EXPECT_EQ(1, TileLocker::Instance().holderCount(child));
    groundRequest.childLocks[0].reset();
    // With the test's share gone the child must be free; a copy still kept anywhere would hold the
    // count above zero.
    EXPECT_EQ(0, TileLocker::Instance().holderCount(child));
}

TEST(TileGenerateTask, WorkersGenerateDifferentTilesWithOneGeneratorAtOnce)
{
    TaskFixture f;
    auto tileSet = f.tileSet(LayerTypeBuildings);
    std::vector<TileCoords> tiles;
    // Four rows by four columns are the 16 tiles of level 2, each 250 units wide. Every task gets
    // a tile of its own, so no two compete for a lock or a file, while the generator, ground cache
    // and view synchronisation are shared.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            tiles.push_back(TileCoords(2, row, column));
    {
        WorkerPool pool(3);
        for (const TileCoords& tile : tiles) {
            auto task = std::make_shared<TileGenerateTask>(
                tile, f.generator, f.groundCache, TileLocker::Instance().lockTile(tile, true, false),
                std::vector<TileGenerateTask::Request>{TaskFixture::request(tileSet, true)}, f.viewSync);
            ASSERT_TRUE(pool.launchWorker(task, true, nullptr));
        }
        // The results may be read only after this wait; until then workers can still be writing
        // files and adding changes.
        pool.joinWorkerTasks(nullptr);
    }
    EXPECT_EQ(tiles.size(), f.engine->runs().size());
    // Workers finish in no fixed order, so the reported tiles are compared as a set.
    std::set<TileCoords> reported;
    for (const auto& change : f.changes())
        reported.insert(change.coords);
    EXPECT_EQ(std::set<TileCoords>(tiles.begin(), tiles.end()), reported);
    for (const TileCoords& tile : tiles) {
        ASSERT_TRUE(std::filesystem::exists(f.tileFile(tile)));
        EXPECT_GT(std::filesystem::file_size(f.tileFile(tile)), EmptyTileBytes);
        EXPECT_EQ(0, TileLocker::Instance().holderCount(tile));
    }
}

TEST(TileGenerator, ANamePrefixReplacesTheTileSetsPrefixButNeverLeavesTheRowFolder)
{
    TaskFixture f;
    auto tileSet = f.tileSet(LayerTypeBuildings);
    BBox<3, double> box;
    EXPECT_TRUE(f.generator->GenerateOneTile(tileSet.get(), TileCoords(1, 1, 1), box, TileSetInfo::GeneratorLOD1, L"",
                                             L"Preview", nullptr, nullptr));
    EXPECT_TRUE(std::filesystem::exists(f.folder.file("cache/1/1/Preview_1_1_1.sff")));

    zyltest::LogCapture capture(LogLevel::Warn);
    EXPECT_FALSE(f.generator->GenerateOneTile(tileSet.get(), TileCoords(1, 1, 1), box, TileSetInfo::GeneratorLOD1, L"",
                                              L"../x", nullptr, nullptr));
    // The row folder is cache/1/1, so "../x" would have put the file one level up, at this path.
    EXPECT_FALSE(std::filesystem::exists(f.folder.file("cache/1/x_1_1_1.sff")));
}

TEST(TileGenerator, ATilePathTooLongForTheTileCacheIsAFailure)
{
    TaskFixture f;
    // A name of 250 characters still fits the 255 bytes common file systems allow, so the folder
    // itself can be made. The tile adds another 21 with "/0/0/Ground_0_0_0.sff".
    const std::string longFolder = f.folder.file(std::string(250, 'c'));
    std::filesystem::create_directory(longFolder);
    auto tileSet = MakeTileSet(A2W_SLOW(longFolder), {8}, LayerTypeBuildings, WholeRegion);
    BBox<3, double> box;
    zyltest::LogCapture capture(LogLevel::Warn);
    EXPECT_FALSE(f.generator->GenerateOneTile(tileSet.get(), TileCoords(0, 0, 0), box, TileSetInfo::GeneratorLOD1, L"",
                                              nullptr, nullptr, nullptr));
    // The failure comes before anything is written: not even the level folder is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(longFolder));
    EXPECT_TRUE(f.engine->runs().empty());
}

TEST(TileGenerator, AMissingCacheFolderIsAFailure)
{
    TaskFixture f;
    // Neither "nowhere" nor the cache folder in it exists, so there is no place for the level and
    // row folders.
    auto tileSet = MakeTileSet(A2W_SLOW(f.folder.file("nowhere/cache")), {8}, LayerTypeBuildings, WholeRegion);
    BBox<3, double> box;
    zyltest::LogCapture capture(LogLevel::Warn);
    EXPECT_FALSE(f.generator->GenerateOneTile(tileSet.get(), TileCoords(0, 0, 0), box, TileSetInfo::GeneratorLOD1, L"",
                                              nullptr, nullptr, nullptr));
    // A false result alone could have another cause; the message ties it to the missing folder.
    bool logged = false;
    for (const auto& event : capture.events())
        logged = logged || event.message.find("Failed to create destination directory") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
