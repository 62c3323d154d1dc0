/*
 * Checks how the graphics builder turns scene meshes into vertex buffers and scene nodes into
 * geometry nodes. The first tests hand single meshes to MakeMesh and read the locked buffer back,
 * as floats, to compare triangle order, normals and texture coordinates. The last one runs Build
 * on a whole scene and looks at the number of nodes, the triangle total and the placements.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AVertexBuffer.h"
#include "BasicMaterialEffect.h"
#include "GeometryNode.h"
#include "SimpleMesh.h"
#include "YbxGrafoBuilder.h"
#include "YbxSceneTestSupport.h"

namespace {

using Grafo::Objects::AutoPtr;

// Takes the first three floats of each vertex and steps by the stride, 32 bytes being 8 floats. A
// failed lock gives an empty list, which then fails the caller's comparison.
std::vector<float> Positions(Grafo::Devices::SimpleMesh& mesh)
{
    Grafo::Devices::AVertexBuffer& vb = *mesh.VertexBuffer();
    std::vector<float> out;
    const auto* p = static_cast<const float*>(vb.Lock(0, 0, Grafo::Devices::LOCK_READONLY));
    const uint32_t floats = vb.Stride() / 4;
    for (uint32_t v = 0; p && v < vb.VertexCount(); ++v)
        out.insert(out.end(), p + v * floats, p + v * floats + 3);
    vb.Unlock();
    return out;
}

// Corners are written out per triangle without sharing, so a quad of 4 corners needs 6 vertices.
TEST(YbxGrafoBuilder, AQuadBecomesTrianglesABCAndCDA)
{
    uint64_t triangles = 0;
    AutoPtr<Grafo::Devices::SimpleMesh> mesh =
        ybx::GrafoSceneBuilder::MakeMesh(ybxtest::Quad(false, 0), nullptr, triangles);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(triangles, 2u);
    EXPECT_EQ(mesh->VertexBuffer()->VertexCount(), 6u);
    // Eight floats: position, normal and texture coordinates.
    EXPECT_EQ(mesh->VertexBuffer()->Stride(), 32u);
    // Corners a (0,0), b (1,0), c (1,1), d (0,1).
    const std::vector<float> expected = {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(Positions(*mesh), expected);
}

TEST(YbxGrafoBuilder, FacesOfOtherSizesAreSkippedAndMissingNormalsAreFaceNormals)
{
    ybx::Mesh m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 6, 6};
    m.faceSizes = {2, 3, 5};
    // The faces take 2, 3 and 5 corners in turn: 3 4, then 0 1 2, then 0 1 2 3 4. A skipped face
    // must still use up its corners, or the triangle would start at 3.
    m.corners = {3, 4, 0, 1, 2, 0, 1, 2, 3, 4};
    uint64_t triangles = 0;
    AutoPtr<Grafo::Devices::SimpleMesh> mesh = ybx::GrafoSceneBuilder::MakeMesh(m, nullptr, triangles);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(triangles, 1u);
    Grafo::Devices::AVertexBuffer& vb = *mesh->VertexBuffer();
    ASSERT_EQ(vb.VertexCount(), 3u);
    const auto* p = static_cast<const float*>(vb.Lock(0, 0, Grafo::Devices::LOCK_READONLY));
    ASSERT_NE(p, nullptr);
    for (int v = 0; v < 3; ++v) {
        EXPECT_FLOAT_EQ(p[v * 8 + 3], 0);
        EXPECT_FLOAT_EQ(p[v * 8 + 4], 0);
        EXPECT_FLOAT_EQ(p[v * 8 + 5], 1); // counter-clockwise about +z
        // The mesh has no texture coordinates, so zeros are expected.
        EXPECT_FLOAT_EQ(p[v * 8 + 6], 0);
        EXPECT_FLOAT_EQ(p[v * 8 + 7], 0);
    }
    vb.Unlock();

    ybx::Mesh lines;
    lines.positions = {0, 0, 0, 1, 1, 1};
    lines.faceSizes = {2};
    lines.corners = {0, 1};
    // Without a single triangle the result is an empty pointer.
    EXPECT_FALSE(ybx::GrafoSceneBuilder::MakeMesh(lines, nullptr, triangles));
}

TEST(YbxGrafoBuilder, OneNodePerMeshOfEveryVisibleNodeWithItsTransform)
{
    ybx::Scene s = ybxtest::OneMeshScene(ybxtest::Quad(true, 0));
    s.meshes.push_back(ybxtest::Quad(false, -1));
    ybx::Node second;
    second.world[12] = 10; // translation by x = 10 (row vectors)
    // Mesh 1 has no material (-1) and still gets its node.
    second.meshes = {1, 0};
    s.nodes.push_back(second);
    ybx::Node hidden;
    hidden.visible = false;
    hidden.meshes = {0};
    s.nodes.push_back(hidden);

    std::vector<AutoPtr<Grafo::Graphics::GeometryNode>> nodes;
    uint64_t triangles = 0;
    ybx::GrafoSceneBuilder::Build(s, {}, nullptr, nullptr, nodes, triangles);
    // One for the first node, two for the second, none for the hidden one; each is a quad of two
    // triangles, which makes the 6 below.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(triangles, 6u);
    // M41 is element 12 of the scene's matrix, the move along x.
    EXPECT_FLOAT_EQ(nodes[1]->WorldMatrix()->Matrix().M41, 10);
    EXPECT_FLOAT_EQ(nodes[0]->WorldMatrix()->Matrix().M41, 0);
}

} // namespace
