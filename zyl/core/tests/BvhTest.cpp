// Hierarchy queries against brute force, restoring from stored arrays, and
// the checks of restored arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "BvhReference.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/simple_primitive_iterator.h"
#include "Sanitizers.h"

namespace {

using bvhref::Soup;

// Two-sided Moeller-Trumbore in double precision: the reference.
bool rayTriangle(const Soup& s, int32_t i, const vexa::bvh_ray& r, double& t)
{
    const float* a = &s.v[3 * s.t[3 * i]];
    const float* b = &s.v[3 * s.t[3 * i + 1]];
    const float* c = &s.v[3 * s.t[3 * i + 2]];
    double e1[3], e2[3], p[3], q[3], o[3], d[3];
    for (int k = 0; k < 3; ++k) {
        // The origin is taken relative to corner a, so every product below works with small
        // offsets from the triangle rather than with absolute positions.
        e1[k] = b[k] - a[k];
        e2[k] = c[k] - a[k];
        o[k] = r.origin[k] - a[k];
        d[k] = r.direction[k];
    }
    p[0] = d[1] * e2[2] - d[2] * e2[1];
    p[1] = d[2] * e2[0] - d[0] * e2[2];
    p[2] = d[0] * e2[1] - d[1] * e2[0];
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    // A determinant near zero means the ray runs almost in the triangle's plane or the triangle
    // has almost no area. Returning here keeps the divisions below from blowing up.
    if (std::fabs(det) < 1e-12)
        return false;
    // Dividing by the signed determinant cancels its sign, so front and back faces pass the same
    // range checks.
    const double u = (o[0] * p[0] + o[1] * p[1] + o[2] * p[2]) / det;
    if (u < 0 || u > 1)
        return false;
    q[0] = o[1] * e1[2] - o[2] * e1[1];
    q[1] = o[2] * e1[0] - o[0] * e1[2];
    q[2] = o[0] * e1[1] - o[1] * e1[0];
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < 0 || u + v > 1)
        return false;
    t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    // A hit at the origin itself, t = 0, counts. For a triangle behind the origin t has already
    // been written, so callers read it only after a true return.
    return t >= 0;
}

// Hands the double-precision test to the hierarchy's queries and tallies what it is asked. It
// keeps a reference to the soup, which must outlive it, and its counters are plain integers, so
// one instance must not serve several threads at once.
class SoupIntersector : public vexa::bvh_primitive_intersector {
public:
    explicit SoupIntersector(const Soup& s) : m_soup(s) {}
    bool intersect(uint32_t p, const vexa::bvh_ray& r, float* out) const override
    {
        // The comparison is unsigned, so a negative number that arrives converted to uint32_t is
        // huge and lands here too. With an empty soup every number does.
        if (p >= static_cast<uint32_t>(m_soup.count())) {
            ++outOfRange;
            return false;
        }
        ++calls;
        double t;
        if (!rayTriangle(m_soup, static_cast<int32_t>(p), r, t))
            return false;
        // Narrowed to float just as bruteForce narrows its distance, which is what lets the tests
        // compare the two with exact equality.
        out[0] = static_cast<float>(t);
        out[1] = out[2] = 0.f;
        return true;
    }
    // Mutable because intersect is const. Numbers outside the soup are tallied in outOfRange
    // instead and do not count here.
    mutable int64_t calls = 0;
    mutable int64_t outOfRange = 0;

private:
    const Soup& m_soup;
};

// Triangles share no vertices: triangle 2 owns vertices 6, 7 and 8. Each corner strays at most
// size from the centre on each axis, and the centres' heights span only 0.3 of the extent, giving
// a flattish cloud. The same seed repeats the same soup.
Soup randomSoup(int n, uint32_t seed, float extent, float size)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-extent, extent), delta(-size, size);
    Soup s;
    for (int i = 0; i < n; ++i) {
        // Separate initializers run left to right, so the draws fall in a fixed order; as
        // arguments of one function call they could be evaluated in any order.
        const float cx = where(rng), cy = where(rng), cz = where(rng) * 0.3f;
        for (int k = 0; k < 3; ++k) {
            s.v.push_back(cx + delta(rng));
            s.v.push_back(cy + delta(rng));
            s.v.push_back(cz + delta(rng));
            s.t.push_back(3 * i + k);
        }
    }
    return s;
}

