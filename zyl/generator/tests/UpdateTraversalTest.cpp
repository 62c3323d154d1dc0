#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "CityTestSupport.h"
#include "GenerationContext.h"
#include "SplitCriterion.h"
#include "TileCacheFileUtil.h"
#include "TileGenerator.h"
#include "TileLocker.h"
#include "TileSetRegion.h"
#include "TileUpdater.h"
#include "UpdateTraversal.h"
#include "WorkerPool.h"

using namespace zyl;
using citytest::CityModel;
using citytest::EngineInstall;
using citytest::OneBoxEngine;

namespace {

namespace fs = std::filesystem;

const Vec<2, double> TraversalCityMin(500000, 5500000);
const BBox<2, double> TraversalExtent(TraversalCityMin, TraversalCityMin + Vec<2, double>(1000, 1000));

std::shared_ptr<TileSetInfo> TileSet(const std::wstring& cacheFolder, std::vector<int16_t> classIDs,
                                     const BBox<2, double>& region = TraversalExtent)
{
    auto tileSet = std::make_shared<TileSetInfo>();
    tileSet->m_type = TileSetInfo::TileSetType(LayerTypeBuildings);
    tileSet->m_classIDs = std::move(classIDs);
    tileSet->m_layerID = 1;
    tileSet->m_origin = Vec<3, double>(TraversalCityMin.x, TraversalCityMin.y, 0);
    tileSet->m_region =
        BBox<3, double>(Vec<3, double>(region.min.x, region.min.y, 0), Vec<3, double>(region.max.x, region.max.y, 0));
    tileSet->m_tile0Size = 1000;
    tileSet->m_namePrefix = L"_Buildings";
    tileSet->m_cacheFolder = cacheFolder;
    tileSet->m_coordSys = SRSCoordSys::Create(L"UTM84-32N");
    return tileSet;
}

// A buildings tile set over a city whose lower left corner splits down to
// level 3, walked by a traversal whose tasks run inline (no worker pool).
// With workers, the tasks run on a pool of that many.
struct Walk {
    CityModel model;
    std::shared_ptr<OneBoxEngine> engine = std::make_shared<OneBoxEngine>();
    EngineInstall install{engine};
    std::wstring cache = model.context()->CityDataPath() + L"cache/";
    std::shared_ptr<TileSetInfo> tileSet;
    std::shared_ptr<WorkerPool> pool;
    std::shared_ptr<TileUpdater> updater = std::make_shared<TileUpdater>(pool);
    UpdateTraversal traversal{updater};

    explicit Walk(uint32_t workers = 0) : pool(workers > 0 ? std::make_shared<WorkerPool>(workers) : nullptr)
    {
        model.setExtent(TraversalExtent);
        std::vector<Vec<2, double>> corners;
        for (int i = 0; i < 13; ++i)
            for (int j = 0; j < 12; ++j)
                corners.emplace_back(TraversalCityMin.x + 5 + 19 * i, TraversalCityMin.y + 5 + 19 * j);
        model.add(L"Buildings", corners);
        // The cache folder is there, as the registration of a cache makes it.
        fs::create_directories(W2A_SLOW(cache));
        tileSet = TileSet(cache, {model.classID(L"Buildings")});
        TileUpdater::TileSetData data;
        data.tileSet = tileSet;
        data.splitCriterion = std::make_shared<SplitCriterion>(tileSet, model.context());
        updater->setTileSets({data});
        updater->setTileGenerator(std::make_shared<TileGenerator>(model.context()));
    }

    // Cycles until the estimate is complete; the number of cycles.
    int runToEnd()
    {
        traversal.start();
        int cycles = 0;
        while (traversal.nextCycle() && cycles < 100000) {
            ++cycles;
            // A pass that ends while tasks run: the next one after a task.
            if (pool && traversal.newTraversalPending() && pool->workerActive())
                pool->joinNextTask();
        }
        if (pool)
            pool->joinWorkerTasks(nullptr);
        return cycles;
    }

    // Every file below the cache folder by its path there, with its bytes.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        const fs::path root(W2A_SLOW(cache));
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            found[fs::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return found;
    }

