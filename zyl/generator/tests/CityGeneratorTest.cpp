#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "City.h"
#include "CityGenerator.h"
#include "CityTestSupport.h"
#include "GeneratorTestSupport.h"
#include "Layer.h"
#include "LogCapture.h"
#include "TileCacheFileUtil.h"
#include "TileCacheLock.h"
#include "TileCacheChange.h"
#include "TileCacheStamp.h"
#include "TileCacheUpdater.h"
#include "ViewInfo.h"
#include "ViewSync.h"

using namespace zyl;
using citytest::CityModel;
using citytest::EngineInstall;
using citytest::OneBoxEngine;
using generatortest::EmptyTileBytes;

namespace {

namespace fs = std::filesystem;

const Vec<2, double> CityMin(500000, 5500000);
const BBox<2, double> CityExtent(CityMin, Vec<2, double>(501000, 5501000));

// The classes of the schema template, in schema order, that get a layer of
// their own; the ground layer holds the rest.
const std::vector<std::wstring> SeparateClasses = {L"Markups",   L"Trees",     L"CityFurniture", L"Barriers",
                                                   L"Buildings", L"Pipelines", L"PipeConnectors"};
const std::vector<std::wstring> GroundClasses = {L"TerrainTextures", L"TerrainSurfaces", L"WaterCovers",
                                                 L"Coverages",       L"Transportation",  L"Rails"};

struct LayerRow {
    std::wstring prefix;
    std::vector<int> classIDs;
};

// Whether another program could take the lock programs share on the cache
// now: a lock through an open file of its own is refused as theirs would be.
bool CacheLockFree(const std::wstring& cacheFolder)
{
    const std::string path = fs::path(W2A_SLOW(cacheFolder)).parent_path().string() + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

std::vector<LayerRow> LayerRows(const std::shared_ptr<Database>& db)
{
    std::vector<LayerRow> rows;
    Layer layer(db);
    layer.querySequential(nullptr, DatabaseObject::_ID(), true);
    while (layer.readNext())
        rows.push_back({layer.getNamePrefix(), layer.getClassIDs()});
    return rows;
}

// Each test gets an updater of its own with four workers.
class CityGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TileCacheUpdater::ShutDown();
        TileCacheUpdater::SetMaxGenerationThreadCount(4);
    }
    void TearDown() override { TileCacheUpdater::ShutDown(); }

    // 156 buildings of 2 by 2 over the lower left 250 by 250 of the city:
    // the buildings' tile set splits down to level 3 there (more than 100
    // buildings per tile above), the rest of the city is empty.
    static void AddBuildings(CityModel& model)
    {
        std::vector<Vec<2, double>> corners;
        for (int i = 0; i < 13; ++i)
            for (int j = 0; j < 12; ++j)
                corners.emplace_back(CityMin.x + 5 + 19 * i, CityMin.y + 5 + 19 * j);
        model.add(L"Buildings", corners);
    }

