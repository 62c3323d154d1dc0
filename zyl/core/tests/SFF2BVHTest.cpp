/*
 * Writes small SFF tiles to disk, loads them through SFF2BVH and checks the hierarchy by primitive
 * counts, node bytes and ray hits. The fixture gives each test its own temporary folder, and its
 * write helper closes the file before returning the path, so the loader sees a finished tile.
 * Vertical rays cast through castDown tell by their distance which mesh was kept. The largest test
 * compares the loaded object's intersector with a reference walk over the same nodes and the
 * source triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "BvhReference.h"
#include "LogCapture.h"
#include "SFF2BVH.h"
#include "TileCacheFileUtil.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "sff/sff_file_os.h"
#include "sff/sff_writer.h"

namespace {

namespace fs = std::filesystem;

class SFF2BVHTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/sff2bvh.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs body on a writer for a new file in the test folder and returns the wide path that
    // SFF2BVH takes. The inner scope destroys the writer before the file is closed, so whatever
    // its destructor still does finds the file open.
    template <typename F>
    std::wstring write(const std::string& name, bool compress, F body)
    {
        const std::string path = dir + "/" + name;
        sff_file_os file(path.c_str());
        {
            sff_writer w(&file, compress);
            body(w);
        }
        file.close();
        return fs::path(path).wstring();
    }
    std::string dir;
};

// Ground: two triangles over [0, 10] x [0, 10] at z = 2 (+0.1 x), and a
// roof triangle above part of it.
void groundAndRoof(sff_writer& w)
{
    const float ground[12] = {0, 0, 2, 10, 0, 3, 10, 10, 3, 0, 10, 2};
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    // Three vertices with no index array make one triangle, covering x >= 1, y >= 1 and x + y <= 6
    // at z = 8.
    const float roof[9] = {1, 1, 8, 5, 1, 8, 1, 5, 8};
    w.begin_model();
    // The ground mesh sits inside an object and the roof directly inside the model, so the loader
    // has to find meshes at two nesting depths. Each begin call is matched by one end_group.
    w.begin_object(1);
    w.begin_mesh(0);
    w.write_positions(ground, 4);
    w.write_indices(quad, 6);
    w.end_group();
    w.end_group();
    w.begin_mesh(0);
    w.write_positions(roof, 3);
    w.end_group();
    w.end_group();
}

// Returns the distance from the start point down to the nearest triangle, or -1 on a miss. The
// direction has length 1, so t is the height difference itself. The hierarchy and intersector are
// dereferenced unchecked, so callers assert valid() first.
float castDown(const zyl::SFF2BVH& b, float x, float y, float z)
{
    const float o[3] = {x, y, z}, d[3] = {0, 0, -1};
    vexa::bvh_hit hit;
    if (!b.getBVH()->intersect(vexa::bvh_ray::make(o, d), hit, *b.getIntersector()))
        return -1.f;
    return hit.t;
}

// A tile without triangles is not an error: construction succeeds, valid() is false and both
// getters give null. The null file in the last test throws instead.
TEST_F(SFF2BVHTest, EmptyTileGivesNoHierarchy)
{
    const std::wstring path = fs::path(dir + "/empty.sff").wstring();
    ASSERT_TRUE(zyl::TileCacheFileUtil::CreateEmptySff(path.c_str()));
    const zyl::SFF2BVH b(path);
    EXPECT_FALSE(b.valid());
    EXPECT_FALSE(b.getBVH());
    EXPECT_FALSE(b.getIntersector());
}

TEST_F(SFF2BVHTest, MeshesWithAndWithoutIndicesFormOneSoup)
{
    const std::wstring path = write("two.sff", false, [](sff_writer& w) {
        const float a[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint32_t idx[3] = {0, 1, 2};
        // The vertices come out as (0, 1, 5), (3, 4, 5), (6, 7, 5) and so on, all on one line.
        // These triangles have no area but still count: one indexed triangle plus 6 / 3 = 2
        // unindexed ones gives 3.
        float b[18];
        for (int i = 0; i < 18; ++i)
            b[i] = float(i % 3 == 2 ? 5 : i);
        w.begin_mesh(0);
        w.write_positions(a, 3);
        w.write_indices(idx, 3);
        w.end_group();
        w.begin_mesh(0);
        w.write_positions(b, 6);
        w.end_group();
    });
    const zyl::SFF2BVH b(path);
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(b.getBVH()->primitive_count(), 3);
}

TEST_F(SFF2BVHTest, VerticalRayReportsTheHeightDifference)
{
    const zyl::SFF2BVH b(write("t.sff", false, groundAndRoof));
    ASSERT_TRUE(b.valid());
    // At x = 6 the ground lies at 2 + 0.6 = 2.6, and x + y = 13 is outside the roof, so the
    // distance is 17.4.
    EXPECT_NEAR(castDown(b, 6, 7, 20), 20 - (2 + 0.6f), 1e-4);
    // Both surfaces lie below this point; the nearer one must win, 20 - 8 = 12, where the ground
    // at 2.2 would give 17.8.
    EXPECT_NEAR(castDown(b, 2, 2, 20), 12, 1e-4); // the roof
    EXPECT_EQ(castDown(b, 11, 5, 20), -1.f);
    const float o[3] = {6, 7, 20}, d[3] = {0, 0, -1};
    float out[3];
    vexa::bvh_hit hit;
    ASSERT_TRUE(b.getBVH()->intersect(vexa::bvh_ray::make(o, d), hit, *b.getIntersector()));
    // Testing the reported primitive alone must hit again. The second and third outputs behave as
    // barycentric weights: neither is negative and their sum is at most 1.
    ASSERT_TRUE(b.getIntersector()->intersect(static_cast<uint32_t>(hit.primitive), vexa::bvh_ray::make(o, d), out));
    EXPECT_GE(out[1], 0.f);
    EXPECT_GE(out[2], 0.f);
    EXPECT_LE(out[1] + out[2], 1.f);
    // The tile has three primitives, so this index is out of range and must be refused.
    EXPECT_FALSE(b.getIntersector()->intersect(12345, vexa::bvh_ray::make(o, d), out));
}

TEST_F(SFF2BVHTest, CompressedTileGivesTheSameHierarchy)
{
    const zyl::SFF2BVH plain(write("p.sff", false, groundAndRoof));
    const zyl::SFF2BVH packed(write("z.sff", true, groundAndRoof));
    ASSERT_TRUE(plain.valid() && packed.valid());
    const auto& a = *plain.getBVH();
    const auto& b = *packed.getBVH();
    // Equal counts are asserted first because the byte comparison reads that many nodes from both
    // arrays.
    ASSERT_EQ(a.node_count(), b.node_count());
    EXPECT_EQ(std::memcmp(a.nodes(), b.nodes(), sizeof(vexa::bvh_node) * a.node_count()), 0);
    ASSERT_EQ(a.primitive_count(), b.primitive_count());
    EXPECT_TRUE(std::equal(a.primitives(), a.primitives() + a.primitive_count(), b.primitives()));
}

// Tiles may hold positions in double precision (relative to the tile
// origin, as the float form): they give the hierarchy of their float twin.
TEST_F(SFF2BVHTest, DoublePositionsGiveTheHierarchyOfTheirFloatTwin)
{
    auto body = [](bool doubles) {
        // The flag is captured by value because this lambda is returned and outlives the call that
        // made it.
        return [doubles](sff_writer& w) {
            const float ground[12] = {0, 0, 2, 10, 0, 3, 10, 10, 3, 0, 10, 2};
            const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
            const float roof[9] = {1, 1, 8, 5, 1, 8, 1, 5, 8};
            auto positions = [&](const float* xyz, uint32_t count) {
                if (!doubles)
                    return w.write_positions(xyz, count);
                // Widening a float to double is exact, so converting back gives the same bits;
                // that is why the nodes can be compared byte by byte below.
                std::vector<double> d(xyz, xyz + 3 * count);
                w.write_positions_double(d.data(), count);
            };
            w.begin_model();
            w.begin_object(1);
            w.begin_mesh(0);
            positions(ground, 4);
            w.write_indices(quad, 6);
            w.end_group();
            w.end_group();
            w.begin_mesh(0);
            positions(roof, 3); // no index array: a triangle list
            w.end_group();
            w.end_group();
        };
    };
    for (bool compress : {false, true}) {
        const zyl::SFF2BVH single(write("f.sff", compress, body(false)));
        // Opened after the float tile is loaded, so the captured lines belong to writing and
        // loading the double tile.
        zyltest::LogCapture log;
        const zyl::SFF2BVH dbl(write("d.sff", compress, body(true)));
        for (const auto& e : log.events())
            ADD_FAILURE() << "unexpected log line: " << e.message;
        ASSERT_TRUE(single.valid());
        ASSERT_TRUE(dbl.valid());
        const auto& a = *single.getBVH();
        const auto& b = *dbl.getBVH();
        ASSERT_EQ(a.node_count(), b.node_count());
        EXPECT_EQ(std::memcmp(a.nodes(), b.nodes(), sizeof(vexa::bvh_node) * a.node_count()), 0);
        ASSERT_EQ(b.primitive_count(), 3);
        EXPECT_TRUE(std::equal(a.primitives(), a.primitives() + a.primitive_count(), b.primitives()));
        EXPECT_NEAR(castDown(dbl, 6, 7, 20), 20 - (2 + 0.6f), 1e-4);
        EXPECT_NEAR(castDown(dbl, 2, 2, 20), 12, 1e-4);
    }
}

// One vertex array per mesh, whichever precision comes first.
TEST_F(SFF2BVHTest, ASecondVertexArrayOfEitherPrecisionIsIgnored)
{
    zyltest::LogCapture log;
    const std::wstring path = write("mixed.sff", false, [](sff_writer& w) {
        const double low[9] = {0, 0, 1, 4, 0, 1, 0, 4, 1};
        const float high[9] = {0, 0, 9, 4, 0, 9, 0, 4, 9};
        const double higher[9] = {0, 0, 15, 4, 0, 15, 0, 4, 15};
        const uint32_t idx[3] = {0, 1, 2};
        w.begin_mesh(0);
        w.write_positions_double(low, 3);
        w.write_positions(high, 3);
        w.write_indices(idx, 3);
        w.end_group();
        w.begin_mesh(0);
        w.write_positions(high, 3);
        w.write_positions_double(higher, 3);
        w.end_group();
    });
    const zyl::SFF2BVH b(path);
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(b.getBVH()->primitive_count(), 2);
    // The mesh at z = 9 must be hit first, 20 - 9 = 11; had the later array at z = 15 been used,
    // the distance would be 5. The next ray starts at z = 5, underneath that mesh, to reach the
    // one at z = 1.
    EXPECT_NEAR(castDown(b, 1, 1, 20), 11, 1e-4); // the float mesh at z = 9
    EXPECT_NEAR(castDown(b, 1, 1, 5), 4, 1e-4);   // the double mesh at z = 1
    int warnings = 0;
    for (const auto& e : log.events())
        if (e.message == "Invalid SFF file: Only one vertex-array per mesh expected. Ignoring further vertex-arrays")
            ++warnings;
    EXPECT_EQ(warnings, 2);
}

TEST_F(SFF2BVHTest, DuplicateArraysAndBadIndicesAreIgnored)
{
    zyltest::LogCapture log;
    const std::wstring path = write("dup.sff", false, [](sff_writer& w) {
        const float a[9] = {0, 0, 1, 4, 0, 1, 0, 4, 1};
        const float other[9] = {0, 0, 9, 4, 0, 9, 0, 4, 9};
        const uint32_t idx[3] = {0, 1, 2};
        // With three vertices, index 7 rules out the first triangle while 2, 1, 0 remains usable.
        // That one is wound the other way round, so the ray from above also shows that both sides
        // of a triangle can be hit.
        const uint32_t bad[6] = {0, 1, 7, 2, 1, 0};
        w.begin_mesh(0);
        w.write_positions(a, 3);
        w.write_positions(other, 3);
        w.write_indices(idx, 3);
        w.write_indices(bad, 6);
        w.end_group();
        w.begin_mesh(0);
        w.write_positions(other, 3);
        w.write_indices(bad, 6); // first triangle names vertex 3 + 7: dropped
        w.end_group();
    });
    const zyl::SFF2BVH b(path);
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(b.getBVH()->primitive_count(), 2);
    EXPECT_NEAR(castDown(b, 1, 1, 20), 11, 1e-4);
    int warnings = 0;
    for (const auto& e : log.events())
        if (e.message.rfind("Invalid SFF file:", 0) == 0)
            ++warnings;
    // One warning each for the second position array, the second index array and the index out of
    // range.
    EXPECT_EQ(warnings, 3);
}

TEST_F(SFF2BVHTest, TileQueriesAnswerAsTheWalkOfTheStoredNodes)
{
    // An indexed terrain grid and a plain triangle list of loose triangles
    // above it: one soup, the second mesh's vertices behind the first's.
    bvhref::Soup soup;
    const int n = 24;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            soup.v.insert(soup.v.end(), {float(x), float(y), float((x * 5 + y * 3) % 4)});
    std::vector<uint32_t> grid;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Vertices are numbered row by row, 25 to a row. For x = 0, y = 1 this gives a = 25
            // and the triangles (25, 26, 51) and (25, 51, 50).
            const uint32_t a = y * (n + 1) + x;
            grid.insert(grid.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    const size_t gridVertices = soup.v.size() / 3;
    // The fixed seed repeats the same triangles and rays on each run of a build.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> where(0.f, float(n)), delta(-1.f, 1.f);
    for (int i = 0; i < 200; ++i) {
        // Centres lie at heights 6 to 12 and corners differ by at most 1, so the loose triangles
        // stay above the terrain, whose top is 3, and below the ray origins at 20.
        const float c[3] = {where(rng), where(rng), 6.f + where(rng) / 4};
        for (int k = 0; k < 3; ++k)
            soup.v.insert(soup.v.end(), {c[0] + delta(rng), c[1] + delta(rng), c[2] + delta(rng)});
    }
    for (uint32_t i : grid)
        soup.t.push_back(static_cast<int32_t>(i));
    // Loose vertices are used in order, so their numbers serve as indices, from 625 to 1224. The
    // file stores no indices for them, so the loader must shift the second mesh by 625 to agree.
    for (size_t i = gridVertices; i < soup.v.size() / 3; ++i)
        soup.t.push_back(static_cast<int32_t>(i));
    const zyl::SFF2BVH b(write("soup.sff", true, [&](sff_writer& w) {
        w.begin_model();
        w.begin_mesh(0);
        w.write_positions(soup.v.data(), static_cast<uint32_t>(gridVertices));
        w.write_indices(grid.data(), static_cast<uint32_t>(grid.size()));
        w.end_group();
        w.begin_mesh(0);
        w.write_positions(soup.v.data() + 3 * gridVertices, static_cast<uint32_t>(soup.v.size() / 3 - gridVertices));
        w.end_group();
        w.end_group();
    }));
    ASSERT_TRUE(b.valid());
    ASSERT_EQ(b.getBVH()->primitive_count(), soup.count());
    std::uniform_real_distribution<float> dir(-1.f, 1.f);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        // Ground probes at grid points and between them, and slanted rays.
        const bool probe = i % 2 == 0;
        // Every fourth ray goes straight down onto a grid vertex, where several triangles meet at
        // the same distance. Comparing primitive numbers there also checks how ties are settled.
        const bool atPoint = i % 4 == 0;
        const float o[3] = {atPoint ? float(i % n) : where(rng), atPoint ? float(i / 7 % n) : where(rng), 20.f};
        // The vertical part is at most -0.2, so slanted rays also head down towards the terrain.
        const float d[3] = {probe ? 0.f : dir(rng), probe ? 0.f : dir(rng), probe ? -1.f : -0.2f - std::fabs(dir(rng))};
        const vexa::bvh_ray r = vexa::bvh_ray::make(o, d);
        vexa::bvh_hit want, got;
        const bool hit = bvhref::walkTriangles(*b.getBVH(), soup, r, want);
        ASSERT_EQ(b.getBVH()->intersect(r, got, *b.getIntersector()), hit) << i;
        // Compared even on a miss, so both walks must leave a fresh hit record in the same state.
        // The distances must match exactly, with no tolerance.
        ASSERT_EQ(got.primitive, want.primitive) << i;
        ASSERT_EQ(got.t, want.t) << i;
        hits += hit;
    }
    // The 1500 vertical probes start within the grid and all hit, so a larger count needs at least
    // one slanted hit.
    EXPECT_GT(hits, 1500); // every probe and some slanted rays
}

TEST_F(SFF2BVHTest, ReadErrorsReachTheCaller)
{
    EXPECT_THROW(zyl::SFF2BVH(fs::path(dir + "/missing.sff").wstring()), std::runtime_error);
    const std::wstring path = fs::path(dir + "/null.sff").wstring();
    ASSERT_TRUE(zyl::TileCacheFileUtil::CreateNullSff(path.c_str()));
    // The message is checked as well as the type. FAIL returns from the test without throwing, so
    // it cannot end up in the handler below.
    try {
        zyl::SFF2BVH b(path);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid SFF file");
    }
}

} // namespace
