// Queries through the hierarchy's query copy and the triangle intersector's
// four-wide test against a plain walk of the stored nodes with the
// one-triangle test: same hits, same distances bit for bit, and only
// primitives tested that the walk can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BvhReference.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/bvh_triangle_intersector.h"
#include "bvh/simple_primitive_iterator.h"

namespace {

using bvhref::Soup;

Soup randomTraversalSoup(int n, uint32_t seed, float extent, float size)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-extent, extent), delta(-size, size);
    Soup s;
    for (int i = 0; i < n; ++i) {
        const float c[3] = {where(rng), where(rng), where(rng) * 0.5f};
        for (int k = 0; k < 3; ++k) {
            s.v.insert(s.v.end(), {c[0] + delta(rng), c[1] + delta(rng), c[2] + delta(rng)});
            s.t.push_back(3 * i + k);
        }
    }
    return s;
}

// Integer grid, two triangles per cell: vertical probes at grid points meet
// up to six triangles at one distance.
Soup grid(int n)
{
    Soup s;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            s.v.insert(s.v.end(), {float(x), float(y), float((x * 7 + y * 3) % 5)});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            s.t.insert(s.t.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    return s;
}

// Random triangles plus fifty whose boxes share one centre: those stay in
// one leaf of more than four primitives.
Soup withSharedCentre()
{
    Soup s = randomTraversalSoup(300, 31, 30.f, 2.f);
    for (int i = 0; i < 50; ++i) {
        const float r = 0.5f + 0.1f * i;
        const int32_t base = static_cast<int32_t>(s.v.size() / 3);
        s.v.insert(s.v.end(), {-r, -r, 1.f, r, -r, 1.f, 0.f, r, 1.f});
        s.t.insert(s.t.end(), {base, base + 1, base + 2});
    }
    return s;
}

vexa::bvh_ray ray(float ox, float oy, float oz, float dx, float dy, float dz)
{
    const float o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz};
    return vexa::bvh_ray::make(o, d);
}

// Rays of every kind the queries treat apart: general, vertical down and
// up, along one axis, with one zero component, from a vertex (on a
// triangle), vertical at a vertex (ties), |z| = 1 with a sideways part (the
// vertical query), and from inside the boxes.
std::vector<vexa::bvh_ray> testRays(const Soup& s, int n, uint32_t seed)
{
    float lo[3] = {-1.f, -1.f, -1.f}, hi[3] = {1.f, 1.f, 1.f};
    for (size_t i = 0; i < s.v.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], s.v[i]);
        hi[i % 3] = std::max(hi[i % 3], s.v[i]);
    }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f), dir(-1.f, 1.f);
    auto at = [&](int a, float margin) { return lo[a] - margin + (hi[a] - lo[a] + 2 * margin) * unit(rng); };
    auto vertex = [&](float* p) {
        const size_t v = s.v.empty() ? 0 : std::uniform_int_distribution<size_t>(0, s.v.size() / 3 - 1)(rng);
        for (int a = 0; a < 3; ++a)
            p[a] = s.v.empty() ? 0.f : s.v[3 * v + a];
    };
    std::vector<vexa::bvh_ray> rays;
    for (int i = 0; i < n; ++i) {
        float p[3];
        switch (i % 9) {
        case 0: rays.push_back(ray(at(0, 10), at(1, 10), at(2, 10), dir(rng), dir(rng), dir(rng))); break;
        case 1: rays.push_back(ray(at(0, 1), at(1, 1), hi[2] + 5, 0, 0, -1)); break;
        case 2: rays.push_back(ray(at(0, 1), at(1, 1), lo[2] - 5, 0, 0, 1)); break;
        case 3: {
            const int a = i % 2;
            float d[3] = {0, 0, 0};
            d[a] = (i / 9) % 2 ? 1.f : -1.f;
            rays.push_back(ray(at(0, 0), at(1, 0), at(2, 0), d[0], d[1], d[2]));
            break;
        }
        case 4: {
            float d[3] = {dir(rng), dir(rng), dir(rng)};
            d[i % 3] = 0.f;
            rays.push_back(ray(at(0, 2), at(1, 2), at(2, 2), d[0], d[1], d[2]));
            break;
        }
        case 5:
            vertex(p);
            rays.push_back(ray(p[0], p[1], p[2], dir(rng), dir(rng), dir(rng)));
            break;
        case 6:
            vertex(p);
            rays.push_back(ray(p[0], p[1], hi[2] + 3, 0, 0, -1));
            break;
        case 7:
            vertex(p);
            rays.push_back(ray(p[0], p[1], hi[2] + 3, 0.25f, -0.5f, -1));
            break;
        default: rays.push_back(ray(at(0, 0), at(1, 0), at(2, 0), dir(rng), dir(rng), dir(rng))); break;
        }
    }
    return rays;
}

