// What the city generator makes of geometry and values that real models
// get wrong (the cases its fuzz targets found): coordinates beyond any
// coordinate system, elevation offsets that are no numbers, segments far
// longer than the region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

#include "Building.h"
#include "BuildingTestModel.h"
#include "CityGroundEngine.h"
#include "CityGroundGenerator.h"
#include "LogCapture.h"
#include "PolygonTriangulator.h"
#include "TransportationBase.h"

using namespace buildingtest;
using SmartCity::CityGroundGenerator;
using SmartCity::PolygonTriangulator;
using smartcitytest::Hills;

namespace {

// A road of the model with the given line and elevation offsets.
int64_t Road(BuildingModel& model, const std::wstring& wkt, double offset, double from, double to)
{
    zyl::TransportationBase road(model.db);
    road.clear();
    EXPECT_TRUE(road.setGeometryText(wkt.c_str()));
    road.setElevationOffset(offset);
    road.setElevationOffsetFrom(from);
    road.setElevationOffsetTo(to);
    int64_t id = 0;
    EXPECT_TRUE(road.insert(&id));
    return id;
}

RecordingProcessor Roads(const BuildingModel& model, const Box2& region, int lod = 0)
{
    RecordingProcessor processor;
    SmartCity::CityGroundEngine().generate(processor, model.settings(lod), region, L"",
                                           {short(model.db->GetClassID(zyl::TransportationBase::ClassName()))});
    return processor;
}

} // namespace

TEST(PolygonTriangulator, PointsBeyondAnyCoordinateSystemAreLeftOut)
{
    // A square crossed by a ring through one point far out: CGAL's crossing
    // points with such a ring overflowed (and it threw). Without the far
    // point the crossing ring has two points and drops out: the square
    // alone is left.
    const std::vector<Vec2> square = Rect(0, 0, 10, 10);
    for (const double far : {DBL_MAX, -DBL_MAX, 1e300, 1e16}) {
        std::vector<Vec2> vertices;
        std::vector<uint32_t> triangles;
        ASSERT_TRUE(
            PolygonTriangulator::Triangulate({square, {{5, -5}, {far, 5}, {5, 15}}}, {{far, far}}, vertices, triangles))
            << far;
        EXPECT_EQ(6u, triangles.size()) << far;
        for (const Vec2& v : vertices) {
            EXPECT_TRUE(v.x >= 0 && v.x <= 10 && v.y >= 0 && v.y <= 10) << far << ": " << v.x << " " << v.y;
        }
    }
}

TEST(CityGroundGenerator, RoadsWithElevationOffsetsThatAreNoNumbersLieOnTheGround)
{
    BuildingModel model(Hills, 64);
    struct Case {
        double offset, from, to;
    } cases[] = {{0, -HUGE_VAL, 2}, {0, 1, HUGE_VAL}, {1e308, 1e308, 0}, {0, -1e308, 1e308}};
    std::set<int64_t> ids;
    for (const Case& c : cases)
        ids.insert(Road(model, L"LINESTRING (4 10, 60 12)", c.offset, c.from, c.to));
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const RecordingProcessor p = Roads(model, Box2(Vec2(0, 0), Vec2(64, 64)));
    ASSERT_EQ(ids, p.features());
    for (const RecordedMesh& m : p.meshes) {
        ASSERT_FALSE(m.positions.empty());
        for (const Vec3& v : m.positions) {
            ASSERT_TRUE(std::isfinite(v.z)) << v.x << " " << v.y;
            // On the terrain as drawn (the lattice's triangles), lifted.
            EXPECT_NEAR(Hills(v.x, v.y) + CityGroundGenerator::LineLift, v.z, 0.5) << v.x << " " << v.y;
        }
    }
    EXPECT_EQ(4, log.count("elevation offsets that are no usable numbers"));
}

TEST(CityGroundGenerator, ALongStraightRoadIsSampledEveryLatticeStepInsideTheRegion)
{
    // One segment 80,000 km long crosses the region: its points are put
    // where it meets the region, a step apart, so that it follows the
    // terrain there (and costs no more than a road across the region alone).
    BuildingModel model(Hills, 64);
    Road(model, L"LINESTRING (-40000000 20, 40000000 20)", 0, 0, 0);
    const Box2 region(Vec2(0, 0), Vec2(64, 64));
    const double step = CityGroundGenerator::LatticeStep(region, 0);
    const RecordingProcessor p = Roads(model, region);
    ASSERT_EQ(1u, p.meshes.size());
    std::set<double> along;
    for (const Vec3& v : p.meshes[0].positions)
        along.insert(v.x);
    ASSERT_FALSE(along.empty());
    EXPECT_EQ(0.0, *along.begin());
    EXPECT_EQ(64.0, *along.rbegin());
    for (auto a = along.begin(), b = std::next(a); b != along.end(); ++a, ++b)
        EXPECT_LE(*b - *a, step + 1e-9) << *a;
    EXPECT_LE(p.meshes[0].positions.size(), size_t(4 * (64 / step + 2)));
}

TEST(BuildingGenerator, ABuildingLiftedOutOfRangeStandsWithoutItsOffset)
{
    // A 3D footprint near the largest doubles beyond the terrain, and an
    // offset as large: their sum is infinite.
    BuildingModel model([](double, double) { return 5.0; }, 16);
    zyl::Building record(model.db);
    record.clear();
    ASSERT_TRUE(record.setGeometryText(
        L"POLYGON Z ((100 100 1e308, 110 100 1e308, 110 110 1e308, 100 110 1e308, 100 100 1e308))"));
    record.setElevationOffset(1e308);
    int64_t id = 0;
    ASSERT_TRUE(record.insert(&id));
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const RecordingProcessor p = model.generate(Box2(Vec2(96, 96), Vec2(128, 128)));
    ASSERT_EQ(std::set<int64_t>{id}, p.features());
    double low = HUGE_VAL;
    for (const RecordedMesh& m : p.meshes) {
        for (const Vec3& v : m.positions) {
            ASSERT_TRUE(std::isfinite(v.z));
            low = std::min(low, v.z);
        }
    }
    EXPECT_EQ(1e308, low);
    EXPECT_EQ(1, log.count("lifts it out of range"));
}
