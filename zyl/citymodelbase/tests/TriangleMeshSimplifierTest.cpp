#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Quadric.h"
#include "TriangleMesh.h"
#include "TriangleMeshSimplifier.h"
#include "TriangleMeshTool.h"
#include "TriangleMeshTopology.h"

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
            for (unsigned int i : {a, b, d, a, d, c})
                m.indices.push_back(i);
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
        if (i0 == v || i1 == v || i2 == v)
            q += Quadric(m.positions[i0], m.positions[i1], m.positions[i2]);
    }
    return q;
}

} // namespace

TEST(Quadric, PlaneFitAndBias)
{
    const Vec3d o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
    const Quadric flat(o, o, o);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(flat.coefficient(i), 0.0);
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

TEST(Quadric, TrianglePairGivesTheBitsOfTheConstructor)
{
    // Random triangles at small and at map coordinates, triangles without
    // area (a point, a line) and one with a position that is not a number.
    uint32_t state = 12345;
    const auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 23) - 1.0;
    };
    std::vector<Vec3d> points;
    for (int i = 0; i < 600; ++i) {
        const double scale = i < 300 ? 10.0 : 3e6;
        points.push_back(Vec3d(scale * uniform(), scale * uniform(), 0.01 * scale * uniform()));
    }
    const Vec3d o(1, 2, 3), on(2, 4, 6), nan(std::nan(""), 0, 0);
    for (const Vec3d& p : {o, o, o, o, on, Vec3d(3, 6, 9), nan, o, on})
        points.push_back(p);
    const auto same = [](const Quadric& a, const Quadric& b) {
        return std::memcmp(a.coefficients(), b.coefficients(), 10 * sizeof(double)) == 0;
    };
    int compared = 0;
    for (size_t i = 0; i + 6 <= points.size(); i += 3) {
        const Vec3d* p = &points[i];
        Quadric a, b;
        Quadric::FromTrianglePair(p[0], p[1], p[2], p[3], p[4], p[5], a, b);
        EXPECT_TRUE(same(a, Quadric(p[0], p[1], p[2]))) << "triangle at " << i;
        EXPECT_TRUE(same(b, Quadric(p[3], p[4], p[5]))) << "triangle at " << i + 3;
        ++compared;
    }
    EXPECT_GT(compared, 200);
    // The first random triangle has area: the trace of its quadric is half of it, twice.
    const Quadric first(points[0], points[1], points[2]);
    EXPECT_GT(first.coefficient(0) + first.coefficient(4) + first.coefficient(7), 0);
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
        if (p.x == 0 || p.y == 0 || p.x == 4 || p.y == 4)
            ++boundary;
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
    for (const auto& p : out.positions)
        EXPECT_FALSE(p.x == 2 && p.y == 1);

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
    // The costs as the simplifier computes them, relative to the centre of
    // the mesh's box rounded down to whole units: (1, 1, 0).
    TriangleMesh centred;
    centred.copyFrom(in);
    for (auto& p : centred.positions)
        p = p - Vec3d(1, 1, 0);
    const Quadric q = vertexQuadric(centred, 5) + vertexQuadric(centred, 6);
    const double e5 = q.evaluate(centred.positions[5]);
    const double e6 = q.evaluate(centred.positions[6]);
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
    in.positions.push_back(Vec3d(50, 50, 0)); // 25: unused
    in.colors.push_back(Color4B());
    for (unsigned int i : {0u, 0u, 1u})
        in.indices.push_back(i); // degenerate
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, 0, out));
    for (const auto& p : out.positions)
        EXPECT_NE(p.x, 50);
    for (uint64_t t = 0; t < out.indices.size() / 3; ++t)
        EXPECT_GT(signedArea(out, t), 0);
}

