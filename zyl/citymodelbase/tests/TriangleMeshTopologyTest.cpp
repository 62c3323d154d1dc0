/*
 * Checks TriangleMeshTopology on small hand-made index lists, then against a simple model under
 * random edits. A corner is a position in the index list: corner c lies in triangle c / 3 and
 * names vertex buf[c]. Fixture keeps the index buffer beside the topology built from it;
 * replaceVertex and swapVertices are handed that buffer and rewrite it, so the two have to be used
 * as a pair. The random test repeats each edit on ListModel and compares triangle flags, corner
 * lists and neighbours afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TriangleMeshTopology.h"

using namespace zyl;

namespace {
// buf has to be declared before topo, because members are initialised in that order: topo's
// initialiser first fills buf, then makes the view from its final address and size.
struct Fixture {
    DynamicBuffer<unsigned int> buf;
    TriangleMeshTopology topo;
    Fixture(unsigned int vertices, std::initializer_list<unsigned int> indices)
        : buf(0)
        , topo(vertices, (fill(buf, indices), IDataArray<unsigned int const>(buf.data(), buf.size())))
    {
    }
    static void fill(DynamicBuffer<unsigned int>& b, std::initializer_list<unsigned int> indices)
    {
        b.reserve(indices.size());
        for (unsigned int i : indices)
            b.push_back(i);
    }
};

// Works on a copy, so lists can be compared whatever their order. Repeats are kept and still make
// a comparison fail.
std::vector<unsigned int> sorted(std::vector<unsigned int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

TEST(TriangleMeshTopology, SingleTriangle)
{
    Fixture f(3, {0, 1, 2});
    for (unsigned int v = 0; v < 3; ++v)
        EXPECT_TRUE(f.topo.isBoundaryVertex(v));
    EXPECT_EQ(f.topo.getEdgeType(0, 1), TriangleMeshTopology::BorderEdge);
    EXPECT_EQ(f.topo.getEdgeType(0, 0), TriangleMeshTopology::NoEdge);
    // Lookup follows the winding: the triangle runs from 0 to 1, so that edge is found, while 1 to
    // 0 gives None.
    EXPECT_EQ(f.topo.findEdge(0, 1), 0u);
    EXPECT_EQ(f.topo.findEdge(1, 0), TriangleMeshTopology::None);
    // The 99 has to be gone afterwards: getNeighbors replaces the content of the vector, where
    // getAdjacentFaces appends.
    std::vector<unsigned int> n{99};
    f.topo.getNeighbors(n, 0);
    EXPECT_EQ(sorted(n), (std::vector<unsigned int>{1, 2}));
}

TEST(TriangleMeshTopology, SharedEdgeAndTetrahedron)
{
    // The triangles run along 1-2 in opposite directions, which makes it an inner edge. Vertices 1
    // and 2 stay on the boundary through 0-1, 1-3, 3-2 and 2-0.
    Fixture f(4, {0, 1, 2, 2, 1, 3});
    EXPECT_EQ(f.topo.getEdgeType(1, 2), TriangleMeshTopology::InnerEdge);
    EXPECT_TRUE(f.topo.isBoundaryVertex(1));
    EXPECT_TRUE(f.topo.isBoundaryVertex(2));

    // A closed tetrahedron: each of its six edges lies in two triangles, so no vertex is on a
    // boundary.
    Fixture t(4, {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0});
    for (unsigned int v = 0; v < 4; ++v) {
        EXPECT_FALSE(t.topo.isBoundaryVertex(v));
        for (unsigned int w = 0; w < 4; ++w) {
            if (v != w) {
                EXPECT_EQ(t.topo.getEdgeType(v, w), TriangleMeshTopology::InnerEdge);
            }
        }
    }
    Fixture nm(5, {0, 1, 2, 1, 0, 3, 0, 1, 4});
    EXPECT_EQ(nm.topo.getEdgeType(0, 1), TriangleMeshTopology::NonManifoldEdge);
}

TEST(TriangleMeshTopology, ListsRunFromHighestCorner)
{
    // Vertex 0 stands at corners 0 and 7. Highest first gives {7, 0}, and dividing by 3 gives
    // faces 2 and 0, added behind the 42.
    Fixture f(7, {0, 1, 2, 3, 4, 5, 6, 0, 1});
    std::vector<unsigned int> corners, faces{42};
    f.topo.getAdjacentCorners(corners, 0);
    EXPECT_EQ(corners, (std::vector<unsigned int>{7, 0}));
    f.topo.getAdjacentFaces(faces, 0);
    EXPECT_EQ(faces, (std::vector<unsigned int>{42, 2, 0}));
}

TEST(TriangleMeshTopology, ExcludeTriangles)
{
    Fixture f(6, {0, 1, 2, 3, 4, 5});
    f.topo.excludeTriangle(1);
    // Excluding a triangle again must do no harm. Vertex 4 is named by triangle 1 alone and
    // becomes inactive with it.
    f.topo.excludeTriangle(1);
    EXPECT_FALSE(f.topo.triangleActive(1));
    EXPECT_FALSE(f.topo.vertexActive(4));
    EXPECT_TRUE(f.topo.vertexActive(0));

    // Triangle 0 repeats its first two vertices and triangle 1 its first and last, so both
    // positions of a repeat are covered.
    Fixture d(8, {4, 4, 5, 6, 7, 6, 1, 2, 3});
    d.topo.excludeDegenerateTriangles();
    EXPECT_FALSE(d.topo.triangleActive(0));
    EXPECT_FALSE(d.topo.triangleActive(1));
    EXPECT_TRUE(d.topo.triangleActive(2));
}

TEST(TriangleMeshTopology, ReplaceVertex)
{
    Fixture f(6, {1, 2, 3, 3, 4, 5});
    // Replacing a vertex by itself must leave it active instead of emptying its list.
    f.topo.replaceVertex(f.buf, 3, 3);
    EXPECT_TRUE(f.topo.vertexActive(3));
    // The buffer becomes {1, 2, 2, 2, 4, 5}. Triangle 0 now names 2 twice and is excluded, which
    // takes vertex 1 with it; triangle 1 lives on as (2, 4, 5).
    f.topo.replaceVertex(f.buf, 3, 2);
    EXPECT_EQ(f.buf[2], 2u);
    EXPECT_EQ(f.buf[3], 2u);
    EXPECT_FALSE(f.topo.triangleActive(0));
    EXPECT_TRUE(f.topo.triangleActive(1));
    EXPECT_FALSE(f.topo.vertexActive(3));
    EXPECT_FALSE(f.topo.vertexActive(1));
    std::vector<unsigned int> faces;
    f.topo.getAdjacentFaces(faces, 2);
    EXPECT_EQ(faces, (std::vector<unsigned int>{1}));
}

TEST(TriangleMeshTopology, SwapVertices)
{
    Fixture f(4, {0, 1, 2, 2, 1, 3});
    // The buffer becomes {3, 1, 2, 2, 1, 0}, so the edge that ran from 0 to 1 is now found as 3 to
    // 1.
    f.topo.swapVertices(f.buf, 0, 3);
    EXPECT_EQ(f.buf[0], 3u);
    EXPECT_EQ(f.buf[5], 0u);
    EXPECT_EQ(f.topo.findEdge(3, 1), 0u);
}

TEST(TriangleMeshTopology, CleanedMesh)
{
    // Vertex 1 drops out with its only triangle.
    Fixture f(4, {0, 1, 2, 0, 2, 3});
    f.topo.excludeTriangle(0);
    DynamicBuffer<unsigned int> indices, vertices;
    // Only (0, 2, 3) is left. The vertex list holds the old numbers still in use, and a new index
    // is a position in it: old 2 becomes 1, old 3 becomes 2.
    f.topo.getCleanedMesh(indices, vertices);
    EXPECT_EQ(std::vector<unsigned int>(vertices.begin(), vertices.end()), (std::vector<unsigned int>{0, 2, 3}));
    EXPECT_EQ(std::vector<unsigned int>(indices.begin(), indices.end()), (std::vector<unsigned int>{0, 1, 2}));

    // Only a triangle goes: numbers stay, vertex list untouched.
    Fixture g(4, {0, 1, 2, 0, 2, 3, 1, 2, 3});
    g.topo.excludeTriangle(1);
    DynamicBuffer<unsigned int> i2, v2;
    v2.push_back(77);
    g.topo.getCleanedMesh(i2, v2);
    EXPECT_EQ(std::vector<unsigned int>(i2.begin(), i2.end()), (std::vector<unsigned int>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(v2.size(), 1u);

    // With nothing excluded, getCleanedMesh leaves the index list alone and the 5 stays its only
    // entry, while getIndicesSubset fills its output even then.
    Fixture h(3, {0, 1, 2});
    DynamicBuffer<unsigned int> i3, v3;
    i3.push_back(5);
    h.topo.getCleanedMesh(i3, v3);
    EXPECT_EQ(i3.size(), 1u);
    DynamicBuffer<unsigned int> subset;
    h.topo.getIndicesSubset(subset);
    EXPECT_EQ(subset.size(), 3u);
}

TEST(TriangleMeshTopology, EmptyIndexList)
{
    Fixture f(3, {});
    for (unsigned int v = 0; v < 3; ++v) {
        EXPECT_FALSE(f.topo.isBoundaryVertex(v));
        EXPECT_FALSE(f.topo.vertexActive(v));
    }
    EXPECT_EQ(f.topo.getIndexCount(), 0u);
}

namespace {
// The corner lists as the documented rules make them: built highest corner
// first, filtered in order when triangles go, appended on a merge and
// exchanged on a swap. The edits below are checked against this model.
struct ListModel {
    std::vector<std::vector<unsigned int>> lists;
    std::vector<bool> active;

    ListModel(unsigned int vertices, const DynamicBuffer<unsigned int>& buf)
        : lists(vertices)
        , active(buf.size() / 3, true)
    {
        // Corners are visited in ascending order and put in front, which leaves the highest first.
        for (unsigned int c = 0; c < buf.size(); ++c)
            lists[buf[c]].insert(lists[buf[c]].begin(), c);
    }

    // remove_if keeps the order of the corners that stay, which the comparison relies on.
    void dropInactive()
    {
        for (auto& list : lists)
            list.erase(std::remove_if(list.begin(), list.end(), [&](unsigned int c) { return !active[c / 3]; }),
                       list.end());
    }
};

bool degenerate(const DynamicBuffer<unsigned int>& buf, unsigned int t)
{
    const unsigned int a = buf[3 * t], b = buf[3 * t + 1], c = buf[3 * t + 2];
    return a == b || a == c || b == c;
}
} // namespace

TEST(TriangleMeshTopology, RandomEditsKeepTheDocumentedListOrders)
{
    // Small vertex counts give repeated, non-manifold and degenerate
    // triangles; the larger cases give lists longer than 32 corners.
    uint32_t seed = 12345;
    // The fixed seed gives the same edits on every run. The shift drops the low bits, which repeat
    // quickly in a generator of this kind; n must not be 0.
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 300; ++round) {
        // Every tenth round has 3 to 6 vertices and up to 60 triangles: 180 corners on 3 vertices
        // average 60 a list. The others have 3 to 14 vertices and up to 25 triangles.
        const unsigned int vertices = 3 + next(round % 10 == 0 ? 4 : 12);
        const unsigned int triangles = 1 + next(round % 10 == 0 ? 60 : 25);
        DynamicBuffer<unsigned int> buf;
        for (unsigned int i = 0; i < 3 * triangles; ++i)
            buf.push_back(next(vertices));
        TriangleMeshTopology topo(vertices, IDataArray<unsigned int const>(buf.data(), buf.size()));
        ListModel model(vertices, buf);

        for (int edit = 0; edit < 8; ++edit) {
            const unsigned int v = next(vertices), w = next(vertices);
            switch (next(3)) {
            case 0: {
                const unsigned int t = next(triangles);
                topo.excludeTriangle(t);
                model.active[t] = false;
                model.dropInactive();
                break;
            }
            case 1:
                topo.replaceVertex(buf, v, w);
                // Equal vertices change nothing, and skipping them keeps insert() from reading the
                // vector it is growing. When v has no corners, the triangles of w are still
                // checked.
                if (v != w) {
                    model.lists[w].insert(model.lists[w].end(), model.lists[v].begin(), model.lists[v].end());
                    model.lists[v].clear();
                    // Only the triangles of w are looked at.
                    for (unsigned int c : model.lists[w])
                        if (degenerate(buf, c / 3))
                            model.active[c / 3] = false;
                    model.dropInactive();
                }
                break;
            default:
                topo.swapVertices(buf, v, w);
                if (v != w)
                    std::swap(model.lists[v], model.lists[w]);
                break;
            }
            for (unsigned int t = 0; t < triangles; ++t)
                ASSERT_EQ(topo.triangleActive(t), model.active[t]);
            for (unsigned int u = 0; u < vertices; ++u) {
                std::vector<unsigned int> corners;
                topo.getAdjacentCorners(corners, u);
                ASSERT_EQ(corners, model.lists[u]) << "round " << round << " vertex " << u;
                std::vector<unsigned int> expected;
                for (unsigned int c : corners) {
                    // The rewritten buffer and the corner lists have to agree after every edit.
                    ASSERT_EQ(buf[c], u);
                    expected.push_back(buf[TriangleMeshTopology::NextCorner(c)]);
                    expected.push_back(buf[TriangleMeshTopology::PrevCorner(c)]);
                }
                // An active triangle (4, 4, 5) makes 4 its own neighbour, so u is not taken out
                // here.
                std::sort(expected.begin(), expected.end());
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                std::vector<unsigned int> neighbors;
                topo.getNeighbors(neighbors, u);
                ASSERT_EQ(sorted(neighbors), expected) << "round " << round << " vertex " << u;
            }
        }
    }
}

TEST(TriangleMeshTopology, BoundaryFlagsCountEdgeOccurrences)
{
    // Odd counts mark: an edge in three triangles is a boundary edge, one in
    // four is not; a triangle naming a vertex twice gives it a self-edge.
    Fixture three(5, {0, 1, 2, 1, 0, 3, 0, 1, 4});
    EXPECT_TRUE(three.topo.isBoundaryVertex(0));
    EXPECT_TRUE(three.topo.isBoundaryVertex(1));

    // The first four triangles share 0-1. The next four bring every other edge at 0 or 1 to two
    // occurrences, so only even counts meet there.
    Fixture four(6, {0, 1, 2, 1, 0, 3, 0, 1, 4, 1, 0, 5, 2, 1, 5, 1, 3, 4, 3, 0, 5, 0, 4, 2, 5, 4, 3, 2, 4, 5});
    EXPECT_FALSE(four.topo.isBoundaryVertex(0));
    EXPECT_FALSE(four.topo.isBoundaryVertex(1));

    // Edge 0-1 occurs twice in (0, 0, 1) and cancels out; the single self-edge 0-0 is what marks
    // vertex 0.
    Fixture twice(4, {0, 0, 1, 1, 2, 3});
    EXPECT_TRUE(twice.topo.isBoundaryVertex(0));
}