    std::string file(const TileCoords& tile) const
    {
        std::wstring path;
        TileCacheFileUtil::GetTileFile(path, cache, tileSet->m_namePrefix, tile);
        return W2A_SLOW(path);
    }
    int state(const TileCoords& tile) const { return TileCacheFileUtil::GetSffFileState(A2W_SLOW(file(tile)).c_str()); }
};

// The second walk's cache holds the first's files, with the same bytes.
void ExpectSameFiles(const Walk& first, const Walk& second)
{
    const auto expected = first.files();
    const auto got = second.files();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.size(), got.size());
    for (const auto& [path, bytes] : expected) {
        const auto it = got.find(path);
        ASSERT_NE(got.end(), it) << path;
        EXPECT_EQ(bytes, it->second) << path;
    }
}

TEST(UpdateTraversal, WithoutTileSetsThereIsNothingToDo)
{
    UpdateTraversal traversal(std::make_shared<TileUpdater>(nullptr));
    traversal.start();
    EXPECT_FALSE(traversal.nextCycle());
    EXPECT_EQ(100, traversal.getProgress());
    EXPECT_TRUE(traversal.newTraversalPending());
}

TEST(UpdateTraversal, SubtreeCountsStopAtLevelFourAndKeepToTheIndexRange)
{
    struct Case {
        const char* name;
        BBox<2, double> region;
        TileCoords tile;
        int count;
    };
    const BBox<2, double> quarter(TraversalCityMin, TraversalCityMin + Vec<2, double>(499, 499));
    const Case cases[] = {
        {"whole city from the root", TraversalExtent, TileCoords(0, 0, 0), 1 + 4 + 16 + 64 + 256},
        {"lower left quarter from the root", quarter, TileCoords(0, 0, 0), 1 + 1 + 4 + 16 + 64},
        {"level 3 tile", TraversalExtent, TileCoords(3, 2, 5), 1 + 4},
        {"level 4 tile", TraversalExtent, TileCoords(4, 7, 7), 1},
        {"level 5 tile", TraversalExtent, TileCoords(5, 7, 7), 0},
        {"tile outside the region", quarter, TileCoords(1, 1, 1), 0},
    };
    for (const Case& c : cases) {
        const auto tileSet = TileSet(L"", {}, c.region);
        // The index range of a region ending on a tile border can take the
        // row and column beyond; the cases keep inside.
        EXPECT_EQ(c.count, UpdateTraversal::CountSubtreeTiles(*tileSet, c.tile)) << c.name;
    }
}

TEST(UpdateTraversal, AWalkGeneratesLeavesInChildOrderThenComposesTheirParents)
{
    Walk walk;
    walk.runToEnd();
    EXPECT_EQ(100, walk.traversal.getProgress());
    // The estimate stays complete until the next start.
    EXPECT_FALSE(walk.traversal.nextCycle());

    std::vector<OneBoxEngine::Run> leaves;
    std::vector<OneBoxEngine::Run> composed;
    for (const auto& run : walk.engine->runs())
        (run.lod == 4 ? composed : leaves).push_back(run);
    ASSERT_EQ(4u, leaves.size());
    // Without a view the children are visited in index order 0, 1, 2, 3.
    for (int child = 0; child < 4; ++child) {
        const TileCoords tile = TileCoords(2, 0, 0).getChild(child);
        EXPECT_NEAR(TraversalCityMin.x + 125.0 * tile.column, leaves[size_t(child)].region.min.x, 1e-6) << child;
        EXPECT_NEAR(TraversalCityMin.y + 125.0 * tile.row, leaves[size_t(child)].region.min.y, 1e-6) << child;
        EXPECT_EQ(TileCacheFileUtil::SffHasContent, walk.state(tile));
    }
    // Parents come after their children: level 2, 1, then the root.
    ASSERT_EQ(3u, composed.size());
    EXPECT_NEAR(250.0, composed[0].region.max.x - composed[0].region.min.x, 1e-6);
    EXPECT_NEAR(1000.0, composed[2].region.max.x - composed[2].region.min.x, 1e-6);
    for (const TileCoords& tile : {TileCoords(0, 0, 0), TileCoords(1, 0, 0), TileCoords(2, 0, 0)})
        EXPECT_EQ(TileCacheFileUtil::SffHasContent, walk.state(tile));
    // Empty tiles where nothing stands; nothing below them.
    EXPECT_EQ(9u, fs::file_size(walk.file(TileCoords(1, 1, 1))));
    EXPECT_EQ(TileCacheFileUtil::SffMissing, walk.state(TileCoords(2, 2, 2)));
}