namespace {

// A height field over a grid of w x h vertices: vertex (i, j) at (i, -j,
// z(i, j)), each cell (a, b over c, d) split into (a, c, d) and (a, d, b),
// both facing up.
template <typename Height>
void makeHeightField(TriangleMesh& m, int w, int h, Height z)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            m.positions.push_back(Vec3d(i, -j, z(i, j)));
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            const unsigned int a = j * w + i, b = a + 1, c = a + w, d = c + 1;
            for (unsigned int k : {a, c, d, a, d, b})
                m.indices.push_back(k);
        }
}

// Every triangle of a simplified height field faces up, and together they
// cover the grid's domain once: no triangle turned over or flattened to
// nothing, no part covered twice.
void expectCoversTheDomainOnce(const TriangleMesh& out, double domainArea, const std::string& what)
{
    double area = 0;
    int down = 0;
    for (uint64_t t = 0; t < out.indices.size() / 3; ++t) {
        const double a = signedArea(out, t);
        if (a < 0)
            ++down;
        area += std::fabs(a);
    }
    EXPECT_EQ(down, 0) << what;
    EXPECT_NEAR(area, domainArea, 1e-9 * domainArea) << what;
}

// A terrain like a DEM tile: long slopes, ridges and noise from cell to cell.
double demHeight(int i, int j)
{
    uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const double noise = (h & 0xFFFF) / 65536.0 - 0.5;
    return 6 * std::sin(i * 0.07) * std::cos(j * 0.05) + 1.5 * std::sin((i + j) * 0.21) + 0.3 * noise;
}

} // namespace

TEST(TriangleMeshSimplifier, NoTriangleIsFlattenedOrTurned)
{
    // Collapsing onto the line of a neighbour's opposite edge flattens that
    // triangle to nothing; a flat triangle has no side to keep, so later
    // moves would turn it over unnoticed.
    const int rows[5][5] = {{0, 0, 1, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    TriangleMesh in, out;
    makeHeightField(in, 5, 5, [&](int i, int j) { return double(rows[j][i]); });
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, 0.0, out));
    expectCoversTheDomainOnce(out, 16, "5 x 5 grid");
}

TEST(TriangleMeshSimplifier, HeightFieldsStayHeightFields)
{
    // From hardly simplified to as far as the refusals allow (a tenth of
    // the triangles is about 5 for the DEM).
    const struct {
        const char* name;
        double (*height)(int, int);
        std::vector<double> bounds;
    } terrains[] = {
        {"dem", demHeight, {0.01, 0.1, 0.5, 2, 5, 1e9}},
        {"steps", [](int i, int j) { return double((i / 7 + j / 5) % 3); }, {0, 0.5, 5, 1e9}},
        {"hills", [](int i, int j) { return 6 * std::sin(i * 0.3) * std::cos(j * 0.25); }, {0.01, 0.5, 1e9}},
    };
    for (const auto& terrain : terrains)
        for (double bound : terrain.bounds) {
            TriangleMesh in, out;
            makeHeightField(in, 111, 111, terrain.height);
            ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, bound, out));
            EXPECT_LT(out.indices.size(), in.indices.size()) << terrain.name << " at " << bound;
            expectCoversTheDomainOnce(out, 110.0 * 110.0, std::string(terrain.name) + " at " + std::to_string(bound));
        }
}

