// The tile data builder: merging by material and format, local IDs per
// object, placements, the origin, the effect choice, the hierarchy rule and
// the preparation of embedded textures.
#include "TileDataBuilder.h"

#include <gtest/gtest.h>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "SharedModelData.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileTestSupport.h"
#include "TriangleMesh.h"

using namespace tiletest;
using zyl::BuiltInStyles;
using zyl::EffectDefinition;
using zyl::IImage;
using zyl::TileDataBuilder;
using zyl::TriangleMesh;
using zyl::Vec;

namespace {

// A triangle at (x, y, z) with optional normals and texture coordinates.
void Fill(TriangleMesh& mesh, double x, double y, double z, bool normals, bool uv, int triangles = 1)
{
    // Callers fill one TriangleMesh several times over; without the reset the new triangles would
    // be appended behind those of the earlier call.
    mesh.reset();
    for (int t = 0; t < triangles; ++t) {
        // Each triangle gets three vertices of its own, so its indices start at the current vertex
        // count: for t = 2 the base is 6 and the indices are 6, 7 and 8. Neighbours touch in a
        // corner but share no vertex.
        const uint32_t base = uint32_t(mesh.positions.size());
        mesh.positions.push_back(Vec<3, double>(x + t, y, z));
        mesh.positions.push_back(Vec<3, double>(x + t + 1, y, z));
        mesh.positions.push_back(Vec<3, double>(x + t, y + 1, z));
        for (int k = 0; k < 3; ++k) {
            // Normals and texture coordinates are pushed once per vertex, so each array ends up
            // either empty or as long as the positions.
            if (normals)
                mesh.normals.push_back(Vec<3, float>(0.f, 0.f, 1.f));
            if (uv)
                mesh.texCoords[0].push_back(Vec<2, double>(0.0, 0.0));
            mesh.indices.push_back(base + uint32_t(k));
        }
    }
}

// Two calls with the same value give equal materials, whose meshes merge; different values keep
// meshes apart and also decide their order in the finished tile.
EffectDefinition Material(unsigned char ambient)
{
    EffectDefinition m;
    m.ambientColor = zyl::Color4B(ambient, 0, 0, 255);
    return m;
}

// The offset goes into the fourth row, so in the flat array of 16 values it stands at 12, 13 and
// 14, where the placement test reads it.
zyl::Mat<4, double> Translation(double x, double y, double z)
{
    zyl::Mat<4, double> m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

} // namespace

// Object 5 is opened and closed again around each feature, yet the tile ends with two local IDs:
// the enclosing object gets none of its own here.
TEST(TileDataBuilder, TwoObjectsOfOneMaterialMergeWithTheirOwnIds)
{
    TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(0, 0, 0));
    EXPECT_EQ(builder.buildMode(), TileDataBuilder::Tile);
    TriangleMesh mesh;
    for (uint64_t feature : {10u, 11u}) {
        builder.beginObject(5);
        builder.beginObject(feature);
        EXPECT_EQ(builder.currentLevel(), 2);
        Fill(mesh, double(feature), 0, 0, true, false);
        builder.addMesh(mesh, Material(1));
        builder.endObject();
        builder.endObject();
    }
    const auto tile = builder.finishTileCreation();
    ASSERT_EQ(tile->meshes.size(), 1u);
    const auto& ids = *tile->meshes[0].vertexIDs;
    ASSERT_EQ(ids.size(), 6u);
    // The merged mesh keeps the vertices in the order they were added, so the first three belong
    // to feature 10 with local ID 0 and the last three to feature 11 with local ID 1.
    for (uint64_t v = 0; v < 6; ++v)
        EXPECT_EQ(ids[v], v < 3 ? 0u : 1u);
    EXPECT_EQ(tile->idData->localIDCount(), 2u);
    EXPECT_EQ(tile->meshes[0].material.effectName, BuiltInStyles::LitUntexturedID());
}

TEST(TileDataBuilder, ModelModeHasNoIdsAndASize)
{
    TileDataBuilder builder(TileDataBuilder::Model, Vec<3, double>(0, 0, 0));
    EXPECT_EQ(builder.buildMode(), TileDataBuilder::Model);
    TriangleMesh mesh;
    builder.beginObject(5);
    // In Model mode an open object does not raise the level; the same call in Tile mode does.
    EXPECT_EQ(builder.currentLevel(), 0);
    Fill(mesh, 0, 0, 0, true, false);
    builder.addMesh(mesh, Material(1));
    builder.endObject();
    const auto model = builder.finishModelCreation();
    ASSERT_EQ(model->meshes.size(), 1u);
    // The ID list itself exists and is merely empty, so it can be dereferenced in both modes.
    EXPECT_TRUE(model->meshes[0].vertexIDs->empty());
    // The size is the bytes of the vertex buffer plus those of the index buffer, each as element
    // count times element size.
    EXPECT_EQ(model->sizeInBytes,
              model->meshes[0].vertexBuffer->VertexCount() * model->meshes[0].vertexBuffer->Stride() +
                  model->meshes[0].indexBuffer->IndexCount() * model->meshes[0].indexBuffer->IndexBytes());
}

