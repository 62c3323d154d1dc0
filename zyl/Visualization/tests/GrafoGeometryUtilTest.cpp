// Geometry utilities: back faces, reversed windings, the screen quad and the
// box, checked on the buffers' contents, and a box drawn on the device.

#include "SceneTestSupport.h"

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "GeometryNode.h"
#include "GrafoGeometryUtil.h"
#include "ObjectInfoManager.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "VertexFormat.h"

using namespace grafotest;
using zyl::GrafoGeometryUtil;

namespace {

// A mesh without an index buffer gives an empty list: the null test in the loop condition ends the
// loop before the buffer is used.
std::vector<uint32_t> Indices(const SimpleMesh& mesh)
{
    std::vector<uint32_t> out;
    AIndexBuffer* ib = mesh.IndexBuffer().get();
    for (uint32_t i = 0; ib && i < ib->IndexCount(); ++i)
        out.push_back(ib->Index(i));
    return out;
}

// Reads the whole vertex buffer as one run of floats, so it suits only formats whose fields are
// read as floats or skipped by the caller. The vector is filled before Unlock, because the pointer
// is good only while the buffer is locked.
std::vector<float> Floats(const SimpleMesh& mesh)
{
    AVertexBuffer* vb = mesh.VertexBuffer().get();
    const auto* data = static_cast<const float*>(vb->Lock(0, 0, LOCK_READONLY));
    std::vector<float> out(data, data + vb->VertexCount() * vb->Stride() / sizeof(float));
    vb->Unlock();
    return out;
}

// An indexed mesh of t triangles over 3t positions-only vertices.
AutoPtr<SimpleMesh> IndexedTriangles(uint32_t t, bool shortIndices)
{
    std::vector<float> xyz;
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 3 * t; ++i) {
        xyz.insert(xyz.end(), {float(i), float(i % 3), 0});
        // The indices run backwards, 11, 10, 9 and so on down to 0 for four triangles. Code that
        // took vertices in buffer order instead of following the indices would therefore give a
        // different result.
        indices.push_back(3 * t - 1 - i);
    }
    VertexBufferBuilder vb(3 * t, VF_POSITION);
    vb.SetPositions(0, 3 * t, xyz.data());
    IndexBufferBuilder ib(3 * t);
    ib.SetIndices(0, 0, 3 * t, indices.data());
    return AutoPtr<SimpleMesh>(
        new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, shortIndices), SBox3()));
}

// The argument counts vertices, not triangles, and need not be a multiple of 3. The format has
// room for normals, but only positions are set here.
AutoPtr<SimpleMesh> UnindexedTriangles(uint32_t vertices)
{
    std::vector<float> xyz;
    for (uint32_t i = 0; i < vertices; ++i)
        xyz.insert(xyz.end(), {float(i), 1, 2});
    VertexBufferBuilder vb(vertices, VF_POSITION | VF_NORMAL);
    vb.SetPositions(0, vertices, xyz.data());
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), nullptr, SBox3()));
}

// stride is in bytes, as the vertex buffer reports it, and the position has to be the first field
// of the vertex.
vec3<float> Position(const std::vector<float>& floats, uint32_t stride, uint32_t vertex)
{
    const float* p = floats.data() + vertex * stride / sizeof(float);
    return vec3<float>(p[0], p[1], p[2]);
}

} // namespace