namespace {

// The collapse rules written out plainly, with an ordered set for the queue
// and an ordered map for the edge table, as they are stated: the optimised
// simplifier has to make exactly the same collapses.
bool plainSimplify(const TriangleMesh& in, double maxError, TriangleMesh& out)
{
    struct Candidate {
        double cost;
        unsigned int removed, survivor;
        bool operator<(const Candidate& o) const
        {
            if (cost != o.cost)
                return cost < o.cost;
            if (removed != o.removed)
                return removed < o.removed;
            return survivor < o.survivor;
        }
    };
    if (in.positions.empty() || in.indices.empty())
        return false;
    // Positions relative to the centre of their box, rounded down to whole
    // units (finite coordinates only).
    std::vector<Vec3d> p(in.positions.begin(), in.positions.end());
    for (int k = 0; k < 3; ++k) {
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (const Vec3d& v : p)
            if (std::isfinite(v[k])) {
                low = std::min(low, v[k]);
                high = std::max(high, v[k]);
            }
        const double centre = low <= high ? std::floor(low / 2 + high / 2) : 0.0;
        for (Vec3d& v : p)
            v[k] -= centre;
    }
    DynamicBuffer<unsigned int> work;
    for (unsigned int i : in.indices)
        work.push_back(i);
    std::vector<Quadric> q(p.size());
    for (uint64_t t = 0; t < work.size() / 3; ++t) {
        const unsigned int i0 = work[3 * t], i1 = work[3 * t + 1], i2 = work[3 * t + 2];
        const Quadric tq(p[i0], p[i1], p[i2]);
        q[i0] += tq;
        q[i1] += tq;
        q[i2] += tq;
    }
    TriangleMeshTopology topo(static_cast<unsigned int>(p.size()),
                              IDataArray<unsigned int const>(work.data(), work.size()));
    topo.excludeDegenerateTriangles();
    std::set<Candidate> queue;
    std::map<std::pair<unsigned int, unsigned int>, double> edges;
    const auto gather = [&](unsigned int a, bool initial) {
        if (topo.isBoundaryVertex(a))
            return;
        std::vector<unsigned int> around;
        topo.getNeighbors(around, a);
        for (unsigned int b : around) {
            if (initial && b < a)
                continue;
            if (edges.count({a, b}) || edges.count({b, a}) || topo.isBoundaryVertex(b))
                continue;
            const Quadric sum = q[a] + q[b];
            const double ea = sum.evaluate(p[a]), eb = sum.evaluate(p[b]);
            const Candidate c = eb < ea ? Candidate{eb, a, b} : Candidate{ea, b, a};
            queue.insert(c);
            edges[{c.removed, c.survivor}] = c.cost;
        }
    };
    const auto drop = [&](unsigned int v) {
        std::vector<unsigned int> around;
        topo.getNeighbors(around, v);
        for (unsigned int b : around)
            for (const auto& key : {std::make_pair(v, b), std::make_pair(b, v)}) {
                const auto it = edges.find(key);
                if (it == edges.end())
                    continue;
                queue.erase({it->second, key.first, key.second});
                edges.erase(it);
                break;
            }
    };
    const auto foldsOver = [&](unsigned int m, unsigned int s) {
        std::vector<unsigned int> corners;
        topo.getAdjacentCorners(corners, m);
        for (unsigned int c : corners) {
            const unsigned int j = TriangleMeshTopology::NextCorner(c), k = TriangleMeshTopology::NextCorner(j);
            if (work[j] == s || work[k] == s)
                continue;
            const Vec3d& p1 = p[work[j]];
            const auto normal = [&](const Vec3d& x) {
                const Vec3d e = p[work[k]] - p1, d = x - p1;
                return Vec3d(e.y * d.z - e.z * d.y, e.z * d.x - e.x * d.z, e.x * d.y - e.y * d.x);
            };
            const Vec3d before = normal(p[m]), after = normal(p[s]);
            const auto dot = [](const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
            // Refused unless the angle between the normals is below 60 degrees.
            const double cosine = dot(before, after) / std::sqrt(dot(before, before) * dot(after, after));
            if (!(dot(before, after) > 0) || !(cosine >= 0.5))
                return true;
        }
        return false;
    };
    for (unsigned int a = 0; a < p.size(); ++a)
        gather(a, true);
    bool collapsed = false;
    while (!queue.empty()) {
        const Candidate c = *queue.begin();
        queue.erase(queue.begin());
        if (c.cost > maxError)
            break;
        if (foldsOver(c.removed, c.survivor))
            continue;
        drop(c.removed);
        drop(c.survivor);
        topo.replaceVertex(work, c.removed, c.survivor);
        q[c.survivor] += q[c.removed];
        gather(c.survivor, false);
        collapsed = true;
    }
    if (!collapsed)
        return false;
    DynamicBuffer<unsigned int> kept;
    topo.getCleanedMesh(out.indices, kept);
    TriangleMeshTool::ExtractVertexSubset(in, IDataArray<unsigned int const>(kept.data(), kept.size()), out);
    return true;
}

// Two results with the same indices and the same positions, bit for bit.
void ExpectSameResult(const TriangleMesh& actual, const TriangleMesh& expected)
{
    ASSERT_EQ(std::vector<unsigned int>(actual.indices.begin(), actual.indices.end()),
              std::vector<unsigned int>(expected.indices.begin(), expected.indices.end()));
    ASSERT_EQ(actual.positions.size(), expected.positions.size());
    if (!actual.positions.empty()) {
        EXPECT_EQ(
            std::memcmp(actual.positions.data(), expected.positions.data(), actual.positions.size() * sizeof(Vec3d)),
            0);
    }
}

// The simplifier and the plain rules on in at the bound: both collapse or
// neither (collapsed says which), and when they do, their results are the
// same.
void ExpectPlainCollapses(const TriangleMesh& in, double bound, TriangleMesh& actual, TriangleMesh& expected,
                          bool& collapsed)
{
    collapsed = plainSimplify(in, bound, expected);
    ASSERT_EQ(TriangleMeshSimplifier::SimplifyMesh(in, bound, actual), collapsed);
    if (collapsed)
        ExpectSameResult(actual, expected);
}

struct Lcg {
    uint32_t state;
    double uniform() // in [-1, 1)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 23) - 1.0;
    }
    unsigned int below(unsigned int n) { return static_cast<unsigned int>((uniform() + 1) / 2 * n) % n; }
};

enum class Shape { Hills, Terraces, Jittered, Sphere, Damaged, Wheel, Doubled };

// Meshes that give the simplifier its different situations: ties of equal
// cost (terraces, flat jittered grids), refused fold-overs (jittered
// grids), a closed surface with fans at the poles, degenerate, repeated and
// non-manifold triangles with an unused vertex, and a vertex of more than
// thirty-two triangles. Doubled: hills where some triangles are there three
// times, twice the other way round, so that their edges occur four times
// and their vertices stay inner ones, without degenerate triangles.
void makeShape(TriangleMesh& m, Shape shape, uint32_t seed, int side = 0)
{
    Lcg rng{seed};
    if (shape == Shape::Sphere) {
        const int rings = 6 + rng.below(8), segments = 5 + rng.below(10);
        m.positions.push_back(Vec3d(0, 0, 1));
        for (int r = 1; r < rings; ++r)
            for (int k = 0; k < segments; ++k) {
                const double th = M_PI * r / rings, ph = 2 * M_PI * k / segments, radius = 1 + 0.05 * rng.uniform();
                const double ring = radius * std::sin(th);
                m.positions.push_back(Vec3d(ring * std::cos(ph), ring * std::sin(ph), radius * std::cos(th)));
            }
        m.positions.push_back(Vec3d(0, 0, -1));
        const unsigned int south = static_cast<unsigned int>(m.positions.size() - 1);
        const auto at = [&](int r, int k) { return unsigned(1 + (r - 1) * segments + k % segments); };
        for (int k = 0; k < segments; ++k)
            for (unsigned int i : {0u, at(1, k), at(1, k + 1)})
                m.indices.push_back(i);
        for (int r = 1; r + 1 < rings; ++r)
            for (int k = 0; k < segments; ++k)
                for (unsigned int i :
                     {at(r, k), at(r + 1, k), at(r + 1, k + 1), at(r, k), at(r + 1, k + 1), at(r, k + 1)})
                    m.indices.push_back(i);
        for (int k = 0; k < segments; ++k)
            for (unsigned int i : {at(rings - 1, k), south, at(rings - 1, k + 1)})
                m.indices.push_back(i);
        for (uint64_t i = 0; i < m.positions.size(); ++i)
            m.colors.push_back(Color4B(i & 255, 1, 2, 255));
        return;
    }
    if (shape == Shape::Wheel) {
        // Centre 0, inner ring 1..n, outer ring n+1..2n (the boundary).
        const unsigned int n = 40;
        m.positions.push_back(Vec3d(0, 0, 0.1 * rng.uniform()));
        for (unsigned int r = 1; r <= 2; ++r)
            for (unsigned int k = 0; k < n; ++k)
                m.positions.push_back(
                    Vec3d(r * std::cos(2 * M_PI * k / n), r * std::sin(2 * M_PI * k / n), 0.02 * rng.uniform()));
        for (unsigned int k = 0; k < n; ++k) {
            const unsigned int a = 1 + k, b = 1 + (k + 1) % n, c = 1 + n + k, d = 1 + n + (k + 1) % n;
            for (unsigned int i : {0u, a, b, a, c, d, a, d, b})
                m.indices.push_back(i);
        }
        for (uint64_t i = 0; i < m.positions.size(); ++i)
            m.colors.push_back(Color4B(i & 255, 3, 4, 255));
        return;
    }
    const int w = side ? side : 4 + rng.below(22), h = side ? side : 4 + rng.below(22);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double px = x, py = y, z = 0;
            if (shape == Shape::Hills || shape == Shape::Damaged || shape == Shape::Doubled)
                z = 3 * std::sin(x * 0.3) * std::cos(y * 0.25) + 0.05 * rng.uniform();
            if (shape == Shape::Terraces)
                z = std::floor(2 * std::sin(x * 0.2) + 2 * std::cos(y * 0.3));
            if (shape == Shape::Jittered) {
                px += 0.45 * rng.uniform();
                py += 0.45 * rng.uniform();
                z = 0.01 * rng.uniform();
            }
            m.positions.push_back(Vec3d(px, py, z));
            m.colors.push_back(Color4B(x & 255, y & 255, 7, 255));
        }
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const unsigned int a = y * w + x, b = a + 1, c = a + w, d = c + 1;
            if (shape != Shape::Hills && rng.uniform() < 0)
                for (unsigned int i : {a, b, c, b, d, c})
                    m.indices.push_back(i);
            else
                for (unsigned int i : {a, b, d, a, d, c})
                    m.indices.push_back(i);
        }
    if (shape == Shape::Damaged) {
        m.positions.push_back(Vec3d(100, 100, 100)); // unused
        m.colors.push_back(Color4B());
        const unsigned int triangles = static_cast<unsigned int>(m.indices.size() / 3);
        for (int k = 0; k < 6; ++k) {
            const unsigned int t = rng.below(triangles);
            const unsigned int a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
            switch (k % 3) {
            case 0:
                for (unsigned int i : {a, a, b})
                    m.indices.push_back(i);
                break; // degenerate
            case 1:
                for (unsigned int i : {a, b, c})
                    m.indices.push_back(i);
                break; // repeated
            default:
                for (unsigned int i : {c, b, a})
                    m.indices.push_back(i);
                break; // reversed
            }
        }
    }
    if (shape == Shape::Doubled) {
        const unsigned int triangles = static_cast<unsigned int>(m.indices.size() / 3);
        for (int k = 0; k < 4; ++k) {
            const unsigned int t = rng.below(triangles);
            const unsigned int a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
            for (unsigned int i : {c, b, a, a, c, b})
                m.indices.push_back(i);
        }
    }
}

} // namespace