// A caller's intersector with the one-triangle test; records what it is
// asked, in order.
class RecordingIntersector : public vexa::bvh_primitive_intersector {
public:
    explicit RecordingIntersector(const Soup& s) : m_soup(s) {}
    bool intersect(uint32_t p, const vexa::bvh_ray& r, float* out) const override
    {
        tested.push_back(static_cast<int32_t>(p));
        if (p >= static_cast<uint32_t>(m_soup.count()))
            return false;
        return bvhref::rayTriangle(m_soup, static_cast<int32_t>(p), r, out);
    }
    mutable std::vector<int32_t> tested;

private:
    const Soup& m_soup;
};

std::unique_ptr<vexa::bvh> build(const Soup& s)
{
    auto h = std::make_unique<vexa::bvh>();
    vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
    h->build(it);
    return h;
}

std::unique_ptr<vexa::bvh_triangle_intersector> triangles(const Soup& s, const vexa::bvh* order)
{
    return std::make_unique<vexa::bvh_triangle_intersector>(s.v.data(), 12, s.t.data(), s.count(), order);
}

bool sameHit(const vexa::bvh_hit& a, const vexa::bvh_hit& b)
{
    return a.primitive == b.primitive && std::memcmp(&a.t, &b.t, sizeof a.t) == 0;
}

// The primitives of every leaf the walk reaches when no hit ever shortens
// it (each as often as the leaves name it), sorted.
std::vector<int32_t> reachable(const vexa::bvh& h, const vexa::bvh_ray& r, float limit)
{
    std::vector<int32_t> all;
    vexa::bvh_hit none;
    none.t = limit;
    bvhref::walk(
        h, r, none, [](int32_t, float&) { return false; }, &all);
    std::sort(all.begin(), all.end());
    return all;
}

// Every way of querying h answers as the walk does, and a caller's
// intersector is asked only about primitives the walk can reach (in
// whatever order the query visits them). limit is the hit record's
// starting distance.
void expectAnswersOfTheWalk(const vexa::bvh& h, const Soup& s, const vexa::bvh_triangle_intersector& tri,
                            const std::vector<vexa::bvh_ray>& rays, float limit, const char* what)
{
    const auto unordered = triangles(s, nullptr);
    RecordingIntersector own(s);
    int hits = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        const vexa::bvh_ray& r = rays[i];
        vexa::bvh_hit want, a, b, c;
        want.t = a.t = b.t = c.t = limit;
        const bool hit = bvhref::walkTriangles(h, s, r, want);
        own.tested.clear();
        ASSERT_EQ(h.intersect(r, a, tri), hit) << what << " ray " << i;
        ASSERT_EQ(h.intersect(r, b, *unordered), hit) << what << " ray " << i;
        ASSERT_EQ(h.intersect(r, c, own), hit) << what << " ray " << i;
        ASSERT_TRUE(sameHit(a, want)) << what << " ray " << i << ": " << a.primitive << " " << a.t << " vs "
                                      << want.primitive << " " << want.t;
        ASSERT_TRUE(sameHit(b, want)) << what << " ray " << i;
        ASSERT_TRUE(sameHit(c, want)) << what << " ray " << i;
        std::sort(own.tested.begin(), own.tested.end());
        const std::vector<int32_t> canReach = reachable(h, r, limit);
        ASSERT_TRUE(std::includes(canReach.begin(), canReach.end(), own.tested.begin(), own.tested.end()))
            << what << " ray " << i;
        if (hit) {
            ASSERT_TRUE(std::binary_search(own.tested.begin(), own.tested.end(), want.primitive))
                << what << " ray " << i;
        }
        hits += hit;
    }
    if (s.count() > 0 && limit > 1e30f) {
        EXPECT_GT(hits, 0) << what;
    }
}

struct Scene {
    const char* name;
    Soup soup;
};

std::vector<Scene> scenes()
{
    std::vector<Scene> v;
    v.push_back({"small triangles", randomTraversalSoup(3000, 1, 50.f, 2.f)});
    v.push_back({"large overlapping triangles", randomTraversalSoup(1500, 2, 50.f, 25.f)});
    v.push_back({"grid", grid(40)});
    v.push_back({"shared centre leaf", withSharedCentre()});
    v.push_back({"single leaf", randomTraversalSoup(3, 3, 5.f, 2.f)});
    v.push_back({"nothing", Soup{}});
    return v;
}

// Every test runs with the four-wide query copy (the SSE walk) and with the
// eight-wide one (the AVX2 walk where the processor has AVX2, four-wide
// again where it has not).
class BvhTraversal : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { vexa::bvh::set_widest_nodes(GetParam()); }
    void TearDown() override { vexa::bvh::set_widest_nodes(8); }
};

