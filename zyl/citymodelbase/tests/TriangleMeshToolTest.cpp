/*
 * Checks the helpers that work on whole meshes: describing which buffers are filled, validating
 * them, converting between indexed and unindexed form, picking vertices, and computing boxes and
 * normals. The meshes are built by hand with few vertices, so expected results can be worked out
 * on paper. Several tests change one mesh step by step, so the order of their statements matters.
 * Conversions that cannot be done are expected to give a result that tests as false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "TriangleMesh.h"
#include "TriangleMeshTool.h"

using namespace zyl;
typedef TriangleMeshTool::MeshFormat MeshFormat;

namespace {
std::wstring text(const MeshFormat& f)
{
    std::wostringstream s;
    s << f;
    return s.str();
}

// Adds a position only; a test that needs normals or other attributes must append them itself to
// keep the counts equal.
void addVertex(TriangleMesh& m, double x, double y, double z = 0)
{
    m.positions.push_back(Vec3d(x, y, z));
}
} // namespace

TEST(MeshFormat, KeysAndText)
{
    TriangleMesh m;
    EXPECT_EQ(MeshFormat(m).key(), 0);
    EXPECT_EQ(text(MeshFormat(m)), L"(  )");
    addVertex(m, 0, 0);
    // Three indices that all refer to the single vertex, enough for the format to report indices.
    m.indices.push_back(0, 3);
    m.texCoords[2].push_back(Vec2d(), 1);
    // 131 is binary 10000011: three set bits for the three attributes present, which are
    // positions, indices and texture channel 2.
    EXPECT_EQ(MeshFormat(m).key(), 131);
    m.normals.push_back(Vec3f(), 1);
    m.ids.push_back(1);
    EXPECT_EQ(text(MeshFormat(m)), L"( Positions Indices TexCoords2 Normals IDs  )");

    MeshFormat f(m);
    const int before = f.key();
    f.hasTexCoords(3, true);
    EXPECT_TRUE(f.hasTexCoords(3));
    // Channel 3 has a bit of its own worth 256, so setting it adds exactly that and clearing it
    // restores the earlier key.
    EXPECT_EQ(f.key(), before + 256);
    f.hasTexCoords(3, false);
    EXPECT_EQ(f.key(), before);
}

TEST(MeshFormat, Subsets)
{
    MeshFormat pn, pnc, none;
    pn.hasPositions(true);
    pn.hasNormals(true);
    pnc = pn;
    pnc.hasColors(true);
    EXPECT_TRUE(pn.isSubsetOf(pnc));
    EXPECT_FALSE(pnc.isSubsetOf(pn));
    // The relation is not strict: a format is a subset of itself, and the empty format is a subset
    // of one with attributes.
    EXPECT_TRUE(pn.isSubsetOf(pn));
    EXPECT_TRUE(none.isSubsetOf(pn));
    EXPECT_TRUE(pn < pnc);
    EXPECT_NE(pn, pnc);
}

TEST(TriangleMeshTool, MeshDataValid)
{
    TriangleMesh m;
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(m, true));
    for (int i = 0; i < 3; ++i)
        addVertex(m, i, 0);
    // All four indices are 0 and thus in range, so the failure comes from the count, which is not
    // a multiple of 3.
    m.indices.push_back(0, 4);
    EXPECT_FALSE(TriangleMeshTool::MeshDataValid(m, false));
    m.indices.clear();
    m.indices.push_back(0);
    m.indices.push_back(1);
    m.indices.push_back(2);
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(m, true));
    // Seven ids against three vertices still pass, so the number of ids is not tied to the number
    // of vertices.
    m.ids.push_back(1, 7);
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(m, true));
    // With three vertices the highest usable index is 2. The second argument switches this range
    // check on, so 3 is rejected with true and accepted with false.
    m.indices[2] = 3;
    EXPECT_FALSE(TriangleMeshTool::MeshDataValid(m, true));
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(m, false));
    // The index is repaired first, so two normals for three positions are the only fault left.
    m.indices[2] = 2;
    m.normals.push_back(Vec3f(), 2);
    EXPECT_FALSE(TriangleMeshTool::MeshDataValid(m, false));
}

TEST(TriangleMeshTool, CreateIndexedMeshWeldsEqualVertices)
{
    TriangleMesh m;
    // Corners 3 and 4 repeat corners 2 and 1. New vertices are numbered by first appearance, so
    // the six corners map to 0, 1, 2, 2, 1, 3 and four vertices remain.
    const double p[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    for (auto& q : p) {
        addVertex(m, q[0], q[1]);
        m.normals.push_back(Vec3f(0, 0, 1));
    }
    auto r = TriangleMeshTool::CreateIndexedMesh(m);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->positions.size(), 4u);
    EXPECT_EQ(r->normals.size(), 4u);
    const unsigned int expected[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(r->indices.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r->indices[i], expected[i]);
    EXPECT_TRUE(r->ids.empty());

    m.normals[3] = Vec3f(0, 1, 0); // same position, other normal
    EXPECT_EQ(TriangleMeshTool::CreateIndexedMesh(m)->positions.size(), 5u);
    // A seventh normal for six positions makes the buffers inconsistent, and no mesh is returned.
    m.normals.push_back(Vec3f());
    EXPECT_FALSE(TriangleMeshTool::CreateIndexedMesh(m));
    EXPECT_FALSE(TriangleMeshTool::CreateIndexedMesh(TriangleMesh()));
}

TEST(TriangleMeshTool, CreateUnindexedMesh)
{
    TriangleMesh m;
    for (int i = 0; i < 4; ++i)
        addVertex(m, i % 2, i / 2);
    // Without indices there is nothing to expand, so the result is empty.
    EXPECT_FALSE(TriangleMeshTool::CreateUnindexedMesh(m));
    for (unsigned int i : {0u, 1u, 2u, 2u, 1u, 3u})
        m.indices.push_back(i);
    auto r = TriangleMeshTool::CreateUnindexedMesh(m);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->positions.size(), 6u);
    EXPECT_TRUE(r->indices.empty());
    // The last corner has index 3, so output vertex 5 is a copy of source vertex 3.
    EXPECT_EQ(r->positions[5], m.positions[3]);
}

TEST(TriangleMeshTool, ExtractVertexSubset)
{
    TriangleMesh source, target;
    for (int i = 0; i < 3; ++i) {
        addVertex(source, i, 0);
        source.colors.push_back(Color4B(i, 0, 0, 0));
        source.texCoords[1].push_back(Vec2d(i, i));
    }
    // Old content in the target shows what extraction touches: channel 4, which the source lacks,
    // must be emptied, while the index must survive.
    target.texCoords[4].push_back(Vec2d(), 3);
    target.indices.push_back(5);
    // The list sets both order and repetition: source vertex 2 is copied twice, then vertex 0.
    const unsigned int list[3] = {2, 2, 0};
    TriangleMeshTool::ExtractVertexSubset(source, IDataArray<unsigned int const>(list, 3), target);
    ASSERT_EQ(target.positions.size(), 3u);
    EXPECT_EQ(target.positions[0].x, 2);
    EXPECT_EQ(target.positions[1].x, 2);
    EXPECT_EQ(target.positions[2].x, 0);
    EXPECT_EQ(target.colors[0].r, 2);
    EXPECT_EQ(target.texCoords[1][2].x, 0);
    EXPECT_TRUE(target.texCoords[4].empty());
    EXPECT_TRUE(target.normals.empty());
    EXPECT_EQ(target.indices.size(), 1u);
}

TEST(TriangleMeshTool, BBoxAndNormals)
{
    TriangleMesh m;
    addVertex(m, 1, 5, -2);
    addVertex(m, 3, 0, 4);
    TriangleMeshTool::ComputeBBox(m);
    // Each axis is handled separately, so the corner (1, 0, -2) takes x and z from the first
    // vertex and y from the second.
    EXPECT_EQ(m.bbox.min, Vec3d(1, 0, -2));
    EXPECT_EQ(m.bbox.max, Vec3d(3, 5, 4));

    const Vec3d o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
    EXPECT_EQ(TriangleMeshTool::ComputeTriangleNormal(o, x, y, false), Vec3d(0, 0, 1));
    EXPECT_EQ(TriangleMeshTool::ComputeTriangleNormal(o, y, x, false), Vec3d(0, 0, -1));
    // Without normalising, the length is that of the cross product, twice the triangle's area:
    // sides of 2 and 2 give area 2 and length 4. Swapping two corners, as above, flips the sign.
    EXPECT_EQ(TriangleMeshTool::ComputeTriangleNormal(o, x * 2.0, y * 2.0, false), Vec3d(0, 0, 4));
    EXPECT_EQ(TriangleMeshTool::ComputeTriangleNormal(o, x * 2.0, y * 2.0, true), Vec3d(0, 0, 1));
    EXPECT_EQ(TriangleMeshTool::ComputeTriangleNormal(Vec3f(), Vec3f(2, 0, 0), Vec3f(0, 2, 0), true), Vec3f(0, 0, 1));
    // The mesh still has two vertices and no triangles, so there is no boundary to return.
    EXPECT_FALSE(TriangleMeshTool::GetBoundary(m));
}
