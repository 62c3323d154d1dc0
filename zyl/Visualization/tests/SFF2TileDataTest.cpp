// The SFF tile reader: a synthetic tile written with the project's SFF
// writer loads into the expected meshes, identities and placements; the
// reader's record rules; and damaged files (every truncation, corrupted
// bytes) give an empty result, never a crash.
#include "SFF2TileData.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "LogCapture.h"
#include "ObjectInfoBuilder.h"
#include "ScratchFolder.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileTestSupport.h"
#include "sff/sff_buff_is.h"

using namespace tiletest;
using zyl::BuiltInStyles;
using zyl::IImage;
using zyl::ModelData;
using zyl::ObjectInfo;
using zyl::ObjectInfoBuilder;
using zyl::SFF2TileData;
using zyl::TileData;

namespace {

// The identity levels of a local ID.
std::vector<uint64_t> Levels(const TileData& tile, uint32_t id)
{
    ObjectInfo info;
    EXPECT_TRUE(tile.idData->localID2ObjectInfo(id, info));
    std::vector<uint64_t> out;
    for (int j = 0; j < ObjectInfoBuilder::GetLength(info); ++j)
        out.push_back(ObjectInfoBuilder::GetValue(info, j));
    return out;
}

} // namespace

TEST(SFF2TileData, SyntheticTileLoadsIntoMeshesIdsAndPlacements)
{
    const std::shared_ptr<TileData> tile = ReadBytes(SyntheticTile());
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->isEmpty);
    EXPECT_EQ(tile->getUpdateState(), TileData::Current);

    // Identities in order of first use: 100, 101/part, 101 (its placement),
    // 102, 103 (empty mesh only).
    ASSERT_TRUE(tile->idData);
    ASSERT_EQ(tile->idData->localIDCount(), 5u);
    EXPECT_EQ(tile->idData->objectInfos[0].classFeatureID(), std::make_pair(short(ClassID), int64_t(100)));
    EXPECT_EQ(Levels(*tile, 1).size(), 3u);
    EXPECT_EQ(tile->idData->objectInfos[1].classFeatureID(), std::make_pair(short(ClassID), int64_t(101)));
    EXPECT_EQ(tile->idData->objectInfos[2].classFeatureID(), std::make_pair(short(ClassID), int64_t(101)));
    EXPECT_EQ(Levels(*tile, 2).size(), 2u);
    EXPECT_EQ(tile->idData->objectInfos[3].classFeatureID(), std::make_pair(short(ClassID), int64_t(102)));
    EXPECT_EQ(tile->idData->objectInfos[4].classFeatureID(), std::make_pair(short(ClassID), int64_t(103)));

    // Material A's two quads merged into one mesh, material B's quad alone.
    ASSERT_EQ(tile->meshes.size(), 2u);
    const ModelData& a = tile->meshes[0];
    const ModelData& b = tile->meshes[1];
    EXPECT_EQ(a.material.effectName, BuiltInStyles::LitUntexturedID());
    EXPECT_EQ(b.material.effectName, BuiltInStyles::LitTexturedID());
    EXPECT_EQ(a.material.diffuseColor.r, 255);
    EXPECT_EQ(a.material.ambientColor.r, 25);

    const std::vector<float> expectedA = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 4, 0, 0, 5, 0, 0, 5, 1, 0, 4, 1, 0};
    EXPECT_EQ(Positions(a), expectedA);
    EXPECT_EQ(Indices(a), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_TRUE(a.vertexIDs);
    ASSERT_EQ(a.vertexIDs->size(), 8u);
    for (uint64_t v = 0; v < 8; ++v)
        EXPECT_EQ((*a.vertexIDs)[v], v < 4 ? 0u : 3u) << v;
    ASSERT_EQ(b.vertexIDs->size(), 4u);
    EXPECT_EQ((*b.vertexIDs)[0], 1u);
    EXPECT_EQ(a.box.Min().x, 0.f);
    EXPECT_EQ(a.box.Max().x, 5.f);

    // The embedded texture: mip-mapped DXT1 (opaque), sampler kept.
    ASSERT_EQ(b.material.textures.size(), 1u);
    const auto& texture = b.material.textures[0];
    ASSERT_TRUE(texture.image);
    EXPECT_EQ(texture.image->format(), IImage::DXT1);
    EXPECT_EQ(texture.image->mipLevels(), 3u) << "16 x 16 down to 4 x 4 blocks";
    EXPECT_FALSE(texture.alphaFlag);
    EXPECT_EQ(texture.sampler.addressModeU, zyl::EffectDefinition::Clamp);

    // Stored hierarchies on the meshes they were written for.
    ASSERT_TRUE(a.spatialIndex);
    ASSERT_TRUE(b.spatialIndex);
    EXPECT_EQ(a.spatialIndex->primitive_count(), 4);
    EXPECT_EQ(b.spatialIndex->primitive_count(), 2);

    // One placement entry; the hide model placed nothing.
    ASSERT_EQ(tile->instancedModels.size(), 1u);
    const auto& entry = tile->instancedModels[0];
    EXPECT_EQ(entry.modelPath, L"trees/tree.sff");
    EXPECT_FALSE(entry.model);
    ASSERT_EQ(entry.instances.size(), 1u);
    EXPECT_EQ(entry.instances[0].localID, 2u);
    EXPECT_FLOAT_EQ(entry.instances[0].matrix.Data()[12], 10.f);
    EXPECT_FLOAT_EQ(entry.instances[0].matrix.Data()[13], 20.f);
}