TEST(ZylGrafoGeometryUtil, AddBackFacesPairsEveryTriangleWithItsReverse)
{
    for (bool shortIndices : {true, false}) {
        AutoPtr<SimpleMesh> mesh = IndexedTriangles(4, shortIndices);
        const std::vector<uint32_t> before = Indices(*mesh);
        // Holding a reference keeps the old vertex buffer alive, so the pointer comparison below
        // cannot be fooled by a new buffer at a reused address.
        AutoPtr<AVertexBuffer> vertices = mesh->VertexBuffer();
        GrafoGeometryUtil::AddBackFaces(*mesh);
        const std::vector<uint32_t> after = Indices(*mesh);
        // Each triangle's three indices become six. The first triangle, 11, 10, 9, is followed by
        // its reverse, 11, 9, 10.
        ASSERT_EQ(after.size(), 6 * 4u) << shortIndices;
        for (size_t j = 0; j < 4; ++j) {
            const uint32_t i0 = before[3 * j], i1 = before[3 * j + 1], i2 = before[3 * j + 2];
            EXPECT_EQ(std::vector<uint32_t>(after.begin() + 6 * j, after.begin() + 6 * j + 6),
                      (std::vector<uint32_t>{i0, i1, i2, i0, i2, i1}))
                << "triangle " << j;
        }
        EXPECT_EQ(mesh->VertexBuffer().get(), vertices.get()) << "front and back share their vertices";
        // Holds for the 32-bit source too: the width of the new list follows from its size, not
        // from the width of the old one.
        EXPECT_TRUE(mesh->IndexBuffer()->HasShortIndex()) << "24 indices fit in 16 bits";
    }
}

TEST(ZylGrafoGeometryUtil, AddBackFacesIndexesAnUnindexedMesh)
{
    AutoPtr<SimpleMesh> mesh = UnindexedTriangles(7); // two whole triangles and a stray vertex
    GrafoGeometryUtil::AddBackFaces(*mesh);
    ASSERT_TRUE(mesh->IndexBuffer());
    // 7 / 3 leaves two whole triangles, hence 12 indices. Vertex 6 stays in the buffer but no
    // index refers to it.
    EXPECT_EQ(Indices(*mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 1, 3, 4, 5, 3, 5, 4}));
    EXPECT_EQ(mesh->VertexBuffer()->VertexCount(), 7u);
}

TEST(ZylGrafoGeometryUtil, LongIndexListsGetThirtyTwoBitIndices)
{
    // 2n = 16383 is no longer below the limit of 16-bit index lists.
    AutoPtr<SimpleMesh> below = UnindexedTriangles(8190), at = UnindexedTriangles(8192);
    // Both meshes hold 2730 whole triangles and differ only by two stray vertices. Twice the
    // vertex count is 16380 for one and 16384 for the other, so the choice of width goes by all
    // vertices, strays included.
    GrafoGeometryUtil::AddBackFaces(*below);
    GrafoGeometryUtil::AddBackFaces(*at);
    EXPECT_TRUE(below->IndexBuffer()->HasShortIndex());
    EXPECT_FALSE(at->IndexBuffer()->HasShortIndex());
}

TEST(ZylGrafoGeometryUtil, MeshesWithoutVerticesAreLeftAlone)
{
    AutoPtr<AIndexBuffer> indices = AIndexBuffer::Create(3, true);
    AutoPtr<SimpleMesh> mesh(new SimpleMesh(PRIMITIVE_TRIANGLELIST, nullptr, indices, SBox3()));
    GrafoGeometryUtil::AddBackFaces(*mesh);
    GrafoGeometryUtil::InvertOrientation(*mesh);
    // The same buffer object must still be in place, not an equal copy, and its contents must be
    // untouched.
    EXPECT_EQ(mesh->IndexBuffer().get(), indices.get());
    EXPECT_EQ(Indices(*mesh), (std::vector<uint32_t>{0, 0, 0}));
}

TEST(ZylGrafoGeometryUtil, InvertOrientationSwapsTheFirstTwoCornersAndTwiceRestores)
{
    AutoPtr<SimpleMesh> indexed = IndexedTriangles(3, true);
    const std::vector<uint32_t> original = Indices(*indexed);
    // The first triangle, 8, 7, 6, becomes 7, 8, 6. Exchanging two corners reverses the winding,
    // and doing it again undoes it.
    GrafoGeometryUtil::InvertOrientation(*indexed);
    const std::vector<uint32_t> once = Indices(*indexed);
    for (size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(once[3 * t], original[3 * t + 1]);
        EXPECT_EQ(once[3 * t + 1], original[3 * t]);
        EXPECT_EQ(once[3 * t + 2], original[3 * t + 2]);
    }
    GrafoGeometryUtil::InvertOrientation(*indexed);
    EXPECT_EQ(Indices(*indexed), original);

    AutoPtr<SimpleMesh> plain = UnindexedTriangles(6);
    const uint32_t stride = plain->VertexBuffer()->Stride();
    const std::vector<float> before = Floats(*plain);
    // With no indices to exchange, the vertices themselves trade places: vertex 0 with 1 and 3
    // with 4, while the third corner of each triangle stays.
    GrafoGeometryUtil::InvertOrientation(*plain);
    const std::vector<float> swapped = Floats(*plain);
    EXPECT_EQ(Position(swapped, stride, 0), Position(before, stride, 1));
    EXPECT_EQ(Position(swapped, stride, 1), Position(before, stride, 0));
    EXPECT_EQ(Position(swapped, stride, 3), Position(before, stride, 4));
    EXPECT_EQ(Position(swapped, stride, 5), Position(before, stride, 5));
    GrafoGeometryUtil::InvertOrientation(*plain);
    // Compares every float of the buffer, so the normals must come back as well as the positions.
    EXPECT_EQ(Floats(*plain), before);
}