TEST(TriangleMeshSimplifier, MakesTheCollapsesOfThePlainRules)
{
    const Shape shapes[] = {Shape::Hills,  Shape::Terraces, Shape::Jittered,
                            Shape::Sphere, Shape::Damaged,  Shape::Wheel};
    const double bounds[] = {0, 1e-6, 1e-3, 0.05, 1, 1e9};
    int collapsed = 0;
    for (int round = 0; round < 72; ++round) {
        const Shape shape = shapes[round % 6];
        const double bound = bounds[(round / 6) % 6];
        TriangleMesh in, expected, actual;
        makeShape(in, shape, 1000 + round);
        SCOPED_TRACE("round " + std::to_string(round));
        bool plain = false;
        ASSERT_NO_FATAL_FAILURE(ExpectPlainCollapses(in, bound, actual, expected, plain));
        if (!plain)
            continue;
        ++collapsed;
        ASSERT_EQ(actual.colors.size(), expected.colors.size());
        if (!actual.colors.empty()) {
            EXPECT_EQ(std::memcmp(actual.colors.data(), expected.colors.data(), actual.colors.size() * sizeof(Color4B)),
                      0);
        }
    }
    EXPECT_GT(collapsed, 40);
}

TEST(TriangleMeshSimplifier, MakesTheCollapsesOfThePlainRulesWithEdgesOfFourTriangles)
{
    const double bounds[] = {1e-3, 0.05, 1, 1e9};
    int collapsed = 0;
    for (int round = 0; round < 24; ++round) {
        const double bound = bounds[round % 4];
        TriangleMesh in, expected, actual;
        makeShape(in, Shape::Doubled, 3000 + round);
        SCOPED_TRACE("round " + std::to_string(round));
        bool plain = false;
        ASSERT_NO_FATAL_FAILURE(ExpectPlainCollapses(in, bound, actual, expected, plain));
        collapsed += plain;
    }
    EXPECT_GT(collapsed, 12);
}