TEST(SFF2TileData, SharedModelHasNoIdentitiesAndItsSize)
{
    const std::vector<unsigned char> bytes = SyntheticTile();
    sff_buff_is model(bytes.data(), bytes.size());
    const auto shared = SFF2TileData::ReadSharedModel(model, false);
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->meshes.size(), 2u);
    EXPECT_EQ(shared->meshes[0].vertexIDs->size(), 0u);
    EXPECT_GT(shared->sizeInBytes, 0u);
}

TEST(SFF2TileData, PathRules)
{
    plenviatest::ScratchFolder dir("sff2tiledata");
    const std::vector<unsigned char> bytes = SyntheticTile();
    const std::string upper = dir.path() + "/tile.SFF";
    const std::string twice = dir.path() + "/tile.sff.bak";
    WriteFile(upper, bytes);
    WriteFile(twice, bytes);

    EXPECT_TRUE(SFF2TileData::LoadTileData(W(upper), false, true)) << "upper-case extension accepted";
    SFF2TileData::Failure failure;
    EXPECT_FALSE(SFF2TileData::LoadTileData(W(twice), false, true, &failure));
    EXPECT_NE(failure.reason.find(L"unexpected file extension"), std::wstring::npos);
    EXPECT_FALSE(failure.damaged);

    failure = {};
    EXPECT_FALSE(SFF2TileData::LoadTileData(W(dir.path() + "/missing.sff"), false, true, &failure));
    EXPECT_TRUE(failure.reason.empty()) << "a missing tile is no failure";
    failure = {};
    EXPECT_FALSE(SFF2TileData::LoadSharedModel(W(dir.path() + "/missing.sff"), false, true, &failure));
    EXPECT_FALSE(failure.reason.empty());
    EXPECT_FALSE(failure.damaged) << "a file that cannot be opened is not damaged";

    const std::string empty = dir.path() + "/empty.sff";
    WriteFile(empty, {});
    failure = {};
    EXPECT_FALSE(SFF2TileData::LoadTileData(W(empty), false, true, &failure));
    EXPECT_TRUE(failure.damaged);
}

TEST(SFF2TileData, EveryTruncationGivesNothing)
{
    // Tile files are compressed: the inflater knows where the data ends, so
    // every cut is refused.
    const std::vector<unsigned char> bytes = SyntheticTile(true);
    ASSERT_TRUE(ReadBytes(bytes));
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + long(n));
        bool threw = false;
        try {
            ReadBytes(cut);
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_TRUE(threw) << "a tile cut to " << n << " of " << bytes.size() << " bytes must be refused";
    }
}

TEST(SFF2TileData, TruncatedPlainFilesAreRefusedOrAShorterSoundFile)
{
    // A plain file has no end marker: a cut between two top-level records
    // is a shorter valid file (the magic alone is an empty tile); every
    // other cut is refused.
    const std::vector<unsigned char> bytes = SyntheticTile(false);
    int shorter = 0;
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + long(n));
        try {
            const auto tile = ReadBytes(cut);
            ASSERT_TRUE(tile);
            EXPECT_LE(tile->meshes.size(), 2u);
            ++shorter;
        } catch (const std::exception&) {
        }
    }
    EXPECT_EQ(shorter, 2) << "the magic alone, and the tile without its spatial index";
}

TEST(SFF2TileData, CorruptedBytesNeverCrash)
{
    // Plain files, so that corruption reaches the records rather than only
    // the inflater; every result is either refused or a sound tile.
    const std::vector<unsigned char> bytes = SyntheticTile(false);
    std::mt19937 random(1234);
    zyltest::LogCapture quiet(zyl::LogLevel::Off);
    // Misplaced records are reported on the wide error stream; not here.
    std::wstreambuf* saved = std::wcerr.rdbuf(nullptr);
    int refused = 0, read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> damaged = bytes;
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f)
            damaged[random() % damaged.size()] = uint8_t(random());
        try {
            const auto tile = ReadBytes(damaged);
            ASSERT_TRUE(tile);
            for (const ModelData& mesh : tile->meshes) {
                const auto positions = Positions(mesh);
                for (uint32_t index : Indices(mesh))
                    ASSERT_LT(index, positions.size() / 3) << "indices stay inside the vertices";
                if (mesh.spatialIndex) {
                    EXPECT_TRUE(mesh.spatialIndex->primitives_below(int32_t(mesh.triangleCount())));
                }
            }
            ++read;
        } catch (const std::exception&) {
            ++refused;
        }
    }
    std::wcerr.rdbuf(saved);
    std::wcerr.clear();
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