TEST(ZylGrafoGeometryUtil, ScreenQuadRunsTheTextureAgainstY)
{
    AutoPtr<SimpleMesh> quad =
        GrafoGeometryUtil::CreateScreenQuadGeometry(nullptr, Grafo::vec2<float>(-1, -1), Grafo::vec2<float>(1, 1),
                                                    Grafo::vec2<float>(0, 0), Grafo::vec2<float>(1, 1));
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->PrimitiveType(), PRIMITIVE_TRIANGLELIST);
    EXPECT_FALSE(quad->IndexBuffer());
    AVertexBuffer* vb = quad->VertexBuffer().get();
    ASSERT_EQ(vb->VertexCount(), 6u);
    EXPECT_EQ(vb->Format()->Code(), 0x10001u);
    // Five floats per vertex: x, y, z, then u, v. In the table below, y = -1 goes with v = 1 and y
    // = 1 with v = 0, while u grows along with x.
    const std::vector<float> f = Floats(*quad);
    const float expected[6][5] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1},
                                  {-1, 1, 0, 0, 0},  {1, 1, 0, 1, 0},  {1, -1, 0, 1, 1}};
    for (int v = 0; v < 6; ++v)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(f[size_t(v * 5 + k)], expected[v][k]) << "vertex " << v << " value " << k;
}