TEST(TileDataBuilder, MaterialsComeOutInTheirOrderAndEmptyObjectsKeepAnId)
{
    TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(0, 0, 0));
    TriangleMesh mesh;
    builder.beginObject(5);
    builder.beginObject(1);
    Fill(mesh, 0, 0, 0, false, false);
    builder.addMesh(mesh, Material(200));
    builder.endObject();
    builder.beginObject(2);
    // Object 2 brings no geometry. Reserving gives it a local ID all the same, which is why three
    // IDs are expected next to two meshes.
    builder.reserveLocalID();
    builder.endObject();
    builder.beginObject(3);
    Fill(mesh, 0, 0, 0, false, false);
    builder.addMesh(mesh, Material(100));
    builder.endObject();
    builder.endObject();
    const auto tile = builder.finishTileCreation();
    ASSERT_EQ(tile->meshes.size(), 2u);
    // The material with 200 was added first but comes out second: finished meshes follow the order
    // of their materials, not the order of the addMesh calls.
    EXPECT_EQ(tile->meshes[0].material.ambientColor.r, 100);
    EXPECT_EQ(tile->meshes[1].material.ambientColor.r, 200);
    EXPECT_EQ(tile->idData->localIDCount(), 3u);
    // With neither normals, texture coordinates nor vertex colours, the choice falls to the unlit
    // effect with one colour per shape.
    EXPECT_EQ(tile->meshes[0].material.effectName, BuiltInStyles::UnlitPerShapeColorID());
}

TEST(TileDataBuilder, PlacementsAndTheOrigin)
{
    TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(100, 200, 0));
    builder.beginObject(5);
    builder.beginObject(1);
    // Placements are grouped by path: the three of a.sff share one entry, b.sff gets another, and
    // the one with the hide model is dropped, so five calls leave two entries.
    const wchar_t* paths[] = {L"a.sff", L"b.sff", L"a.sff", L"BUILTIN_HIDE_MODEL", L"a.sff"};
    for (const wchar_t* path : paths)
        builder.addInstanceMesh(Translation(150, 250, 10), path);
    TriangleMesh mesh;
    // This mesh is given without indices, and the builder still has to produce a mesh from its
    // three vertices.
    mesh.positions.push_back(Vec<3, double>(100, 200, 5));
    mesh.positions.push_back(Vec<3, double>(101, 200, 5));
    mesh.positions.push_back(Vec<3, double>(100, 201, 5));
    builder.addMesh(mesh, Material(1));
    builder.endObject();
    builder.endObject();
    const auto tile = builder.finishTileCreation();
    ASSERT_EQ(tile->instancedModels.size(), 2u);
    EXPECT_EQ(tile->instancedModels[0].modelPath, L"a.sff");
    EXPECT_EQ(tile->instancedModels[0].instances.size(), 3u);
    EXPECT_EQ(tile->instancedModels[1].instances.size(), 1u);
    const float* m = tile->instancedModels[0].instances[0].matrix.Data();
    // The origin is subtracted from the translation: 150 - 100 = 50, 250 - 200 = 50 and 10 - 0 =
    // 10.
    EXPECT_FLOAT_EQ(m[12], 50.f);
    EXPECT_FLOAT_EQ(m[13], 50.f);
    EXPECT_FLOAT_EQ(m[14], 10.f);
    // A placement carries the local ID of the object that was open when it was added.
    EXPECT_EQ(tile->instancedModels[0].instances[0].localID, 0u);
    // Vertices are moved by the same origin as placements, so both stay in one coordinate system:
    // the first vertex (100, 200, 5) becomes (0, 0, 5).
    EXPECT_EQ(Positions(tile->meshes[0])[0], 0.f);
    EXPECT_EQ(Positions(tile->meshes[0])[2], 5.f);
}

TEST(TileDataBuilder, EffectChoiceTable)
{
    // The last field is the number of texture entries left after the choice. A built-in name found
    // in slot 0 becomes the effect and its entry goes away, while a file path found in the effect
    // name becomes a texture entry. A texture that cannot be mapped for lack of coordinates stays
    // in the material, although the effect is untextured.
    struct Case {
        const char* name;
        std::wstring effectName;
        std::wstring texture0;
        bool normals, uv;
        std::wstring effect;
        size_t textures;
    } cases[] = {
        {"texture file, uv and normals", L"", L"wall.png", true, true, BuiltInStyles::LitTexturedID(), 1},
        {"texture file without uv", L"", L"wall.png", true, false, BuiltInStyles::LitUntexturedID(), 1},
        {"effect name is a texture path", L"roof.png", L"", false, true, BuiltInStyles::UnlitTexturedID(), 1},
        {"water in texture slot 0", L"", L"BUILTIN_WATER_SHADER", true, true, BuiltInStyles::WaterEffectID(), 0},
        {"terrain kept", L"BUILTIN_TERRAIN_TEXTURE", L"", true, true, BuiltInStyles::TerrainEffectID(), 0},
    };
    for (const Case& c : cases) {
        // A new builder for each row keeps the cases from merging with each other.
        TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(0, 0, 0));
        TriangleMesh mesh;
        Fill(mesh, 0, 0, 0, c.normals, c.uv);
        EffectDefinition material;
        material.effectName = c.effectName;
        // The list stays empty when the row names no texture, so the one entry expected for
        // roof.png can only come from the effect name.
        if (!c.texture0.empty()) {
            material.textures.resize(1);
            material.textures[0].fileName = c.texture0;
        }
        builder.addMesh(mesh, material);
        const auto tile = builder.finishTileCreation();
        ASSERT_EQ(tile->meshes.size(), 1u) << c.name;
        EXPECT_EQ(tile->meshes[0].material.effectName, c.effect) << c.name;
        EXPECT_EQ(tile->meshes[0].material.textures.size(), c.textures) << c.name;
        if (c.effectName == L"roof.png") {
            EXPECT_EQ(tile->meshes[0].material.textures[0].fileName, L"roof.png");
        }
    }
}