// Tests each triangle in number order without any boxes. On a miss the record keeps its initial
// values, whose negative primitive number is how callers recognise the miss.
vexa::bvh_hit bruteForce(const Soup& s, const vexa::bvh_ray& r)
{
    vexa::bvh_hit best;
    for (int32_t i = 0; i < s.count(); ++i) {
        double t;
        // Distances are compared after narrowing, so two that differ only beyond float precision
        // are a tie, and the strict comparison leaves it with the lower number.
        if (rayTriangle(s, i, r, t) && static_cast<float>(t) < best.t) {
            best.t = static_cast<float>(t);
            best.primitive = i;
        }
    }
    return best;
}

std::vector<vexa::bvh_ray> randomRays(int n, uint32_t seed, float extent)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-extent, extent), dir(-1.f, 1.f);
    std::vector<vexa::bvh_ray> rays;
    for (int i = 0; i < n; ++i) {
        float o[3] = {where(rng), where(rng), where(rng)};
        float d[3] = {dir(rng), dir(rng), dir(rng)};
        // Rays 0, 8, 16 point down and rays 4, 12, 20 point up.
        if (i % 4 == 0)
            d[0] = d[1] = 0.f, d[2] = (i % 8 == 0) ? -1.f : 1.f; // vertical probes
        // Ray 1 loses its y component, ray 5 its z and ray 9 its x, so the zero component moves
        // through the three axes.
        if (i % 4 == 1)
            d[i % 3] = 0.f; // in a slab plane
        rays.push_back(vexa::bvh_ray::make(o, d));
    }
    return rays;
}

// The ASSERT macros return from this helper alone; a caller carries on with its next statement
// after a failure.
void expectSameAnswers(const vexa::bvh& h, const Soup& s, const std::vector<vexa::bvh_ray>& rays)
{
    SoupIntersector isect(s);
    int hits = 0;
    for (const auto& r : rays) {
        vexa::bvh_hit got;
        const bool hit = h.intersect(r, got, isect);
        const vexa::bvh_hit want = bruteForce(s, r);
        ASSERT_EQ(hit, want.primitive >= 0);
        // On a miss both records still hold their initial distance, so this also checks that a
        // failed query leaves t alone. Primitive numbers are not compared here.
        ASSERT_EQ(got.t, want.t);
        if (hit)
            ++hits;
    }
    // Without a single hit the loop would have compared nothing but misses.
    EXPECT_GT(hits, 0);
    EXPECT_EQ(isect.outOfRange, 0);
}

TEST(Bvh, AgreesWithBruteForceOnRandomSoups)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Seed 3 makes triangles ten times larger, so their boxes overlap heavily and a ray has to
        // look into many of them.
        const Soup s = randomSoup(3000, seed, 50.f, seed == 3 ? 20.f : 2.f);
        vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
        vexa::bvh h;
        h.build(it);
        ASSERT_TRUE(h.valid());
        // More than one node means the root has children, so the queries really descend.
        EXPECT_GT(h.node_count(), 1);
        expectSameAnswers(h, s, randomRays(plenvia_test::SampleCount(2000), seed + 10, 60.f));
    }
}