INSTANTIATE_TEST_SUITE_P(Widths, BvhTraversal, ::testing::Values(4, 8), [](const ::testing::TestParamInfo<int>& info) {
    return "Widest" + std::to_string(info.param);
});

TEST_P(BvhTraversal, TriangleIntersectorAnswersAsTheOneTriangleTest)
{
    const Soup s = randomTraversalSoup(500, 11, 10.f, 4.f);
    const auto h = build(s);
    const auto ordered = triangles(s, h.get());
    const auto plain = triangles(s, nullptr);
    EXPECT_EQ(ordered->count(), s.count());
    int hits = 0;
    for (const auto& r : testRays(s, 60, 12)) {
        for (int32_t p = 0; p < s.count(); ++p) {
            float want[3], a[3], b[3];
            const bool hit = bvhref::rayTriangle(s, p, r, want);
            ASSERT_EQ(ordered->intersect(static_cast<uint32_t>(p), r, a), hit);
            ASSERT_EQ(plain->intersect(static_cast<uint32_t>(p), r, b), hit);
            if (!hit)
                continue;
            ++hits;
            EXPECT_EQ(std::memcmp(a, want, sizeof want), 0);
            EXPECT_EQ(std::memcmp(b, want, sizeof want), 0);
        }
        float out[3];
        EXPECT_FALSE(ordered->intersect(static_cast<uint32_t>(s.count()), r, out));
        EXPECT_FALSE(ordered->intersect(0xFFFFFFFFu, r, out));
    }
    EXPECT_GT(hits, 100);
}

TEST_P(BvhTraversal, QueriesAnswerAsTheWalkOfTheStoredNodes)
{
    for (const Scene& sc : scenes()) {
        const auto h = build(sc.soup);
        ASSERT_TRUE(h->valid()) << sc.name;
        const auto tri = triangles(sc.soup, h.get());
        const auto rays = testRays(sc.soup, 1800, 5);
        expectAnswersOfTheWalk(*h, sc.soup, *tri, rays, FLT_MAX, sc.name);
        // A starting distance prunes from the root on.
        expectAnswersOfTheWalk(*h, sc.soup, *tri, rays, 20.f, sc.name);
    }
}

TEST_P(BvhTraversal, RestoredListWithRepeatsAndGapsStillAnswersAsTheWalk)
{
    const Soup s = randomTraversalSoup(800, 41, 20.f, 2.f);
    const auto built = build(s);
    std::vector<int32_t> list(built->primitives(), built->primitives() + built->primitive_count());
    // One triangle named by two leaves, another by none.
    list[list.size() - 1] = list[0];
    vexa::bvh restored;
    restored.set_nodes(built->nodes(), built->node_count());
    restored.set_primitives(list.data(), static_cast<int32_t>(list.size()));
    ASSERT_TRUE(restored.valid());
    const auto tri = triangles(s, &restored);
    expectAnswersOfTheWalk(restored, s, *tri, testRays(s, 900, 42), FLT_MAX, "repeats and gaps");
    // The triangle the list leaves out still has its test.
    const int32_t missing = built->primitives()[built->primitive_count() - 1];
    const float* a = &s.v[3 * s.t[3 * missing]];
    const auto down = ray(a[0] + 0.01f, a[1] + 0.01f, 100.f, 0.f, 0.f, -1.f);
    float want[3], got[3];
    EXPECT_EQ(tri->intersect(static_cast<uint32_t>(missing), down, got), bvhref::rayTriangle(s, missing, down, want));
}