    // The city of AddBuildings generated and its cache marked complete; the
    // cache folder in cache.
    void GenerateMarked(std::wstring& cache)
    {
        model.setExtent(CityExtent);
        AddBuildings(model);
        ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), true));
        ASSERT_TRUE(TileCacheUpdater::Instance().waitForCompletePass(std::chrono::seconds(60)));
        cache = CityGenerator::TileCacheFolder(*model.context());
        ASSERT_TRUE(TileCacheStamp::IsComplete(model.db(), cache));
    }

    // The 2 by 2 building at corner regenerated, as an edit asks for it.
    void RefreshBuilding(const Vec<2, double>& corner)
    {
        const std::map<short, BBox<2, double>> changed{
            {model.classID(L"Buildings"), BBox<2, double>(corner, corner + Vec<2, double>(2, 2))}};
        CityGenerator::RefreshCity(CityGenerator::RefreshTiles, nullptr, &changed);
    }

    // What an edit that adds a building has made of its tiles at its end.
    enum class EditTiles { Regenerated, NotRegenerated, WritersRegeneration };
    // A building added at offset from the city's corner by an edit (its
    // tile cache change made first), its tiles made again as tiles says.
    void AddBuildingEdit(double offset, EditTiles tiles)
    {
        const Vec<2, double> corner(CityMin.x + offset, CityMin.y + offset);
        TileCacheChange change(model.db());
        model.add(L"Buildings", {corner});
        if (tiles == EditTiles::WritersRegeneration)
            change.regeneratesUntiledRows();
        else
            change.rowsWritten();
        if (tiles != EditTiles::NotRegenerated)
            RefreshBuilding(corner);
    }

    static std::string TileFile(const CityModel& model, const std::wstring& prefix, const TileCoords& tile)
    {
        std::wstring path;
        TileCacheFileUtil::GetTileFile(path, CityGenerator::TileCacheFolder(*model.context()), prefix, tile);
        return fs::path(W2A_SLOW(path)).lexically_normal().string();
    }

    static std::map<std::string, fs::file_time_type> FileTimes(const fs::path& folder)
    {
        std::map<std::string, fs::file_time_type> times;
        // The tiles (the completion stamp comes and goes with every change).
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != TileCacheStamp::FileName)
                times[entry.path().lexically_normal().string()] = entry.last_write_time();
        return times;
    }

    std::shared_ptr<OneBoxEngine> engine = std::make_shared<OneBoxEngine>();
    EngineInstall install{engine};
    // Outlives TearDown, which stops generation from it.
    CityModel model;
};

TEST_F(CityGeneratorTest, BatchGenerationWritesTheLayersAndACompleteTree)
{
    model.setExtent(CityExtent);
    AddBuildings(model);

    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), true));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    EXPECT_EQ(0, updater.pauseCount());
    // Tasks of the forced pass may still write when it returns.
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));

    const auto rows = LayerRows(model.db());
    ASSERT_EQ(SeparateClasses.size() + 1, rows.size());
    EXPECT_EQ(L"Ground", rows[0].prefix);
    std::vector<int> groundIDs;
    for (const auto& name : GroundClasses)
        groundIDs.push_back(model.classID(name));
    EXPECT_EQ(groundIDs, rows[0].classIDs);
    for (size_t i = 0; i < SeparateClasses.size(); ++i) {
        EXPECT_EQ(L"_" + SeparateClasses[i], rows[i + 1].prefix);
        EXPECT_EQ(std::vector<int>{model.classID(SeparateClasses[i])}, rows[i + 1].classIDs);
    }

    // Every tile set shares the tiling of the city's extent.
    Vec<2, double> origin;
    double rootSize = 0;
    ASSERT_TRUE(updater.getTilingParams(origin, rootSize));
    EXPECT_NEAR(CityMin.x, origin.x, 1e-6);
    EXPECT_NEAR(CityMin.y, origin.y, 1e-6);
    EXPECT_NEAR(1000.0, rootSize, 1e-6);

    // Null tiles have all been replaced by composed tiles.
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(model.cacheFolder())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".sff")
            continue;
        ++files;
        EXPECT_GT(entry.file_size(), 0u) << entry.path();
    }
    EXPECT_GT(files, 0u);

    // The buildings: composed tiles down the crowded corner, four leaves at
    // level 3, empty tiles elsewhere.
    for (const TileCoords& tile : {TileCoords(0, 0, 0), TileCoords(1, 0, 0), TileCoords(2, 0, 0)})
        EXPECT_GT(fs::file_size(TileFile(model, L"_Buildings", tile)), EmptyTileBytes) << tile.level;
    for (int child = 0; child < 4; ++child) {
        const TileCoords leaf = TileCoords(2, 0, 0).getChild(child);
        EXPECT_GT(fs::file_size(TileFile(model, L"_Buildings", leaf)), EmptyTileBytes) << child;
        EXPECT_FALSE(fs::exists(TileFile(model, L"_Buildings", leaf.getChild(0))));
    }
    for (const TileCoords& tile : {TileCoords(1, 0, 1), TileCoords(1, 1, 0), TileCoords(1, 1, 1)})
        EXPECT_EQ(EmptyTileBytes, fs::file_size(TileFile(model, L"_Buildings", tile)));
    // The ground has no content to split for: one leaf at the root.
    EXPECT_GT(fs::file_size(TileFile(model, L"Ground", TileCoords(0, 0, 0))), EmptyTileBytes);
    EXPECT_FALSE(fs::exists(TileFile(model, L"Ground", TileCoords(1, 0, 0))));

    // Composed tiles are made at level of detail 4 (medium detail).
    size_t composed = 0;
    for (const auto& run : engine->runs())
        composed += run.lod == 4 ? 1 : 0;
    EXPECT_EQ(3u, composed);
}

