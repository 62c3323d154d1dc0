// The SFF tile writer against the reader: a loaded tile written again and
// read back gives the same meshes, identities and hierarchies; a stored
// hierarchy that does not belong to its mesh is never used for picking.
#include "TileData2SFF.h"

#include <map>

#include <gtest/gtest.h>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "LogCapture.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileTestSupport.h"
#include "VertexBufferBuilder.h"
#include "IndexBufferBuilder.h"
#include "vb_primitive_intersector.h"
#include "sff/sff_buff_is.h"

using namespace tiletest;
using zyl::BuiltInStyles;
using zyl::IImage;
using zyl::ModelData;
using zyl::SFF2TileData;
using zyl::TileData;
using zyl::TileData2SFF;

namespace {

std::map<std::wstring, const ModelData*> ByEffect(const TileData& tile)
{
    std::map<std::wstring, const ModelData*> out;
    for (const ModelData& m : tile.meshes)
        out[m.material.effectName] = &m;
    return out;
}

// The nearest triangle hit by a ray straight down through (x, y), through
// the mesh's own hierarchy; -1 when nothing is hit.
int PickDown(const ModelData& mesh, float x, float y)
{
    const float o[3] = {x, y, 10.f}, d[3] = {0.f, 0.f, -1.f};
    vexa::bvh_hit hit;
    zyl::vb_primitive_intersector triangles(mesh, zyl::TileID());
    if (!mesh.spatialIndex || !mesh.spatialIndex->intersect(vexa::bvh_ray::make(o, d), hit, triangles))
        return -1;
    return hit.primitive;
}

} // namespace

TEST(TileData2SFF, SaveThenReloadGivesTheSameMeshesAndIds)
{
    plenviatest::ScratchFolder dir("tiledata2sff");
    const auto tile = ReadBytes(SyntheticTile());
    ASSERT_TRUE(tile);
    const std::string path = dir.path() + "/out/1/2/t_1_2_3.sff";
    TileData2SFF::SaveTile(*tile, W(path), nullptr);
    const std::vector<unsigned char> written = ReadFile(path);
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "SFZ0");

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const auto again = SFF2TileData::LoadTileData(W(path), false, false);
    ASSERT_TRUE(again);

    // The identity table: the same identities in the same order.
    ASSERT_TRUE(again->idData);
    ASSERT_EQ(again->idData->objectInfos.size(), tile->idData->objectInfos.size());
    for (size_t i = 0; i < tile->idData->objectInfos.size(); ++i)
        EXPECT_TRUE(again->idData->objectInfos[i] == tile->idData->objectInfos[i]) << i;

    // The same meshes (the reader orders them by material, and the chosen
    // effect names now in the file sort differently from the original raw
    // materials, so they are matched by effect).
    ASSERT_EQ(again->meshes.size(), tile->meshes.size());
    auto before = ByEffect(*tile), after = ByEffect(*again);
    for (const auto& [effect, mesh] : before) {
        ASSERT_TRUE(after.count(effect)) << zyl::StringUtils::WString2Utf8String(effect);
        const ModelData& reread = *after[effect];
        EXPECT_EQ(Positions(reread), Positions(*mesh));
        EXPECT_EQ(Indices(reread), Indices(*mesh));
        EXPECT_TRUE(reread.box == mesh->box);
        EXPECT_EQ(reread.material.diffuseColor.packed(), mesh->material.diffuseColor.packed());
        EXPECT_EQ(reread.material.ambientColor.packed(), mesh->material.ambientColor.packed());
        ASSERT_EQ(reread.material.textures.size(), mesh->material.textures.size());
        for (size_t t = 0; t < mesh->material.textures.size(); ++t) {
            const auto& x = mesh->material.textures[t];
            const auto& y = reread.material.textures[t];
            ASSERT_EQ(bool(x.image), bool(y.image));
            if (!x.image)
                continue;
            EXPECT_EQ(y.image->format(), x.image->format());
            EXPECT_EQ(y.image->mipLevels(), x.image->mipLevels());
            ASSERT_EQ(y.image->sizeInBytes(), x.image->sizeInBytes());
            EXPECT_EQ(0, std::memcmp(y.image->lineData(0, 0), x.image->lineData(0, 0), x.image->sizeInBytes()));
            EXPECT_EQ(y.sampler.addressModeU, x.sampler.addressModeU);
        }
        // Every mesh ends with a hierarchy over its own triangles.
        ASSERT_TRUE(reread.spatialIndex);
        EXPECT_EQ(uint32_t(reread.spatialIndex->primitive_count()), reread.triangleCount());
    }
    // Placements and per-vertex IDs are not part of the written file.
    EXPECT_TRUE(again->instancedModels.empty());
}

TEST(TileData2SFF, TreeOfAnotherMeshIsRebuiltNotAttached)
{
    // Material A's merged mesh (quads at x 0 and 4) and B's quad at x 2,
    // with the stored trees swapped.
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const auto tile = ReadBytes(SyntheticTile(true, true));
    ASSERT_TRUE(tile);
    EXPECT_EQ(log.count("Mesh - bvh mismatch"), 2);
    ASSERT_EQ(tile->meshes.size(), 2u);
    const ModelData& a = tile->meshes[0];
    const ModelData& b = tile->meshes[1];
    // Picks land on each mesh's own triangles: A's second quad is its
    // triangles 2 and 3; B has only triangles 0 and 1 at x 2..3.
    const int onA = PickDown(a, 4.75f, 0.25f);
    EXPECT_TRUE(onA == 2 || onA == 3) << onA;
    EXPECT_EQ(PickDown(a, 2.5f, 0.5f), -1) << "A has nothing at x 2.5";
    const int onB = PickDown(b, 2.75f, 0.25f);
    EXPECT_TRUE(onB == 0 || onB == 1) << onB;
    EXPECT_EQ(PickDown(b, 4.5f, 0.5f), -1);
}