// Restored leaves of more than four triangles, and leaves naming the same
// run as another: the query lays the triangles out for either and still
// answers as the walk.
TEST_P(BvhTraversal, RestoredLongAndRepeatedLeafRunsStillAnswerAsTheWalk)
{
    const Soup s = randomTraversalSoup(1000, 43, 20.f, 2.f);
    const auto built = build(s);
    const std::vector<vexa::bvh_node> stored(built->nodes(), built->nodes() + built->node_count());
    auto isLeaf = [](const vexa::bvh_node& n) { return n.count > 0; };
    // Inner nodes whose children are both leaves become one leaf of both runs.
    std::vector<vexa::bvh_node> merged = stored;
    int longLeaves = 0;
    for (auto& n : merged)
        if (!isLeaf(n) && isLeaf(stored[n.first]) && isLeaf(stored[n.first + 1]) &&
            stored[n.first].count + stored[n.first + 1].count > 4 && longLeaves < 60) {
            const int32_t c = n.first;
            n.first = stored[c].first;
            n.count = stored[c].count + stored[c + 1].count;
            ++longLeaves;
        }
    ASSERT_GT(longLeaves, 20);
    // Every third leaf names its neighbour's run as well.
    std::vector<vexa::bvh_node> repeated = stored;
    int leaves = 0, repeats = 0;
    for (size_t i = 0; i < repeated.size(); ++i)
        if (isLeaf(repeated[i]) && ++leaves % 3 == 0) {
            for (size_t j = i + 1; j < repeated.size(); ++j)
                if (isLeaf(repeated[j])) {
                    repeated[i].first = repeated[j].first;
                    repeated[i].count = repeated[j].count;
                    ++repeats;
                    break;
                }
        }
    ASSERT_GT(repeats, 20);
    const auto rays = testRays(s, 1500, 44);
    for (const auto* nodes : {&merged, &repeated}) {
        vexa::bvh restored;
        restored.set_nodes(nodes->data(), static_cast<int32_t>(nodes->size()));
        restored.set_primitives(built->primitives(), built->primitive_count());
        ASSERT_TRUE(restored.valid());
        const auto tri = triangles(s, &restored);
        expectAnswersOfTheWalk(restored, s, *tri, rays, FLT_MAX, nodes == &merged ? "long leaves" : "repeated runs");
        // An intersector in the built hierarchy's order answers as well.
        const auto other = triangles(s, built.get());
        expectAnswersOfTheWalk(restored, s, *other, rays, FLT_MAX, "intersector of another order");
    }
}

// A tile's intersector is a class of its own derived from the triangle
// intersector; it keeps the triangle fast path and its answers.
class DerivedTriangles : public vexa::bvh_triangle_intersector {
public:
    using vexa::bvh_triangle_intersector::bvh_triangle_intersector;
};

TEST_P(BvhTraversal, DerivedTriangleIntersectorKeepsTheTriangleTest)
{
    const Soup s = randomTraversalSoup(900, 81, 25.f, 2.f);
    const auto h = build(s);
    const DerivedTriangles derived(s.v.data(), 12, s.t.data(), s.count(), h.get());
    const vexa::bvh_primitive_intersector& base = derived;
    EXPECT_EQ(base.as_triangles(), &derived);
    RecordingIntersector own(s);
    EXPECT_EQ(static_cast<const vexa::bvh_primitive_intersector&>(own).as_triangles(), nullptr);
    expectAnswersOfTheWalk(*h, s, derived, testRays(s, 900, 82), FLT_MAX, "derived intersector");
}

TEST_P(BvhTraversal, IntersectorOfAnotherOrRebuiltHierarchyStillAnswers)
{
    const Soup s = randomTraversalSoup(1200, 51, 30.f, 3.f);
    auto h = build(s);
    const auto tri = triangles(s, h.get());
    const auto rays = testRays(s, 900, 52);
    // A restored copy is another hierarchy with the same list.
    vexa::bvh copy;
    copy.set_nodes(h->nodes(), h->node_count());
    copy.set_primitives(h->primitives(), h->primitive_count());
    expectAnswersOfTheWalk(copy, s, *tri, rays, FLT_MAX, "restored copy");
    // A new build replaces the list the intersector copied.
    vexa::simple_primitive_iterator it(s.v.data(), 12, s.t.data(), s.count());
    h->build(it);
    expectAnswersOfTheWalk(*h, s, *tri, rays, FLT_MAX, "rebuilt");
    // Other triangles than the list names: out-of-range numbers never hit.
    const Soup fewer{s.v, std::vector<int32_t>(s.t.begin(), s.t.begin() + 3 * 600)};
    const auto partial = triangles(fewer, h.get());
    expectAnswersOfTheWalk(*h, fewer, *partial, rays, FLT_MAX, "fewer triangles");
}

TEST_P(BvhTraversal, MirroredHierarchyAnswersForTheMirroredTriangles)
{
    const Soup s = randomTraversalSoup(1500, 61, 30.f, 3.f);
    const auto h = build(s);
    Soup m = s;
    for (size_t i = 2; i < m.v.size(); i += 3)
        m.v[i] = -m.v[i];
    h->mirror_z();
    const auto tri = triangles(m, h.get());
    auto rays = testRays(m, 900, 62);
    expectAnswersOfTheWalk(*h, m, *tri, rays, FLT_MAX, "mirrored");
    // The mirrored hierarchy finds what a fresh build over the mirrored
    // triangles finds (rays with |z| = 1 and a sideways part left out: the
    // vertical query follows the boxes above and below the origin, so what
    // it finds of them depends on the tree).
    const auto fresh = build(m);
    const auto freshTri = triangles(m, fresh.get());
    for (const auto& r : rays) {
        if (std::fabs(r.direction[2]) == 1.f && (r.direction[0] != 0.f || r.direction[1] != 0.f))
            continue;
        vexa::bvh_hit a, b;
        ASSERT_EQ(h->intersect(r, a, *tri), fresh->intersect(r, b, *freshTri));
        EXPECT_EQ(a.t, b.t);
    }
}

