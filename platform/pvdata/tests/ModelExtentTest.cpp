// Where a model's coordinates can lie, and the extent computed anew from
// the features, leaving out those that lie at no place.
#include "PvdataFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "City.h"
#include "CityObject.h"
#include "GeometryBuffer.h"
#include "ModelExtent.h"
#include "ModelPlace.h"
#include "SRSCoordSys.h"

using namespace zyl;

namespace {

bool Insert(const std::shared_ptr<Database>& db, const wchar_t* className, const std::wstring& wkt)
{
    CityObject feature(db, className);
    feature.clear();
    return feature.setGeometryText(wkt.c_str()) && feature.insert(nullptr);
}

std::wstring Square(double x, double y, double side)
{
    auto n = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::wstring(text, text + std::strlen(text));
    };
    const std::wstring x0 = n(x), y0 = n(y), x1 = n(x + side), y1 = n(y + side);
    return L"POLYGON ((" + x0 + L" " + y0 + L", " + x1 + L" " + y0 + L", " + x1 + L" " + y1 + L", " + x0 + L" " + y1 +
           L", " + x0 + L" " + y0 + L"))";
}

} // namespace

TEST(ModelExtentTest, APlaceIsFiniteAndWithinABillionMetres)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value, metresPerUnit;
        bool plausible;
    };
    const Case cases[] = {
        {0, 1, true},         {5500000, 1, true},  {-1e9, 1, true},      {1e9 + 1, 1, false}, {1e300, 1, false},
        {-1.7e308, 1, false}, {nan, 1, false},     {inf, 1, false},      {-inf, 1, false},    {180, 111325, true},
        {1e5, 111325, false}, {4e10, 0.001, true}, {4e12, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.metresPerUnit) + " m per unit");
        EXPECT_EQ(c.plausible, ModelExtent::Plausible(c.value, c.metresPerUnit));
    }
}

// The one bound of every import and of the extent: finite numbers within a
// billion metres, and, where the model's system has a place on the earth,
// a longitude and latitude there (9e7 m in a UTM zone has none).
TEST(ModelExtentTest, APlaceIsOneOnTheEarthWhereTheModelsSystemHasOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::shared_ptr<SRSCoordSys> utm = SRSCoordSys::Create(L"EPSG:32632");
    const std::shared_ptr<SRSCoordSys> geographic = SRSCoordSys::Create(L"LL84");
    ASSERT_TRUE(utm && geographic);
    const auto box = [](double x0, double y0, double x1, double y1) {
        return BBox<2, double>(Vec<2, double>(x0, y0), Vec<2, double>(x1, y1));
    };
    struct Case {
        const char* what;
        std::shared_ptr<SRSCoordSys> system;
        BBox<2, double> place;
        bool held;
    };
    const Case cases[] = {
        {"a town in its UTM zone", utm, box(500000, 5400000, 501000, 5401000), true},
        {"a zone's far edge", utm, box(-2000000, 1000000, -1990000, 1010000), true},
        {"9e7 m out in a UTM zone", utm, box(500000, 5400000, 9e7, 5400100), false},
        {"a point at 9e7 m", utm, box(9e7, 5400000, 9e7, 5400000), false},
        {"NaN", utm, box(500000, nan, 501000, 5401000), false},
        {"an empty box", utm, BBox<2, double>(), false},
        {"degrees on the earth", geographic, box(11, 47, 12, 48), true},
        {"degrees past the pole", geographic, box(11, 47, 12, 95), false},
        {"9e7 without a system: only the numbers", nullptr, box(0, 0, 9e7, 10), true},
        {"2e9 without a system", nullptr, box(0, 0, 2e9, 10), false},
    };
    for (const Case& c : cases) {
        const ModelPlace place(c.system);
        EXPECT_EQ(c.held, place.holds(c.place)) << c.what;
        GeometryBuffer outline(c.place);
        if (!c.place.isEmpty())
            EXPECT_EQ(c.held, place.holds(outline)) << c.what << " (as a geometry)";
    }
    const ModelPlace place(utm);
    EXPECT_TRUE(place.holds(Vec<3, double>(500000, 5400000, 120)));
    EXPECT_FALSE(place.holds(Vec<3, double>(500000, 5400000, nan))) << "z is a number too";
    EXPECT_FALSE(place.holds(Vec<2, double>(9e7, 5400000)));
}

TEST(ModelExtentTest, TheExtentIsTheUnionOfTheFeaturesLeavingOutThoseAtNoPlace)
{
    pvdatatest::Model model;
    const std::shared_ptr<Database>& db = model.Db();
    ASSERT_TRUE(Insert(db, L"Buildings", Square(500000, 5500000, 10)));
    ASSERT_TRUE(Insert(db, L"Buildings", Square(500100, 5500200, 10)));
    ASSERT_TRUE(Insert(db, L"Trees", Square(499990, 5500050, 1)));
    // What an import of broken coordinates left: a surface spanning the
    // plane, and a building at 1e300.
    const double big = std::numeric_limits<double>::max();
    ASSERT_TRUE(Insert(db, L"TerrainSurfaces", Square(-big, -big, big)));
    ASSERT_TRUE(Insert(db, L"Buildings", Square(1e300, 1e300, 1e298)));

    const ModelExtent::Result result = ModelExtent::Compute(db);
    EXPECT_DOUBLE_EQ(499990, result.extent.min.x);
    EXPECT_DOUBLE_EQ(5500000, result.extent.min.y);
    EXPECT_DOUBLE_EQ(500110, result.extent.max.x);
    EXPECT_DOUBLE_EQ(5500210, result.extent.max.y);
    EXPECT_EQ(2, result.leftOut);
    ASSERT_EQ(2u, result.notes.size());
    EXPECT_EQ(L"1 feature of TerrainSurfaces (id 1)", result.notes[0]);
    EXPECT_EQ(L"1 feature of Buildings (id 3)", result.notes[1]);

    City city(db);
    ASSERT_TRUE(city.read());
    ASSERT_TRUE(city.setExtent(BBox<2, double>(Vec<2, double>(-big, -big), Vec<2, double>(big, big))));
    ASSERT_TRUE(city.write());
    ASSERT_TRUE(ModelExtent::Recompute(db));
    City again(db);
    ASSERT_TRUE(again.read());
    EXPECT_TRUE(again.getExtent() == result.extent);
}

TEST(ModelExtentTest, AModelWithoutAFeatureAtAPlaceKeepsItsExtent)
{
    pvdatatest::Model model;
    const std::shared_ptr<Database>& db = model.Db();
    ASSERT_TRUE(Insert(db, L"Buildings", Square(1e300, 1e300, 1e298)));
    City city(db);
    ASSERT_TRUE(city.read());
    const BBox<2, double> broken(Vec<2, double>(1e300, 1e300), Vec<2, double>(1.01e300, 1.01e300));
    ASSERT_TRUE(city.setExtent(broken));
    ASSERT_TRUE(city.write());
    EXPECT_FALSE(ModelExtent::Recompute(db));
    City again(db);
    ASSERT_TRUE(again.read());
    EXPECT_TRUE(again.getExtent() == broken);
}