// A received model whose cache holds a level folder that links out of it,
// or a file in place of a row folder: the tiles, null, empty and made, go
// into folders of the cache's own, the link and the file kept aside, and
// nothing is written where the link points.
TEST(UpdateTraversal, TilesAreWrittenOnlyIntoTheCachesOwnFolders)
{
    Walk walk;
    const fs::path cache(W2A_SLOW(walk.cache));
    const fs::path outside = cache.parent_path().parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "theirs.txt") << "theirs";
    fs::create_directory_symlink(outside, cache / "2");
    fs::create_directories(cache / "1");
    std::ofstream(cache / "1" / "1") << "no folder";
    walk.runToEnd();
    EXPECT_EQ(100, walk.traversal.getProgress());
    std::vector<std::string> there;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside))
        there.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"theirs.txt"}, there);
    EXPECT_TRUE(fs::is_symlink(cache / "2.damaged"));
    EXPECT_TRUE(fs::is_regular_file(cache / "1" / "1.damaged"));
    EXPECT_EQ(TileCacheFileUtil::SffHasContent, walk.state(TileCoords(2, 0, 0)));
    EXPECT_EQ(9u, fs::file_size(walk.file(TileCoords(1, 1, 1))));
    EXPECT_FALSE(fs::is_symlink(cache / "2"));
}

TEST(UpdateTraversal, ATileWhoseLockIsBusyIsLeftForALaterPass)
{
    Walk walk;
    const TileCoords root(0, 0, 0);
    const auto held = TileLocker::Instance().lockTile(root, true, false);
    std::vector<TileUpdater::TSState> states{TileUpdater::Pending, TileUpdater::Pending};
    EXPECT_FALSE(walk.updater->processTile(states, root, {TileUpdater::Descend}));
    EXPECT_EQ((std::vector<TileUpdater::TSState>{TileUpdater::Pending, TileUpdater::Pending}), states);
    EXPECT_FALSE(walk.updater->subtreeFinished());
    EXPECT_EQ(TileCacheFileUtil::SffMissing, walk.state(root));
    EXPECT_EQ(0u, walk.engine->runCount());
}

TEST(UpdateTraversal, ClearingARegionDeletesLeavesAndTurnsTheirParentsIntoNullTiles)
{
    struct Case {
        const char* name;
        bool wholeTileSet;
        std::map<TileCoords, int> expected;
    };
    const int missing = TileCacheFileUtil::SffMissing, null = TileCacheFileUtil::SffNull,
              content = TileCacheFileUtil::SffHasContent;
    const Case cases[] = {
        {"one building's box",
         false,
         {{TileCoords(3, 0, 0), missing},
          {TileCoords(2, 0, 0), null},
          {TileCoords(1, 0, 0), null},
          {TileCoords(0, 0, 0), null},
          {TileCoords(3, 0, 1), content},
          {TileCoords(3, 1, 1), content},
          {TileCoords(1, 1, 1), content}}},
        {"the whole tile set",
         true,
         {{TileCoords(3, 0, 0), missing},
          {TileCoords(2, 0, 0), missing},
          {TileCoords(0, 0, 0), missing},
          {TileCoords(1, 1, 1), missing}}},
    };
    for (const Case& c : cases) {
        Walk walk;
        walk.runToEnd();
        const BBox<2, double> box(TraversalCityMin + Vec<2, double>(40, 40), TraversalCityMin + Vec<2, double>(42, 42));
        struct OneBox : IEnumeration<BBox<2, double>> {
            BBox<2, double> box;
            bool done = false;
            bool next(BBox<2, double>& out) override
            {
                if (done)
                    return false;
                out = box;
                return done = true;
            }
        } boxes;
        boxes.box = box;
        const TileSetRegion region(Vec<2, double>(TraversalCityMin.x, TraversalCityMin.y), 1000.0, boxes);
        std::set<TileCoords> tracked;
        UpdateTraversal::ClearRegions(*walk.tileSet, c.wholeTileSet ? nullptr : &region, 8, tracked, nullptr);
        for (const auto& [tile, state] : c.expected)
            EXPECT_EQ(state, walk.state(tile)) << c.name << " " << tile.level << "/" << tile.row << "/" << tile.column;
        // Without a view there is nothing to track.
        EXPECT_TRUE(tracked.empty()) << c.name;

        // The next walk regenerates what was cleared.
        walk.engine->clearRuns();
        walk.runToEnd();
        for (const auto& [tile, state] : c.expected)
            EXPECT_EQ(content, walk.state(tile)) << c.name << " again " << tile.level;
        const auto runs = walk.engine->runs();
        EXPECT_EQ(c.wholeTileSet ? 4 : 1,
                  std::count_if(runs.begin(), runs.end(), [](const OneBoxEngine::Run& r) { return r.lod != 4; }))
            << c.name;
    }
}

} // namespace