// Rays the box and triangle tests meet at their edges: aimed at grid
// vertices and edge midpoints (exact ties between the triangles sharing
// them), along the grid lines, with zero, negative zero, infinite and NaN
// components, from NaN or infinite origins, and with junk in the fourth
// lanes, which callers need not clear.
std::vector<vexa::bvh_ray> oddRays(const Soup& s, int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f), dir(-1.f, 1.f);
    const float inf = INFINITY, nan = NAN;
    auto point = [&](float* p) {
        const size_t count = s.v.size() / 3;
        const size_t a = std::uniform_int_distribution<size_t>(0, count - 1)(rng);
        const size_t b = std::uniform_int_distribution<size_t>(0, count - 1)(rng);
        const bool mid = rng() % 2;
        for (int k = 0; k < 3; ++k)
            p[k] = mid ? 0.5f * (s.v[3 * a + k] + s.v[3 * b + k]) : s.v[3 * a + k];
    };
    std::vector<vexa::bvh_ray> rays;
    for (int i = 0; i < n; ++i) {
        float p[3];
        point(p);
        float o[3] = {p[0] + 10.f * dir(rng), p[1] + 10.f * dir(rng), p[2] + 10.f + 5.f * unit(rng)};
        float d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
        switch (i % 10) {
        case 0: // at a vertex or an edge's midpoint
            break;
        case 1: // straight down at it, the vertical query
            o[0] = p[0], o[1] = p[1];
            d[0] = 0.f, d[1] = -0.f, d[2] = -1.f;
            break;
        case 2: // along a grid line through it, in the plane x = const
            o[0] = p[0];
            d[0] = (i / 10) % 2 ? 0.f : -0.f;
            break;
        case 3: // level, through it
            o[2] = p[2];
            d[2] = 0.f;
            break;
        case 4: // infinite direction components
            d[i % 3] = (i / 10) % 2 ? inf : -inf;
            break;
        case 5: // NaN direction component
            d[i % 3] = nan;
            break;
        case 6: // NaN or infinite origin
            o[i % 3] = (i / 10) % 2 ? nan : -inf;
            break;
        case 7: // no direction at all
            d[0] = d[1] = d[2] = 0.f;
            break;
        case 8: // |z| = 1 with a sideways part
            d[0] = 0.5f * dir(rng), d[1] = 0.5f * dir(rng), d[2] = (i / 10) % 2 ? 1.f : -1.f;
            break;
        default: // from the point itself, on its triangles
            o[0] = p[0], o[1] = p[1], o[2] = p[2];
            d[0] = dir(rng), d[1] = dir(rng), d[2] = dir(rng);
            break;
        }
        vexa::bvh_ray r = vexa::bvh_ray::make(o, d);
        if (i % 3 == 0) {
            const float junk[3] = {nan, inf, -1e30f};
            r.origin[3] = junk[i % 9 / 3];
            r.direction[3] = junk[(i + 1) % 9 / 3];
            r.rdirection[3] = junk[(i + 2) % 9 / 3];
        }
        rays.push_back(r);
    }
    return rays;
}

// A grid with a flat part (boxes of no height) and a soup with
// degenerate triangles (points and lines, boxes of no extent on some axes).
Soup degenerateSoup()
{
    Soup s = grid(24);
    for (size_t i = 2; i < s.v.size(); i += 3)
        if (s.v[i - 2] < 8.f)
            s.v[i] = 1.f;
    std::mt19937 rng(91);
    std::uniform_real_distribution<float> where(0.f, 24.f);
    for (int i = 0; i < 200; ++i) {
        const float c[3] = {std::round(where(rng)), std::round(where(rng)), std::round(where(rng) / 6.f)};
        const int32_t base = static_cast<int32_t>(s.v.size() / 3);
        const float dx = i % 3 == 0 ? 0.f : 1.f;
        s.v.insert(s.v.end(), {c[0], c[1], c[2], c[0] + dx, c[1], c[2], c[0] + 2 * dx, c[1], c[2]});
        s.t.insert(s.t.end(), {base, base + 1, base + 2});
    }
    return s;
}