TEST_F(CityGeneratorTest, EveryFinishedGenerationIsMarkedCompleteAndNoUnfinishedOne)
{
    model.setExtent(CityExtent);
    AddBuildings(model);
    const std::wstring cache = CityGenerator::TileCacheFolder(*model.context());
    TileCacheUpdater& updater = TileCacheUpdater::Instance();

    // A generation that has not run its pass (the thread held): no mark.
    updater.pauseUpdateThread(false);
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false));
    EXPECT_TRUE(fs::is_directory(W2A_SLOW(cache)));
    EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache));
    // Let go, it finishes and marks the cache with the layer table.
    updater.resumeUpdateThread();
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    EXPECT_TRUE(TileCacheStamp::IsComplete(model.db(), cache));
    std::ifstream in(fs::path(W2A_SLOW(cache)) / TileCacheStamp::FileName);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("Ground\t", 0), 0u) << first;

    // An edit takes the mark away before it clears a tile; until the
    // regeneration has finished nobody takes the cache for complete.
    const Vec<2, double> corner(CityMin.x + 40, CityMin.y + 40);
    model.add(L"Buildings", {corner});
    std::map<short, BBox<2, double>> changed{
        {model.classID(L"Buildings"), BBox<2, double>(corner, corner + Vec<2, double>(2, 2))}};
    updater.pauseUpdateThread(false);
    CityGenerator::RefreshCity(CityGenerator::RefreshTiles, nullptr, &changed);
    EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache));
    updater.resumeUpdateThread();
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    EXPECT_TRUE(TileCacheStamp::IsComplete(model.db(), cache));

    // A mark of other layers is no mark.
    ASSERT_TRUE(TileCacheStamp::Write(cache, "Other\tlayers\n"));
    EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache));
}

