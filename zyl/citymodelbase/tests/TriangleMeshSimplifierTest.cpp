#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Quadric.h"
#include "TriangleMesh.h"
#include "TriangleMeshSimplifier.h"
#include "TriangleMeshTool.h"

using namespace zyl;

namespace {

// A regular grid of w x h vertices (vertex y * w + x at (x, y, 0)), each
// cell split along the same diagonal, counter-clockwise.
void makeGrid(TriangleMesh& m, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            m.positions.push_back(Vec3d(x, y, 0));
            m.colors.push_back(Color4B(x, y, 0, 255));
        }
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const unsigned int a = y * w + x, b = a + 1, c = a + w, d = c + 1;
            for (unsigned int i : {a, b, d, a, d, c}) m.indices.push_back(i);
        }
}

double signedArea(const TriangleMesh& m, uint64_t t)
{
    const auto& p0 = m.positions[m.indices[3 * t]];
    const auto& p1 = m.positions[m.indices[3 * t + 1]];
    const auto& p2 = m.positions[m.indices[3 * t + 2]];
    return 0.5 * ((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x));
}

Quadric vertexQuadric(const TriangleMesh& m, unsigned int v)
{
    Quadric q;
    for (uint64_t t = 0; t < m.indices.size() / 3; ++t) {
        const unsigned int i0 = m.indices[3 * t], i1 = m.indices[3 * t + 1], i2 = m.indices[3 * t + 2];
        if (i0 == v || i1 == v || i2 == v) q += Quadric(m.positions[i0], m.positions[i1], m.positions[i2]);
    }
    return q;
}

} // namespace

TEST(Quadric, PlaneFitAndBias)
{
    const Vec3d o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
    const Quadric flat(o, o, o);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(flat.coefficient(i), 0.0);
    EXPECT_DOUBLE_EQ(Quadric(o, x, y).evaluate(Vec3d(0, 0, 2)), 2.0);
    EXPECT_DOUBLE_EQ(Quadric(o, x, y).computeFitError(Vec3d(5, 7, 2), 99), 2.0);

    const Vec3d p(1, 2, 3);
    const Quadric fit = Quadric::ComputeFitQuadric(p);
    for (const auto& q : {Vec3d(0, 0, 0), Vec3d(-1, 0.5, 2), Vec3d(3, -2, 1)}) {
        const double d = p.x * q.x + p.y * q.y + p.z * q.z + 1;
        EXPECT_DOUBLE_EQ(fit.evaluate(q), d * d);
    }
    const Quadric bias = Quadric::ComputeOrientationBiasQuadric(Vec3d(0, 0, 1), 0);
    EXPECT_EQ(bias.getScalar(), 1.0);
    Mat<3, double> a;
    Vec3d b;
    Quadric::ComputeOrientationBiasQuadric(Vec3d(1, 2, 3), 2).getMatrix(a);
    Quadric::ComputeOrientationBiasQuadric(Vec3d(1, 2, 3), 2).getVector(b);
    EXPECT_EQ(a[1][2], 12.0);
    EXPECT_EQ(a[2][1], 12.0);
    EXPECT_EQ(b, Vec3d(-2, -4, -6));
    Quadric sum = fit + fit;
    sum *= 0.5;
    EXPECT_DOUBLE_EQ(sum.evaluate(x), fit.evaluate(x));
}

TEST(TriangleMeshSimplifier, FlatQuadHasNoCandidate)
{
    TriangleMesh in, out;
    makeGrid(in, 2, 2);
    out.indices.push_back(9);
    EXPECT_FALSE(TriangleMeshSimplifier::SimplifyMesh(in, 1e9, out));
    EXPECT_EQ(out.indices.size(), 1u);
    EXPECT_TRUE(out.positions.empty());
    EXPECT_FALSE(TriangleMeshSimplifier::SimplifyMesh(TriangleMesh(), 1, out));
}