TEST_P(BvhTraversal, RaysAtEdgesVerticesAndOddValuesAnswerAsTheWalk)
{
    const std::vector<Scene> cases = {{"grid", grid(30)},
                                      {"degenerate", degenerateSoup()},
                                      {"small triangles", randomTraversalSoup(2000, 93, 20.f, 1.5f)}};
    for (const Scene& sc : cases) {
        const auto h = build(sc.soup);
        ASSERT_TRUE(h->valid()) << sc.name;
        const auto tri = triangles(sc.soup, h.get());
        const auto rays = oddRays(sc.soup, 3000, 94);
        expectAnswersOfTheWalk(*h, sc.soup, *tri, rays, FLT_MAX, sc.name);
        expectAnswersOfTheWalk(*h, sc.soup, *tri, rays, 12.f, sc.name);
        // The same rays restored and mirrored.
        vexa::bvh restored;
        restored.set_nodes(h->nodes(), h->node_count());
        restored.set_primitives(h->primitives(), h->primitive_count());
        restored.mirror_z();
        Soup mirrored = sc.soup;
        for (size_t i = 2; i < mirrored.v.size(); i += 3)
            mirrored.v[i] = -mirrored.v[i];
        const auto mirroredTri = triangles(mirrored, &restored);
        expectAnswersOfTheWalk(restored, mirrored, *mirroredTri, oddRays(mirrored, 3000, 95), FLT_MAX, sc.name);
    }
}

// Coordinates near the largest floats: differences of box planes and
// origins overflow to infinities, tiny directions give infinite
// reciprocals, and distances underflow; the queries still answer as the
// walk.
TEST_P(BvhTraversal, ExtremeMagnitudesAnswerAsTheWalk)
{
    Soup s = randomTraversalSoup(600, 101, 10.f, 2.f); // x below 2.4e38: finite boxes
    for (size_t i = 0; i < s.v.size(); ++i)
        s.v[i] *= i % 3 == 0 ? 2e37f : i % 3 == 1 ? 1e-30f : 1.f;
    const auto h = build(s);
    ASSERT_TRUE(h->valid());
    const auto tri = triangles(s, h.get());
    std::mt19937 rng(102);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::vector<vexa::bvh_ray> rays = testRays(s, 900, 103);
    for (int i = 0; i < 900; ++i) {
        const float o[3] = {i % 2 ? -3.3e38f : 3e38f * unit(rng), 1e-30f * unit(rng), 20.f * unit(rng)};
        float d[3] = {unit(rng), 1e-38f * unit(rng), unit(rng)};
        if (i % 3 == 0)
            d[0] = 1e-40f; // a denormal: an infinite reciprocal
        rays.push_back(ray(o[0], o[1], o[2], d[0], d[1], d[2]));
    }
    expectAnswersOfTheWalk(*h, s, *tri, rays, FLT_MAX, "extreme magnitudes");
}

// A hierarchy of more pairs than stay cached fetches its subtrees earlier;
// what it answers is the same.
TEST_P(BvhTraversal, LargeHierarchyAnswersAsTheWalk)
{
    const Soup s = randomTraversalSoup(40000, 105, 60.f, 1.5f);
    const auto h = build(s);
    ASSERT_GT(h->node_count(), 2 * 8192);
    const auto tri = triangles(s, h.get());
    expectAnswersOfTheWalk(*h, s, *tri, testRays(s, 900, 106), FLT_MAX, "large");
    expectAnswersOfTheWalk(*h, s, *tri, oddRays(s, 900, 107), FLT_MAX, "large, odd rays");
}

// Restored boxes need not hold their children: a file may carry boxes
// that are too small, too large, inverted or NaN. The query still visits
// what the walk of those nodes visits.
TEST_P(BvhTraversal, RestoredBoxesThatDoNotHoldTheirChildrenAnswerAsTheWalk)
{
    const Soup s = randomTraversalSoup(1500, 97, 25.f, 2.f);
    const auto built = build(s);
    std::vector<vexa::bvh_node> nodes(built->nodes(), built->nodes() + built->node_count());
    std::mt19937 rng(98);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    int changed = 0;
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (rng() % 5)
            continue;
        vexa::bvh_node& n = nodes[i];
        const int a = static_cast<int>(rng() % 3);
        const float span = n.max[a] - n.min[a];
        switch (rng() % 4) {
        case 0: // shrunk
            n.min[a] += 0.4f * span * unit(rng), n.max[a] -= 0.4f * span * unit(rng);
            break;
        case 1: // grown past the parent
            n.min[a] -= 3.f * unit(rng), n.max[a] += 3.f * unit(rng);
            break;
        case 2: // inverted
            std::swap(n.min[a], n.max[a]);
            break;
        default: // NaN
            n.min[a] = NAN;
            break;
        }
        ++changed;
    }
    ASSERT_GT(changed, 100);
    vexa::bvh restored;
    restored.set_nodes(nodes.data(), static_cast<int32_t>(nodes.size()));
    restored.set_primitives(built->primitives(), built->primitive_count());
    ASSERT_TRUE(restored.valid());
    const auto tri = triangles(s, &restored);
    expectAnswersOfTheWalk(restored, s, *tri, testRays(s, 1800, 99), FLT_MAX, "odd boxes");
    expectAnswersOfTheWalk(restored, s, *tri, oddRays(s, 1800, 100), FLT_MAX, "odd boxes, odd rays");
}