TEST(TriangleMeshSimplifier, MakesTheCollapsesOfThePlainRulesOnLargerMeshes)
{
    // Thousands of vertices with candidates: the simplifier then keeps only
    // the cheapest part of its queue at hand and takes in the rest later.
    const struct {
        Shape shape;
        double bound;
    } cases[] = {{Shape::Hills, 0.05}, {Shape::Hills, 1e9}, {Shape::Terraces, 1}, {Shape::Jittered, 10}};
    for (const auto& c : cases) {
        TriangleMesh in, expected, actual;
        makeShape(in, c.shape, 77, 90);
        bool plain = false;
        ASSERT_NO_FATAL_FAILURE(ExpectPlainCollapses(in, c.bound, actual, expected, plain));
        ASSERT_TRUE(plain);
    }
}

TEST(TriangleMeshSimplifier, MakesTheCollapsesOfThePlainRulesOnAMeshLargerThanTheCaches)
{
    // Tens of thousands of vertices: the simplifier then requests its data
    // ahead of each collapse.
    TriangleMesh in, expected, actual;
    makeShape(in, Shape::Hills, 91, 185);
    bool plain = false;
    ExpectPlainCollapses(in, 0.05, actual, expected, plain);
    EXPECT_TRUE(plain);
}

TEST(TriangleMeshSimplifier, FlapsLeaveTheNeighbourhoodWithTheirEdge)
{
    // Flaps on inner edges of a grid: a vertex in two triangles with the
    // edge, one each way round, so that all its edges are inner. A collapse
    // of the edge takes both triangles, and the flap's vertex is no longer
    // a neighbour of the survivor: it must get no candidate with it.
    // On flat ground the edges collapse before the flaps' own vertices do.
    for (double bound : {0.0, 0.01, 1.0, 1e9}) {
        TriangleMesh in, expected, actual;
        makeGrid(in, 12, 12);
        const unsigned int edges[][2] = {{13, 14}, {40, 52}, {66, 67}, {100, 101}, {27, 40}};
        for (const auto& e : edges) {
            const Vec3d a = in.positions[e[0]], b = in.positions[e[1]];
            const unsigned int o = static_cast<unsigned int>(in.positions.size());
            in.positions.push_back(Vec3d(0.5 * (a.x + b.x) + 0.1, 0.5 * (a.y + b.y), 0.5 * (a.z + b.z) + 0.3));
            in.colors.push_back(Color4B(1, 2, 3, 255));
            for (unsigned int i : {e[0], e[1], o, e[1], e[0], o})
                in.indices.push_back(i);
        }
        SCOPED_TRACE("bound " + std::to_string(bound));
        bool plain = false;
        ASSERT_NO_FATAL_FAILURE(ExpectPlainCollapses(in, bound, actual, expected, plain));
    }
}