// A regeneration of this process keeps the lock programs share on the cache
// from before its change until its tiles are made and the cache is marked
// complete again: an import of another program meanwhile waits, instead of
// taking the cache for incomplete and leaving its own tiles as they were.
TEST_F(CityGeneratorTest, ARegenerationKeepsTheSharedLockUntilTheCacheIsMarkedCompleteAgain)
{
    std::wstring cache;
    ASSERT_NO_FATAL_FAILURE(GenerateMarked(cache));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    ASSERT_TRUE(CacheLockFree(cache));

    // Two edits whose tiles are not made yet (the thread held): the second
    // takes over the lock the first left kept, instead of waiting for it.
    updater.pauseUpdateThread(false);
    for (const double offset : {40.0, 80.0}) {
        {
            TileCacheChange change(model.db());
            ASSERT_TRUE(change.holdsLock());
            EXPECT_FALSE(updater.keepsCacheLock());
            EXPECT_FALSE(CacheLockFree(cache));
            // A regeneration within this one finds the lock held by this
            // process, instead of waiting for it for ever.
            {
                const TileCacheChange within(cache);
                EXPECT_FALSE(within.holdsLock());
            }
            EXPECT_FALSE(CacheLockFree(cache));
            const Vec<2, double> corner(CityMin.x + offset, CityMin.y + offset);
            model.add(L"Buildings", {corner});
            change.rowsWritten();
            RefreshBuilding(corner);
        }
        EXPECT_TRUE(updater.keepsCacheLock());
        EXPECT_FALSE(CacheLockFree(cache));
        EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache));
    }
    // The tiles made, the cache marked complete: the lock is free.
    updater.resumeUpdateThread();
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    EXPECT_TRUE(TileCacheStamp::IsComplete(model.db(), cache));
    EXPECT_FALSE(updater.keepsCacheLock());
    EXPECT_TRUE(CacheLockFree(cache));

    // A lock kept for a cache marked complete already, for another cache or
    // with nothing registered goes at once.
    {
        const TileCacheChange regeneration(cache);
    }
    EXPECT_FALSE(updater.keepsCacheLock());
    const std::wstring other = fs::path(W2A_SLOW(cache)).parent_path().wstring() + L"Other/";
    updater.pauseUpdateThread(false);
    std::set<TileCoords> cleared;
    updater.newTransaction(nullptr, nullptr, 0, cleared);
    {
        const TileCacheChange regeneration(other);
    }
    EXPECT_FALSE(updater.keepsCacheLock());
    updater.unregisterAllTileSets();
    {
        const TileCacheChange regeneration(cache);
    }
    EXPECT_FALSE(updater.keepsCacheLock());
    updater.resumeUpdateThread();
    EXPECT_TRUE(CacheLockFree(cache));
}

// How a change of rows ends: the stamp it took away goes back when nothing
// was written and stays away when rows were; a change within another of
// this process leaves the stamp to the outer one; a model without a cache
// folder of its own is neither locked nor stamped.
TEST_F(CityGeneratorTest, AChangeOfRowsPutsTheStampBackOnlyWhenNothingWasWritten)
{
    std::wstring cache;
    ASSERT_NO_FATAL_FAILURE(GenerateMarked(cache));
    const auto stamped = [&] { return TileCacheStamp::IsComplete(model.db(), cache); };
    {
        const TileCacheChange change(model.db());
        EXPECT_TRUE(change.hasCache());
        EXPECT_TRUE(change.holdsLock());
        EXPECT_TRUE(change.wasComplete());
        EXPECT_FALSE(stamped());
        EXPECT_FALSE(CacheLockFree(cache));
    }
    EXPECT_TRUE(stamped()) << "nothing was written: the stamp goes back";
    EXPECT_TRUE(CacheLockFree(cache));
    {
        const TileCacheChange regeneration(cache);
        {
            const TileCacheChange within(model.db());
            EXPECT_FALSE(within.holdsLock());
            EXPECT_FALSE(stamped());
        }
        EXPECT_FALSE(stamped()) << "within a regeneration the regeneration marks the cache";
    }
    ASSERT_TRUE(TileCacheStamp::Write(cache, TileCacheStamp::LayerTable(model.db())));
    {
        TileCacheChange change(model.db());
        change.rowsWritten();
    }
    EXPECT_FALSE(stamped()) << "rows were written: the stamp stays away";
    EXPECT_TRUE(CacheLockFree(cache));
    {
        const TileCacheChange change(model.db());
        EXPECT_FALSE(change.wasComplete());
    }
    EXPECT_FALSE(stamped()) << "a change that found no stamp puts none";

    // Before its first generation a model has no cache folder.
    TileCacheUpdater::Instance().pauseUpdateThread(true);
    fs::remove_all(fs::path(W2A_SLOW(cache)));
    {
        const TileCacheChange change(model.db());
        EXPECT_FALSE(change.hasCache());
        EXPECT_FALSE(change.holdsLock());
        EXPECT_TRUE(CacheLockFree(cache));
    }
    EXPECT_FALSE(fs::exists(fs::path(W2A_SLOW(cache))));
    TileCacheUpdater::Instance().resumeUpdateThread();
}