// A flat grid at z = 0 with unit cells: every ray meets its triangles at
// one distance bit for bit (the edges are 0 or +-1, so the triangle test
// scales numerator and determinant alike), and rays through shared edges
// and vertices meet two to six of them. Some triangles are repeated under
// other numbers, lower (in front of the grid) and higher (behind it).
Soup flatGridWithRepeats(int n)
{
    Soup grid;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            grid.v.insert(grid.v.end(), {float(x), float(y), 0.f});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            grid.t.insert(grid.t.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    Soup s;
    s.v = grid.v;
    auto repeat = [&](int every, int offset) {
        for (int32_t i = offset; i < grid.count(); i += every)
            s.t.insert(s.t.end(), &grid.t[3 * i], &grid.t[3 * i + 3]);
    };
    repeat(7, 3);
    s.t.insert(s.t.end(), grid.t.begin(), grid.t.end());
    repeat(5, 1);
    repeat(11, 2);
    return s;
}

// The nearest hit among the given primitives (sorted), of equal distances
// the lowest number.
vexa::bvh_hit nearestOf(const Soup& s, const std::vector<int32_t>& primitives, const vexa::bvh_ray& r)
{
    vexa::bvh_hit best;
    for (const int32_t p : primitives) {
        float out[3];
        if (bvhref::rayTriangle(s, p, r, out) && out[0] < best.t)
            best.t = out[0], best.primitive = p;
    }
    return best;
}

// Of hits at exactly equal distance the lower primitive number wins,
// whatever order the walk tests them in (leaves reversed, mirrored, the
// child-pair walk of boxes out of their parents), and a caller's start
// distance equal to the hit's lets nothing through.
TEST_P(BvhTraversal, EqualDistancesGoToTheLowerPrimitiveNumber)
{
    const int n = 12;
    const Soup s = flatGridWithRepeats(n);
    Soup mirrored = s;
    for (size_t i = 2; i < mirrored.v.size(); i += 3)
        mirrored.v[i] = -mirrored.v[i];
    const auto built = build(s);
    ASSERT_TRUE(built->valid());
    const std::vector<vexa::bvh_node> nodes(built->nodes(), built->nodes() + built->node_count());
    const std::vector<int32_t> list(built->primitives(), built->primitives() + built->primitive_count());
    std::vector<int32_t> reversed = list;
    int sharedLeaves = 0;
    for (const vexa::bvh_node& node : nodes) {
        if (node.count <= 1)
            continue;
        std::reverse(reversed.begin() + node.first, reversed.begin() + node.first + node.count);
        ++sharedLeaves;
    }
    ASSERT_GT(sharedLeaves, 10);
    std::vector<vexa::bvh_node> grown = nodes;
    for (size_t i = 1; i < grown.size(); i += 3)
        grown[i].max[2] += 1.f; // beyond the parent: child-pair walk

    struct Variant {
        const char* name;
        const std::vector<vexa::bvh_node>* nodes;
        const std::vector<int32_t>* list;
        bool mirror;
    };
    const std::vector<Variant> variants = {{"built order", &nodes, &list, false},
                                           {"leaves reversed", &nodes, &reversed, false},
                                           {"leaves reversed, mirrored", &nodes, &reversed, true},
                                           {"boxes beyond their parents", &grown, &reversed, false}};

    // Rays down and up at vertices and edge midpoints, slanted rays aimed at
    // them, and rays at random points.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.f, 1.f), dir(-1.f, 1.f);
    std::vector<vexa::bvh_ray> rays;
    for (int y = 0; y <= 2 * n; ++y)
        for (int x = 0; x <= 2 * n; ++x) {
            const float px = 0.5f * x, py = 0.5f * y;
            rays.push_back(ray(px, py, 5.f, 0.f, 0.f, -1.f));
            rays.push_back(ray(px, py, -3.f, 0.f, 0.f, 1.f));
            const float o[3] = {px + 4.f * dir(rng), py + 4.f * dir(rng), 2.f + 6.f * unit(rng)};
            rays.push_back(ray(o[0], o[1], o[2], px - o[0], py - o[1], -o[2]));
            rays.push_back(ray(n * unit(rng), n * unit(rng), 3.f, dir(rng), dir(rng), -1.f + 0.5f * dir(rng)));
        }

    const RecordingIntersector ownFlat(s), ownMirrored(mirrored);
    for (const Variant& v : variants) {
        vexa::bvh h;
        h.set_nodes(v.nodes->data(), static_cast<int32_t>(v.nodes->size()));
        h.set_primitives(v.list->data(), static_cast<int32_t>(v.list->size()));
        if (v.mirror)
            h.mirror_z();
        ASSERT_TRUE(h.valid()) << v.name;
        const Soup& soup = v.mirror ? mirrored : s;
        const auto ordered = triangles(soup, &h);
        const auto unordered = triangles(soup, nullptr);
        const RecordingIntersector& own = v.mirror ? ownMirrored : ownFlat;
        int ties = 0;
        for (size_t i = 0; i < rays.size(); ++i) {
            vexa::bvh_ray r = rays[i];
            if (v.mirror) {
                r = ray(r.origin[0], r.origin[1], -r.origin[2], r.direction[0], r.direction[1], -r.direction[2]);
            }
            // Of the triangles in the leaves whose boxes the ray meets (a
            // slanted ray through a vertex on a box face may miss that box
            // by rounding, for the walk as for the query).
            const std::vector<int32_t> reach = reachable(h, r, FLT_MAX);
            const vexa::bvh_hit want = nearestOf(soup, reach, r);
            if (want.primitive < 0) {
                ASSERT_EQ(r.direction[0] == 0.f && r.direction[1] == 0.f, false) << v.name << " ray " << i;
                continue;
            }
            int atBest = 0;
            for (int32_t p = 0; p < soup.count(); ++p) {
                float out[3];
                atBest += bvhref::rayTriangle(soup, p, r, out) && out[0] == want.t;
            }
            ties += atBest > 1;
            // From no limit, from just beyond the hit, and from the hit's own
            // distance (nothing strictly closer).
            for (const float limit : {FLT_MAX, std::nextafter(want.t, FLT_MAX), want.t}) {
                const bool expected = limit > want.t;
                auto check = [&](const vexa::bvh_primitive_intersector& isect, const char* how) {
                    vexa::bvh_hit got;
                    got.primitive = -7;
                    got.t = limit;
                    ASSERT_EQ(h.intersect(r, got, isect), expected) << v.name << ", " << how << ", ray " << i;
                    ASSERT_EQ(got.primitive, expected ? want.primitive : -7) << v.name << ", " << how << ", ray " << i;
                    ASSERT_EQ(got.t, expected ? want.t : limit) << v.name << ", " << how << ", ray " << i;
                };
                check(*ordered, "ordered triangles");
                check(*unordered, "unordered triangles");
                check(own, "own intersector");
                vexa::bvh_hit walked;
                walked.t = limit;
                ASSERT_EQ(bvhref::walkTriangles(h, soup, r, walked), expected) << v.name << ", walk, ray " << i;
                ASSERT_EQ(walked.primitive, expected ? want.primitive : -1) << v.name << ", walk, ray " << i;
            }
        }
        EXPECT_GT(ties, int(rays.size()) / 2) << v.name; // every repeat and shared edge is a tie
    }
}

// The query copy takes no more memory than one cache line per inner node,
// the layout of the child pairs it replaces.
TEST_P(BvhTraversal, QueryCopyIsNoLargerThanThePairs)
{
    const std::vector<Scene> cases = {{"small triangles", randomTraversalSoup(20000, 111, 60.f, 1.5f)},
                                      {"grid", grid(100)},
                                      {"shared centre leaf", withSharedCentre()}};
    for (const Scene& sc : cases) {
        const auto h = build(sc.soup);
        ASSERT_TRUE(h->valid()) << sc.name;
        const size_t inner = size_t(h->node_count()) / 2;
        EXPECT_GT(h->query_copy_bytes(), 0u) << sc.name;
        EXPECT_LE(h->query_copy_bytes(), inner * 64) << sc.name;
    }
}

TEST_P(BvhTraversal, ConcurrentQueriesShareHierarchyAndIntersector)
{
    const Soup s = grid(60);
    const auto h = build(s);
    const auto tri = triangles(s, h.get());
    const auto rays = testRays(s, 4000, 71);
    std::vector<vexa::bvh_hit> want(rays.size());
    for (size_t i = 0; i < rays.size(); ++i)
        h->intersect(rays[i], want[i], *tri);
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 3; ++round)
                for (size_t i = 0; i < rays.size(); ++i) {
                    vexa::bvh_hit got;
                    h->intersect(rays[(i + k * 997) % rays.size()], got, *tri);
                    mismatches[k] += !sameHit(got, want[(i + k * 997) % rays.size()]);
                }
        });
    for (auto& t : threads)
        t.join();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(mismatches[k], 0);
}

} // namespace
