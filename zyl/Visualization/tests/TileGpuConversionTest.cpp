// The conversion of tiles to device form: triangle ID lists, range or
// callback meshes over device copies of the buffers, the instance buffer's
// records, effect instances shared within a tile, shared models uploaded
// once per tile, and a converted tile drawing where its box says.
#include <cstring>
#include <set>

#include "TileGpuTestSupport.h"

#include "BuiltInStyles.h"
#include "GrafoNodes.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "ModelData.h"
#include "RangeSimpleMesh.h"
#include "SharedModelData.h"
#include "SharedModelRenderData.h"
#include "Tile2GPU.h"
#include "TileData.h"
#include "TileRenderData.h"

using namespace tilegpu;
using zyl::ModelData;
using zyl::Tile2GPU;

namespace {

// An empty list gives an empty buffer, not a null pointer. The tests rely on the two being
// different inputs.
std::shared_ptr<DynamicBuffer<unsigned int>> IDBuffer(const std::vector<unsigned int>& ids)
{
    auto buffer = std::make_shared<DynamicBuffer<unsigned int>>();
    for (unsigned int id : ids)
        buffer->push_back(id);
    return buffer;
}

// The mesh points to the row's buffers instead of copying them, so meshes made from one row share
// their vertices. It always carries the row's vertex IDs; a test that wants none has to replace
// them.
ModelData Mesh(const QuadRow& row, bool indexed)
{
    ModelData mesh;
    mesh.vertexBuffer = row.vertices;
    // Without an index buffer, each three consecutive vertices form a triangle.
    mesh.indexBuffer = indexed ? row.indices : nullptr;
    mesh.box = row.box;
    mesh.material.effectName = zyl::BuiltInStyles::UnlitPerShapeColorID();
    mesh.material.diffuseColor = zyl::Color4B(255, 0, 0, 255);
    mesh.vertexIDs = IDBuffer(row.vertexIDs);
    return mesh;
}

} // namespace