TEST(TriangleMeshSimplifier, FlatGridCollapsesInnerVertices)
{
    TriangleMesh in, out;
    makeGrid(in, 5, 5);
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, 0, out));
    EXPECT_LT(out.positions.size(), 25u);
    EXPECT_EQ(out.colors.size(), out.positions.size());
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(out, true));
    // Densely renumbered: every output vertex is used.
    std::set<unsigned int> used(out.indices.begin(), out.indices.end());
    EXPECT_EQ(used.size(), out.positions.size());
    // The 16 boundary vertices all remain.
    int boundary = 0;
    for (const auto& p : out.positions)
        if (p.x == 0 || p.y == 0 || p.x == 4 || p.y == 4) ++boundary;
    EXPECT_EQ(boundary, 16);
    // No triangle turned over and none degenerated: the area is that of the grid.
    double area = 0;
    for (uint64_t t = 0; t < out.indices.size() / 3; ++t) {
        EXPECT_GT(signedArea(out, t), 0);
        area += signedArea(out, t);
    }
    EXPECT_DOUBLE_EQ(area, 16.0);
}

TEST(TriangleMeshSimplifier, FoldOverIsRefused)
{
    // 4 x 3 grid: only vertices 5 (1,1) and 6 (2,1) are inner. Both error 0
    // (flat), so 6 merges into 5 (tie: the lower number survives).
    TriangleMesh control, out;
    makeGrid(control, 4, 3);
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(control, 0, out));
    EXPECT_EQ(out.positions.size(), 11u);
    for (const auto& p : out.positions) EXPECT_FALSE(p.x == 2 && p.y == 1);

    // With vertex 5 moved beyond the upper edge (2,2)-(3,2) of vertex 6's
    // triangles, merging 6 into 5 would turn a triangle over.
    TriangleMesh folded, untouched;
    makeGrid(folded, 4, 3);
    folded.positions[5] = Vec3d(2.5, 5, 0);
    EXPECT_FALSE(TriangleMeshSimplifier::SimplifyMesh(folded, 1e9, untouched));
    EXPECT_TRUE(untouched.positions.empty());
}

TEST(TriangleMeshSimplifier, SurvivorIsTheCheaperPositionAndCostMeetsTheBound)
{
    TriangleMesh in;
    makeGrid(in, 4, 3);
    in.positions[6].z = 1.0;
    in.positions[5].z = 0.25;
    in.positions[1].z = 0.5;
    const Quadric q = vertexQuadric(in, 5) + vertexQuadric(in, 6);
    const double e5 = q.evaluate(in.positions[5]);
    const double e6 = q.evaluate(in.positions[6]);
    ASSERT_NE(e5, e6);
    const Vec3d kept = e5 < e6 ? in.positions[5] : in.positions[6];
    const Vec3d gone = e5 < e6 ? in.positions[6] : in.positions[5];
    const double cost = std::min(e5, e6);

    TriangleMesh out;
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, cost, out));
    ASSERT_EQ(out.positions.size(), 11u);
    bool hasKept = false, hasGone = false;
    for (const auto& p : out.positions) {
        hasKept = hasKept || p == kept;
        hasGone = hasGone || p == gone;
    }
    EXPECT_TRUE(hasKept);
    EXPECT_FALSE(hasGone);

    TriangleMesh none;
    EXPECT_FALSE(TriangleMeshSimplifier::SimplifyMesh(in, std::nextafter(cost, 0.0), none));
}

TEST(TriangleMeshSimplifier, DegenerateAndUnusedVerticesLeaveTheOutput)
{
    TriangleMesh in, out;
    makeGrid(in, 5, 5);
    in.positions.push_back(Vec3d(50, 50, 0));  // 25: unused
    in.colors.push_back(Color4B());
    for (unsigned int i : {0u, 0u, 1u}) in.indices.push_back(i);  // degenerate
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, 0, out));
    for (const auto& p : out.positions) EXPECT_NE(p.x, 50);
    for (uint64_t t = 0; t < out.indices.size() / 3; ++t) EXPECT_GT(signedArea(out, t), 0);
}
