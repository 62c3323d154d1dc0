/*
 * Tests a spatial index over polygon edges and the point-in-polygon checker that uses it. Expected
 * answers come from slower code: the local parity functions for the index, and the geometry's own
 * PointInPolygon for the checker. Both count edges crossed by a ray towards larger x, where an odd
 * count means inside. The large cases hold over a million edges, so that the lowest level moves to
 * a file, and they check that the temporary folder is gone once its owner is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <vector>
#include <stdlib.h>

#include "GeometryBuffer.h"
#include "PagedSpatialIndex.h"
#include "PointInPolygonChecker.h"
#include "Sanitizers.h"

using namespace zyl;
namespace fs = std::filesystem;

namespace {

// Brute-force crossing parity with the index's exact edge rule.
bool Parity(const std::vector<PagedSpatialIndex::Edge>& edges, size_t count, double x, double y)
{
    // An edge counts when y0 < y <= y1 and it meets height y at or to the right of x. The
    // half-open range counts a vertex between two rising edges once and leaves out level edges.
    // The products avoid a division. For the edge (10, 2.5) to (10, 5) and the point (5, 5), 0 * 0
    // >= -2.5 * 5 holds, so it counts. Edges must be stored with y0 <= y1.
    bool p = false;
    for (size_t j = 0; j < count; ++j) {
        const auto& g = edges[j];
        if (g.y0 < y && y <= g.y1 && (g.x0 - g.x1) * (g.y1 - y) >= (g.y0 - g.y1) * (g.x1 - x))
            p = !p;
    }
    return p;
}

// Parity over edges sorted by their lower y and at most `height` tall: only
// those whose lower y lies in [y - height, y) can cross the ray at y.
bool SortedParity(const std::vector<PagedSpatialIndex::Edge>& edges, size_t count, double height, double x, double y)
{
    auto byLowerY = [](const PagedSpatialIndex::Edge& e, double v) { return e.y0 < v; };
    // An edge starting below y - height ends below y and cannot cross. One starting exactly at y -
    // height may still reach y, and lower_bound keeps it.
    const auto first = std::lower_bound(edges.begin(), edges.begin() + count, y - height, byLowerY);
    // Edges starting exactly at y are left out, which agrees with the strict y0 < y of the rule.
    const auto last = std::lower_bound(first, edges.begin() + count, y, byLowerY);
    bool p = false;
    for (auto g = first; g != last; ++g)
        if (g->y0 < y && y <= g->y1 && (g->x0 - g->x1) * (g->y1 - y) >= (g->y0 - g->y1) * (g->x1 - x))
            p = !p;
    return p;
}

// Builds a square of side 10 in steps of 2.5: one start point plus four per side makes 17, the
// last repeating (0, 0). The bounds are not computed here, because one test needs a geometry
// without them. The extra points on the sides put vertices at height 5, where the tie rules
// matter.
std::shared_ptr<GeometryBuffer> Square17()
{
    auto g = std::make_shared<GeometryBuffer>(8, VexaDimensionality_XY, true);
    g->SetGeometryType(VexaGeometryType_Polygon);
    g->MoveTo(Vec2d(0, 0));
    for (int k = 1; k <= 4; ++k)
        g->LineTo(Vec2d(2.5 * k, 0));
    for (int k = 1; k <= 4; ++k)
        g->LineTo(Vec2d(10, 2.5 * k));
    for (int k = 1; k <= 4; ++k)
        g->LineTo(Vec2d(10 - 2.5 * k, 10));
    for (int k = 1; k <= 4; ++k)
        g->LineTo(Vec2d(0, 10 - 2.5 * k));
    return g;
}

// A wavy ring with n vertices around (cx, cy) and a square hole.
std::shared_ptr<GeometryBuffer> Wavy(int n, double cx, double cy)
{
    auto g = std::make_shared<GeometryBuffer>(n + 8, VexaDimensionality_XY, true);
    g->SetGeometryType(VexaGeometryType_Polygon);
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        // The radius stays between 930 and 1070, so the hole, whose corners are about 141 from the
        // centre, lies well inside the ring.
        double r = 1000 + 50 * std::sin(37 * t) + 20 * std::cos(1001 * t);
        Vec2d p(cx + r * std::cos(t), cy + r * std::sin(t));
        if (i == 0)
            g->MoveTo(p);
        else
            g->LineTo(p);
    }
    g->Close();
    g->MoveTo(Vec2d(cx - 100, cy - 100));
    g->LineTo(Vec2d(cx + 100, cy - 100));
    g->LineTo(Vec2d(cx + 100, cy + 100));
    g->LineTo(Vec2d(cx - 100, cy + 100));
    g->Close();
    g->RecomputeBBox();
    return g;
}

} // namespace

TEST(PagedSpatialIndex, TopLevelGrowsWithTheItems)
{
    PagedSpatialIndex idx;
    std::vector<PagedSpatialIndex::Edge> boxes;
    for (int n = 0; n < 600; ++n) {
        ASSERT_TRUE(idx.Insert(n, n, n * 0.5, n + 1, n * 0.5 + 2));
        int count = n + 1, expected = 0;
        // Finds the smallest level L for which 8^L is at least the count, with 0 for a single
        // item. For 9 items, 1 and 8 are too small and 64 is enough, so the answer is 2.
        while (count >= 2 && (int64_t(1) << (3 * expected)) < count)
            ++expected;
        EXPECT_EQ(idx.TopLevel(), expected) << count;
    }
    PagedSpatialIndex nine;
    for (int n = 0; n < 9; ++n)
        nine.Insert(n, n * 10, n, n * 10 + 1, n + 1);
    EXPECT_EQ(nine.TopLevel(), 2);
    // A y outside every box: nothing crosses.
    std::vector<PagedSpatialIndex::Edge> edges(9, PagedSpatialIndex::Edge{0, 0, 0, 0});
    // Since no box is hit, the zero-filled edges have no influence. They only supply an array with
    // an entry for each item number.
    EXPECT_FALSE(nine.RayCrossingParity(0, 1000, edges.data()));
}

TEST(PagedSpatialIndex, SameAnswersBeforeAndAfterLevelZeroPagesToDiskAndNoFilesRemain)
{
    const int64_t total = 1200000; // more than 2^20 edges
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<PagedSpatialIndex::Edge> edges(total);
    // Short edges in increasing lower y, far from the origin.
    for (int64_t j = 0; j < total; ++j) {
        // Lower ends rise by 0.001 per edge and no edge is taller than 5, which is the order and
        // the height that SortedParity needs.
        double y0 = 1e6 + j * 0.001, x0 = 5e5 + u(rng) * 100;
        edges[j] = {x0, y0, x0 + (u(rng) - 0.5) * 10, y0 + u(rng) * 5};
    }
    std::vector<std::pair<double, double>> queries;
    for (int i = 0; i < 300; ++i)
        queries.push_back({5e5 + u(rng) * 100, 1e6 + u(rng) * 1050});
    for (int i = 0; i < 100; ++i) { // exactly at vertex heights
        const auto& e = edges[size_t(u(rng) * (total - 1))];
        // At y0 the chosen edge itself must not count, while at y1 it may. This tries both ends of
        // the half-open range.
        queries.push_back({e.x0 - 1, i % 2 ? e.y0 : e.y1});
    }
    // The short cut of the reference gives the plain answer.
    for (size_t i = 0; i < queries.size(); i += 40)
        ASSERT_EQ(SortedParity(edges, total, 5, queries[i].first, queries[i].second),
                  Parity(edges, total, queries[i].first, queries[i].second));
    // Declared outside the block so that the path can still be checked after the index is
    // destroyed.
    fs::path folder;
    {
        PagedSpatialIndex idx;
        int64_t j = 0;
        // Exactly PagingThreshold edges still stay in memory. The queries run at this point and
        // again after the rest is inserted, each time against the edges present so far.
        for (; j < PagedSpatialIndex::PagingThreshold; ++j)
            ASSERT_TRUE(idx.Insert(j, std::min(edges[j].x0, edges[j].x1), edges[j].y0,
                                   std::max(edges[j].x0, edges[j].x1), edges[j].y1));
        EXPECT_FALSE(idx.IsPaged(0));
        for (auto& q : queries)
            ASSERT_EQ(idx.RayCrossingParity(q.first, q.second, edges.data()),
                      SortedParity(edges, j, 5, q.first, q.second));
        for (; j < total; ++j)
            ASSERT_TRUE(idx.Insert(j, edges[j].x0, edges[j].y0, edges[j].x1, edges[j].y1));
        ASSERT_TRUE(idx.IsPaged(0));
        EXPECT_FALSE(idx.IsPaged(1));
        folder = idx.TemporaryFolder();
        fs::path level0 = idx.LevelFileName(0);
        EXPECT_EQ(level0.filename(), "si0");
        EXPECT_EQ(level0.parent_path(), folder);
        EXPECT_TRUE(fs::exists(level0));
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        for (auto& q : queries) {
            // Starts as true, so the later check passes only if the call itself sets it to false.
            bool failed = true;
            ASSERT_EQ(idx.RayCrossingParity(q.first, q.second, edges.data(), &failed),
                      SortedParity(edges, total, 5, q.first, q.second));
            ASSERT_FALSE(failed);
        }
    }
    // An empty path does not exist either, so without this check the next one could pass when no
    // folder was ever reported.
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST(PointInPolygonChecker, SquareOf17PointsFollowsTheTieRules)
{
    auto g = Square17();
    g->RecomputeBBox();
    PointInPolygonChecker c(g);
    ASSERT_TRUE(c.IsIndexed());
    EXPECT_TRUE(c.PointInPolygon(Vec2d(5, 5)));
    // Points on the right and top sides are inside, those on the left and bottom outside. At (0,
    // 5) the left and right sides both count, giving an even number. At (5, 0) no edge starts
    // below 0, so nothing counts.
    EXPECT_TRUE(c.PointInPolygon(Vec2d(10, 5)));
    EXPECT_FALSE(c.PointInPolygon(Vec2d(0, 5)));
    EXPECT_TRUE(c.PointInPolygon(Vec2d(5, 10)));
    EXPECT_FALSE(c.PointInPolygon(Vec2d(5, 0)));
    EXPECT_FALSE(c.PointInPolygon(Vec2d(11, 5)));
    // Comparisons with NaN are false, so under the edge rule no edge can count.
    EXPECT_FALSE(c.PointInPolygon(Vec2d(std::nan(""), 5)));
}

TEST(PointInPolygonChecker, SmallGeometriesUseThePlainTest)
{
    auto g = std::make_shared<GeometryBuffer>(BBox2d(Vec2d(0, 0), Vec2d(10, 10)));
    g->RecomputeBBox();
    PointInPolygonChecker c(g);
    EXPECT_FALSE(c.IsIndexed());
    EXPECT_TRUE(c.PointInPolygon(Vec2d(3, 3)));
    EXPECT_FALSE(c.PointInPolygon(Vec2d(-1, 3)));
}

TEST(PointInPolygonChecker, BoundsNeverComputedAreComputed)
{
    auto g = Square17(); // no RecomputeBBox
    PointInPolygonChecker c(g);
    EXPECT_TRUE(c.PointInPolygon(Vec2d(5, 5)));
    // The bounds the checker needed were worked out without writing them back to the geometry it
    // shares with the caller.
    EXPECT_TRUE(g->GetBBox2d().isEmpty()); // the shared geometry is left alone
}

TEST(PointInPolygonChecker, HolesAreOutside)
{
    auto g = Wavy(64, 0, 0);
    PointInPolygonChecker c(g);
    ASSERT_TRUE(c.IsIndexed());
    EXPECT_TRUE(c.PointInPolygon(Vec2d(500, 0)));
    // The ray from the centre crosses the hole's side and then the outer ring. Two crossings make
    // it outside.
    EXPECT_FALSE(c.PointInPolygon(Vec2d(0, 0)));
    EXPECT_FALSE(c.PointInPolygon(Vec2d(2000, 0)));
}

TEST(PointInPolygonChecker, AgreesWithThePlainTestOnOverAMillionEdgesAndLeavesNoFiles)
{
    // A temporary folder of this test's own, so that page folders of tests
    // running beside it in other processes are not counted.
    char tmpl[] = "/tmp/pipcheckXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path tmp = tmpl;
    const char* oldTmp = std::getenv("TMPDIR");
    // The text is copied before setenv runs, as that call may invalidate the pointer from getenv.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmpl, 1);
    // Puts TMPDIR back and deletes the folder in its destructor, so this also happens when an
    // ASSERT leaves the test early. Being declared before the checker, it is destroyed after it.
    struct Restore {
        fs::path dir;
        bool had;
        std::string value;
        ~Restore()
        {
            if (had)
                ::setenv("TMPDIR", value.c_str(), 1);
            else
                ::unsetenv("TMPDIR");
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } restore{tmp, oldTmp != nullptr, savedTmp};

    auto g = Wavy(1250000, 3.5e5, 5.8e6);
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1100, 1100);
    auto before = [&tmp] {
        std::set<fs::path> v;
        for (auto& e : fs::directory_iterator(tmp))
            v.insert(e.path());
        return v;
    };
    // Taken before the checker exists, as the base for both later comparisons.
    auto existing = before();
    {
        PointInPolygonChecker c(g);
        ASSERT_TRUE(c.IsIndexed());
        // No query has run yet, so a folder found now was made while the checker was being
        // constructed.
        auto during = before();
        std::vector<fs::path> added;
        for (auto& p : during)
            if (!existing.count(p))
                added.push_back(p);
        ASSERT_EQ(added.size(), 1u); // the private page folder
        EXPECT_TRUE(fs::exists(added[0] / "si0"));
        int inside = 0;
        for (int i = 0; i < plenvia_test::SampleCount(600); ++i) {
            Vec2d p(3.5e5 + u(rng), 5.8e6 + u(rng));
            bool expected = g->PointInPolygon(p.x, p.y);
            ASSERT_EQ(c.PointInPolygon(p), expected) << i;
            inside += expected;
        }
        // The ring covers about 64 percent of the sampled square, so a sixth is a loose lower
        // limit. It guards against a run in which nearly all points are outside and agreement
        // proves little.
        EXPECT_GT(inside, plenvia_test::SampleCount(600) / 6);
        // At vertex heights.
        for (int i = 0; i < plenvia_test::SampleCount(200); ++i) {
            // Maps the range -1100 to 1100 onto 0 to 1 and then onto a point number, leaving out
            // the last six points. A draw of 0 gives the middle of the range.
            int k = static_cast<int>((u(rng) + 1100) / 2200 * (g->point_count() - 6));
            // The height equals that of the vertex exactly, and x lies just left of it, so a wrong
            // tie rule would change the parity.
            Vec2d p(g->x_coord(k) - 0.001, g->y_coord(k));
            ASSERT_EQ(c.PointInPolygon(p), g->PointInPolygon(p.x, p.y)) << k;
        }
    }
    // The checker is gone by now, so anything not in the first listing would be a leftover of its
    // paging.
    for (auto& p : before())
        EXPECT_TRUE(existing.count(p)) << p;
}