// The tile updater's pass that makes the tiles of one edit never marks the
// cache complete while a later edit waits for its own: the later edit's
// rows are written and its tiles are still those of the rows as they were
// until its regeneration clears them, so a program ended in between would
// leave a cache marked complete over them.
TEST_F(CityGeneratorTest, NoPassMarksTheCacheCompleteBetweenAnEditsRowsAndItsRegeneration)
{
    std::wstring cache;
    ASSERT_NO_FATAL_FAILURE(GenerateMarked(cache));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();

    // The first edit's tiles are still to be made (the thread held) when
    // the second edit begins.
    updater.pauseUpdateThread(false);
    AddBuildingEdit(40, EditTiles::Regenerated);
    {
        const Vec<2, double> corner(CityMin.x + 80, CityMin.y + 80);
        TileCacheChange change(model.db());
        model.add(L"Buildings", {corner});
        change.rowsWritten();
        // The passes that make the first edit's tiles end meanwhile.
        updater.resumeUpdateThread();
        ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
        ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
        EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache))
            << "the cache was marked complete over the second edit's rows before their tiles were made";
        RefreshBuilding(corner);
    }
    // Its own regeneration marks it complete again.
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    EXPECT_TRUE(TileCacheStamp::IsComplete(model.db(), cache));
    EXPECT_TRUE(CacheLockFree(cache));
}

// Rows written with no regeneration of theirs (a script's row write, whose
// tiles the script asks for later, or never) keep the cache unmarked: no
// pass marks it complete over them, neither the passes of a regeneration
// under way nor those of another edit's, and no lock is kept waiting for a
// mark that does not come. Their writer's regeneration marks it again.
TEST_F(CityGeneratorTest, RowsWrittenWithoutTheirRegenerationKeepTheCacheUnmarked)
{
    std::wstring cache;
    ASSERT_NO_FATAL_FAILURE(GenerateMarked(cache));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    const auto passes = [&] {
        return updater.waitForCompletePass(std::chrono::seconds(60)) &&
               updater.waitForCompletePass(std::chrono::seconds(60));
    };

    // An edit's regeneration under way (the thread held), then rows that
    // nobody regenerates.
    updater.pauseUpdateThread(false);
    AddBuildingEdit(40, EditTiles::Regenerated);
    EXPECT_TRUE(updater.keepsCacheLock());
    AddBuildingEdit(80, EditTiles::NotRegenerated);
    EXPECT_FALSE(updater.keepsCacheLock());
    EXPECT_TRUE(CacheLockFree(cache));
    updater.resumeUpdateThread();
    ASSERT_TRUE(passes());
    EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache))
        << "the regeneration under way marked the cache complete over rows whose tiles were not made";

    // Another edit's regeneration does not show them either.
    AddBuildingEdit(120, EditTiles::Regenerated);
    ASSERT_TRUE(passes());
    EXPECT_FALSE(TileCacheStamp::IsComplete(model.db(), cache))
        << "another edit's regeneration marked the cache complete over rows whose tiles were not made";
    EXPECT_TRUE(CacheLockFree(cache));

    // Their writer's regeneration does.
    AddBuildingEdit(160, EditTiles::WritersRegeneration);
    ASSERT_TRUE(passes());
    EXPECT_TRUE(TileCacheStamp::IsComplete(model.db(), cache));
    EXPECT_TRUE(CacheLockFree(cache));
}