TEST(ZylTile2GPU, TriangleIDsAreThoseOfEachTrianglesFirstVertex)
{
    // Vertex IDs 10 + v; the triangles start at vertices 0, 0, 4, 4 (two
    // quads), whatever the index width.
    QuadRow row = MakeQuadRow({1, 2});
    // Every vertex gets an ID of its own, unlike in a real quad, so the result shows which vertex
    // of a triangle was read. Vertices 0 and 4 give 10 and 14.
    std::vector<unsigned int> byVertex;
    for (unsigned int v = 0; v < 8; ++v)
        byVertex.push_back(10 + v);
    struct Case {
        const char* what;
        bool indexed, shortIndices;
        std::vector<unsigned int> vertexIDs, expected;
    };
    // Without indices, triangle i starts at vertex 3i: the IDs at 0 and 3 are 1 and 4. The seventh
    // ID belongs to no complete triangle, since 7 / 3 = 2, and is dropped.
    const Case cases[] = {
        {"16-bit indices", true, true, byVertex, {10, 10, 14, 14}},
        {"32-bit indices", true, false, byVertex, {10, 10, 14, 14}},
        {"no indices: the ID at 3i, 7 IDs give 2 triangles", false, false, {1, 2, 3, 4, 5, 6, 7}, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is built anew for each case because the index width is fixed when its buffers
        // are made.
        QuadRow r = MakeQuadRow({1, 2}, c.shortIndices);
        ModelData mesh = Mesh(r, c.indexed);
        ASSERT_EQ(!c.indexed || r.indices->HasShortIndex() == c.shortIndices, true);
        // The IDs are taken from the second argument, not from the mesh, whose own vertexIDs still
        // hold those of the row.
        Tile2GPU::LocalIDs ids = Tile2GPU::TriangleLocalIDs(mesh, *IDBuffer(c.vertexIDs));
        ASSERT_TRUE(ids);
        EXPECT_EQ(*ids, c.expected);
    }
    // No vertex IDs give a null list rather than an empty one, so callers can test the pointer.
    EXPECT_FALSE(Tile2GPU::TriangleLocalIDs(Mesh(row, true), DynamicBuffer<unsigned int>()));
}

TEST(ZylTile2GPU, MeshesBecomeRangeMeshesOnlyWithObjectIDs)
{
    GRAFO_REQUIRE_DEVICE();
    QuadRow row = MakeQuadRow({1, 2, 3});
    ModelData mesh = Mesh(row, true);

    // The IDs are passed separately although the mesh holds them too. Both must be present and
    // filled for a range mesh, as the cases further down show.
    AutoPtr<SimpleMesh> ranged = Tile2GPU::MeshData2SimpleMesh(mesh, *Device(), mesh.vertexIDs);
    auto* range = dynamic_cast<zyl::RangeSimpleMesh*>(ranged.get());
    ASSERT_TRUE(range);
    // The list has one entry per triangle, matching the ranges that show or hide triangles, not
    // one per vertex.
    EXPECT_EQ(*range->localIDs(), row.triangleIDs);
    EXPECT_EQ(range->PrimitiveType(), PRIMITIVE_TRIANGLELIST);
    EXPECT_EQ(range->BoundingBox(), row.box);
    // Device copies: the tile's own buffers are never the drawn ones.
    ASSERT_TRUE(range->VertexBuffer() && range->IndexBuffer());
    EXPECT_NE(range->VertexBuffer(), mesh.vertexBuffer);
    EXPECT_NE(range->IndexBuffer(), mesh.indexBuffer);
    EXPECT_EQ(range->VertexBuffer()->VertexCount(), mesh.vertexBuffer->VertexCount());
    EXPECT_EQ(range->IndexBuffer()->IndexCount(), mesh.indexBuffer->IndexCount());
    EXPECT_EQ(range->IndexBuffer()->HasShortIndex(), mesh.indexBuffer->HasShortIndex());
    // The copy must keep the order of the indices, because the triangle IDs above refer to
    // triangles by position.
    for (uint32_t i = 0; i < mesh.indexBuffer->IndexCount(); ++i)
        EXPECT_EQ(range->IndexBuffer()->Index(i), mesh.indexBuffer->Index(i));

    struct Case {
        const char* what;
        std::shared_ptr<DynamicBuffer<unsigned int>> meshIDs, passed;
    };
    // Each case leaves out one of the two ID inputs, and each alone is enough to fall back to a
    // plain callback mesh.
    const Case plain[] = {
        {"no IDs passed", mesh.vertexIDs, nullptr},
        {"the mesh's IDs empty", IDBuffer({}), mesh.vertexIDs},
        {"the mesh without IDs", nullptr, mesh.vertexIDs},
    };
    for (const Case& c : plain) {
        SCOPED_TRACE(c.what);
        // Only the copy's ID pointer is changed; the buffers stay shared with the original mesh.
        ModelData m = mesh;
        m.vertexIDs = c.meshIDs;
        AutoPtr<SimpleMesh> made = Tile2GPU::MeshData2SimpleMesh(m, *Device(), c.passed);
        EXPECT_TRUE(dynamic_cast<zyl::CallbackMesh*>(made.get()));
        EXPECT_FALSE(dynamic_cast<zyl::RangeSimpleMesh*>(made.get()));
    }
    // A mesh without a vertex buffer gives a null result, which the caller has to expect.
    ModelData empty;
    EXPECT_FALSE(Tile2GPU::MeshData2SimpleMesh(empty, *Device(), nullptr));
}

TEST(ZylTile2GPU, InstanceRecordsHoldTheTransformRowsThenTheIDColour)
{
    GRAFO_REQUIRE_DEVICE();
    std::vector<zyl::Instance> instances(2);
    // Instance 0 holds 1 to 16 and instance 1 holds 101 to 116, so a transposed matrix or a
    // mixed-up record shows as a wrong value. Such small whole numbers are exact as floats and can
    // be compared for equality.
    for (size_t i = 0; i < instances.size(); ++i)
        for (int e = 0; e < 16; ++e)
            instances[i].matrix.Data()[e] = float(100 * i + e + 1);
    // The four bytes of each colour differ, so a change of byte order would show.
    const std::vector<unsigned int> colours = {0xA1B2C3D4u, 0x01020304u};
    AutoPtr<AVertexBuffer> buffer =
        Tile2GPU::InstanceData2InstanceBuffer(instances, colours, *Device(), tilegpu::Effects());
    ASSERT_TRUE(buffer);
    const uint32_t idOffset = tilegpu::Effects()->getInstanceBufferIDFieldOffset();
    // Sixteen floats of the matrix come first, which puts the ID in word 16 and makes a record 17
    // words or 68 bytes long.
    ASSERT_EQ(idOffset, 16u);
    EXPECT_EQ(buffer->Stride(), 17u * 4);
    EXPECT_EQ(buffer->VertexCount(), 2u);
    EXPECT_EQ(buffer->Format(), tilegpu::Effects()->getInstanceBufferFormat());
    const auto* words = static_cast<const uint32_t*>(buffer->Lock(0, 0, LOCK_READONLY));
    ASSERT_TRUE(words);
    for (size_t i = 0; i < instances.size(); ++i) {
        // Records follow each other without padding, so instance 1 starts at word 17.
        const uint32_t* record = words + 17 * i;
        for (int w = 0; w < 16; ++w) {
            float value;
            // The buffer is read as 32-bit words because a record mixes floats with an integer;
            // copying the bytes turns a word back into a float without converting its value.
            std::memcpy(&value, record + w, 4);
            EXPECT_EQ(value, instances[i].matrix.Data()[w]) << "instance " << i << " word " << w;
        }
        EXPECT_EQ(record[idOffset], colours[i]);
    }
    buffer->Unlock();
    // Words 12 to 14: the translation, in the row the layer's instanced
    // meshes read as the fourth.
    std::vector<zyl::Instance> moved(1);
    moved[0].matrix = ADevMatrix::Translation(7, 8, 9);
    // The empty colour list is allowed: it leaves the ID word of each record at zero instead of
    // failing on the missing entry.
    AutoPtr<AVertexBuffer> one = Tile2GPU::InstanceData2InstanceBuffer(moved, {}, *Device(), tilegpu::Effects());
    AutoPtr<InstancedMesh> probe(
        new InstancedMesh(PRIMITIVE_TRIANGLELIST, MakeQuadRow({1}).vertices, nullptr, one, SBox3()));
    // Reading the matrix back through the mesh class checks that writer and reader agree on the
    // layout, which the word comparison above cannot show.
    EXPECT_EQ(probe->InstanceMatrix(0), moved[0].matrix);
    const auto* record = static_cast<const uint32_t*>(one->Lock(0, 0, LOCK_READONLY));
    EXPECT_EQ(record[16], 0u) << "no colour given: no object";
    one->Unlock();
    // A field advancing per vertex would read the matrix or the ID of another instance while one
    // instance is drawn.
    for (const VertexField& f : tilegpu::Effects()->getInstanceBufferFormat()->Fields())
        EXPECT_EQ(f.instanceCount, 1) << "every field advances per instance";
}

TEST(ZylTile2GPU, TextureSlotsFollowTheMaterial)
{
    GRAFO_REQUIRE_DEVICE();
    zyl::EffectDefinition material;
    // The middle slot is left without an image to show that it stays in the list as a null
    // texture. Dropping it would move the third texture into the second slot.
    material.textures.resize(3);
    material.textures[0].image = zyl::ImageUtil::CreateImage(4, 4, zyl::IImage::RGBA, 1);
    material.textures[2].image = material.textures[0].image;
    std::vector<AutoPtr<IBaseRaster>> textures = Tile2GPU::UploadTextures(material, *Device());
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_TRUE(textures[0]);
    EXPECT_FALSE(textures[1]);
    EXPECT_TRUE(textures[2]);
}

TEST(ZylTile2GPU, ATileSharesEffectsAndModelsWithinItself)
{
    GRAFO_REQUIRE_DEVICE();
    auto tile = std::make_shared<zyl::TileData>();
    QuadRow row = MakeQuadRow({1});
    ModelData red = Mesh(row, true), blue = Mesh(row, true);
    blue.material.diffuseColor = zyl::Color4B(0, 0, 255, 255);
    // The two red meshes are separate copies, so they can share an effect only if materials are
    // compared by value.
    tile->meshes = {red, blue, red};
    auto model = std::make_shared<zyl::SharedModelData>();
    model->meshes = {Mesh(row, true), Mesh(row, false)};
    zyl::InstancedModelEntry a, b, missing;
    // Both entries name the same path and model but have their own instances, so the geometry can
    // be shared while the instance buffers cannot.
    a.modelPath = b.modelPath = L"model.sff";
    a.model = b.model = model;
    a.instances.resize(2);
    a.instances[1].matrix = ADevMatrix::Translation(0, 100, 0);
    b.instances.resize(1);
    missing.modelPath = L"missing.sff";
    missing.instances.resize(1);
    // The entry without a model stands between the other two. It must add no nodes, so nodes 0 and
    // 1 belong to the first entry and nodes 2 and 3 to the last.
    tile->instancedModels = {a, missing, b};

    std::shared_ptr<zyl::TileRenderData> data = Tile2GPU::Tile2RenderData(tile, *Device(), tilegpu::Effects());
    ASSERT_EQ(data->meshNodes.size(), 3u);
    EXPECT_EQ(data->meshNodes[0]->EffectInst(), data->meshNodes[2]->EffectInst()) << "equal materials";
    EXPECT_NE(data->meshNodes[0]->EffectInst(), data->meshNodes[1]->EffectInst());
    EXPECT_EQ(data->meshNodes[1]->WorldBox(), row.box);

    ASSERT_EQ(data->modelNodes.size(), 4u) << "two parts for each entry with a model";
    auto* first = dynamic_cast<zyl::CallbackInstancedMesh*>(data->modelNodes[0]->RenderGeometry());
    auto* again = dynamic_cast<zyl::CallbackInstancedMesh*>(data->modelNodes[2]->RenderGeometry());
    ASSERT_TRUE(first && again);
    // Node 2 is the first part of the second entry, the counterpart of node 0.
    EXPECT_EQ(first->VertexBuffer(), again->VertexBuffer()) << "one upload of the model path";
    EXPECT_EQ(data->modelNodes[0]->EffectInst(), data->modelNodes[2]->EffectInst());
    EXPECT_EQ(first->InstanceCount(), 2u);
    EXPECT_EQ(again->InstanceCount(), 1u);
    // The second instance is moved up by 100, so the box has to join the mesh box under each
    // matrix; the model's own box would be too small for culling.
    EXPECT_EQ(first->BoundingBox().max.y, row.box.max.y + 100) << "the box covers every instance";
    EXPECT_EQ(data->modelNodes[0]->WorldBox(), first->BoundingBox());
    EXPECT_FALSE(data->tileData) << "only the node lists are filled";

    auto plain = std::make_shared<zyl::TileData>();
    plain->meshes = {red};
    EXPECT_TRUE(Tile2GPU::Tile2RenderData(plain, *Device(), tilegpu::Effects())->modelNodes.empty());
}

TEST(ZylTile2GPU, SharedModelsUploadEveryMeshWithAnInstancedEffect)
{
    GRAFO_REQUIRE_DEVICE();
    QuadRow row = MakeQuadRow({1});
    zyl::SharedModelData model;
    // One mesh has indices and the other has none, so both kinds go through the upload.
    model.meshes = {Mesh(row, true), Mesh(row, false)};
    std::shared_ptr<zyl::SharedModelRenderData> data =
        Tile2GPU::UploadSharedModel(model, *Device(), tilegpu::Effects());
    ASSERT_EQ(data->meshes.size(), 2u);
    ASSERT_EQ(data->effects.size(), 2u);
    // The source meshes do carry vertex IDs, so this shows that the upload leaves them out. For
    // instanced models the ID is stored per instance instead.
    EXPECT_FALSE(dynamic_cast<zyl::RangeSimpleMesh*>(data->meshes[0].get())) << "shared models carry no IDs";
    auto* solid = dynamic_cast<zyl::ZYLSolidEffectInstance*>(data->effects[1].get());
    ASSERT_TRUE(solid);
    EXPECT_TRUE(solid->InstancedFlag());
    // The two meshes have equal materials, so a count of 1 also shows that each mesh got its own
    // effect instance here. The raw pointer above adds no reference.
    EXPECT_EQ(data->effects[0]->RefCount(), 1) << "the list holds the only reference";
}

TEST(ZylTile2GPU, AnInstancedModelDrawsWhereItsInstancesAre)
{
    GRAFO_REQUIRE_DEVICE();
    auto tile = std::make_shared<zyl::TileData>();
    QuadRow quad = MakeQuadRow({1}); // x from -28 to -12
    auto model = std::make_shared<zyl::SharedModelData>();
    model->meshes = {Mesh(quad, true)};
    zyl::InstancedModelEntry entry;
    entry.modelPath = L"quad";
    entry.model = model;
    // The first instance keeps its default matrix and draws the quad where it was built.
    entry.instances.resize(2);
    entry.instances[1].matrix = ADevMatrix::Translation(40, 0, 0); // x from 12 to 28
    tile->instancedModels = {entry};
    std::shared_ptr<zyl::TileRenderData> data = Tile2GPU::Tile2RenderData(tile, *Device(), tilegpu::Effects());
    ASSERT_EQ(data->modelNodes.size(), 1u);
    // The node's effect and geometry are drawn directly, so the picture depends on the instance
    // buffer and the instanced effect and not on any scene traversal.
    const Frame f = DrawFrame([&](ADrawContext& context) {
        RenderItem::DrawWith(context, data->modelNodes[0]->EffectInst(), data->modelNodes[0]->RenderGeometry());
    });
    // The bands reach 2 units beyond each quad. The empty band between them would catch an
    // instance drawn with a wrong translation or the quad stretched across the gap.
    EXPECT_GT(CountDrawn(f, -30, -10), 0);
    EXPECT_EQ(CountDrawn(f, -9, 9), 0);
    EXPECT_GT(CountDrawn(f, 10, 30), 0);
    // This has to come after the checks, since it looks at whether the test has failed. They are
    // EXPECTs, so a failure still reaches this line.
    SaveFrameIfFailed(f);
}