TEST(TriangleMeshSimplifier, SameResultOnEveryThread)
{
    TriangleMesh in, alone;
    makeShape(in, Shape::Hills, 5, 120);
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, 0.05, alone));
    TriangleMesh results[4];
    std::vector<std::thread> threads;
    for (TriangleMesh& result : results)
        threads.emplace_back([&in, &result] { TriangleMeshSimplifier::SimplifyMesh(in, 0.05, result); });
    for (std::thread& t : threads)
        t.join();
    for (const TriangleMesh& result : results)
        ASSERT_NO_FATAL_FAILURE(ExpectSameResult(result, alone));
}

TEST(TriangleMeshSimplifier, ResultDoesNotDependOnTheMeshesBefore)
{
    // A thread simplifies one mesh after the other in the same working
    // memory: a mesh with candidates waiting in the reserve, a quad with no
    // inner vertex, a smaller closed mesh and the first one again each give
    // what they give on a thread of their own.
    TriangleMesh large, quad, sphere;
    makeShape(large, Shape::Hills, 77, 90);
    makeGrid(quad, 2, 2);
    makeShape(sphere, Shape::Sphere, 11);
    const struct {
        const TriangleMesh* in;
        double bound;
    } calls[] = {{&large, 0.05}, {&quad, 1e9}, {&sphere, 1}, {&large, 0.05}};
    for (const auto& call : calls) {
        TriangleMesh alone, after;
        bool collapsedAlone = false;
        std::thread([&] { collapsedAlone = TriangleMeshSimplifier::SimplifyMesh(*call.in, call.bound, alone); }).join();
        ASSERT_EQ(TriangleMeshSimplifier::SimplifyMesh(*call.in, call.bound, after), collapsedAlone);
        ASSERT_NO_FATAL_FAILURE(ExpectSameResult(after, alone));
    }
}

