// Conversions into the graphics layer and the ID colour code of vertices.
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "ObjectInfoManager.h"
#include "SimpleMesh.h"
#include "TriangleMesh.h"
#include "VertexFormat.h"
#include "ZYL2Grafo.h"

using namespace zyl;
using Grafo::Objects::SBox3;

namespace {

// Lays the vertices out in rows of 200 at z 0.5, so vertex 399 lands at x 199, y 1. It writes by
// index and resizes nothing: the caller must have sized positions to the vertex count and indices
// to 30 first.
void FillGrid(TriangleMesh& mesh, uint32_t vertices)
{
    for (uint32_t i = 0; i < vertices; ++i)
        mesh.positions[i] = Vec<3, double>(double(i % 200), double(i / 200), 0.5);
    // Writes at most ten triangles. With 3 vertices only t = 0 passes, so the remaining indices
    // keep what resize gave them.
    for (uint32_t t = 0; t + 2 < vertices && t < 30; t += 3) {
        mesh.indices[t] = t;
        mesh.indices[t + 1] = t + 1;
        // Puts the largest index at position 2 of the first triangle, where MeshIndexWidthEdge
        // reads it back.
        mesh.indices[t + 2] = vertices - 1;
    }
}

} // namespace

TEST(ZYL2Grafo, ColoursTable)
{
    // Bytes are divided by 255, so 128 becomes 0.50196.
    const Grafo::vec4<float> f = ZYL2Grafo::Color4ToFloat4(Vec<4, unsigned char>(255, 0, 128, 255));
    EXPECT_FLOAT_EQ(f.x, 1.f);
    EXPECT_FLOAT_EQ(f.y, 0.f);
    EXPECT_NEAR(f.z, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(f.w, 1.f);
    // The alpha of 0 is dropped and does not scale the colour: 51 / 255 is still 0.2.
    const Grafo::vec3<float> f3 = ZYL2Grafo::Color4ToFloat3(Vec<4, unsigned char>(51, 102, 255, 0));
    EXPECT_NEAR(f3.x, 0.2f, 1e-6f);
    EXPECT_NEAR(f3.z, 1.f, 1e-6f);
    // The way back truncates rather than rounds: 0.5 * 255 = 127.5 gives 127, and 0.999 * 255 =
    // 254.7 gives 254. NaN is expected to become 0.
    struct Case {
        Grafo::vec4<float> in;
        Color4B out;
    } cases[] = {
        {{1.f, 0.5f, 0.999f, 0.f}, Color4B(255, 127, 254, 0)},
        {{1.5f, -0.2f, 2.f, 0.25f}, Color4B(255, 0, 255, 63)}, // saturates instead of wrapping
        {{std::nanf(""), 1e9f, -1e9f, 1.f}, Color4B(0, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        const Color4B b = ZYL2Grafo::Float4ToColor4B(c.in);
        EXPECT_EQ(b.r, c.out.r);
        EXPECT_EQ(b.g, c.out.g);
        EXPECT_EQ(b.b, c.out.b);
        EXPECT_EQ(b.a, c.out.a);
    }
}

TEST(ZYL2Grafo, BoxesTable)
{
    // One inverted axis, here y from 0 to -1, is enough to make the result empty; so is the single
    // NaN below.
    EXPECT_TRUE(ZYL2Grafo::ToSBox3(BBox<3, float>(Vec<3, float>(0, 0, 0), Vec<3, float>(1, -1, 1))).IsEmpty());
    EXPECT_TRUE(
        ZYL2Grafo::ToSBox3(BBox<3, float>(Vec<3, float>(0, 0, std::nanf("")), Vec<3, float>(1, 1, 1))).IsEmpty());
    const SBox3 b = ZYL2Grafo::ToSBox3(BBox<3, float>(Vec<3, float>(0, 1, 2), Vec<3, float>(3, 4, 5)));
    EXPECT_EQ(b, SBox3({0, 1, 2}, {3, 4, 5}));
    // z is not checked by Region2BBox.
    const SBox3 r = ZYL2Grafo::Region2BBox(BBox<2, double>(Vec<2, double>(1, 2), Vec<2, double>(3, 4)), 9.f, -9.f);
    // The z values arrive in the order they were passed, 9 as min and -9 as max, whereas an
    // inverted x range below empties the box.
    EXPECT_EQ(r.min, Grafo::vec3<float>(1, 2, 9));
    EXPECT_EQ(r.max, Grafo::vec3<float>(3, 4, -9));
    EXPECT_TRUE(ZYL2Grafo::Region2BBox(BBox<2, double>(Vec<2, double>(1, 2), Vec<2, double>(0, 4)), 0, 1).IsEmpty());
    // A default SBox3 becomes a box with min at +infinity and max at -infinity, which converts
    // back to an empty one.
    const BBox<3, float> invalid = ZYL2Grafo::ToBBox3f(SBox3());
    EXPECT_EQ(invalid.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(invalid.max.z, -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(ZYL2Grafo::ToSBox3(invalid).IsEmpty());
}

TEST(ZYL2Grafo, MatrixKeepsElementOrder)
{
    // Each element gets a distinct value, so a transposed copy would show: (0, 1) would then read
    // 4.1 instead of 1.1.
    Mat<4, double> m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = r * 4 + c + 0.1;
    Grafo::mat4<float> out;
    ZYL2Grafo::DoubleToFloatMatrix4(m, out);
    EXPECT_FLOAT_EQ(out(0, 1), 1.1f);
    EXPECT_FLOAT_EQ(out(3, 0), 12.1f);
    EXPECT_FLOAT_EQ(out(2, 3), 11.1f);
}

TEST(ZYL2Grafo, AddressModesAndSamplers)
{
    // The two enums run in parallel, shifted by one: 0..4 on the zyl side is 1..5 on the Grafo
    // side.
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(int(ZYL2Grafo::ConvertTamToGrafo(EffectDefinition::TextureAddressMode(m))), m + 1);
        EXPECT_EQ(int(ZYL2Grafo::ConverTamToZyl(Grafo::Devices::_ETextureAddress(m + 1))), m);
    }
    // Must exist before the two calls below, since it collects the one message that each
    // out-of-range value logs.
    zyltest::LogCapture log;
    EXPECT_EQ(ZYL2Grafo::ConvertTamToGrafo(EffectDefinition::TextureAddressMode(7)), Grafo::Devices::ADDRESS_WRAP);
    EXPECT_EQ(ZYL2Grafo::ConverTamToZyl(Grafo::Devices::_ETextureAddress(0)), EffectDefinition::Wrap);
    // Fatal on purpose: events()[0] is read next and needs an entry.
    ASSERT_EQ(log.events().size(), 2u);
    EXPECT_EQ(log.events()[0].message, "Invalid texture address mode. Using Wrap.");

    EffectDefinition::TextureSampler s;
    s.maxAnisotropy = 0;
    s.addressModeU = EffectDefinition::Clamp;
    s.addressModeV = EffectDefinition::Border;
    s.borderColor = Color4B(255, 0, 51, 255);
    auto plain = ZYL2Grafo::CreateSamplerState(s);
    EXPECT_EQ(plain->Filter(), 21);
    EXPECT_EQ(plain->MaxAnisotropy(), 0);
    EXPECT_EQ(plain->AddressU(), 3);
    EXPECT_EQ(plain->AddressV(), 4);
    EXPECT_EQ(plain->AddressW(), 1);
    EXPECT_FLOAT_EQ(plain->BorderColor().z, 0.2f);
    // Nothing else in the sampler changes, so the different filter value comes from maxAnisotropy
    // alone.
    s.maxAnisotropy = 8;
    auto aniso = ZYL2Grafo::CreateSamplerState(s);
    EXPECT_EQ(aniso->Filter(), 85);
    EXPECT_EQ(aniso->MaxAnisotropy(), 8);
    EXPECT_EQ(aniso->AddressW(), 1);
}

TEST(ZYL2Grafo, MeshIndexWidthEdge)
{
    TriangleMesh empty;
    EXPECT_FALSE(ZYL2Grafo::ZylMesh2GrafoMesh(empty, nullptr, false, nullptr, 0, false));
    // Short indices end at 32767 vertices. From 32768 on the wide form is expected, even though
    // the largest index, 32767, would still fit in 16 bits.
    struct Case {
        uint32_t vertices;
        bool shortIndices;
    } cases[] = {{32767, true}, {32768, false}, {3, true}, {65535, false}};
    for (const Case& c : cases) {
        TriangleMesh mesh;
        mesh.positions.resize(c.vertices);
        mesh.indices.resize(30);
        FillGrid(mesh, c.vertices);
        auto grafo = ZYL2Grafo::ZylMesh2GrafoMesh(mesh, nullptr, false, nullptr, 0, false);
        ASSERT_TRUE(grafo) << c.vertices;
        ASSERT_TRUE(grafo->IndexBuffer());
        EXPECT_EQ(grafo->IndexBuffer()->HasShortIndex(), c.shortIndices) << c.vertices << " vertices";
        EXPECT_EQ(grafo->IndexBuffer()->Index(2), c.vertices - 1) << "the last vertex survives the width";
        EXPECT_EQ(grafo->VertexBuffer()->VertexCount(), c.vertices);
        EXPECT_EQ(grafo->PrimitiveType(), 4);
        // x is i % 200, so a mesh with a full row reaches 199, while 3 vertices reach only 2.
        EXPECT_EQ(grafo->BoundingBox().max.x, c.vertices > 200 ? 199.f : float(c.vertices - 1));
    }
}

TEST(ZYL2Grafo, MeshFormatFlagsAndIDField)
{
    TriangleMesh mesh;
    mesh.positions.resize(3);
    for (int i = 0; i < 3; ++i)
        mesh.positions[i] = Vec<3, double>(i, 0, 0);
    // Only sets 0 and 3 are filled. Each adds its own bit to the format code, 0x10000 shifted left
    // by the set number, so set 3 gives 0x80000.
    mesh.texCoords[0].resize(3);
    mesh.texCoords[3].resize(3);
    for (int i = 0; i < 3; ++i) {
        mesh.texCoords[0][i] = Vec<2, double>(i, 0);
        mesh.texCoords[3][i] = Vec<2, double>(0, i);
    }
    auto plain = ZYL2Grafo::ZylMesh2GrafoMesh(mesh, nullptr, false, nullptr, 0, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->VertexBuffer()->Format()->Code(), 0x1u + 0x10000u + 0x80000u);
    EXPECT_FALSE(plain->IndexBuffer()) << "no indices, no index buffer";

    // ids with width 0 but addIDField: a field, and no codes written into it.
    mesh.ids.resize(3);
    for (int i = 0; i < 3; ++i)
        mesh.ids[i] = 5;
    auto withField = ZYL2Grafo::ZylMesh2GrafoMesh(mesh, nullptr, true, nullptr, 0, false);
    const Grafo::Devices::VertexFormat* format = withField->VertexBuffer()->Format();
    const Grafo::Devices::VertexField* id = nullptr;
    for (const auto& f : format->Fields())
        if (f.type == 4 && f.usage == 5)
            id = &f;
    ASSERT_NE(id, nullptr);
    auto* bytes = static_cast<unsigned char*>(withField->VertexBuffer()->Lock());
    // Starts at 1 so that the 0 expected below can only come from the buffer.
    uint32_t code = 1;
    std::memcpy(&code, bytes + id->offset, 4);
    withField->VertexBuffer()->Unlock();
    EXPECT_EQ(code, 0u);

    // With a width the codes are written: id 5 in a table of side 4 is
    // v = 6, x = 2, y = 1.
    auto coded = ZYL2Grafo::ZylMesh2GrafoMesh(mesh, nullptr, false, nullptr, 4, false);
    // The offset found in withField is reused here, which relies on both meshes getting the same
    // vertex layout from the same source data.
    const uint32_t stride = coded->VertexBuffer()->Stride();
    bytes = static_cast<unsigned char*>(coded->VertexBuffer()->Lock());
    for (int v = 0; v < 3; ++v) {
        std::memcpy(&code, bytes + v * stride + id->offset, 4);
        EXPECT_EQ(code, 0x00020001u) << v;
    }
    coded->VertexBuffer()->Unlock();
}

TEST(ObjectInfoManager, ColourCodeTable)
{
    // Code 0 is reserved for the undefined ID. Real IDs are therefore stored as v = id + 1, which
    // keeps ID 0 distinct from it.
    EXPECT_EQ(ObjectInfoManager::LocalID2ColorCode(TriangleMesh::UndefLocalID, 16), 0u);
    EXPECT_EQ(ObjectInfoManager::ColorCode2LocalID(0, 16), TriangleMesh::UndefLocalID);
    const uint32_t sides[] = {1, 2, 16, 300, 4096};
    for (uint32_t w : sides)
        for (uint32_t id : {0u, 1u, 7u, 255u, 256u, 70000u}) {
            // Skips IDs whose v falls outside the w * w table. With w = 16, ID 255 gives v = 256
            // and is skipped; with w = 1 no ID is left.
            if (uint64_t(id) + 1 >= uint64_t(w) * w)
                continue;
            const uint32_t code = ObjectInfoManager::LocalID2ColorCode(id, w);
            EXPECT_NE(code, 0u);
            EXPECT_EQ(ObjectInfoManager::ColorCode2LocalID(code, w), id) << "w " << w << " id " << id;
        }
    // x = 300 (0x12C), y = 2 with w = 400: v = 1100.
    EXPECT_EQ(ObjectInfoManager::LocalID2ColorCode(1099, 400), 0x002C0102u);
    const Vec<2, unsigned int> texel = ObjectInfoManager::LocalID2PixelCoords(1099, 400);
    EXPECT_EQ(texel.x, 300u);
    EXPECT_EQ(texel.y, 2u);
    // The undefined ID shares texel (0, 0) with no real ID, because v is at least 1 for those.
    const Vec<2, unsigned int> none = ObjectInfoManager::LocalID2PixelCoords(TriangleMesh::UndefLocalID, 400);
    EXPECT_EQ(none.x, 0u);
    EXPECT_EQ(none.y, 0u);
    EXPECT_EQ(ObjectInfoManager::GetHighlightingTextureFormat(true), 52);
    EXPECT_EQ(ObjectInfoManager::GetHighlightingTextureFormat(false), 46);
}

TEST(ObjectInfoManager, AddVertexIDFieldTakesTheHighestFreeSlot)
{
    using Grafo::Devices::VertexFormat;
    VertexFormat full(0x1 | 0x8); // position and normal: slots 0..5
    // Slots are four bytes wide. Six are taken, so the ID goes into slot 6 and the stride grows
    // from 24 to 28.
    EXPECT_EQ(ObjectInfoManager::AddVertexIDField(full), 6u);
    EXPECT_EQ(full.Stride(0), 28u);

    VertexFormat gap(0x1);
    gap.AddField(0, 5, 1, 0, 0, 16); // a float at slot 4, slot 3 free
    // The gap between the position and the float is used instead of appending after slot 4; slot 3
    // starts at byte 12.
    EXPECT_EQ(ObjectInfoManager::AddVertexIDField(gap), 3u);
    EXPECT_EQ(gap.Fields().back().offset, 12u);
}

TEST(ObjectInfoManager, SetIDColorsWithoutFieldWarnsAndChangesNothing)
{
    Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat> format(new Grafo::Devices::VertexFormat(0x1));
    auto buffer = Grafo::Devices::AVertexBuffer::Create(format, 2);
    DynamicBuffer<unsigned int> ids;
    ids.resize(2);
    ids[0] = ids[1] = 1;
    std::wstringstream err;
    // Redirects the global wcerr into a local stream. The old buffer must be put back before err
    // is destroyed, so no fatal assertion may come in between.
    auto* old = std::wcerr.rdbuf(err.rdbuf());
    ObjectInfoManager::SetIDColors(*buffer, ids, 4, false);
    std::wcerr.rdbuf(old);
    // rfind with position 0 tests for a prefix, which leaves the file path after it unchecked.
    EXPECT_EQ(err.str().rfind(L"warning: false VertexBuffer has no ID field. Shape cannot be registered for "
                              L"highlighting.\n\tFile: ",
                              0),
              0u);
    auto* bytes = static_cast<const float*>(buffer->Lock());
    EXPECT_EQ(bytes[0], 0.f);
    buffer->Unlock();
}
