#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "City.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "DbPool.h"
#include "GenerationContext.h"
#include "GeneratorTestSupport.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "SplitCriterion.h"
#include "StringConvert.h"

using namespace zyl;

namespace {

std::wstring Square(double x, double y, double s)
{
    auto n = [](double v) { return std::to_wstring(v); };
    return L"POLYGON ((" + n(x) + L" " + n(y) + L", " + n(x + s) + L" " + n(y) + L", " + n(x + s) + L" " +
           n(y + s) + L", " + n(x) + L" " + n(y + s) + L", " + n(x) + L" " + n(y) + L"))";
}

// A city model made from the project's schema template, with features added
// as small squares.
class CityModel {
public:
    CityModel() : m_folder("generator-split")
    {
        m_db = std::make_shared<Database>();
        std::wstring error;
        const std::wstring templatePath =
            A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
        EXPECT_TRUE(m_db->Create(A2W_SLOW(m_folder.file("city.sqlite")), nullptr, templatePath, &error))
            << W2A_SLOW(error);
        m_context = std::make_shared<GenerationContext>(m_db, L"", nullptr);
    }
    ~CityModel()
    {
        m_context.reset();
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // count squares of side s in the class, the i-th at (x0 + i * step, y0).
    void add(const std::wstring& className, int count, double x0, double y0, double s = 0.5, double step = 0.001)
    {
        CityFeature feature(m_db, className);
        ASSERT_TRUE(feature.isValid()) << W2A_SLOW(className);
        ASSERT_TRUE(feature.beginBulk());
        for (int i = 0; i < count; ++i) {
            feature.clear();
            ASSERT_TRUE(feature.setGeometryText(Square(x0 + i * step, y0, s).c_str()));
            ASSERT_TRUE(feature.insert(nullptr));
        }
        ASSERT_TRUE(feature.endBulk());
    }

    int16_t classID(const std::wstring& className) const { return int16_t(m_db->GetClassID(className)); }

    // A tile set of the classes with root tile size rootSize at (0, 0).
    SplitCriterion criterion(const std::vector<std::wstring>& classes, double rootSize = 1000.0)
    {
        std::vector<int16_t> ids;
        for (const auto& name : classes)
            ids.push_back(classID(name));
        auto tileSet = generatortest::MakeTileSet(L"", ids, 0,
                                                  BBox<2, double>(Vec<2, double>(0, 0), Vec<2, double>(rootSize, rootSize)));
        tileSet->m_origin = Vec<3, double>(0, 0, 0);
        tileSet->m_tile0Size = rootSize;
        return SplitCriterion(tileSet, m_context);
    }

    const std::shared_ptr<Database>& db() const { return m_db; }

private:
    plenviatest::ScratchFolder m_folder;
    std::shared_ptr<Database> m_db;
    std::shared_ptr<GenerationContext> m_context;
};

TEST(SplitCriterion, ObjectCountsSplitOnePastTheirLimit)
{
    struct Case {
        const wchar_t* className;
        int count;
        bool split;
    };
    const Case cases[] = {
        {L"Trees", 300, false},     {L"Trees", 301, true},     {L"CityFurniture", 301, true},
        {L"Markups", 100, false},   {L"Markups", 101, true},   {L"Barriers", 100, false},
        {L"Barriers", 101, true},   {L"Pipelines", 125, false}, {L"Pipelines", 126, true},
        {L"PipeConnectors", 126, true},
    };
    for (const Case& c : cases) {
        CityModel model;
        model.add(c.className, c.count, 10, 10);
        // Objects outside the tile do not count.
        model.add(c.className, 5, 800, 800);
        SplitCriterion criterion = model.criterion({c.className});
        bool empty = false;
        EXPECT_EQ(c.split, criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1))
            << W2A_SLOW(c.className) << " " << c.count;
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
    const Case cases[] = {
        {100, TileSetInfo::GeneratorLOD1, false},
        {101, TileSetInfo::GeneratorLOD1, true},
        {101, TileSetInfo::GeneratorLOD0, false},
    };
    for (const Case& c : cases) {
        CityModel model;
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
    CityModel model;
    model.add(L"Trees", 301, 0.1, 0.1, 0.01, 0.001);
    // Root tiles of 2^41 units: a level-40 tile is 2 units wide.
    SplitCriterion criterion = model.criterion({L"Trees"}, std::ldexp(1.0, 41));
    bool empty = false;
    EXPECT_TRUE(criterion.needsSubdivision(TileCoords(39, 0, 0), empty, TileSetInfo::GeneratorLOD1));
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
    const Case cases[] = {
        {{L"Buildings"}, {}, true},
        {{L"Markups", L"Buildings"}, {L"Markups"}, false},
        {{L"Trees", L"Buildings"}, {L"Buildings"}, false},
        {{L"Trees", L"Barriers"}, {}, true},
    };
    for (const Case& c : cases) {
        CityModel model;
        for (const auto& name : c.filled)
            model.add(name, 3, 10, 10);
        SplitCriterion criterion = model.criterion(c.classes);
        bool empty = false;
        EXPECT_FALSE(criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1));
        EXPECT_EQ(c.empty, empty) << c.classes.size() << " classes, " << c.filled.size() << " filled";
    }
}

TEST(SplitCriterion, TilesNarrowerThanTheMaximumTileSizeAreNotExamined)
{
    CityModel model;
    model.add(L"Trees", 301, 10, 10);
    {
        City city(model.db());
        ASSERT_TRUE(city.read());
        ASSERT_TRUE(city.setMaxTileSize(600));
        ASSERT_TRUE(city.write());
    }
    SplitCriterion criterion = model.criterion({L"Trees"});
    bool empty = false;
    EXPECT_FALSE(criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1)); // 500 wide
    EXPECT_TRUE(criterion.needsSubdivision(TileCoords(0, 0, 0), empty, TileSetInfo::GeneratorLOD1));  // 1000 wide
}

TEST(SplitCriterion, GroundTileSetsCountObjectsOnlyFromAWidthOf500)
{
    CityModel model;
    model.add(L"Coverages", 41, 10, 10);
    SplitCriterion criterion = model.criterion({L"Coverages"});
    EXPECT_TRUE(criterion.containsGround());
    bool empty = false;
    EXPECT_TRUE(criterion.needsSubdivision(TileCoords(1, 0, 0), empty, TileSetInfo::GeneratorLOD1)); // 500 wide
    EXPECT_FALSE(criterion.needsSubdivision(TileCoords(2, 0, 0), empty, TileSetInfo::GeneratorLOD1)); // 250 wide
    EXPECT_FALSE(empty);
}

} // namespace