TEST(TriangleMeshSimplifier, ResultDoesNotDependOnWhereTheMeshLies)
{
    // The same hills at the origin and at UTM coordinates (heights in
    // 1/1024 steps, so that both meshes hold exactly the same shape).
    TriangleMesh here, there;
    makeHeightField(here, 60, 60, [](int i, int j) {
        return std::round(1024 * (6 * std::sin(i * 0.3) * std::cos(j * 0.25) + 0.1 * std::sin(i * j * 0.7))) / 1024;
    });
    const Vec3d shift(500000, 5400000, 350);
    for (const Vec3d& p : here.positions)
        there.positions.push_back(p + shift);
    there.indices = here.indices;
    for (double bound : {0.05, 0.5, 5.0, 1e9}) {
        TriangleMesh a, b;
        ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(here, bound, a));
        ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(there, bound, b));
        EXPECT_EQ(std::vector<unsigned int>(a.indices.begin(), a.indices.end()),
                  std::vector<unsigned int>(b.indices.begin(), b.indices.end()))
            << "bound " << bound;
        ASSERT_EQ(a.positions.size(), b.positions.size());
        for (uint64_t i = 0; i < a.positions.size(); ++i)
            ASSERT_EQ(a.positions[i] + shift, b.positions[i]);
    }
}

TEST(TriangleMeshSimplifier, VertexAtNaNIsNeverMergedAway)
{
    // The costs around a position that is not a number cannot be ordered:
    // those vertices stay, the rest of the grid is simplified.
    TriangleMesh in, out;
    makeGrid(in, 9, 9);
    in.positions[3 * 9 + 3].z = std::nan("");
    ASSERT_TRUE(TriangleMeshSimplifier::SimplifyMesh(in, 0, out));
    EXPECT_LT(out.indices.size(), in.indices.size());
    int nan = 0;
    for (const auto& p : out.positions)
        nan += std::isnan(p.z);
    EXPECT_EQ(nan, 1);
    for (unsigned int i : out.indices)
        EXPECT_LT(i, out.positions.size());
}
