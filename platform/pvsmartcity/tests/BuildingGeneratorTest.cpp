/*
 * Checks how building footprints become extruded tiles, from the triangulation of rings and the
 * search for the ground below them up to whole generator runs. A typical test fills a model with
 * footprints over a ground given by a formula, runs the generator on a region, and reads the
 * result from a recording processor. Because the ground is a known function, expected bases and
 * roofs are computed and not stored. Measure reduces the recorded meshes of one feature to heights
 * and roof area for several tests. Records must be inserted before the run that should see them,
 * and their ids link each case to its output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "BuildingGenerator.h"
#include "BuildingTestModel.h"
#include "CityEngine.h"
#include "EarClipper.h"
#include "File.h"
#include "GroundProbe.h"
#include "LogCapture.h"
#include "RelativeGround.h"

using namespace buildingtest;
using SmartCity::BuildingGenerator;
using SmartCity::GroundProbe;
using SmartCity::SmartCityGenerator;

namespace {

// Both slopes are positive, so the lowest corner of an axis-aligned rectangle is the one with the
// smallest x and y. At (20, 40) the height is 10 + 10 + 10 = 30.
double Slope(double x, double y)
{
    return 10.0 + 0.5 * x + 0.25 * y;
}
// This plane falls with y, so a rectangle is lowest at its smallest x and largest y. Code that
// took the first corner as the lowest would pass over Slope and fail here.
double Raised(double x, double y)
{
    return 300.0 + 0.2 * x - 0.1 * y;
}
// A pit of 10 m round (50, 50) in flat ground at 50 m.
double Pit(double x, double y)
{
    // Ten metres away on both axes the exponent is -200 / 20 = -10, which leaves a dip of less
    // than a millimetre. A 20 m square round the pit therefore has corners at practically 50 m.
    return 50.0 - 10.0 * std::exp(-((x - 50) * (x - 50) + (y - 50) * (y - 50)) / 20.0);
}

// The heights of a building's walls and roof, and its footprint's corners.
struct Extrusion {
    // The infinities let the first vertex set both limits. A feature without meshes keeps them, so
    // a comparison with an expected height fails instead of passing on a zero.
    double base = HUGE_VAL;
    double top = -HUGE_VAL;
    // A set of exact doubles counts distinct heights: vertices meant to share a level must carry
    // the identical value, or the count rises.
    std::set<double> wallHeights;
    std::set<double> roofHeights;
    double roofArea = 0.0;
};

// Walls and roof are told apart by mesh, while base and top span both. Roof area is summed over
// all roof triangles, so holes and separate parts show up in it.
Extrusion Measure(const RecordingProcessor& p, int64_t feature)
{
    Extrusion e;
    for (const RecordedMesh* m : p.meshesOfFeature(feature)) {
        // The first normal decides for the whole mesh, which relies on walls and roof never
        // sharing one. The size check keeps a mesh without normals from being indexed; it counts
        // as wall.
        const bool roof = m->normals.size() > 0 && m->normals[0].z == 1.f;
        for (const Vec3& v : m->positions) {
            (roof ? e.roofHeights : e.wallHeights).insert(v.z);
            e.base = std::min(e.base, v.z);
            e.top = std::max(e.top, v.z);
        }
        if (roof) {
            for (size_t t = 0; t < m->triangles(); ++t)
                e.roofArea += m->planArea(t);
        }
    }
    return e;
}

} // namespace

// Triangle count, orientation and total area are checked together. No single one would do: a fan
// across the notch of the L has the right count but fails on a negative area or a wrong sum.
TEST(EarClipper, CutsSimplePolygonsOfEitherWindingIntoCounterClockwiseTriangles)
{
    const struct Case {
        const char* name;
        std::vector<Vec2> ring;
        // Worked out by hand from the shape. The comb is a 9 by 1 bar plus teeth of 1 by 4, 2 by 4
        // and 2 by 4, so 9 + 4 + 8 + 8 = 29.
        double area;
    } cases[] = {
        {"square", Rect(0, 0, 4, 4), 16.0},
        {"square clockwise", Reversed(Rect(0, 0, 4, 4)), 16.0},
        {"L", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, 20.0},
        {"comb",
         {{0, 0}, {9, 0}, {9, 5}, {7, 5}, {7, 1}, {5, 1}, {5, 5}, {3, 5}, {3, 1}, {1, 1}, {1, 5}, {0, 5}},
         29.0},
        {"straight corners", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}}, 16.0},
        {"far from the origin", Rect(500000.5, 6000000.25, 500010.5, 6000003.25), 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> triangles;
        SmartCity::EarClipper::Triangulate(c.ring, c.ring[0], triangles);
        // A ring of n corners gives n - 2 triangles, so the comb's 12 corners give 10 triangles
        // and 30 indices. The ring with straight corners must also give its full four, so
        // collinear corners may not be dropped.
        ASSERT_EQ(3 * (c.ring.size() - 2), triangles.size());
        double sum = 0.0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const Vec2 &a = c.ring[triangles[t]], &b = c.ring[triangles[t + 1]], &d = c.ring[triangles[t + 2]];
            // Half the cross product of two edges, positive for counter-clockwise corners.
            // Subtracting corner a first keeps the products small even for coordinates in the
            // millions.
            const double area = 0.5 * ((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
            // Zero is allowed because corners on a straight line can yield a flat triangle.
            EXPECT_GE(area, 0.0);
            sum += area;
        }
        // With no negative terms in the sum, an overlap cannot be cancelled out by a reversed
        // triangle.
        EXPECT_NEAR(c.area, sum, 1e-6);
    }
}

TEST(GroundProbe, FindsTheGroundThroughTheRelativeHierarchyAndThroughTheSurfaces)
{
    // One ground, two ways: a hierarchy stored relative to a far origin, and
    // the model's elevation grid. The hierarchy's heights are those of the
    // plane at its vertices, so both answer the plane's height.
    BuildingModel model(Slope);
    const Vec3 origin(1000.0, 2000.0, 25.0);
    const RelativeGround relative(Slope, origin, Box2(Vec2(0, 0), Vec2(200.0, 200.0)), 20);
    const SmartCityGenerator::Settings cast = relative.over(model.settings());
    const SmartCityGenerator::Settings sample = model.settings();
    const Box2 region(Vec2(0, 0), Vec2(200, 200));
    const struct Way {
        const char* name;
        const SmartCityGenerator::Settings* settings;
        // States which of the two ways the probe must choose for these settings.
        bool casts;
    } ways[] = {{"hierarchy", &cast, true}, {"surfaces", &sample, false}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const GroundProbe probe(*way.settings, region);
        // Both ways give the same heights here, so without this check a probe that ignored the
        // hierarchy and sampled the surfaces would still pass.
        EXPECT_EQ(way.casts, probe.castsRays());
        // Inside cells, on cell lines and vertices (the rays run along box
        // faces there) and out of the ground.
        const struct Point {
            Vec2 p;
            bool ground;
        } points[] = {{{35.5, 47.25}, true},  {{60.0, 47.25}, true},  {{60.0, 80.0}, true},  {{120.0, 10.0}, true},
                      {{150.3, 190.0}, true}, {{-30.0, 50.0}, false}, {{50.0, 260.0}, false}};
        for (const Point& q : points) {
            SCOPED_TRACE(::testing::Message() << q.p.x << " " << q.p.y);
            // Outside the ground the probe answers 0. Inside, (35.5, 47.25) gives 10 + 17.75 +
            // 11.8125 = 39.5625. The tolerance of 2 mm leaves room for the rounding of the stored
            // heights.
            EXPECT_NEAR(q.ground ? Slope(q.p.x, q.p.y) : 0.0, probe.heightAt(q.p.x, q.p.y), 2e-3);
        }
        // On a plane the lowest ground under a ring is at its lowest corner.
        const std::vector<Vec2> diamond = {{60, 40}, {70, 50}, {60, 60}, {50, 50}};
        // Two corners suffice for the comparison, since the other two are higher: (50, 50) lies at
        // 47.5 and (60, 40) at 50, against 57.5 at (70, 50) and 55 at (60, 60).
        EXPECT_NEAR(Slope(50, 50) < Slope(60, 40) ? Slope(50, 50) : Slope(60, 40), probe.lowestUnder(diamond), 2e-3);
    }
}

TEST(GroundProbe, TheLowestGroundUnderAFootprintSeesPitsBetweenItsCorners)
{
    // The pit is the opposite of the plane: its lowest point lies inside the footprint, so a probe
    // that looked at the corners alone would answer about 50.
    BuildingModel model(Pit, 100);
    const Vec3 origin(-3000.0, 700.0, 40.0);
    const RelativeGround relative(Pit, origin, Box2(Vec2(0, 0), Vec2(100.0, 100.0)), 100);
    const SmartCityGenerator::Settings cast = relative.over(model.settings());
    const SmartCityGenerator::Settings sample = model.settings();
    const Box2 region(Vec2(30, 30), Vec2(70, 70));
    for (const SmartCityGenerator::Settings* s : {static_cast<const SmartCityGenerator::Settings*>(&cast), &sample}) {
        const GroundProbe probe(*s, region);
        const std::vector<Vec2> square = Rect(40, 40, 60, 60);
        // The corners stand at about 50 m, the pit's bottom at 40 m; samples
        // lie at most 1.25 m from its centre both ways.
        for (const Vec2& corner : square)
            EXPECT_GT(probe.heightAt(corner.x, corner.y), 49.0);
        // A sample 1.25 m off the centre on both axes has an exponent of -3.125 / 20, which gives
        // a height of about 41.4. The limit of 42 thus admits the coarsest expected sampling and
        // nothing much coarser.
        EXPECT_LT(probe.lowestUnder(square), 42.0);
        // No ground lies below 40 m, so a lower answer would come from something else, such as the
        // 0 given where no ground is found.
        EXPECT_GT(probe.lowestUnder(square), 39.9);
    }
}

TEST(BuildingGenerator, EveryBuildingBelongsToExactlyOneTileOfAGrid)
{
    BuildingModel model(Slope);
    // The fixed seed repeats the same layout on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    // The largest start of 180 plus the largest size of 15 stays below 200, so every random
    // footprint lies within the four by four tiles of 50 m.
    std::uniform_real_distribution<double> place(5.0, 180.0), size(2.0, 15.0);
    std::set<int64_t> all;
    model.beginBulk();
    for (int i = 0; i < 300; ++i) {
        const double x = place(random), y = place(random);
        all.insert(model.building(Rect(x, y, x + size(random), y + size(random))));
    }
    // Footprint-box centres exactly on tile edges and corners (50, 100, 150).
    for (const auto& r : {Rect(40, 70, 60, 80), Rect(90, 140, 110, 160), Rect(145, 20, 155, 30), Rect(30, 49, 35, 51),
                          Rect(99.5, 99.5, 100.5, 100.5)})
        all.insert(model.building(r));
    // An L whose box centre (50, 50) lies outside the footprint itself.
    all.insert(model.building(Ring{{40, 40}, {60, 40}, {60, 45}, {45, 45}, {45, 60}, {40, 60}}));
    model.endBulk();

    // Counts the tiles that made each building. The footprint from (90, 140) to (110, 160) has its
    // centre at (100, 150), where four tiles meet, and still has to be counted once and not four
    // times or never.
    std::map<int64_t, int> seen;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const Box2 tile(Vec2(50.0 * i, 50.0 * j), Vec2(50.0 * (i + 1), 50.0 * (j + 1)));
            const RecordingProcessor p = model.generate(tile);
            for (int64_t id : p.features())
                ++seen[id];
        }
    }
    // Has to come before the loop, because seen[id] adds an entry for a building that was never
    // made and would even out the sizes.
    EXPECT_EQ(all.size(), seen.size());
    for (int64_t id : all)
        EXPECT_EQ(1, seen[id]) << "building " << id;
}

// The cases walk through the choice of roof height. A plausible height is added to the base, an
// absolute one is taken as it is, one below the base is lifted to the minimum, and a missing or
// implausible one is replaced by the default.
TEST(BuildingGenerator, RoofsStandAtBasePlusHeightAndBasesOnTheLowestGround)
{
    BuildingModel model(Slope);
    const Box2 region(Vec2(0, 0), Vec2(200, 200));
    const struct Case {
        const char* name;
        std::vector<Vec2> ring;
        // The braces give, in order, whether a height is present, the height, whether it is
        // absolute, and the elevation offset.
        BuildingValues values;
        // The ground at the lowest corner plus the offset. For the offset case that is 50 + 2.5 =
        // 52.5, and its roof of 12 m ends at 64.5. The diamond's lowest corner is (70, 110) at
        // 72.5, not its first corner at 75.
        double base;
        // An excessive height falls back to the default and is not clamped to the maximum, while
        // exactly the maximum is still accepted, so the limit is inclusive.
        double roof;
    } cases[] = {
        {"relative", Rect(20, 40, 30, 50), {true, 12.0}, Slope(20, 40), Slope(20, 40) + 12.0},
        {"offset", Rect(60, 40, 70, 50), {true, 12.0, false, 2.5}, Slope(60, 40) + 2.5, Slope(60, 40) + 14.5},
        {"absolute", Rect(100, 40, 110, 50), {true, 120.0, true}, Slope(100, 40), 120.0},
        {"no height",
         Rect(140, 40, 150, 50),
         {false},
         Slope(140, 40),
         Slope(140, 40) + BuildingGenerator::DefaultRoofHeight},
        {"absolute below the base",
         Rect(20, 100, 30, 110),
         {true, 5.0, true},
         Slope(20, 100),
         Slope(20, 100) + BuildingGenerator::MinimumHeight},
        {"diamond", {{80, 100}, {90, 110}, {80, 120}, {70, 110}}, {true, 7.0}, Slope(70, 110), Slope(70, 110) + 7.0},
        // Wrong numbers of real data would make a box no view can frame.
        {"implausibly tall",
         Rect(100, 100, 110, 110),
         {true, 1e30},
         Slope(100, 100),
         Slope(100, 100) + BuildingGenerator::DefaultRoofHeight},
        {"just below the most",
         Rect(140, 100, 150, 110),
         {true, BuildingGenerator::MaximumHeight},
         Slope(140, 100),
         Slope(140, 100) + BuildingGenerator::MaximumHeight},
        {"absolute far above the base",
         Rect(20, 140, 30, 150),
         {true, 1e30, true},
         Slope(20, 140),
         Slope(20, 140) + BuildingGenerator::DefaultRoofHeight},
    };
    // Parallel to the cases: ids[k] is the building of cases[k].
    std::vector<int64_t> ids;
    for (const Case& c : cases)
        ids.push_back(model.building(c.ring, c.values));
    const RecordingProcessor p = model.generate(region);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const Extrusion e = Measure(p, ids[k]);
        // Float grid values: a few micrometres.
        EXPECT_NEAR(c.base, e.base, 1e-4);
        EXPECT_NEAR(c.roof, e.top, 1e-4);
        // One height for the foot and one for the top: the walls stand on a level base and do not
        // follow the sloping ground.
        EXPECT_EQ(2u, e.wallHeights.size());
        ASSERT_EQ(1u, e.roofHeights.size());
        // Compared exactly, since e.top also covers the walls: no wall vertex may stand above the
        // roof, not even by a rounding step.
        EXPECT_EQ(e.top, *e.roofHeights.begin());
        // The base touches the ground: no corner of the footprint has ground
        // below it.
        for (const Vec2& v : c.ring)
            EXPECT_GE(Slope(v.x, v.y) + c.values.elevationOffset, e.base - 1e-4);
    }
}

TEST(BuildingGenerator, WallsFaceOutAndHolesStayOpenWhateverTheWinding)
{
    BuildingModel model(Slope);
    const Ring outer = Rect(100, 100, 140, 140);
    const Ring hole = Rect(110, 110, 130, 130);
    const struct Case {
        const char* name;
        // The outer list holds the parts of one building. Within a part the first ring is the
        // outline and further rings are holes.
        std::vector<std::vector<Ring>> polygons;
        // Outline minus hole, summed over the parts: 40 * 40 - 20 * 20 = 1200 for the courtyard,
        // and 100 + 40 = 140 for the two parts.
        double roofArea;
        // Edges of all rings together, holes included, so the part with a hole and its neighbour
        // have 4 + 4 + 4 = 12.
        size_t walls; // edges
        // An infinite centre marks a case without a hole. Every distance to it is infinite, so
        // neither courtyard check applies.
        Vec2 holeCentre;
        double holeHalf; // half the hole's side
    } cases[] = {
        {"courtyard", {{outer, hole}}, 1200.0, 8, {120, 120}, 10.0},
        {"courtyard, both rings reversed", {{Reversed(outer), Reversed(hole)}}, 1200.0, 8, {120, 120}, 10.0},
        {"two parts", {{Rect(20, 20, 30, 30)}, {Rect(40, 20, 45, 28)}}, 140.0, 8, {HUGE_VAL, HUGE_VAL}, 0.0},
        {"part with a hole beside a reversed part",
         {{Rect(20, 150, 50, 180), Rect(30, 160, 40, 170)}, {Reversed(Rect(60, 150, 64, 154))}},
         900.0 - 100.0 + 16.0,
         12,
         {35, 165},
         5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A model of its own for each case, as the courtyards cover the same ground and the test
        // expects a single feature in the output.
        BuildingModel one(Slope);
        const int64_t id = one.buildingOf(c.polygons);
        const RecordingProcessor p = one.generate(Box2(Vec2(0, 0), Vec2(200, 200)));
        ASSERT_EQ(std::set<int64_t>{id}, p.features());
        const Extrusion e = Measure(p, id);
        EXPECT_NEAR(c.roofArea, e.roofArea, 1e-6);
        for (const RecordedMesh* m : p.meshesOfFeature(id)) {
            const bool roof = m->normals[0].z == 1.f;
            // Each edge becomes one rectangle of two triangles, so 8 edges give 16. A missing wall
            // along a hole would show here.
            if (!roof)
                EXPECT_EQ(2 * c.walls, m->triangles());
            for (size_t t = 0; t < m->triangles(); ++t) {
                const Vec3 a = m->corner(t, 0), b = m->corner(t, 1), d = m->corner(t, 2);
                const Vec3 centre = (a + b + d) * (1.0 / 3.0);
                // The face's winding agrees with its normal (counter-clockwise
                // seen from outside).
                const Vec3 u = b - a, v = d - a;
                // The cross product of two edges points to the side from which the corners run
                // counter-clockwise.
                const Vec3 cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
                const Vec3f& n = m->normals[m->indices[3 * t]];
                // Strictly greater, so a triangle without area fails as well as one wound the
                // wrong way.
                EXPECT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0);
                // A roof triangle is judged by its centroid, which must not fall inside the hole.
                // The centroid of a courtyard wall lies on the hole's edge, for example |110 -
                // 120| = 10, so that branch includes the limit with a little slack; outer walls at
                // a distance of 20 are passed over.
                if (roof) {
                    // No roof over the courtyard.
                    EXPECT_FALSE(std::abs(centre.x - c.holeCentre.x) < c.holeHalf &&
                                 std::abs(centre.y - c.holeCentre.y) < c.holeHalf);
                } else if (std::isfinite(c.holeCentre.x) && std::abs(centre.x - c.holeCentre.x) <= c.holeHalf + 1e-9 &&
                           std::abs(centre.y - c.holeCentre.y) <= c.holeHalf + 1e-9) {
                    // Courtyard walls face the courtyard's middle.
                    EXPECT_GT((c.holeCentre.x - centre.x) * n.x + (c.holeCentre.y - centre.y) * n.y, 0.0);
                }
            }
        }
    }
}

TEST(BuildingGenerator, ComposedLevelsHoldFewerTrianglesAndTheLargestBuildings)
{
    BuildingModel model(Slope);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(5.0, 190.0), radius(2.0, 9.0);
    // Areas are stored negated, so that an ascending sort puts the largest building first.
    std::vector<std::pair<double, int64_t>> byArea;
    model.beginBulk();
    for (int i = 0; i < 120; ++i) {
        // Round towers with many corners, and sheds below the visible size.
        const double x = place(random), y = place(random), r = radius(random);
        const Ring ring = Circle(x, y, r, 24);
        // The area of a regular polygon with 24 corners, 12 * r * r * sin(15 degrees), about 252
        // square metres for a radius of 9.
        byArea.emplace_back(-std::abs(0.5 * 24 * r * r * std::sin(2 * M_PI / 24)), model.building(ring));
        // Sides grow from 0.5 m to 1.69 m. The sheds are left out of byArea, so nothing requires
        // them to be kept.
        const double s = 0.5 + 0.01 * i;
        model.building(Rect(x + 10, y, x + 10 + s, y + s));
    }
    model.endBulk();
    std::sort(byArea.begin(), byArea.end());

    // Triangles of the four 100 m tiles that together cover the parent, the yardstick for how much
    // a composed tile saves.
    size_t children = 0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i)
            children +=
                model.generate(Box2(Vec2(100.0 * i, 100.0 * j), Vec2(100.0 * (i + 1), 100.0 * (j + 1)))).triangles();
    }
    const Box2 parent(Vec2(0, 0), Vec2(200, 200));
    const RecordingProcessor level3 = model.generate(parent, 3);
    const RecordingProcessor level4 = model.generate(parent, 4);
    EXPECT_LT(level3.triangles(), children / 2);
    EXPECT_LT(level4.triangles(), level3.triangles());
    for (const RecordingProcessor* p : {&level3, &level4}) {
        const std::set<int64_t> kept = p->features();
        // Checks just the 20 largest of the 120 towers, which leaves the generator free in what it
        // does with the smaller ones.
        for (size_t k = 0; k < 20; ++k)
            EXPECT_TRUE(kept.count(byArea[k].second)) << "the " << k + 1 << "th largest building";
        for (const RecordedMesh& m : p->meshes)
            EXPECT_EQ(int(SmartCity::IModelProcessor::LODComposed), m.lod);
    }
}

TEST(BuildingGenerator, AComposedTileKeepsItsCapOfTheLargestBuildings)
{
    BuildingModel model(Slope, 400);
    // One hundred more than may be kept. The layout has room for 48 columns and 50 rows within 400
    // m, so a cap above 2300 would need a larger region.
    const size_t count = BuildingGenerator::ComposedCap[0] + 100;
    std::vector<std::pair<double, int64_t>> byArea;
    model.beginBulk();
    // Building 50 falls in column 2 of row 1, at (17, 9). Later buildings are larger, so the
    // hundred to be dropped are the first ones inserted, and keeping records in the order of
    // insertion would fail.
    for (size_t i = 0; i < count; ++i) {
        // Rectangles of 4.5 m by 4.5 m + a little more for each, on a grid.
        const double x = 1.0 + 8.0 * double(i % 48), y = 1.0 + 8.0 * double(i / 48);
        // Each width differs by a millimetre, so no two areas tie and the expected set is
        // unambiguous.
        const double w = 4.5 + 0.001 * double(i);
        byArea.emplace_back(-w * 4.5, model.building(Rect(x, y, x + w, y + 4.5)));
    }
    model.endBulk();
    std::sort(byArea.begin(), byArea.end());
    const RecordingProcessor p = model.generate(Box2(Vec2(0, 0), Vec2(400, 400)), 3);
    std::set<int64_t> expected;
    for (size_t k = 0; k < BuildingGenerator::ComposedCap[0]; ++k)
        expected.insert(byArea[k].second);
    // Compares the whole set, which catches a building too many as well as a wrong choice at the
    // cap.
    EXPECT_EQ(expected, p.features());
}

TEST(BuildingGenerator, AVisibleModelIsPlacedInsteadOfTheExtrusionByARelativePath)
{
    BuildingModel model(Slope);
    const std::string files = W2A_SLOW(model.db->FilesPath());
    std::filesystem::create_directories(files + "Resources/g1");
    std::filesystem::create_directories(model.folder() + "/elsewhere");
    for (const std::string& f :
         {files + "Resources/g1/house.sff", files + "Resources/g1/house.obj", model.folder() + "/elsewhere/house.sff"})
        std::ofstream(f) << "model";
    const struct Case {
        const char* name;
        // The same file is named in several spellings, all of which must end as one relative path
        // with forward slashes. The rest must be refused or ignored.
        std::wstring uri;
        bool visible;
        std::wstring placed; // empty: extruded
        // Null means that the run logs no warning at all, which also holds for the hidden model:
        // hiding one is an ordinary choice and no error.
        const char* warning;
    } cases[] = {
        {"as the import stores it", L"/Resources/g1/house.sff", true, L"Resources/g1/house.sff", nullptr},
        {"relative", L"Resources/g1/house.sff", true, L"Resources/g1/house.sff", nullptr},
        {"backslashes", L"Resources\\g1\\house.sff", true, L"Resources/g1/house.sff", nullptr},
        {"absolute in the files folder", A2W_SLOW(files) + L"Resources/g1/house.sff", true, L"Resources/g1/house.sff",
         nullptr},
        {"hidden", L"/Resources/g1/house.sff", false, L"", nullptr},
        {"absolute elsewhere", A2W_SLOW(model.folder()) + L"/elsewhere/house.sff", true, L"",
         "lies outside the model's folders"},
        {"climbing out", L"Resources/../../elsewhere/house.sff", true, L"", "leaves its folder"},
        {"missing", L"/Resources/g1/shed.sff", true, L"", "cannot be found"},
        {"no tile model", L"/Resources/g1/house.obj", true, L"", "is no .sff file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingValues values;
        values.modelUri = c.uri;
        values.modelVisible = c.visible;
        values.modelTranslateZ = 1.5;
        const int64_t id = model.building(Rect(40, 60, 50, 64), values);
        // Starts capturing after the building is stored and before the run, so the messages
        // checked are those of the run.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const RecordingProcessor p = model.generate(Box2(Vec2(0, 0), Vec2(200, 200)));
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning));
        else
            EXPECT_TRUE(log.messages().empty());
        if (c.placed.empty()) {
            EXPECT_TRUE(p.instances.empty());
            // The fallback is the ordinary extrusion, with one mesh for the walls and one for the
            // roof.
            EXPECT_EQ(2u, p.meshesOfFeature(id).size());
        } else {
            ASSERT_EQ(1u, p.instances.size());
            // The placed model replaces the extrusion, so the model's single building must leave
            // no mesh behind.
            EXPECT_TRUE(p.meshes.empty());
            const RecordedInstance& i = p.instances[0];
            EXPECT_EQ((std::vector<int64_t>{model.buildingClass(), id}), i.path);
            EXPECT_EQ(c.placed, i.model);
            zyl::Mat<4, double> expected;
            // The translation sits in the last row of the matrix. It is the centre of the
            // footprint's box, (45, 62), and the ground at the lowest corner, 45, plus the shift
            // of 1.5, which makes 46.5. The other elements must stay those of the default matrix.
            expected.m[3][0] = 45.0;
            expected.m[3][1] = 62.0;
            expected.m[3][2] = Slope(40, 60) + 1.5;
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(expected.m[k / 4][k % 4], i.placement.m[k / 4][k % 4], 1e-4) << k;
        }
        // One building at a time.
        zyl::Building(model.db).remove(id);
    }
}

TEST(BuildingGenerator, FourThreadsGiveTheSameTilesAsOne)
{
    BuildingModel model(Slope);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> place(2.0, 185.0), size(2.0, 12.0);
    model.beginBulk();
    for (int i = 0; i < 400; ++i) {
        const double x = place(random), y = place(random);
        // Every fifth building has a courtyard, so rings with holes are also triangulated on
        // several threads at once.
        if (i % 5 == 0)
            model.buildingOf({{Rect(x, y, x + 12, y + 12), Rect(x + 4, y + 4, x + 8, y + 8)}});
        else
            model.building(Rect(x, y, x + size(random), y + size(random)));
    }
    model.endBulk();
    std::vector<Box2> tiles;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i)
            tiles.emplace_back(Vec2(50.0 * i, 50.0 * j), Vec2(50.0 * (i + 1), 50.0 * (j + 1)));
    }
    tiles.emplace_back(Vec2(0, 0), Vec2(200, 200)); // a composed tile as well
    // The last tile runs at level 3 and the others at level 1. The recorded text stands for the
    // whole output, so a difference in order counts as a difference too.
    auto run = [&](size_t t) { return model.generate(tiles[t], t + 1 == tiles.size() ? 3 : 1).text; };
    std::vector<std::string> one(tiles.size());
    for (size_t t = 0; t < tiles.size(); ++t)
        one[t] = run(t);
    // Sized before the threads start. Each thread writes to elements of its own and the vector
    // never grows, so no lock is needed.
    std::vector<std::string> four(tiles.size());
    std::vector<std::thread> threads;
    for (size_t w = 0; w < 4; ++w) {
        // The worker number is captured by value because the loop changes w while the threads run.
        // The rest is captured by reference and outlives them.
        threads.emplace_back([&, w] {
            // The tiles are dealt out in steps of four: worker 0 takes 0, 4, 8, 12 and 16, worker
            // 1 takes 1, 5, 9 and 13.
            for (size_t t = w; t < tiles.size(); t += 4)
                four[t] = run(t);
        });
    }
    // All threads must be joined before the results are read.
    for (std::thread& t : threads)
        t.join();
    for (size_t t = 0; t < tiles.size(); ++t) {
        // Keeps two empty results from passing as equal.
        EXPECT_GT(one[t].size(), 100u);
        EXPECT_EQ(one[t], four[t]) << "tile " << t;
    }
}

// The traps of a toy generator, each shown absent on the same model: over
// raised terrain, with the ground taken from the surfaces and from a ground
// hierarchy stored relative to a far origin.
TEST(BuildingGenerator, NoneOfTheToyTraps)
{
    BuildingModel model(Raised);
    const std::string files = W2A_SLOW(model.db->FilesPath());
    std::filesystem::create_directories(files + "Resources/g1");
    std::ofstream(files + "Resources/g1/house.sff") << "model";
    std::set<int64_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.insert(model.building(Rect(20.0 * i + 5, 30, 20.0 * i + 15, 45)));
    ids.insert(model.buildingOf({{Rect(60, 100, 90, 130), Rect(70, 110, 80, 120)}}));
    BuildingValues placed;
    // Stored as an absolute path on purpose: the recorded instance must still name the model by a
    // relative one.
    placed.modelUri = A2W_SLOW(files) + L"Resources/g1/house.sff";
    ids.insert(model.building(Rect(120, 120, 130, 130), placed));

    // The ground tile's hierarchy lies 300 m higher than the grid, so a
    // base on the grid shows that the hierarchy was not used.
    auto higher = [](double x, double y) { return Raised(x, y) + 300.0; };
    const Vec3 origin(250000.0, 5500000.0, 310.0);
    const RelativeGround relative(higher, origin, Box2(Vec2(0, 0), Vec2(200.0, 200.0)), 40);
    const SmartCityGenerator::Settings cast = relative.over(model.settings());
    const struct Way {
        const char* name;
        SmartCityGenerator::Settings settings;
        // The height function a base is measured against. It has to match the source in the
        // settings, as the two grounds are 300 m apart.
        std::function<double(double, double)> ground;
    } ways[] = {{"surfaces", model.settings(), Raised}, {"relative hierarchy", cast, higher}};

    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        RecordingProcessor p;
        // The installed engine by default is the city engine.
        ASSERT_TRUE(std::dynamic_pointer_cast<SmartCity::CityEngine>(SmartCityGenerator::GetEngine()));
        SmartCityGenerator::generate(p, way.settings, Box2(Vec2(0, 0), Vec2(200, 200)), L"", {model.buildingClass()});
        // Stops the test on too few calls, since front and back must not be used on an empty list.
        ASSERT_GE(p.calls.size(), 2u);
        EXPECT_EQ("BeginModel", p.calls.front());
        EXPECT_EQ("EndModel", p.calls.back());
        // The placed building counts as well, although it leaves an instance and no mesh.
        EXPECT_EQ(ids, p.features());
        std::set<const zyl::EffectDefinition*> materials;
        for (const RecordedMesh& m : p.meshes) {
            // Nested identity: class, then feature.
            ASSERT_EQ(2u, m.path.size());
            EXPECT_EQ(model.buildingClass(), m.path[0]);
            // No custom effects, opaque.
            EXPECT_TRUE(m.materialCopy.effectName.empty());
            EXPECT_EQ(255, m.materialCopy.diffuseColor.a);
            // Collected by address, so equal materials created anew for each building would count
            // as different ones.
            materials.insert(m.material);
            // Nothing at z = 0: every vertex on or above the ground under
            // the footprint's lowest corner.
            const Extrusion e = Measure(p, m.path[1]);
            double lowest = HUGE_VAL;
            for (const Vec3& v : m.positions)
                lowest = std::min(lowest, way.ground(v.x, v.y));
            // The first building covers (5, 30) to (15, 45) and is lowest at (5, 45): 300 + 1 -
            // 4.5 = 296.5 on the surfaces and 596.5 on the hierarchy.
            EXPECT_NEAR(lowest, e.base, 2e-3);
            EXPECT_EQ(m.positions.size(), m.normals.size());
        }
        // One material per kind for the whole tile.
        EXPECT_EQ(2u, materials.size());
        ASSERT_EQ(1u, p.instances.size());
        ASSERT_EQ(2u, p.instances[0].path.size());
        EXPECT_FALSE(zyl::File::IsAbsolute(p.instances[0].model));
        EXPECT_EQ(std::wstring::npos, p.instances[0].model.find(L".."));
        double lowest = HUGE_VAL;
        for (const Vec2& corner : Rect(120, 120, 130, 130))
            lowest = std::min(lowest, way.ground(corner.x, corner.y));
        // No shift is set here, so the model stands on the ground itself: at (120, 130) that is
        // 311 on the surfaces and 611 on the hierarchy.
        EXPECT_NEAR(lowest, p.instances[0].placement.m[3][2], 2e-3);
    }
}

TEST(BuildingGenerator, RecordsThatCannotBeBuiltAreLeftOutWithAWarning)
{
    BuildingModel model(Slope);
    // A sound building next to each bad record shows that the run carries on past it.
    const int64_t good = model.building(Rect(10, 10, 20, 20));
    const struct Case {
        const char* name;
        std::wstring wkt;
        const char* warning;
    } cases[] = {
        {"a line", L"LINESTRING (30 30, 40 40)", "has no footprint area"},
        {"a flat polygon", L"POLYGON ((50 50, 60 50, 70 50, 50 50))", "has a degenerate footprint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyl::Building record(model.db);
        record.clear();
        ASSERT_TRUE(record.setGeometryText(c.wkt.c_str()));
        int64_t id = 0;
        ASSERT_TRUE(record.insert(&id));
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const RecordingProcessor p = model.generate(Box2(Vec2(0, 0), Vec2(200, 200)));
        EXPECT_EQ(std::set<int64_t>{good}, p.features());
        EXPECT_EQ(1, log.count(c.warning));
        // The space after the number is part of the search, so that feature 1 is not found in a
        // message about feature 12.
        EXPECT_EQ(1, log.count("Feature " + std::to_string(id) + " "));
        // Leaves the next case with the sound building and its own bad record alone.
        record.remove(id);
    }
}

TEST(BuildingGenerator, ADateKeepsTheBuildingsAliveAtItAndACancelEndsTheRun)
{
    BuildingModel model(Slope);
    // Inserts a building and then adds the dates to the stored record. A null date is left unset,
    // which means no limit on that side.
    auto dated = [&](double x, const wchar_t* created, const wchar_t* terminated) {
        const int64_t id = model.building(Rect(x, 10, x + 5, 15));
        zyl::Building record(model.db);
        EXPECT_TRUE(record.queryAndRead(id));
        if (created)
            record.setValue(zyl::CityObject::_CreationDate(), std::wstring(created));
        if (terminated)
            record.setValue(zyl::CityObject::_TerminationDate(), std::wstring(terminated));
        EXPECT_TRUE(record.update());
        return id;
    };
    const int64_t always = dated(10, nullptr, nullptr);
    const int64_t built = dated(20, L"2010-05-01", nullptr);
    const int64_t later = dated(30, L"2030-01-01", nullptr);
    const int64_t torn = dated(40, L"2001-01-01", L"2015-06-30");
    const int64_t standing = dated(50, nullptr, L"2040-01-01");
    const Box2 region(Vec2(0, 0), Vec2(200, 200));
    const struct Case {
        const wchar_t* date;
        // An empty date keeps all five. In 2012 the building of 2001 to 2015 still stands, by 2020
        // it is gone, and the one from 2030 appears at neither date.
        std::set<int64_t> alive;
    } cases[] = {
        {L"", {always, built, later, torn, standing}},
        {L"2020-01-01", {always, built, standing}},
        {L"2012-01-01", {always, built, torn, standing}},
    };
    for (const Case& c : cases) {
        RecordingProcessor p;
        SmartCity::CityEngine().generate(p, model.settings(), region, c.date, {model.buildingClass()});
        EXPECT_EQ(c.alive, p.features()) << W2A_SLOW(c.date);
    }

    // Set before the run starts, so no building may be made at all. BeginModel and EndModel must
    // still come as a pair, so that the processor can close what it opened.
    std::atomic<bool> cancel{true};
    SmartCityGenerator::Settings settings = model.settings();
    settings.cancelFlag = &cancel;
    RecordingProcessor p;
    SmartCity::CityEngine().generate(p, settings, region, L"", {model.buildingClass()});
    EXPECT_EQ((std::vector<std::string>{"BeginModel", "EndModel"}), p.calls);
}

TEST(BuildingGenerator, AFootprintsOwnHeightsCountOnlyWhereNoGroundLiesUnderIt)
{
    BuildingModel model(Slope); // ground over (0, 0) to (200, 200) only
    const struct Case {
        const char* name;
        std::wstring wkt;
        // Over the ground the base is the terrain's 25 and not the ring's 90. Beyond it the lowest
        // height of the ring counts, 90 out of 90, 91, 95 and 92, and a ring without heights falls
        // to 0.
        double base;
    } cases[] = {
        {"3D over the ground", L"POLYGON Z ((20 20 90, 30 20 90, 30 30 95, 20 30 90, 20 20 90))", Slope(20, 20)},
        {"3D beyond the ground", L"POLYGON Z ((300 20 90, 310 20 91, 310 30 95, 300 30 92, 300 20 90))", 90.0},
        {"2D beyond the ground", L"POLYGON ((300 120, 310 120, 310 130, 300 130, 300 120))", 0.0},
    };
    std::vector<int64_t> ids;
    for (const Case& c : cases) {
        zyl::Building record(model.db);
        record.clear();
        EXPECT_TRUE(record.setGeometryText(c.wkt.c_str())) << c.name;
        record.setRoofHeight(6.0);
        int64_t id = 0;
        EXPECT_TRUE(record.insert(&id));
        ids.push_back(id);
    }
    // Reaches to x = 400, past the end of the ground at 200, so that the two outlying footprints
    // are part of the run.
    const RecordingProcessor p = model.generate(Box2(Vec2(0, 0), Vec2(400, 200)));
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        const Extrusion e = Measure(p, ids[k]);
        EXPECT_NEAR(cases[k].base, e.base, 1e-4);
        EXPECT_NEAR(cases[k].base + 6.0, e.top, 1e-4);
    }
}

TEST(BuildingGenerator, AChoiceOfFeaturesLimitsTheRunToThemWithinTheRegion)
{
    BuildingModel model(Slope);
    const int64_t a = model.building(Rect(10, 10, 15, 15));
    const int64_t b = model.building(Rect(30, 10, 35, 15));
    const int64_t c = model.building(Rect(50, 10, 55, 15));
    const int64_t away = model.building(Rect(150, 150, 155, 155));
    const Box2 region(Vec2(0, 0), Vec2(100, 100));
    const short buildings = model.buildingClass();
    const struct Case {
        // An empty choice makes nothing; it does not mean that there is no limit. The building at
        // (150, 150) is chosen in one case but lies outside the region, so the region still
        // applies.
        std::vector<int64_t> chosen;
        std::set<int64_t> made;
    } cases[] = {
        {{b, c}, {b, c}},
        {{a, away}, {a}},
        {{}, {}},
    };
    for (const Case& k : cases) {
        RecordingProcessor p;
        SmartCityGenerator::generate(p, model.settings(), region, L"", {{buildings, k.chosen}});
        EXPECT_EQ(k.made, p.features()) << k.chosen.size();
        EXPECT_EQ("BeginModel", p.calls.front());
        EXPECT_EQ("EndModel", p.calls.back());
    }
    // Without a choice the whole region is made.
    RecordingProcessor all;
    // The explicit vector of class ids selects the call without a choice of features. The building
    // outside the region stays out here too.
    SmartCityGenerator::generate(all, model.settings(), region, L"", std::vector<short>{buildings});
    EXPECT_EQ((std::set<int64_t>{a, b, c}), all.features());
}