TEST(Bvh, VerticalProbeFindsTheTerrainUnderneath)
{
    // A 20 x 20 grid of terrain at heights z = 0.1 (x + y), as two triangles per cell.
    Soup s;
    const int n = 20;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            s.v.push_back(float(x));
            s.v.push_back(float(y));
            // The height is linear in x and y, so both triangles of a cell lie in one plane and
            // the height between vertices follows the same formula.
            s.v.push_back(0.1f * (x + y));
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Rows hold n + 1 = 21 vertices. For x = 2, y = 1 this is 23, its right neighbour is
            // 24, and the two above them are 44 and 45; the triangles are 23, 24, 45 and 23, 45,
            // 44.
            const int a = y * (n + 1) + x;
            s.t.insert(s.t.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
    vexa::bvh h;
    h.build(it);
    SoupIntersector isect(s);
    const float o[3] = {7.25f, 3.5f, 100.f}, down[3] = {0.f, 0.f, -1.f};
    vexa::bvh_hit hit;
    ASSERT_TRUE(h.intersect(vexa::bvh_ray::make(o, down), hit, isect));
    // The terrain there is at 0.1 * 10.75 = 1.075, so the distance is 98.925. The tolerance covers
    // the rounding of the vertex heights.
    EXPECT_NEAR(hit.t, 100.f - 0.1f * (7.25f + 3.5f), 1e-4);
    const float outside[3] = {-3.f, 3.f, 100.f};
    vexa::bvh_hit miss;
    EXPECT_FALSE(h.intersect(vexa::bvh_ray::make(outside, down), miss, isect));
}

TEST(Bvh, SmallAndDegenerateBuilds)
{
    vexa::bvh empty;
    Soup none;
    vexa::simple_primitive_iterator zero(nullptr, 12, nullptr, 0);
    empty.build(zero);
    ASSERT_EQ(empty.node_count(), 1);
    // A lone root with count 0 is an empty leaf, not an inner node; a walk has to check the node
    // count before it follows first.
    EXPECT_EQ(empty.nodes()[0].count, 0);
    // The box is inverted, minimum above maximum.
    EXPECT_GT(empty.nodes()[0].min[0], empty.nodes()[0].max[0]);
    SoupIntersector noneIsect(none);
    for (const auto& r : randomRays(50, 5, 10.f)) {
        vexa::bvh_hit hit;
        EXPECT_FALSE(empty.intersect(r, hit, noneIsect));
    }

    const Soup four = randomSoup(4, 9, 10.f, 1.f);
    vexa::simple_primitive_iterator it4(four.v.data(), 12, four.t.data(), 4);
    vexa::bvh h4;
    h4.build(it4);
    EXPECT_EQ(h4.node_count(), 1);
    EXPECT_EQ(h4.nodes()[0].count, 4);

    // Fifty triangles whose boxes share one centre stay in one leaf.
    Soup same;
    for (int i = 0; i < 50; ++i) {
        // The boxes run from -r to r in x and y, from 1 up to 50, all centred on the origin, so no
        // split by centre can separate them.
        const float r = 1.f + i;
        same.v.insert(same.v.end(), {-r, -r, 0.f, r, -r, 0.f, 0.f, r, 0.f});
        same.t.insert(same.t.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    vexa::simple_primitive_iterator itSame(same.v.data(), 12, same.t.data(), same.count());
    vexa::bvh hs;
    hs.build(itSame);
    EXPECT_EQ(hs.node_count(), 1);
    EXPECT_EQ(hs.nodes()[0].count, 50);
}

TEST(Bvh, RayOnABoxFaceAndTiesGoToTheLowerNumber)
{
    vexa::bvh_node box{};
    box.min[0] = 0, box.min[1] = 0, box.min[2] = 0;
    box.max[0] = 1, box.max[1] = 1, box.max[2] = 1;
    float entry, exit;
    // Along x, lying in the plane y = 0 (the box's face): hit.
    const float o1[3] = {-1.f, 0.f, 0.5f}, dx[3] = {1.f, 0.f, 0.f};
    EXPECT_TRUE(vexa::bvh::intersect_box(vexa::bvh_ray::make(o1, dx), box, entry, exit));
    // From x = -1 the ray reaches the box's near side at x = 0 after 1 and its far side at x = 1
    // after 2.
    EXPECT_FLOAT_EQ(entry, 1.f);
    EXPECT_FLOAT_EQ(exit, 2.f);
    // The same ray just outside the face: miss.
    const float o2[3] = {-1.f, -0.001f, 0.5f};
    EXPECT_FALSE(vexa::bvh::intersect_box(vexa::bvh_ray::make(o2, dx), box, entry, exit));
    // Behind the origin: miss.
    const float o3[3] = {2.f, 0.5f, 0.5f};
    EXPECT_FALSE(vexa::bvh::intersect_box(vexa::bvh_ray::make(o3, dx), box, entry, exit));

    // Two coincident triangles: the lower number is the hit, whichever the
    // leaf lists first.
    Soup twin;
    twin.v = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    twin.t = {0, 1, 2, 0, 1, 2};
    vexa::simple_primitive_iterator it(twin.v.data(), 12, twin.t.data(), 2);
    vexa::bvh h;
    h.build(it);
    SoupIntersector isect(twin);
    // The ray meets the plane z = 0 at t = 5, at (0.2, 0.25), well inside the triangle, so both
    // copies are hit at the same distance.
    const float o[3] = {0.2f, 0.2f, 5.f}, d[3] = {0.f, 0.01f, -1.f};
    const std::vector<vexa::bvh_node> nodes(h.nodes(), h.nodes() + h.node_count());
    for (const std::vector<int32_t>& list : {std::vector<int32_t>{0, 1}, std::vector<int32_t>{1, 0}}) {
        vexa::bvh restored;
        restored.set_nodes(nodes.data(), static_cast<int32_t>(nodes.size()));
        restored.set_primitives(list.data(), 2);
        ASSERT_TRUE(restored.valid());
        vexa::bvh_hit hit;
        ASSERT_TRUE(restored.intersect(vexa::bvh_ray::make(o, d), hit, isect)) << list[0];
        EXPECT_EQ(hit.primitive, 0) << list[0];
    }
}

TEST(Bvh, StoredAndRestoredHierarchyAnswersTheSame)
{
    const Soup s = randomSoup(5000, 21, 40.f, 3.f);
    vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
    vexa::bvh built;
    built.build(it);
    // As a tile stores them: the nodes as raw bytes, the primitives as numbers.
    std::vector<unsigned char> nodeBytes(reinterpret_cast<const unsigned char*>(built.nodes()),
                                         reinterpret_cast<const unsigned char*>(built.nodes() + built.node_count()));
    std::vector<int32_t> prims(built.primitives(), built.primitives() + built.primitive_count());
    vexa::bvh restored;
    restored.set_nodes(nodeBytes.data() + 0, built.node_count());
    restored.set_primitives(prims.data(), static_cast<int32_t>(prims.size()));
    ASSERT_TRUE(restored.valid());
    // The list names triangles up to 4999: a bound of 5000 holds and a bound of 4999 does not.
    EXPECT_TRUE(restored.primitives_below(s.count()));
    EXPECT_FALSE(restored.primitives_below(s.count() - 1));
    SoupIntersector a(s), b(s);
    for (const auto& r : randomRays(1500, 77, 50.f)) {
        vexa::bvh_hit x, y;
        ASSERT_EQ(built.intersect(r, x, a), restored.intersect(r, y, b));
        ASSERT_EQ(x.primitive, y.primitive);
        ASSERT_EQ(x.t, y.t);
    }
    // Equal call counts show that the restored hierarchy also hands over as many primitives, not
    // merely that it reaches the same answers.
    EXPECT_EQ(a.calls, b.calls);
}

TEST(Bvh, RestoredArraysThatBreakTheTreeAreRefused)
{
    const Soup s = randomSoup(200, 4, 20.f, 1.f);
    vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
    vexa::bvh built;
    built.build(it);
    const std::vector<vexa::bvh_node> good(built.nodes(), built.nodes() + built.node_count());
    const std::vector<int32_t> prims(built.primitives(), built.primitives() + built.primitive_count());
    ASSERT_GT(good.size(), 3u);
    int inner = -1, leaf = -1;
    for (size_t i = 0; i < good.size(); ++i) {
        if (good[i].count == 0 && inner < 0)
            inner = static_cast<int>(i);
        if (good[i].count > 0 && leaf < 0)
            leaf = static_cast<int>(i);
    }
    struct Breakage {
        const char* what;
        std::function<void(std::vector<vexa::bvh_node>&)> apply;
    };
    // An inner node's children are first and first + 1, so a first of size - 1 puts the second
    // child one past the end. The overlong leaf run starts at the last entry and claims four.
    const std::vector<Breakage> breakages = {
        {"child beyond the array", [&](auto& n) { n[inner].first = static_cast<int32_t>(n.size()) - 1; }},
        {"child before its parent (cycle)", [&](auto& n) { n[0].first = 0; }},
        {"negative child", [&](auto& n) { n[inner].first = -5; }},
        {"leaf run beyond the list",
         [&](auto& n) { n[leaf].first = static_cast<int32_t>(prims.size()) - 1, n[leaf].count = 4; }},
        {"negative leaf start", [&](auto& n) { n[leaf].first = -1; }},
        {"negative count", [&](auto& n) { n[leaf].count = -3; }},
    };
    SoupIntersector isect(s);
    for (const auto& b : breakages) {
        // Each breakage starts from a fresh copy, so a refusal is due to that one change.
        std::vector<vexa::bvh_node> nodes = good;
        b.apply(nodes);
        vexa::bvh h;
        h.set_nodes(nodes.data(), static_cast<int32_t>(nodes.size()));
        h.set_primitives(prims.data(), static_cast<int32_t>(prims.size()));
        EXPECT_FALSE(h.valid()) << b.what;
        vexa::bvh_hit hit;
        const float o[3] = {0, 0, 50}, d[3] = {0.01f, 0.02f, -1};
        EXPECT_FALSE(h.intersect(vexa::bvh_ray::make(o, d), hit, isect)) << b.what;
    }
    // Two parents sharing one pair of children.
    std::vector<vexa::bvh_node> shared = {good[0], good[0], good[0], good[0], good[0]};
    // Nodes 1 and 2 both name the pair 3, 4. Every index is in range and every child comes after
    // its parent, so the sharing is the one thing left to refuse.
    shared[0].first = 1, shared[0].count = 0;
    shared[1].first = 3, shared[1].count = 0;
    shared[2].first = 3, shared[2].count = 0;
    shared[3].first = 0, shared[3].count = 1;
    shared[4].first = 0, shared[4].count = 1;
    vexa::bvh h;
    h.set_nodes(shared.data(), 5);
    h.set_primitives(prims.data(), 1);
    EXPECT_FALSE(h.valid());
    // A chain deeper than the query stack.
    std::vector<vexa::bvh_node> chain(2 * 70 + 1, good[0]);
    for (int i = 0; i < 70; ++i) {
        // Node 2i has a leaf at 2i + 1 and the next link at 2i + 2, so each of the 70 links adds a
        // level and two nodes, 141 with the final leaf.
        chain[2 * i].first = 2 * i + 1, chain[2 * i].count = 0;
        chain[2 * i + 1].first = 0, chain[2 * i + 1].count = 1;
    }
    chain[140].first = 0, chain[140].count = 1;
    h.set_nodes(chain.data(), static_cast<int32_t>(chain.size()));
    EXPECT_FALSE(h.valid());
    chain.resize(2 * 40 + 1);
    // After the cut to 81 nodes, node 80 still points at children 81 and 82, so it has to become
    // the closing leaf. The same shape at 40 links is accepted, which pins the earlier refusal on
    // depth.
    chain[80].first = 0, chain[80].count = 1;
    h.set_nodes(chain.data(), static_cast<int32_t>(chain.size()));
    EXPECT_TRUE(h.valid());
}

TEST(Bvh, MirrorZNegatesAndSwapsTheHeights)
{
    const Soup s = randomSoup(50, 8, 10.f, 1.f);
    vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
    vexa::bvh h;
    h.build(it);
    // Taken by value, because mirror_z changes the hierarchy's own nodes.
    const vexa::bvh_node root = h.nodes()[0];
    h.mirror_z();
    // A height range of 2 to 5 becomes -5 to -2; negating without the swap would leave the box
    // inverted. Negation is exact in floating point, so plain equality holds.
    EXPECT_EQ(h.nodes()[0].min[2], -root.max[2]);
    EXPECT_EQ(h.nodes()[0].max[2], -root.min[2]);
}

} // namespace