TEST(ZylGrafoGeometryUtil, BoxCountsAndWindings)
{
    const SBox3 box(vec3<float>(-1, -2, -3), vec3<float>(4, 5, 6));
    AutoPtr<ATarget> raster;
    // Without a device the raster stays null and only the textured case is skipped; the other
    // boxes are still built and checked.
    if (Device())
        raster = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    struct Case {
        const char* what;
        uint32_t format;
        bool textured;
        bool ids;
        uint32_t vertices;
        uint32_t indices;
    };
    // With positions alone the faces can share the 8 corners, and 36 indices make the 12
    // triangles. Normals or texture coordinates differ from face to face at the same corner, so
    // each of the 36 triangle corners needs its own vertex.
    const Case cases[] = {
        {"positions only: indexed", VF_POSITION, false, false, 8, 36},
        {"with vertex IDs: indexed", VF_POSITION, false, true, 8, 36},
        {"normals", VF_POSITION | VF_NORMAL, false, false, 36, 0},
        {"texture", VF_POSITION, true, false, 36, 0},
    };
    for (const Case& c : cases) {
        if (c.textured && !raster)
            continue;
        AutoPtr<Grafo::Graphics::GeometryNode> node = GrafoGeometryUtil::CreateBox(
            box, AutoPtr<AVirtualDevice>(Device()), c.format, c.textured ? raster.get() : nullptr, c.ids);
        ASSERT_TRUE(node) << c.what;
        SimpleMesh* mesh = node->RenderGeometry();
        ASSERT_TRUE(mesh) << c.what;
        EXPECT_EQ(mesh->PrimitiveType(), PRIMITIVE_TRIANGLELIST) << c.what;
        EXPECT_EQ(mesh->VertexBuffer()->VertexCount(), c.vertices) << c.what;
        EXPECT_EQ(mesh->IndexBuffer() ? mesh->IndexBuffer()->IndexCount() : 0u, c.indices) << c.what;
        EXPECT_EQ(mesh->VertexBuffer()->Format()->Find(0x0705, 7) != nullptr, c.ids) << c.what;
        EXPECT_EQ(mesh->VertexBuffer()->Format()->Find(USAGE_TEXCOORD, 0) != nullptr, c.textured) << c.what;
        ASSERT_TRUE(node->WorldMatrix()) << c.what;
        EXPECT_TRUE(Grafo::Objects::ADevMatrix::IsIdentity(node->WorldMatrix()->Matrix())) << c.what;

        // Every triangle's right-hand normal points into the box, and so do
        // the vertex normals; twelve triangles cover six faces.
        const std::vector<float> f = Floats(*mesh);
        const uint32_t stride = mesh->VertexBuffer()->Stride();
        std::vector<uint32_t> order = Indices(*mesh);
        // An unindexed box uses its vertices in buffer order, so the list 0 to 35 lets the loop
        // below treat both kinds alike.
        if (order.empty())
            for (uint32_t i = 0; i < 36; ++i)
                order.push_back(i);
        ASSERT_EQ(order.size(), 36u) << c.what;
        for (size_t t = 0; t < 12; ++t) {
            const vec3<float> a = Position(f, stride, order[3 * t]), b = Position(f, stride, order[3 * t + 1]),
                              d = Position(f, stride, order[3 * t + 2]);
            const vec3<float> n = Grafo::Cross(b - a, d - a);
            const vec3<float> centroid = (a + b + d) * (1.0f / 3);
            // On the x minimum face the centroid has x = -1 and the box centre x = 1.5. A normal
            // along +x therefore gives a positive product, and an outward one a negative product.
            EXPECT_GT(Grafo::Dot(n, box.Center() - centroid), 0) << c.what << " triangle " << t;
            if (c.format & VF_NORMAL) {
                // The normal follows the three position floats, hence the + 3. Only the first
                // corner of each triangle is looked at.
                const float* vn = f.data() + order[3 * t] * stride / sizeof(float) + 3;
                EXPECT_GT(Grafo::Dot(vec3<float>(vn[0], vn[1], vn[2]), n), 0) << c.what << " normal " << t;
            }
        }
        auto* solid = dynamic_cast<zyl::ZYLSolidEffectInstance*>(node->EffectInst());
        // The effect is checked only when there is a device; the geometry checks above do not
        // depend on one.
        if (Device()) {
            ASSERT_TRUE(solid) << c.what;
            // A textured box is see-through at 0.4 and takes alpha from its texture; the others
            // are opaque.
            EXPECT_EQ(solid->Opacity(), c.textured ? 0.4f : 1.0f) << c.what;
            EXPECT_EQ(solid->TextureAlphaFlag(), c.textured) << c.what;
            EXPECT_EQ(solid->Texture() ? solid->Texture()->TheTexture() : nullptr, c.textured ? raster.get() : nullptr)
                << c.what;
        }
    }
}

TEST(ZylGrafoGeometryUtil, TexturedBoxMinimumFacesMapBitAToUAndNotBToV)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> raster = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    AutoPtr<Grafo::Graphics::GeometryNode> node =
        GrafoGeometryUtil::CreateBox(SBox3(vec3<float>(0, 0, 0), vec3<float>(1, 1, 1)),
                                     AutoPtr<AVirtualDevice>(Device()), VF_POSITION, raster.get(), false);
    SimpleMesh* mesh = node->RenderGeometry();
    const std::vector<float> f = Floats(*mesh);
    // Counted in floats here, not in bytes as Position expects.
    const uint32_t stride = mesh->VertexBuffer()->Stride() / sizeof(float);
    // The x minimum face comes first: (u, v) = (0,1) (1,1) (0,0) (0,0) (1,1) (1,0).
    const float uv[6][2] = {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {1, 0}};
    // Without normals, u and v directly follow the position, at floats 3 and 4. A corner with both
    // bits clear gets (0, 1); setting bit a turns u to 1, and setting bit b turns v to 0.
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(f[v * stride + 3], uv[v][0]) << v;
        EXPECT_EQ(f[v * stride + 4], uv[v][1]) << v;
    }
}