TEST(TileDataBuilder, HierarchyRule)
{
    // A 10-primitive tree for a 12-triangle mesh is not attached (the mesh
    // gets its own); the next mesh takes the next tree.
    std::vector<Quad> five;
    // Each quad has two triangles, so five quads give the 10 primitives checked below.
    for (int i = 0; i < 5; ++i)
        five.emplace_back(float(i), 0.f);
    const auto wrong = HierarchyOver(five);
    ASSERT_EQ(wrong->primitive_count(), 10);
    TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(0, 0, 0));
    TriangleMesh mesh;
    Fill(mesh, 0, 0, 0, false, false, 12);
    // The two meshes need different materials: with equal ones they would merge into a single mesh
    // of 13 triangles, and there would be no second mesh to take the second tree.
    builder.addMesh(mesh, Material(1));
    Fill(mesh, 0, 0, 0, false, false, 1);
    builder.addMesh(mesh, Material(2));
    builder.addBVH(wrong);
    // The right tree for the second mesh: one triangle at the same place.
    auto right = std::make_shared<vexa::bvh>();
    {
        // These are the corners Fill produces for one triangle at the origin, so the tree fits the
        // second mesh in bounds as well as in count. The 12 passed below is the vertex stride,
        // three floats of 4 bytes.
        const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const int32_t t[3] = {0, 1, 2};
        vexa::simple_primitive_iterator it(p, 12, t, 1);
        right->build(it);
    }
    builder.addBVH(right);
    // The capture has to stand before finishTileCreation, because trees are matched to meshes
    // there and not in addBVH.
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const auto tile = builder.finishTileCreation();
    EXPECT_EQ(log.count("Mesh - bvh mismatch. Inconsistent mesh consolidation."), 1);
    ASSERT_EQ(tile->meshes.size(), 2u);
    ASSERT_TRUE(tile->meshes[0].spatialIndex);
    // The refused tree is replaced by one built over the mesh's own 12 triangles, so the mesh does
    // not end up without a hierarchy.
    EXPECT_NE(tile->meshes[0].spatialIndex, wrong);
    EXPECT_EQ(tile->meshes[0].spatialIndex->primitive_count(), 12);
    // Shared pointers are compared: the fitting tree is attached as the same object, not rebuilt.
    EXPECT_EQ(tile->meshes[1].spatialIndex, right);
}

TEST(TileDataBuilder, EmbeddedTexturesOfTexturedMeshesGetMipLevels)
{
    for (bool textured : {true, false}) {
        TileDataBuilder builder(TileDataBuilder::Tile, Vec<3, double>(0, 0, 0));
        TriangleMesh mesh;
        Fill(mesh, 0, 0, 0, false, textured);
        // Vertex colours take the place of texture coordinates, one per vertex, which leads to the
        // effect with vertex colours although the material still holds an image.
        if (!textured)
            for (int k = 0; k < 3; ++k)
                mesh.colors.push_back(zyl::Color4B(1, 2, 3, 255));
        EffectDefinition material;
        material.textures.resize(1);
        material.textures[0].image = SolidImage(8, 8, 0xFF102030u);
        // The flag claims transparency while the image has alpha 0xFF throughout. The textured
        // case expects the flag cleared and DXT1, so the pixels decide and not the flag passed in.
        material.textures[0].alphaFlag = true;
        builder.addMesh(mesh, material);
        const auto tile = builder.finishTileCreation();
        const auto& texture = tile->meshes[0].material.textures[0];
        if (textured) {
            EXPECT_EQ(tile->meshes[0].material.effectName, BuiltInStyles::UnlitTexturedID());
            EXPECT_EQ(texture.image->format(), IImage::DXT1);
            EXPECT_GT(texture.image->mipLevels(), 1u);
            EXPECT_FALSE(texture.alphaFlag);
        } else {
            EXPECT_EQ(tile->meshes[0].material.effectName, BuiltInStyles::UnlitVertexColorsID());
            // An effect that draws no texture gains nothing from mip levels or compression, so the
            // image stays as it was given.
            EXPECT_EQ(texture.image->format(), IImage::RGBA);
            EXPECT_EQ(texture.image->mipLevels(), 1u);
        }
    }
}
