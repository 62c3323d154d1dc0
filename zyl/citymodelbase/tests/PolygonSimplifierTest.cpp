/*
 * Checks the reduction of a list of polygon geometries to a total point budget. Simplify takes one
 * weight per geometry, gives up the points and rings with the smallest weighted area first, and
 * returns false without filling the output when the budget is already met. Otherwise the output
 * has one entry per input: the same object if unchanged, a new one if reduced, or an empty pointer
 * if removed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GeometryBuffer.h"
#include "PolygonSimplifier.h"

using namespace zyl;
typedef std::shared_ptr<GeometryBuffer> Geom;
typedef std::vector<std::vector<Vec3d>> Rings;

namespace {

Geom polygon(const Rings& rings, bool close = true)
{
    auto g = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
    for (const auto& ring : rings) {
        // Each ring needs at least one point, and its first point is listed once; closing is left
        // to the flag.
        g->MoveTo(ring[0]);
        for (size_t i = 1; i < ring.size(); ++i)
            g->LineTo(ring[i]);
        if (close)
            g->Close();
    }
    return g;
}

std::vector<Vec3d> contourPoints(const GeometryBuffer& g, int c)
{
    std::vector<Vec3d> pts;
    for (int i = 0; i < g.cntr_size(c); ++i) {
        // Contour positions are counted from 0, but coordinates are read by an index that runs
        // through the whole buffer.
        const int p = g.contour_start_point(c) + i;
        pts.emplace_back(g.x_coord(p), g.y_coord(p), g.z_coord(p));
    }
    return pts;
}

// A square of side s at height z with a point in the middle of its lower edge.
std::vector<Vec3d> squareWithMidpoint(double s, double z)
{
    return {{0, 0, z}, {s / 2, 0, z}, {s, 0, z}, {s, s, z}, {0, s, z}};
}

} // namespace

TEST(PolygonSimplifier, WithinBudgetChangesNothing)
{
    std::vector<Geom> in{polygon({squareWithMidpoint(4, 0)})}, out;
    EXPECT_FALSE(PolygonSimplifier::Simplify(out, in, {1.0}, 5));
    EXPECT_TRUE(out.empty());
}

TEST(PolygonSimplifier, StraightEdgePointGoesFirstAndHeightsStay)
{
    // The result is the same for open and closed input: the output ring always ends by repeating
    // its first point. The midpoint (2, 0) spans a triangle of area 0 with its neighbours, so it
    // is the cheapest to drop.
    for (bool close : {true, false}) {
        std::vector<Geom> in{polygon({squareWithMidpoint(4, 7.5)}, close)}, out;
        ASSERT_TRUE(PolygonSimplifier::Simplify(out, in, {1.0}, 4));
        ASSERT_EQ(out.size(), 1u);
        ASSERT_TRUE(out[0]);
        EXPECT_NE(out[0], in[0]);
        ASSERT_EQ(out[0]->cntr_count(), 1);
        const std::vector<Vec3d> expected = {{0, 0, 7.5}, {4, 0, 7.5}, {4, 4, 7.5}, {0, 4, 7.5}, {0, 0, 7.5}};
        EXPECT_EQ(contourPoints(*out[0], 0), expected);
    }
}

TEST(PolygonSimplifier, ZeroWeightRemovesWholeGeometryAndUnchangedOnesAreShared)
{
    const std::vector<Vec3d> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    std::vector<Geom> in{polygon({square}), polygon({squareWithMidpoint(10, 0)})}, out;
    // The total is 4 + 5 = 9 points. Weight 0 makes the second geometry cost nothing, so it goes
    // first and goes whole, which leaves 4 points, below the budget of 6.
    ASSERT_TRUE(PolygonSimplifier::Simplify(out, in, {1.0, 0.0}, 6));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], in[0]); // the very same object
    EXPECT_FALSE(out[1]);     // removed whole, entry left empty
}

TEST(PolygonSimplifier, HoleIsRemovedBeforeTheOuterRing)
{
    const Rings rings = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                         {{4, 4, 0}, {4, 5, 0}, {5, 5, 0}, {5, 4, 0}}};
    std::vector<Geom> in{polygon(rings)}, out;
    // Eight points must become four. A corner triangle of the hole covers 0.5 and one of the outer
    // ring 50, so the hole is used up first.
    ASSERT_TRUE(PolygonSimplifier::Simplify(out, in, {1.0}, 4));
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(out[0]->cntr_count(), 1);
    EXPECT_EQ(out[0]->cntr_size(0), 5); // four corners, closed
    EXPECT_EQ(contourPoints(*out[0], 0)[2], Vec3d(10, 10, 0));
}

TEST(PolygonSimplifier, RemovedOuterRingDropsTheGeometry)
{
    // A small outer ring (area 1) and a large "hole" (area 100).
    const Rings rings = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
    std::vector<Geom> in{polygon(rings)}, out;
    // The first ring is the outer one whatever its size. Once it is gone the entry is emptied,
    // even though the four points of the second ring would fit the budget.
    ASSERT_TRUE(PolygonSimplifier::Simplify(out, in, {1.0}, 4));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0]);
}

TEST(PolygonSimplifier, WeightsScaleAreas)
{
    // Two equal squares with a near-straight point each; the heavier one
    // keeps its point.
    const std::vector<Vec3d> ring = {{0, 0, 0}, {2, -0.1, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    std::vector<Geom> in{polygon({ring}), polygon({ring})}, out;
    // One of ten points has to go. The shallow point spans a triangle of 4 * 0.1 / 2 = 0.2,
    // weighted 1.0 in the first geometry and 0.2 in the second, so the second loses it. Its size
    // of 5 is four corners plus the closing point.
    ASSERT_TRUE(PolygonSimplifier::Simplify(out, in, {5.0, 1.0}, 9));
    EXPECT_EQ(out[0], in[0]);
    ASSERT_TRUE(out[1]);
    EXPECT_EQ(out[1]->cntr_size(0), 5);
}

TEST(PolygonSimplifier, EmptyEntriesPassAndSeveralGeometriesCountAsOne)
{
    auto two = polygon({squareWithMidpoint(4, 0)});
    two->NewGeometry();
    two->MoveTo(Vec2d(20, 20));
    two->LineTo(Vec2d(30, 20));
    two->LineTo(Vec2d(30, 30));
    two->Close();
    ASSERT_EQ(two->geom_count(), 2);
    auto blank = std::make_shared<GeometryBuffer>();
    std::vector<Geom> in{nullptr, blank, two}, out;
    // Null and blank entries add no points but still take up a weight and an output place. The
    // last buffer has 5 + 3 = 8 points, so only its midpoint goes, and both contours stay together
    // in one entry.
    ASSERT_TRUE(PolygonSimplifier::Simplify(out, in, {1.0, 1.0, 1.0}, 7));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FALSE(out[0]);
    EXPECT_EQ(out[1], blank);
    ASSERT_TRUE(out[2]);
    EXPECT_EQ(out[2]->cntr_count(), 2);
}