namespace {

TEST(UpdateTraversal, ParentsAreComposedInThePassThatMadeTheirChildren)
{
    // Tasks run inline here, so a parent's children are made by the time
    // the walk comes back to it after their subtrees.
    Walk walk;
    walk.traversal.start();
    int cycles = 0;
    ASSERT_TRUE(walk.traversal.nextCycle());
    while (!walk.traversal.newTraversalPending() && cycles < 10000) {
        walk.traversal.nextCycle();
        ++cycles;
    }
    for (const TileCoords& tile : {TileCoords(0, 0, 0), TileCoords(1, 0, 0), TileCoords(2, 0, 0)})
        EXPECT_EQ(TileCacheFileUtil::SffHasContent, walk.state(tile)) << tile.level;
    const auto runs = walk.engine->runs();
    EXPECT_EQ(3, std::count_if(runs.begin(), runs.end(), [](const OneBoxEngine::Run& r) { return r.lod == 4; }));
    // The next pass finds everything made and ends the walk.
    EXPECT_EQ(100, [&] {
        while (walk.traversal.nextCycle() && cycles < 20000)
            ++cycles;
        return walk.traversal.getProgress();
    }());
    EXPECT_EQ(runs.size(), walk.engine->runs().size());
}

TEST(UpdateTraversal, AChildBeingMadeLetsTheWalkGoOnBelowItsParent)
{
    Walk walk;
    walk.runToEnd();
    // Two leaves in different quarters made again: their parents up to
    // the root become null tiles.
    for (const TileCoords& leaf : {TileCoords(3, 0, 0), TileCoords(1, 1, 1)})
        ASSERT_TRUE(fs::remove(walk.file(leaf)));
    for (const TileCoords& parent : {TileCoords(2, 0, 0), TileCoords(1, 0, 0), TileCoords(0, 0, 0)})
        ASSERT_TRUE(TileCacheFileUtil::CreateNullSff(A2W_SLOW(walk.file(parent)).c_str()));
    walk.engine->clearRuns();

    // While one quarter is being made (its tile held exclusively), the root
    // cannot be composed, but the walk still reaches the other quarter.
    const auto held = TileLocker::Instance().lockTile(TileCoords(1, 0, 0), true, false);
    std::vector<TileUpdater::TSState> states;
    EXPECT_TRUE(walk.updater->processTile(states, TileCoords(0, 0, 0), {TileUpdater::Descend}));
    EXPECT_EQ(std::vector<TileUpdater::TSState>{TileUpdater::Descend}, states);
    EXPECT_EQ(0u, walk.engine->runCount());
    std::vector<TileUpdater::TSState> quarter;
    walk.updater->processTile(quarter, TileCoords(1, 1, 1), states);
    EXPECT_EQ(TileCacheFileUtil::SffHasContent, walk.state(TileCoords(1, 1, 1)));
    EXPECT_EQ(TileCacheFileUtil::SffNull, walk.state(TileCoords(0, 0, 0)));
}

} // namespace

