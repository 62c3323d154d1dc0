/*
 * Checks when SplitCriterion divides a tile and when it reports the tile as empty. SplitCityModel
 * creates a real database from the schema template, fills it with simple shapes and builds a
 * criterion over chosen classes; needsSubdivision then returns the decision and sets the empty
 * flag. Tile coordinates are level, row and column, and the width halves with each level: with the
 * default root of 1000 units, tile (1, 0, 0) covers 0 to 500 and tile (2, 0, 0) covers 0 to 250 on
 * both axes. Most tests place data just below and just above a limit, so changing a limit in the
 * criterion means changing the numbers here.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "City.h"
#include "CityDatabase.h"
#include "Building.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "SRSCoordSys.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "wexception.h"
#include "DbPool.h"
#include "GenerationContext.h"
#include "GeneratorTestSupport.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "SplitCriterion.h"
#include "StringConvert.h"
#include "TestPaths.h"

using namespace zyl;

namespace {

std::wstring Square(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " + n(y + s) +
           L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

// A city model made from the project's schema template, with features added
// as small squares.
class SplitCityModel {
public:
    // Checks with EXPECT because the ASSERT macros return from the function, which a constructor
    // does not allow. If creation fails, the later steps still run and report their own failures.
    explicit SplitCityModel(const std::shared_ptr<SRSCoordSys>& srs = nullptr) : m_folder("generator-split")
    {
        m_db = std::make_shared<Database>();
        std::wstring error;
        const std::wstring templatePath =
            A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
        EXPECT_TRUE(m_db->Create(A2W_SLOW(m_folder.file("city.sqlite")), srs, templatePath, &error)) << W2A_SLOW(error);
        m_context = std::make_shared<GenerationContext>(m_db, L"", nullptr);
    }
    // The context and the database are released first so that their connections become free, and
    // then the pool closes the free ones. Members are destroyed after this body, so the database
    // file is closed before m_folder goes. Declare a criterion after its model, so that it is gone
    // by then.
    ~SplitCityModel()
    {
        m_context.reset();
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // count squares of side s in the class, the i-th at (x0 + i * step, y0).
    void add(const std::wstring& className, int count, double x0, double y0, double s = 0.5, double step = 0.001)
    {
        // One feature object serves all the records of the bulk insert. A failed ASSERT leaves
        // only this method, not the calling test.
        CityFeature feature(m_db, className);
        ASSERT_TRUE(feature.isValid()) << W2A_SLOW(className);
        ASSERT_TRUE(feature.beginBulk());
        for (int i = 0; i < count; ++i) {
            // Clears the values of the previous record before the next is filled in.
            feature.clear();
            ASSERT_TRUE(feature.setGeometryText(Square(x0 + i * step, y0, s).c_str()));
            ASSERT_TRUE(feature.insert(nullptr));
        }
        ASSERT_TRUE(feature.endBulk());
    }

    // One record of the class with the geometry text; set gives it further
    // values.
    void insert(const std::wstring& className, const std::wstring& wkt,
                const std::function<void(CityObject&)>& set = {})
    {
        // Works on CityObject rather than CityFeature, so it also serves classes such as
        // TerrainSurfaces and TerrainTextures.
        CityObject object(m_db, className);
        ASSERT_TRUE(object.isValid()) << W2A_SLOW(className);
        object.clear();
        ASSERT_TRUE(object.setGeometryText(wkt.c_str())) << W2A_SLOW(wkt);
        if (set)
            set(object);
        ASSERT_TRUE(object.insert(nullptr));
    }

    // Tile sets keep class IDs in 16 bits, hence the narrowing.
    int16_t classID(const std::wstring& className) const { return int16_t(m_db->GetClassID(className)); }

    // A tile set of the classes with root tile size rootSize at (0, 0).
    SplitCriterion criterion(const std::vector<std::wstring>& classes, double rootSize = 1000.0,
                             const std::shared_ptr<SRSCoordSys>& srs = nullptr)
    {
        std::vector<int16_t> ids;
        for (const auto& name : classes)
            ids.push_back(classID(name));
        auto tileSet = generatortest::MakeTileSet(
            L"", ids, 0, BBox<2, double>(Vec<2, double>(0, 0), Vec<2, double>(rootSize, rootSize)));
        // With the origin at zero, column c of level n starts at c * rootSize / 2^n, which is what
        // the tests use to place their objects.
        tileSet->m_origin = Vec<3, double>(0, 0, 0);
        tileSet->m_tile0Size = rootSize;
        tileSet->m_coordSys = srs;
        return SplitCriterion(tileSet, m_context);
    }

    const std::shared_ptr<Database>& db() const { return m_db; }

private:
    // Declared first, so it exists before the database file is created in it and is destroyed
    // after the other members.
    plenviatest::ScratchFolder m_folder;
    std::shared_ptr<Database> m_db;
    std::shared_ptr<GenerationContext> m_context;
};

// The tile updater asks one criterion on several workers at once: each
// thread gets the answers that one thread alone gets, empty included.
TEST(SplitCriterion, SeveralThreadsAtOnceGetTheAnswersOfOne)
{
    SplitCityModel model;
    model.add(L"Trees", 301, 10, 10); // tile (2, 0, 0) split
    model.add(L"Trees", 20, 600, 10); // tile (2, 0, 2) one leaf
    SplitCriterion criterion = model.criterion({L"Trees"});
    // All 16 tiles of level 2, row by row, so tile (2, row, column) has index 4 * row + column.
    std::vector<TileCoords> tiles;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            tiles.emplace_back(2, row, column);
    // Packs both answers into one number: bit 0 for split, bit 1 for empty.
    std::vector<int> expected;
    for (const TileCoords& tile : tiles) {
        bool empty = false;
        const bool split = criterion.needsSubdivision(tile, empty, TileSetInfo::GeneratorLOD1);
        expected.push_back((split ? 1 : 0) | (empty ? 2 : 0));
    }
    // Fixes one tile of each kind, so the threads are not compared against 16 equal answers: index
    // 0 splits, index 2 holds too few trees to split, and index 15, tile (2, 3, 3), is empty.
    ASSERT_EQ(1, expected[0]);
    ASSERT_EQ(0, expected[2]);
    ASSERT_EQ(2, expected[15]);

    // Threads only count mismatches here; the expectation is checked once, after they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                for (size_t k = 0; k < tiles.size(); ++k) {
                    // Each thread starts three tiles after the one before it, thread 1 at index 3
                    // and thread 5 at index 15, so different tiles are asked for at the same time.
                    const size_t i = (k + size_t(t) * 3) % tiles.size();
                    bool empty = false;
                    const bool split = criterion.needsSubdivision(tiles[i], empty, TileSetInfo::GeneratorLOD1);
                    if (((split ? 1 : 0) | (empty ? 2 : 0)) != expected[i])
                        ++wrong;
                }
            }
        });
    }
    // Joined before the count is read and before the criterion and the model go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
}

TEST(SplitCriterion, ObjectCountsSplitOnePastTheirLimit)
{
    struct Case {
        const wchar_t* className;
        int count;
        bool split;
    };
    // The limits are 300 for Trees, 100 for Markups and Barriers and 125 for Pipelines. Reaching
    // the limit keeps the tile whole; one more object splits it.
    const Case cases[] = {
        {L"Trees", 300, false},         {L"Trees", 301, true},      {L"CityFurniture", 301, true},
        {L"Markups", 100, false},       {L"Markups", 101, true},    {L"Barriers", 100, false},
        {L"Barriers", 101, true},       {L"Pipelines", 125, false}, {L"Pipelines", 126, true},
        {L"PipeConnectors", 126, true},
    };
    for (const Case& c : cases) {
        // A new model for each case, so counts do not add up across rows.
        SplitCityModel model;
        model.add(c.className, c.count, 10, 10);
        // Objects outside the tile do not count.
        model.add(c.className, 5, 800, 800);
        SplitCriterion criterion = model.criterion({c.className});
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1))
            << W2A_SLOW(c.className) << " " << c.count;
        // Objects were found in every case, so the tile is not empty even where it stays whole.
        EXPECT_FALSE(empty);
    }
}

TEST(SplitCriterion, BuildingsCountByTheirCentreAndTheLevelOfDetail)
{
    struct Case {
        int inside;
        TileSetInfo::GeneratorLOD lod;
        bool split;
    };
    // The 50 extra buildings start at x = 499 and are 4 wide, so their centres lie near 501,
    // outside the tile that ends at 500. If touching were enough, the first row would count 150
    // and split. The last row shows that 101 buildings do not split at GeneratorLOD0.
    const Case cases[] = {
        {100, TileSetInfo::GeneratorLOD1, false},
        {101, TileSetInfo::GeneratorLOD1, true},
        {101, TileSetInfo::GeneratorLOD0, false},
    };
    for (const Case& c : cases) {
        SplitCityModel model;
        model.add(L"Buildings", c.inside, 10, 10);
        // Buildings that only touch the tile: their centres lie outside.
        model.add(L"Buildings", 50, 499, 10, 4);
        SplitCriterion criterion = model.criterion({L"Buildings"});
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, c.lod)) << c.inside;
    }
}

TEST(SplitCriterion, TilesAreNeverSplitFromLevelFortyOn)
{
    SplitCityModel model;
    // The 301 trees end near 0.41, well inside the first tile even at level 40, so the count alone
    // would ask for a split there.
    model.add(L"Trees", 301, 0.1, 0.1, 0.01, 0.001);
    // Root tiles of 2^41 units: a level-40 tile is 2 units wide.
    SplitCriterion criterion = model.criterion({L"Trees"}, std::ldexp(1.0, 41));
    bool empty = false;
    // The control: one level higher, the same trees do split the tile.
    EXPECT_TRUE(criterion.needsSubdivision(TileCoords(39, 0, 0), empty, TileSetInfo::GeneratorLOD1));
    // Starts after the call for level 39, so the message must come from the call for level 40.
    zyltest::LogCapture capture(LogLevel::Warn);
    EXPECT_FALSE(criterion.needsSubdivision(TileCoords(40, 0, 0), empty, TileSetInfo::GeneratorLOD1));
    bool logged = false;
    for (const auto& event : capture.events())
        logged = logged || event.message == "Subdivision stopped at level 40";
    EXPECT_TRUE(logged);
}

TEST(SplitCriterion, TheEmptyFlagSaysThatNoCountedKindFoundAnything)
{
    struct Case {
        std::vector<std::wstring> classes;
        std::vector<std::wstring> filled;
        bool empty;
    };
    // One kind with objects is enough to clear the flag, whether it comes first or second in the
    // list. The tile is empty only if none of the classes finds anything.
    const Case cases[] = {
        {{L"Buildings"}, {}, true},
        {{L"Markups", L"Buildings"}, {L"Markups"}, false},
        {{L"Trees", L"Buildings"}, {L"Buildings"}, false},
        {{L"Trees", L"Barriers"}, {}, true},
    };
    for (const Case& c : cases) {
        SplitCityModel model;
        // Three objects stay below the limits, so the split result is false throughout and only
        // the flag differs.
        for (const auto& name : c.filled)
            model.add(name, 3, 10, 10);
        SplitCriterion criterion = model.criterion(c.classes);
        // Starts as false, so a true can come only from the call.
        bool empty = false;
        EXPECT_FALSE(criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1));
        EXPECT_EQ(c.empty, empty) << c.classes.size() << " classes, " << c.filled.size() << " filled";
    }
}

TEST(SplitCriterion, TilesNarrowerThanTheMaximumTileSizeAreNotExamined)
{
    SplitCityModel model;
    model.add(L"Trees", 301, 10, 10);
    {
        // The limit is stored in the city record, so it is written to the database before the
        // criterion is built.
        City city(model.db());
        ASSERT_TRUE(city.read());
        ASSERT_TRUE(city.setMaxTileSize(600));
        ASSERT_TRUE(city.write());
    }
    SplitCriterion criterion = model.criterion({L"Trees"});
    bool empty = false;
    // 500 is less than the maximum of 600, so the tile stays whole despite its 301 trees. The root
    // tile is wider, is examined, and splits.
    EXPECT_FALSE(criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1)); // 500 wide
    EXPECT_TRUE(criterion.needsSubdivision(TileCoords(0, 0, 0), empty, TileSetInfo::GeneratorLOD1));  // 1000 wide
}

TEST(SplitCriterion, GroundTileSetsCountObjectsOnlyFromAWidthOf500)
{
    SplitCityModel model;
    // 41 is one more than a ground tile may hold.
    model.add(L"Coverages", 41, 10, 10);
    SplitCriterion criterion = model.criterion({L"Coverages"});
    EXPECT_TRUE(criterion.containsGround());
    bool empty = false;
    EXPECT_TRUE(criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1));  // 500 wide
    // The same 41 objects lie in this tile too; its width alone keeps them from being counted.
    EXPECT_FALSE(criterion.needsSubdivision(TileCoords(2, 0, 0), empty, TileSetInfo::GeneratorLOD1)); // 250 wide
    // A tile whose objects were not counted must not be reported as empty, or its content would
    // seem to be missing.
    EXPECT_FALSE(empty);
}

// Returns a setter for SplitCityModel::insert. The height is captured by value because the
// function runs after this one has returned.
std::function<void(CityObject&)> RoofHeight(double height)
{
    return [height](CityObject& o) { ASSERT_TRUE(o.setValue(Building::_RoofHeight(), height)); };
}

// The stored triangle count is what the terrain estimate starts from; the square itself has no
// triangles.
std::function<void(CityObject&)> Triangles(int64_t count)
{
    return [count](CityObject& o) { ASSERT_TRUE(o.setValue(TerrainSurface::_NumberOfTriangles(), count)); };
}

std::wstring Line(double x0, double y0, double x1, double y1)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"LINESTRING (" + n(x0) + L" " + n(y0) + L", " + n(x1) + L" " + n(y1) + L")";
}

TEST(SplitCriterion, OneHugeBuildingSplitsItsTileOnlyWhenAnotherBuildingFollows)
{
    // Four 100-unit walls of a 100-unit high building: about 392000; and a
    // height whose estimate no integer holds.
    for (const double height : {100.0, 1.0e30}) {
        // One building cannot be divided further by count, so it stays in one tile whatever its
        // estimate; a second one makes the tile split.
        for (const bool another : {false, true}) {
            SplitCityModel model;
            // Inserted before the small building, so the large estimate is already there when the
            // second one is met.
            model.insert(L"Buildings", Square(100, 100, 100), RoofHeight(height));
            if (another)
                model.insert(L"Buildings", Square(300, 300, 5), RoofHeight(3.0));
            SplitCriterion criterion = model.criterion({L"Buildings"});
            bool empty = false;
            EXPECT_EQ(another, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD2))
                << height;
        }
    }
    // Small buildings add up: 60 of four 5-unit walls, 20 high, are
    // about 235000; 70 are over the budget.
    for (const int count : {60, 70}) {
        SplitCityModel model;
        // Forty buildings to a row, 6 units apart and 5 wide, so they do not touch. Number 39 ends
        // at x = 5 + 6 * 39 + 5 = 244, and number 40 starts the next row at (5, 25); all of them
        // lie inside the tile.
        for (int i = 0; i < count; ++i)
            model.insert(L"Buildings", Square(5 + 6 * (i % 40), 5 + 20 * (i / 40), 5), RoofHeight(20.0));
        SplitCriterion criterion = model.criterion({L"Buildings"});
        bool empty = false;
        // 60 buildings have 60 * 4 * 5 * 20 = 24000 square units of wall, 70 have 28000. At the
        // same rate as the 235000 above, 70 come to about 274000.
        EXPECT_EQ(count == 70, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD2))
            << count;
    }
}

TEST(SplitCriterion, FlatBuildingsWithoutModelCountOnlyOnTerrain)
{
    struct Case {
        const char* name;
        bool terrainElsewhere;
        bool model;
        bool split;
    };
    // All rows have 101 buildings with little wall area, 4 * 0.5 * 3 = 6 units each, so the count
    // decides and not the size estimate. Buildings without a model are left out when the city has
    // terrain but none beneath them. Without any terrain records they count, and so do those with
    // a visible model.
    const Case cases[] = {
        {"no terrain at all", false, false, true},
        {"terrain elsewhere", true, false, false},
        {"terrain elsewhere, visible model", true, true, true},
    };
    for (const Case& c : cases) {
        SplitCityModel model;
        // The surface covers 5000 to 5100, far outside the tile, so terrain exists but not under
        // the buildings.
        if (c.terrainElsewhere)
            model.insert(L"TerrainSurfaces", Square(5000, 5000, 100), Triangles(10));
        for (int i = 0; i < 101; ++i) {
            const bool withModel = c.model;
            model.insert(L"Buildings", Square(10 + i, 10, 0.5), [withModel](CityObject& o) {
                ASSERT_TRUE(o.setValue(Building::_RoofHeight(), 3.0));
                if (withModel) {
                    ASSERT_TRUE(o.setValue(CityFeature::_ModelUri(), L"models/house.sff"));
                    ASSERT_TRUE(o.setValue(CityFeature::_ModelVisible(), true));
                }
            });
        }
        SplitCriterion criterion = model.criterion({L"Buildings"});
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD2))
            << c.name;
        // Buildings left out are as good as absent: the tile reports itself empty although 101
        // records lie in it.
        if (!c.split) {
            EXPECT_TRUE(empty) << c.name;
        }
    }
}

TEST(SplitCriterion, RoadsSplitAGroundTileByCountOrByLength)
{
    struct Case {
        const char* name;
        int roads;
        bool diagonal;
        bool split;
    };
    // A straight road is 499.9875 - 0.0125 = 499.975 long, so 40 of them make 19999, just under
    // 20000. The diagonals are between about 659 and 706 long, so 35 of them pass 23000 while
    // their number stays under the limit of 40.
    const Case cases[] = {
        {"40 roads, 19999 units", 40, false, false},
        {"41 roads", 41, false, true},
        {"35 diagonals, over 20000 units", 35, true, true},
    };
    for (const Case& c : cases) {
        SplitCityModel model;
        for (int i = 0; i < c.roads; ++i) {
            const double y = 1 + 10 * i;
            // Each diagonal moves its start up and its end down by one unit per road, so no two
            // are the same and all stay inside the tile.
            model.insert(L"Transportation",
                         c.diagonal ? Line(0.5, 0.5 + i, 499.5, 499.5 - i) : Line(0.0125, y, 499.9875, y));
        }
        SplitCriterion criterion = model.criterion({L"Transportation"});
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1))
            << c.name;
        // Below a width of 500 objects are not counted.
        EXPECT_FALSE(criterion.needsSubdivision(TileCoords(2, 0, 0), empty, TileSetInfo::GeneratorLOD1)) << c.name;
    }
}

TEST(SplitCriterion, TerrainTrianglesAreEstimatedByTheCoveredShareOfEachSurface)
{
    struct Case {
        double triangles;
        double side;
        bool split;
    };
    // The tile is 250 wide and the limit is 100000 triangles. A surface of side 500 has 250000
    // square units, of which the tile covers 62500, a quarter: 400000 then counts as exactly
    // 100000 and stays whole, while 400008 counts as 100002 and splits.
    const Case cases[] = {
        {100000, 250, false},
        {100001, 250, true},
        // Four times the area, a quarter inside the tile.
        {400000, 500, false},
        {400008, 500, true},
    };
    for (const Case& c : cases) {
        SplitCityModel model;
        model.insert(L"TerrainSurfaces", Square(0, 0, c.side), Triangles(int64_t(c.triangles)));
        SplitCriterion criterion = model.criterion({L"TerrainSurfaces"});
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(2, 0, 0), empty, TileSetInfo::GeneratorLOD1))
            << c.triangles << " on " << c.side;
    }
}

TEST(SplitCriterion, TerrainTexturesFinerThan2048CellsAcrossSplit)
{
    struct Case {
        const char* name;
        std::vector<double> cellSides; // 0: no cell orientation
        bool split;
    };
    // Cells across are the tile width divided by the cell size: 250 / 0.2 = 1250 and 250 / 0.1 =
    // 2500, on either side of 2048. In the last row the first texture has no cell size, and the
    // tile stays whole although the second alone would split it.
    const Case cases[] = {
        {"0.2: 1250 cells", {0.2}, false},
        {"0.1: 2500 cells", {0.1}, true},
        {"first without orientation", {0.0, 0.1}, false},
    };
    // Used for the tile set and named in the textures, so the cell size and the tile width are in
    // the same units.
    const auto srs = SRSCoordSys::Create(L"XY-M");
    ASSERT_TRUE(srs);
    for (const Case& c : cases) {
        SplitCityModel model;
        for (double side : c.cellSides) {
            model.insert(L"TerrainTextures", Square(0, 0, 250), [side](CityObject& o) {
                ASSERT_TRUE(o.setValue(TerrainTexture::_CSCode(), L"XY-M"));
                // A side of 0 leaves the property unset instead of storing a zero.
                if (side > 0) {
                    ASSERT_TRUE(o.setValue(TerrainTexture::_CellOrientation(), side));
                }
            });
        }
        SplitCriterion criterion = model.criterion({L"TerrainTextures"}, 1000.0, srs);
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(2, 0, 0), empty, TileSetInfo::GeneratorLOD1))
            << c.name;
    }
}

TEST(SplitCriterion, ATileRegionThatCannotBeTransformedIsReported)
{
    // The database uses UTM84-32N and the tile set below LL84, so the tile region has to be
    // transformed before objects can be looked up.
    SplitCityModel model(SRSCoordSys::Create(L"UTM84-32N"));
    // Tiles of a longitude-latitude tile set far beyond the poles.
    SplitCriterion criterion = model.criterion({L"Trees"}, 1.0e7, SRSCoordSys::Create(L"LL84"));
    bool empty = false;
    // Written out instead of EXPECT_THROW because the message is checked as well as the type.
    // Without the ADD_FAILURE, a call that throws nothing would pass unnoticed.
    try {
        criterion.needsSubdivision(TileCoords(0, 0, 0), empty, TileSetInfo::GeneratorLOD1);
        ADD_FAILURE() << "no exception";
    } catch (const wexception& e) {
        EXPECT_EQ(std::wstring(L"Coordinate transformation failed."), e.message());
    }
}

} // namespace