TEST_F(CityGeneratorTest, RefreshingOneChangedBoxRegeneratesOnlyTheTilesMeetingIt)
{
    model.setExtent(CityExtent);
    AddBuildings(model);
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), true));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    const auto before = FileTimes(model.cacheFolder());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // A new building in the leaf (3, 0, 0).
    const Vec<2, double> corner(CityMin.x + 40, CityMin.y + 40);
    model.add(L"Buildings", {corner});
    std::map<short, BBox<2, double>> changed{
        {model.classID(L"Buildings"), BBox<2, double>(corner, corner + Vec<2, double>(2, 2))}};
    CityGenerator::RefreshCity(CityGenerator::RefreshTiles, nullptr, &changed);
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    const auto after = FileTimes(model.cacheFolder());

    std::set<std::string> expectChanged;
    for (const TileCoords& tile : {TileCoords(0, 0, 0), TileCoords(1, 0, 0), TileCoords(2, 0, 0), TileCoords(3, 0, 0)})
        expectChanged.insert(TileFile(model, L"_Buildings", tile));
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [path, time] : before) {
        ASSERT_EQ(1u, after.count(path)) << path;
        EXPECT_EQ(expectChanged.count(path) != 0, after.at(path) != time) << path;
    }
}

TEST_F(CityGeneratorTest, AnEditRegeneratesTheChangedTilesTheViewShowsBeforeItReturns)
{
    model.setExtent(CityExtent);
    AddBuildings(model);
    ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), true));
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(60)));
    // The view showed the level 1 tile over the crowded corner last frame.
    auto viewSync = std::make_shared<ViewSync>();
    updater.registerView(viewSync);
    viewSync->updateView(ViewInfo(), {TileCoords(1, 0, 0)});

    const Vec<2, double> corner(CityMin.x + 40, CityMin.y + 40);
    model.add(L"Buildings", {corner});
    std::map<short, BBox<2, double>> changed{
        {model.classID(L"Buildings"), BBox<2, double>(corner, corner + Vec<2, double>(2, 2))}};
    std::vector<ViewSync::TileChange> drop;
    viewSync->flushTileChanges(drop);
    // Parked, the update thread cannot be the one that regenerates.
    updater.pauseUpdateThread(false);
    CityGenerator::RefreshCity(CityGenerator::RefreshTiles, nullptr, &changed);

    // The cleared leaf and its ancestors up to the shown tile were made
    // again by the edit itself; the root above them may still wait.
    EXPECT_TRUE(viewSync->updateDone());
    for (const TileCoords& tile : {TileCoords(3, 0, 0), TileCoords(2, 0, 0), TileCoords(1, 0, 0)})
        EXPECT_GT(fs::file_size(TileFile(model, L"_Buildings", tile)), EmptyTileBytes) << tile.level;
    std::vector<ViewSync::TileChange> reported;
    viewSync->flushTileChanges(reported);
    std::set<TileCoords> reportedTiles;
    for (const auto& change : reported)
        if (!change.isNullTile)
            reportedTiles.insert(change.coords);
    for (const TileCoords& tile : {TileCoords(3, 0, 0), TileCoords(2, 0, 0), TileCoords(1, 0, 0)})
        EXPECT_EQ(1u, reportedTiles.count(tile)) << tile.level;
    updater.resumeUpdateThread();
    updater.registerView(nullptr);
}

TEST_F(CityGeneratorTest, AGenerationThatCannotStartLeavesTheModelAsItWas)
{
    struct Case {
        const char* name;
        std::wstring srs;
        bool removeCity;
        const char* logged;
    };
    const Case cases[] = {
        {"no model item", L"UTM84-32N", true, "No models in the database"},
        {"no coordinate system", L"", false, "Could not determine target UTM projection"},
    };
    for (const Case& c : cases) {
        CityModel model(c.srs);
        model.setExtent(CityExtent);
        {
            Layer layer(model.db());
            layer.clear();
            ASSERT_TRUE(layer.setNamePrefix(L"Old"));
            ASSERT_TRUE(layer.insert(nullptr));
        }
        if (c.removeCity) {
            City city(model.db());
            ASSERT_EQ(1, city.remove(static_cast<VexaFilter*>(nullptr))) << c.name;
        }
        const fs::path kept = model.cacheFolder() / "0" / "0" / "Old_0_0_0.sff";
        fs::create_directories(kept.parent_path());
        std::ofstream(kept) << "tile";

        zyltest::LogCapture capture(LogLevel::Error);
        EXPECT_FALSE(CityGenerator::GenerateCity(model.context(), true)) << c.name;
        EXPECT_TRUE(capture.contains(c.logged)) << c.name;
        const auto rows = LayerRows(model.db());
        ASSERT_EQ(1u, rows.size()) << c.name;
        EXPECT_EQ(L"Old", rows[0].prefix) << c.name;
        EXPECT_TRUE(fs::exists(kept)) << c.name;
        EXPECT_EQ(0, TileCacheUpdater::Instance().pauseCount()) << c.name;
        EXPECT_TRUE(engine->runs().empty()) << c.name;
    }
}