TEST(SFF2TileData, RecordRules)
{
    MemorySink sink;
    {
        sff_writer w(&sink, false);
        const Quad q(0, 0);
        w.begin_model();
        w.begin_object(ClassID);
        w.begin_object(1);
        // A mesh before any material carries the default material; two
        // position arrays: the second is dropped; channel 1 in two halves
        // is concatenated; channel 8 is dropped.
        w.begin_mesh(0);
        w.write_positions(q.positions.data(), 4);
        const float other[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        w.write_positions(other, 4);
        w.write_texcoords(q.uv.data(), 2, 1);
        w.write_texcoords(q.uv.data() + 4, 2, 1);
        w.write_texcoords(q.uv.data(), 4, 8);
        w.write_indices(q.indices.data(), 6);
        w.end_group();
        // Texture records after the texture group still change it; blend
        // mode 200 is stored as -56.
        w.begin_material(0);
        w.begin_texture(1);
        w.end_group();
        w.write_texture_file("after.png");
        w.write_texture_blend_mode(200);
        w.end_group();
        // A mesh whose normals do not cover its vertices keeps no normals;
        // one whose indices name missing vertices is dropped.
        w.begin_mesh(0);
        const Quad q2(2, 0);
        w.write_positions(q2.positions.data(), 4);
        w.write_normals(q2.normals.data(), 3);
        w.write_indices(q2.indices.data(), 6);
        w.end_group();
        w.begin_mesh(0);
        Quad nan(2, 0);
        nan.positions[4] = std::numeric_limits<float>::quiet_NaN();
        w.write_positions(nan.positions.data(), 4);
        w.write_indices(nan.indices.data(), 6);
        w.end_group();
        w.begin_mesh(0);
        const uint32_t bad[3] = {0, 1, 7};
        w.write_positions(q2.positions.data(), 4);
        w.write_indices(bad, 3);
        w.end_group();
        w.end_group();
        w.end_group();
        w.end_group();
    }
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const auto tile = ReadBytes(sink.bytes);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(log.contains("Only one vertex-array per mesh expected"));
    EXPECT_TRUE(log.contains("tex-coord arrays supported yet"));
    EXPECT_TRUE(log.contains("does not match the vertex count"));
    EXPECT_TRUE(log.contains("name missing vertices"));
    EXPECT_TRUE(log.contains("not a finite number"));
    ASSERT_EQ(tile->meshes.size(), 2u);
    // Default material first (empty effect name sorts before a texture path
    // turned into the texture list).
    const ModelData* plain = nullptr;
    const ModelData* textured = nullptr;
    for (const ModelData& m : tile->meshes)
        (m.material.textures.size() == 2 ? textured : plain) = &m;
    ASSERT_TRUE(plain);
    ASSERT_TRUE(textured);
    EXPECT_EQ(Positions(*plain)[0], 0.f) << "the first position array stays";
    EXPECT_EQ(textured->material.textures[1].fileName, L"after.png");
    EXPECT_EQ(textured->material.textures[1].blendMode, -56);
    EXPECT_EQ(textured->vertexBuffer->Format()->Find(Grafo::Devices::USAGE_NORMAL), nullptr);
    // The dropped mesh still gave its object a local ID (the only object).
    EXPECT_EQ(tile->idData->localIDCount(), 1u);
}

TEST(SFF2TileData, EmbeddedImagesInDeviceOrderButIdTexturesUntouched)
{
    // An impostor material: colour texture in BGRA order, ID texture in
    // BGRA order. Read for an RGBA device, the colour texture is swapped,
    // the ID texture keeps its bytes (they are object codes).
    MemorySink sink;
    const uint32_t code = 0x01020304u;
    {
        sff_writer w(&sink, true);
        const Quad q(0, 0);
        w.begin_material(0);
        w.write_effect_name("BUILTIN_IMPOSTOR_EFFECT");
        w.begin_texture(0);
        auto colour = DdsBytes(SolidImage(2, 2, 0x80FF0000u, IImage::BGRA));
        w.write_texture_image(colour.data(), uint32_t(colour.size()));
        w.end_group();
        w.begin_texture(1);
        auto ids = DdsBytes(SolidImage(2, 2, code, IImage::BGRA));
        w.write_texture_image(ids.data(), uint32_t(ids.size()));
        w.end_group();
        w.end_group();
        q.write(w, true);
    }
    const auto tile = ReadBytes(sink.bytes);
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->meshes.size(), 1u);
    const auto& textures = tile->meshes[0].material.textures;
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(tile->meshes[0].material.effectName, BuiltInStyles::ImpostorEffectID());
    EXPECT_EQ(textures[0].image->format(), IImage::RGBA);
    EXPECT_TRUE(textures[0].alphaFlag);
    EXPECT_EQ(textures[1].image->format(), IImage::BGRA);
    uint32_t read;
    std::memcpy(&read, textures[1].image->lineData(0, 0), 4);
    EXPECT_EQ(read, code);
}