TEST(TileData2SFF, TreeWithTheRightCountButOtherBoundsIsRebuilt)
{
    // Two single-quad meshes of equal triangle count: the count test alone
    // would take the other mesh's tree.
    MemorySink sink;
    {
        sff_writer w(&sink, true);
        const Quad q0(0, 0), q9(9, 9);
        float rgba[4];
        for (int k = 0; k < 2; ++k) {
            w.begin_material(0);
            SetColor(rgba, k * 0.5f, 0.f, 0.f, 1.f);
            w.write_ambient_color(rgba);
            w.end_group();
            (k == 0 ? q0 : q9).write(w, false);
        }
        w.begin_spatial_index();
        WriteHierarchy(w, 0, *HierarchyOver({q9}));
        WriteHierarchy(w, 1, *HierarchyOver({q0}));
        w.end_group();
    }
    const auto tile = ReadBytes(sink.bytes);
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->meshes.size(), 2u);
    EXPECT_GE(PickDown(tile->meshes[0], 0.5f, 0.5f), 0);
    EXPECT_GE(PickDown(tile->meshes[1], 9.5f, 9.5f), 0);
}

TEST(TileData2SFF, WriterCases)
{
    plenviatest::ScratchFolder dir("tiledata2sff");
    // A tile without identities and meshes: only an empty spatial index.
    {
        TileData empty;
        const std::string path = dir.path() + "/empty.sff";
        TileData2SFF::SaveTile(empty, W(path), nullptr);
        const auto back = SFF2TileData::LoadTileData(W(path), false, true);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->meshes.empty());
        EXPECT_EQ(back->idData->localIDCount(), 0u);
    }
    // 16-bit indices, four-float colours, a texture with path and image
    // (only the path is written), one with neither, address mode 300.
    {
        TileData tile;
        ModelData mesh;
        Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat> format(
            new Grafo::Devices::VertexFormat(Grafo::Devices::VF_POSITION));
        format->AddField(Grafo::Devices::DECLTYPE_FLOAT4, Grafo::Devices::USAGE_COLOR, 0);
        const float vertices[21] = {0,    0,    0,    0.5f, 1.0f, 0.0f, 1.0f, 1,    0,    0,   0.5f,
                                    1.0f, 0.0f, 1.0f, 0,    1,    0,    0.5f, 1.0f, 0.0f, 1.0f};
        mesh.vertexBuffer = Grafo::Devices::AVertexBuffer::Create(format, 3, vertices);
        const uint16_t shorts[3] = {0, 1, 2};
        mesh.indexBuffer = Grafo::Devices::AIndexBuffer::Create(3, true, shorts);
        mesh.material.textures.resize(2);
        mesh.material.textures[0].fileName = L"wall.png";
        mesh.material.textures[0].image = SolidImage(4, 4, 0xFFFFFFFFu);
        mesh.material.textures[0].sampler.addressModeU = zyl::EffectDefinition::TextureAddressMode(300);
        tile.meshes.push_back(mesh);
        const std::string path = dir.path() + "/cases.sff";
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        TileData2SFF::SaveTile(tile, W(path), nullptr);
        EXPECT_TRUE(log.contains("Expected pre-computed BVH"));
        const auto back = SFF2TileData::LoadTileData(W(path), false, true);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->meshes.size(), 1u);
        EXPECT_EQ(Indices(back->meshes[0]), (std::vector<uint32_t>{0, 1, 2}));
        const auto& textures = back->meshes[0].material.textures;
        ASSERT_EQ(textures.size(), 2u);
        EXPECT_EQ(textures[0].fileName, L"wall.png");
        EXPECT_FALSE(textures[0].image) << "only the file reference is written";
        EXPECT_EQ(int(textures[0].sampler.addressModeU), 44);
        EXPECT_TRUE(textures[1].fileName.empty());
        EXPECT_FALSE(textures[1].image);
        // The colour (0.5, 1, 0, 1) as bytes 127, 255, 0, 255.
        const auto& vb = *back->meshes[0].vertexBuffer;
        const auto* field = vb.Format()->Find(Grafo::Devices::USAGE_COLOR);
        ASSERT_TRUE(field);
        uint32_t c;
        std::memcpy(&c,
                    static_cast<const unsigned char*>(
                        const_cast<Grafo::Devices::AVertexBuffer&>(vb).Lock(0, 0, Grafo::Devices::LOCK_READONLY)) +
                        field->offset,
                    4);
        const_cast<Grafo::Devices::AVertexBuffer&>(vb).Unlock();
        EXPECT_EQ(c, 0xFF7FFF00u) << "0xAARRGGBB";
    }
}

TEST(TileData2SFF, UnwritableTargetThrowsAndKeepsTheOldFile)
{
    plenviatest::ScratchFolder dir("tiledata2sff");
    const auto tile = ReadBytes(SyntheticTile());
    ASSERT_TRUE(tile);
    // A folder in the way of the file.
    const std::string blocked = dir.path() + "/blocked.sff";
    std::filesystem::create_directories(blocked + "/x");
    EXPECT_THROW(TileData2SFF::SaveTile(*tile, W(blocked), nullptr), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}