TEST_F(CityGeneratorTest, ACityWithoutExtentGetsNoLayersAndLosesItsCache)
{
    {
        Layer layer(model.db());
        layer.clear();
        ASSERT_TRUE(layer.setNamePrefix(L"Old"));
        ASSERT_TRUE(layer.insert(nullptr));
    }
    const fs::path old = model.cacheFolder() / "0" / "0" / "Old_0_0_0.sff";
    fs::create_directories(old.parent_path());
    std::ofstream(old) << "tile";
    // A file beside the cache folder in the files folder stays.
    const fs::path beside = model.cacheFolder().parent_path() / "TileCacheNotes.txt";
    std::ofstream(beside) << "notes";

    EXPECT_TRUE(CityGenerator::GenerateCity(model.context(), true));
    EXPECT_TRUE(LayerRows(model.db()).empty());
    EXPECT_FALSE(fs::exists(model.cacheFolder()));
    EXPECT_TRUE(fs::exists(beside));
    Vec<2, double> origin;
    double rootSize = 0;
    EXPECT_FALSE(TileCacheUpdater::Instance().getTilingParams(origin, rootSize));
    EXPECT_EQ(0, TileCacheUpdater::Instance().pauseCount());
}

TEST_F(CityGeneratorTest, SmallCitiesAreWidenedToAtLeastOneUnitPerSide)
{
    struct Case {
        const char* name;
        BBox<2, double> extent;
        BBox<2, double> tiled;
        double rootSize;
    };
    const Case cases[] = {
        {"0.4 by 3", BBox<2, double>(CityMin, CityMin + Vec<2, double>(0.4, 3)),
         BBox<2, double>(CityMin - Vec<2, double>(0.3, 0), CityMin + Vec<2, double>(0.7, 3)), 3.0},
        {"a point", BBox<2, double>(CityMin, CityMin),
         BBox<2, double>(CityMin - Vec<2, double>(0.5, 0.5), CityMin + Vec<2, double>(0.5, 0.5)), 1.0},
    };
    for (const Case& c : cases) {
        CityModel model;
        model.setExtent(c.extent);
        ASSERT_TRUE(CityGenerator::GenerateCity(model.context(), false)) << c.name;
        Vec<2, double> origin;
        double rootSize = 0;
        ASSERT_TRUE(TileCacheUpdater::Instance().getTilingParams(origin, rootSize)) << c.name;
        EXPECT_NEAR(c.tiled.min.x, origin.x, 1e-6) << c.name;
        EXPECT_NEAR(c.tiled.min.y, origin.y, 1e-6) << c.name;
        EXPECT_NEAR(c.rootSize, rootSize, 1e-9) << c.name;
        CityGenerator::UnregisterTileCache(nullptr, L"");
    }
}

TEST_F(CityGeneratorTest, RefreshWithoutRegisteredTileSetsChangesNothing)
{
    model.setExtent(CityExtent);
    std::map<short, BBox<2, double>> changed{{model.classID(L"Buildings"), CityExtent}};
    CityGenerator::RefreshCity(CityGenerator::RefreshBatch, nullptr, &changed);
    EXPECT_TRUE(engine->runs().empty());
    EXPECT_FALSE(fs::exists(model.cacheFolder()));
    EXPECT_EQ(0, TileCacheUpdater::Instance().pauseCount());
}

} // namespace
