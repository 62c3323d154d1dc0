/*
 * Runs TriangleMeshTool::Clip2D on small meshes and checks what it appends to the output for a box
 * in x and y. Triangles inside the box keep their corners, crossing ones are cut into new vertices
 * with interpolated attributes, and those outside or without area add nothing. An input wholly
 * inside that goes into an empty output comes out as an exact copy, while a filled output keeps
 * its contents and gets shifted indices. Throughout, the per-vertex arrays must stay as long as
 * the positions, since one index addresses them all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TriangleMesh.h"
#include "TriangleMeshTool.h"

using namespace zyl;

namespace {

// Two triangles over the square (0,0)-(2,2) sharing the diagonal, plus an
// unused vertex 4 and all attributes.
void makeSquare(TriangleMesh& m, double scale = 1.0)
{
    const double p[5][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {9, 9}};
    for (int i = 0; i < 5; ++i) {
        // Only x and y are scaled; z is the vertex number, which makes each position distinct.
        m.positions.push_back(Vec3d(p[i][0] * scale, p[i][1] * scale, i));
        m.normals.push_back(Vec3f(0, 0, 1));
        m.colors.push_back(Color4B(i * 50, 0, 255, 255));
        m.texCoords[0].push_back(Vec2d(p[i][0], p[i][1]));
        m.ids.push_back(100 + i);
    }
    for (unsigned int i : {0u, 1u, 2u, 2u, 1u, 3u})
        m.indices.push_back(i);
}

// Looks at texture channel 0 only, the one makeSquare fills.
bool parallel(const TriangleMesh& m)
{
    const uint64_t n = m.positions.size();
    return m.normals.size() == n && m.colors.size() == n && m.texCoords[0].size() == n && m.ids.size() == n;
}

} // namespace

TEST(Clip2D, EmptyInputOrMissedBoxLeaveOutputUnchanged)
{
    TriangleMesh empty, out, square;
    TriangleMeshTool::Clip2D(out, empty, BBox2d(Vec2d(0, 0), Vec2d(1, 1)));
    EXPECT_TRUE(out.positions.empty());
    makeSquare(square);
    // Unused vertex 4 at (9, 9) stretches the extent of the positions over this box, yet no
    // triangle goes beyond (2, 2), so nothing may be added.
    TriangleMeshTool::Clip2D(out, square, BBox2d(Vec2d(5, 5), Vec2d(6, 6)));
    EXPECT_TRUE(out.positions.empty());
    EXPECT_TRUE(out.indices.empty());
}

TEST(Clip2D, WhollyInsideIntoEmptyOutputIsExactCopy)
{
    TriangleMesh in, out;
    const double p[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (auto& q : p)
        in.positions.push_back(Vec3d(q[0], q[1], 0));
    // The order starts at vertex 3 on purpose for the checks below: renumbering by first use would
    // turn 3 into 0 and reorder the positions, so equal arrays prove a plain copy.
    for (unsigned int i : {3u, 1u, 2u, 2u, 1u, 0u})
        in.indices.push_back(i);
    in.ids.push_back(7, 4);
    // Gives the input a computed box, so that the comparison of the two boxes at the end has
    // something to compare.
    TriangleMeshTool::ComputeBBox(in);
    // The box bounds touch the triangles: they pass whole.
    TriangleMeshTool::Clip2D(out, in, BBox2d(Vec2d(0, 0), Vec2d(2, 2)));
    ASSERT_EQ(out.positions.size(), 4u);
    for (uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(out.positions[i], in.positions[i]);
    for (uint64_t i = 0; i < 6; ++i)
        EXPECT_EQ(out.indices[i], in.indices[i]);
    EXPECT_EQ(out.ids.size(), 4u);
    EXPECT_EQ(out.bbox, in.bbox);
}

TEST(Clip2D, AppendsUsedVerticesInOrderOfFirstUse)
{
    TriangleMesh in, out;
    makeSquare(in);
    makeSquare(out, 10); // 5 earlier vertices, 6 earlier indices
    TriangleMeshTool::Clip2D(out, in, BBox2d(Vec2d(-1, -1), Vec2d(3, 3)));
    ASSERT_EQ(out.positions.size(), 9u); // vertex 4 is used by no triangle
    EXPECT_TRUE(parallel(out));
    ASSERT_EQ(out.indices.size(), 12u);
    // The input indices 0, 1, 2, 2, 1, 3 are moved up by the 5 vertices already in the output.
    // Vertex 3 is the fourth one used and so lands at 8.
    const unsigned int expected[6] = {5, 6, 7, 7, 6, 8};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out.indices[6 + i], expected[i]);
    EXPECT_EQ(out.positions[8], in.positions[3]);
    EXPECT_EQ(out.ids[8], 103u);
}

// The cut at x = 1 leaves corner 1 and the midpoints of its two edges: (1, 0, 0) towards corner 0
// and (1, 1, 2) towards corner 2.
TEST(Clip2D, CrossingTriangleIsCutWithInterpolatedAttributes)
{
    TriangleMesh in, out;
    in.positions.push_back(Vec3d(0, 0, 0));
    in.positions.push_back(Vec3d(2, 0, 0));
    in.positions.push_back(Vec3d(0, 2, 4));
    for (int i = 0; i < 3; ++i) {
        in.normals.push_back(i == 0 ? Vec3f(0, 0, 1) : Vec3f(1, 0, 0));
        in.texCoords[3].push_back(Vec2d(i, 2 * i));
    }
    in.colors.push_back(Color4B(0, 0, 0, 255));
    in.colors.push_back(Color4B(255, 0, 0, 255));
    in.colors.push_back(Color4B(0, 255, 0, 255));
    in.ids.push_back(11);
    in.ids.push_back(22);
    in.ids.push_back(33);
    for (unsigned int i : {0u, 1u, 2u})
        in.indices.push_back(i);

    TriangleMeshTool::Clip2D(out, in, BBox2d(Vec2d(1, -1), Vec2d(3, 3)));
    ASSERT_EQ(out.positions.size(), 3u);
    EXPECT_TRUE(out.normals.size() == 3 && out.colors.size() == 3 && out.texCoords[3].size() == 3);
    // Every per-vertex array keeps the length of the positions.
    ASSERT_EQ(out.ids.size(), 3u);
    ASSERT_EQ(out.indices.size(), 3u);
    EXPECT_EQ(out.positions[0], Vec3d(1, 0, 0));
    EXPECT_EQ(out.positions[1], Vec3d(2, 0, 0));
    EXPECT_EQ(out.positions[2], Vec3d(1, 1, 2)); // z follows the plane
    // Weights (0.5, 0.5, 0): colour halfway between 0 and 255 truncates to 127.
    EXPECT_EQ(out.colors[0].r, 127);
    EXPECT_EQ(out.colors[1].r, 255);
    // Halfway between the texture coordinates (1, 2) and (2, 4) of corners 1 and 2.
    EXPECT_EQ(out.texCoords[3][2], Vec2d(1.5, 3));
    // Mixing (0, 0, 1) and (1, 0, 0) half and half gives a length of about 0.71, so interpolated
    // normals have to be scaled back to unit length.
    for (const auto& n : out.normals)
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-6f);
    // The id of the corner with the largest weight.
    EXPECT_EQ(out.ids[1], 22u);
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(out, true));
}

TEST(Clip2D, TrianglesSharingAnEdgeGetOwnNewVertices)
{
    TriangleMesh in, out;
    makeSquare(in);
    TriangleMeshTool::Clip2D(out, in, BBox2d(Vec2d(0.5, 0.5), Vec2d(1.5, 1.5)));
    EXPECT_TRUE(parallel(out));
    EXPECT_TRUE(TriangleMeshTool::MeshDataValid(out, true));
    // Each triangle is cut to a polygon of its own: no vertex is shared.
    std::vector<int> uses(out.positions.size(), 0);
    for (unsigned int i : out.indices)
        ++uses[i];
    // The diagonal x + y = 2 passes through the box corners (1.5, 0.5) and (0.5, 1.5), so each
    // half has three corners, 6 in all. Sharing the two on the diagonal would leave 4.
    EXPECT_GE(out.positions.size(), 6u);
}

TEST(Clip2D, TrianglePassingBesideTheCornerAndDegenerateOnesGiveNothing)
{
    TriangleMesh in, out;
    in.positions.push_back(Vec3d(0, 2, 0));
    in.positions.push_back(Vec3d(2, 0, 0));
    in.positions.push_back(Vec3d(2, 2, 0));
    in.positions.push_back(Vec3d(0.5, 0.5, 0));
    in.positions.push_back(Vec3d(0.5, 0.5, 0));
    // Extent overlaps the box (0,0)-(0.9,0.9), the triangle lies beyond x+y=2.
    for (unsigned int i : {0u, 1u, 2u, 3u, 3u, 1u, 3u, 4u, 2u})
        in.indices.push_back(i);
    // The box corner nearest the first triangle has x + y = 1.8, short of 2. The other two
    // triangles start inside the box but have no area: one repeats index 3, the other uses
    // vertices 3 and 4 at the same place.
    TriangleMeshTool::Clip2D(out, in, BBox2d(Vec2d(0, 0), Vec2d(0.9, 0.9)));
    EXPECT_TRUE(out.positions.empty());
    EXPECT_TRUE(out.indices.empty());
}

TEST(Clip2D, UnindexedInputIsClippedAsTriangleList)
{
    TriangleMesh in, out;
    in.positions.push_back(Vec3d(0, 0, 0));
    in.positions.push_back(Vec3d(2, 0, 0));
    in.positions.push_back(Vec3d(0, 2, 0));
    in.positions.push_back(Vec3d(5, 5, 0));
    in.positions.push_back(Vec3d(6, 5, 0));
    in.positions.push_back(Vec3d(5, 6, 0));
    in.ids.push_back(1, 6);
    // The first triangle is cut at x = 1 and the second, from (5, 5) on, is outside. The result
    // has indices although the input has none.
    TriangleMeshTool::Clip2D(out, in, BBox2d(Vec2d(1, -1), Vec2d(3, 3)));
    ASSERT_EQ(out.positions.size(), 3u);
    EXPECT_EQ(out.ids.size(), 3u);
    ASSERT_EQ(out.indices.size(), 3u);
    EXPECT_EQ(out.positions[2], Vec3d(1, 1, 0));

    // Wholly inside: the output is the input, still a triangle list.
    TriangleMesh copy;
    TriangleMeshTool::Clip2D(copy, in, BBox2d(Vec2d(-10, -10), Vec2d(10, 10)));
    EXPECT_EQ(copy.positions.size(), 6u);
    EXPECT_TRUE(copy.indices.empty());
}