namespace {

TEST(UpdateTraversal, TopComposedTilesMadeAheadAreTheTilesMadeAfterTheirChildren)
{
    Walk alone;
    alone.runToEnd();
    Walk pooled(3);
    pooled.runToEnd();
    EXPECT_EQ(100, pooled.traversal.getProgress());

    // The same files with the same bytes, and nothing left of the folders
    // the tiles were made in.
    ExpectSameFiles(alone, pooled);
    EXPECT_FALSE(fs::exists(fs::path(W2A_SLOW(pooled.cache)) / ".ahead"));

    // Each composed tile made once. On one worker the tasks run in the
    // order they were given: the root's first, as soon as it was split,
    // and the first quarter's next (alone, the walk makes the root last).
    Walk one(1);
    one.runToEnd();
    EXPECT_EQ(alone.files().size(), one.files().size());
    const auto isComposed = [](const OneBoxEngine::Run& r) { return r.lod == 4; };
    const auto width = [](const OneBoxEngine::Run& r) { return r.region.max.x - r.region.min.x; };
    for (const Walk* walk : {&pooled, &one}) {
        const auto runs = walk->engine->runs();
        EXPECT_EQ(3, std::count_if(runs.begin(), runs.end(), isComposed));
    }
    const auto runs = one.engine->runs();
    ASSERT_GE(runs.size(), 2u);
    EXPECT_TRUE(isComposed(runs[0]));
    EXPECT_NEAR(1000.0, width(runs[0]), 1e-6);
    EXPECT_TRUE(isComposed(runs[1]));
    EXPECT_NEAR(500.0, width(runs[1]), 1e-6);
    EXPECT_NEAR(1000.0, width(alone.engine->runs().back()), 1e-6);
}

TEST(UpdateTraversal, TheChildrenOfASplitTileAreDecidedAheadOnFreeWorkers)
{
    Walk alone;
    alone.runToEnd();
    // The root splits: with workers free, the split criterion of its four
    // children is asked on them before the walk comes to the first.
    Walk pooled(8);
    pooled.traversal.start();
    ASSERT_TRUE(pooled.traversal.nextCycle());
    EXPECT_EQ(4u, pooled.updater->splitAnswersWaiting());
    pooled.runToEnd();
    EXPECT_EQ(100, pooled.traversal.getProgress());
    // Every answer asked ahead was taken by its decision, and the tiles are
    // those of the walk that decides everything itself.
    EXPECT_EQ(0u, pooled.updater->splitAnswersWaiting());
    ExpectSameFiles(alone, pooled);
}

TEST(UpdateTraversal, ATileMadeAheadIsTakenOnceAndOnlyWhenMade)
{
    const fs::path base = fs::temp_directory_path() / ("ahead-" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path cache = base / "cache";
    const TileCoords tile(1, 0, 1);
    const auto write = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    const BBox<3, double> box(Vec<3, double>(1, 2, 3), Vec<3, double>(4, 5, 6));
    {
        ComposedAhead made(A2W_SLOW(cache.string()), L"0_1_0_1");
        const fs::path staged = fs::path(W2A_SLOW(made.root())) / "1" / "0";
        write(staged / "_B_1.sff", "tile");
        write(staged / "wall_1_0_1.dds", "texture");
        made.finish(true, box);
        BBox<3, double> taken;
        const fs::path target = cache / "1" / "0" / "_B_1.sff";
        ASSERT_TRUE(made.take(tile, A2W_SLOW(target.string()), taken));
        EXPECT_EQ(box.min, taken.min);
        EXPECT_EQ(box.max, taken.max);
        EXPECT_TRUE(fs::exists(target));
        EXPECT_TRUE(fs::exists(cache / "1" / "0" / "wall_1_0_1.dds"));
        EXPECT_FALSE(made.take(tile, A2W_SLOW(target.string()), taken));
        // Taken, its folders are empty and go one by one; one that is not
        // goes all the same.
        ComposedAhead refilled(A2W_SLOW(cache.string()), L"0_1_0_0");
        const fs::path again = fs::path(W2A_SLOW(refilled.root())) / "1" / "0";
        write(again / "_B_0.sff", "tile");
        refilled.finish(true, box);
        ASSERT_TRUE(refilled.take(TileCoords(1, 0, 0), A2W_SLOW((cache / "1" / "0" / "_B_0.sff").string()), taken));
        write(again / "late.dds", "texture");

        // Not made (failed, cancelled): nothing is moved.
        ComposedAhead failed(A2W_SLOW(cache.string()), L"0_1_1_1");
        write(fs::path(W2A_SLOW(failed.root())) / "1" / "1" / "_B_1.sff", "half");
        failed.finish(false, box);
        EXPECT_FALSE(failed.take(TileCoords(1, 1, 1), A2W_SLOW((cache / "1" / "1" / "_B_1.sff").string()), taken));
        EXPECT_FALSE(fs::exists(cache / "1" / "1" / "_B_1.sff"));
    }
    // The folders go with their owners.
    EXPECT_FALSE(fs::exists(cache / ".ahead"));
    EXPECT_TRUE(fs::exists(cache / "1" / "0" / "_B_1.sff"));
    fs::remove_all(base);
}

} // namespace
