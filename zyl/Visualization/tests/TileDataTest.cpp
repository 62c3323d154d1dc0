// Tile records: update state and copies, texture loading through the DDS
// cache, texture resolution of materials, built-in models.
#include "TileData.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "BuiltInStyles.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "ScratchFolder.h"
#include "SharedModelData.h"
#include "StringUtils.h"
#include "TileTestSupport.h"

using zyl::IImage;
using zyl::TileData;

using tiletest::W;

// The isEmpty flag is a stored value and not derived from the meshes: a new tile without meshes
// reports false, and below it is set to true on a tile with two.
TEST(TileData, UpdateStateAndCopies)
{
    TileData tile;
    EXPECT_EQ(tile.getUpdateState(), TileData::Current);
    EXPECT_FALSE(tile.isEmpty);
    tile.setUpdateState(TileData::Changed);
    EXPECT_EQ(tile.getUpdateState(), TileData::Changed);
    tile.meshes.resize(2);
    tile.isEmpty = true;
    TileData copy(tile);
    EXPECT_EQ(copy.getUpdateState(), TileData::Changed);
    EXPECT_EQ(copy.meshes.size(), 2u);
    EXPECT_TRUE(copy.isEmpty);
    // Copy construction and assignment are separate functions, and each has to carry the update
    // state along, so both are checked.
    TileData assigned;
    assigned = tile;
    EXPECT_EQ(assigned.getUpdateState(), TileData::Changed);
}

// One thread writes Changed while the other reads and writes Outdated, as when a loader marks a
// tile that is in use. Which value a read finds depends on timing, so the loop only demands one of
// the three valid states.
TEST(TileData, UpdateStateMarkedFromTwoThreads)
{
    auto tile = std::make_shared<TileData>();
    std::thread loader([&] {
        for (int i = 0; i < 10000; ++i)
            tile->setUpdateState(TileData::Changed);
    });
    for (int i = 0; i < 10000; ++i) {
        const auto state = tile->getUpdateState();
        EXPECT_TRUE(state == TileData::Current || state == TileData::Changed || state == TileData::Outdated);
        tile->setUpdateState(TileData::Outdated);
    }
    // Joining first guarantees that all writes are done before the last read. The final state is
    // then Changed or Outdated, depending on who wrote last, but not Current, since neither thread
    // writes that.
    loader.join();
    EXPECT_NE(tile->getUpdateState(), TileData::Current);
}

TEST(TileData, BuiltInEffectNamesLoadNoTexture)
{
    // A built-in name stands for an effect and not for a file, so the result is null and callers
    // must be ready for that.
    EXPECT_FALSE(TileData::LoadTexture(L"BUILTIN_UNLIT_TEXTURED", false, nullptr));
}

TEST(TileData, OpaqueTextureIsConvertedOnceAndCachedAsDds)
{
    plenviatest::ScratchFolder dir("tiledata");
    const std::string source = dir.path() + "/city/tex/wall.dds";
    std::filesystem::create_directories(dir.path() + "/city/tex");
    // The alpha byte 0xFF makes every pixel opaque, which is what leads to DXT1 below.
    zyl::DDSFileUtil::SaveTexture(tiletest::SolidImage(16, 16, 0xFF336699u), W(source));
    zyl::TileCacheFileUtil::CacheFolderUtil cache;
    // The first folder is mapped onto the second and the part below it is kept: city/tex/wall.dds
    // is cached as cache/tex/wall.dds.
    cache.registerPaths(W(dir.path() + "/city"), W(dir.path() + "/cache"));
    cache.setOwnRoot(W(dir.path()));

    const auto first = TileData::LoadTexture(W(source), false, &cache);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->format(), IImage::DXT1);
    // The levels are 16, 8 and 4 pixels wide; the chain ends there because DXT1 stores blocks of 4
    // x 4 pixels.
    EXPECT_EQ(first->mipLevels(), 3u) << "16 x 16 down to 4 x 4 blocks";
    const std::string cached = dir.path() + "/cache/tex/wall.dds";
    ASSERT_TRUE(std::filesystem::exists(cached));
    // The time is taken before the second load, so a rewritten cache file would show as a changed
    // stamp.
    const auto stamp = std::filesystem::last_write_time(cached);

    const auto second = TileData::LoadTexture(W(source), false, &cache);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->format(), IImage::DXT1);
    EXPECT_EQ(std::filesystem::last_write_time(cached), stamp) << "read from the cache, not written again";

    // A damaged cache file falls back to the source and is written again.
    tiletest::WriteFile(cached, {'D', 'D', 'S'});
    const auto third = TileData::LoadTexture(W(source), false, &cache);
    ASSERT_TRUE(third);
    // The damaged file had three bytes, so a larger size proves that it was written again and not
    // merely passed over.
    EXPECT_GT(std::filesystem::file_size(cached), 3u);
}

TEST(TileData, TransparentTextureKeepsItsFormatAndByteOrder)
{
    plenviatest::ScratchFolder dir("tiledata");
    const std::string source = dir.path() + "/leaf.dds";
    // In RGBA order the bytes of 0x80112233 lie in memory as 33 22 11 80: red 0x33, green 0x22,
    // blue 0x11, alpha 0x80. The first byte therefore tells the orders apart, 0x33 for RGBA and
    // 0x11 for BGRA.
    zyl::DDSFileUtil::SaveTexture(tiletest::SolidImage(8, 8, 0x80112233u), W(source));
    const auto rgba = TileData::LoadTexture(W(source), false, nullptr);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->format(), IImage::RGBA);
    // Uncompressed levels go down to a single pixel: 8, 4, 2, 1.
    EXPECT_EQ(rgba->mipLevels(), 4u);
    EXPECT_EQ(rgba->lineData(0, 0)[0], 0x33);
    const auto bgra = TileData::LoadTexture(W(source), true, nullptr);
    ASSERT_TRUE(bgra);
    EXPECT_EQ(bgra->format(), IImage::BGRA);
    EXPECT_EQ(bgra->lineData(0, 0)[0], 0x11);
}

TEST(TileData, BgraCacheFileComesBackInRgbaOrder)
{
    plenviatest::ScratchFolder dir("tiledata");
    std::filesystem::create_directories(dir.path() + "/city");
    const std::string source = dir.path() + "/city/leaf.dds";
    zyl::DDSFileUtil::SaveTexture(tiletest::SolidImage(8, 8, 0x80112233u), W(source));
    zyl::TileCacheFileUtil::CacheFolderUtil cache;
    cache.registerPaths(W(dir.path() + "/city"), W(dir.path() + "/cache"));
    cache.setOwnRoot(W(dir.path()));
    // Written for a BGRA device, then read for an RGBA one.
    ASSERT_TRUE(TileData::LoadTexture(W(source), true, &cache));
    // This load meets the cache file left by the BGRA load. Passing its bytes on unchanged would
    // put blue first, 0x11 instead of 0x33, and swap red and blue on screen.
    const auto image = TileData::LoadTexture(W(source), false, &cache);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), IImage::RGBA);
    EXPECT_EQ(image->lineData(0, 0)[0], 0x33);
}

TEST(TileData, ImagesWithLevelsOrCompressedAreTakenAsTheyAre)
{
    plenviatest::ScratchFolder dir("tiledata");
    std::filesystem::create_directories(dir.path() + "/city");
    const std::string source = dir.path() + "/city/mipped.dds";
    // The source already has its mip levels, so nothing has to be computed and there is nothing
    // worth caching; the missing cache file is checked at the end.
    zyl::DDSFileUtil::SaveTexture(
        zyl::ImageUtil::CreateMipmaps(tiletest::SolidImage(8, 8, 0x80112233u), IImage::RGBA, true), W(source));
    zyl::TileCacheFileUtil::CacheFolderUtil cache;
    cache.registerPaths(W(dir.path() + "/city"), W(dir.path() + "/cache"));
    cache.setOwnRoot(W(dir.path()));
    const auto image = TileData::LoadTexture(W(source), false, &cache);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), IImage::RGBA);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/cache/mipped.dds"));
}

TEST(TileData, ResolveTexturesStopsAtTheFirstLoadedOrEmptyEntry)
{
    plenviatest::ScratchFolder dir("tiledata");
    const std::string file = dir.path() + "/a.dds";
    zyl::DDSFileUtil::SaveTexture(tiletest::SolidImage(4, 4, 0xFF000000u), W(file));

    zyl::EffectDefinition loaded;
    loaded.textures.resize(2);
    // An image in the first entry counts as a sign that the material is done. The second entry
    // names a file that could be loaded, and staying without an image shows that the walk ended
    // before it.
    loaded.textures[0].image = tiletest::SolidImage(4, 4, 0);
    loaded.textures[1].fileName = W(file);
    TileData::ResolveTextures(loaded, false, nullptr, nullptr);
    EXPECT_FALSE(loaded.textures[1].image);

    // From the store first (no reference taken), then from disk.
    zyl::EffectDefinition fresh;
    // The three entries cover the store, the disk and the empty entry at which the walk ends.
    fresh.textures.resize(3);
    fresh.textures[0].fileName = L"stored.png";
    fresh.textures[1].fileName = W(file);
    zyl::TextureStore store;
    // Alpha 0x80 makes this image transparent, so the flag must be set for an image taken from the
    // store too, while the opaque file from disk leaves it cleared.
    auto stored = tiletest::SolidImage(4, 4, 0x80FFFFFFu);
    store.add(L"stored.png", stored, 64);
    TileData::ResolveTextures(fresh, false, &store, nullptr);
    EXPECT_EQ(fresh.textures[0].image, stored);
    EXPECT_TRUE(fresh.textures[0].alphaFlag);
    ASSERT_TRUE(fresh.textures[1].image);
    EXPECT_FALSE(fresh.textures[1].alphaFlag);
    EXPECT_FALSE(fresh.textures[2].image);
    // The count is still the one from add, so resolving alone does not register the material as a
    // user of the texture.
    EXPECT_EQ(store.refCount(L"stored.png"), 1);
}

TEST(TileData, BuiltInModels)
{
    const auto model = TileData::LoadModel(zyl::BuiltInStyles::InstanceModelID(), nullptr, false);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->meshes.size(), 1u);
    // The hide model gives null just like a missing file, so a null result alone does not tell the
    // two apart.
    EXPECT_FALSE(TileData::LoadModel(zyl::BuiltInStyles::HideModelID(), nullptr, false));
    EXPECT_FALSE(TileData::LoadModel(L"/no/such/model.sff", nullptr, false));
}

TEST(ModelDataSpatialIndex, BuiltOnceAndKept)
{
    tiletest::MemorySink sink;
    zyl::ModelData mesh;
    {
        const tiletest::Quad q(0, 0);
        Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat> format(
            new Grafo::Devices::VertexFormat(Grafo::Devices::VF_POSITION));
        // Four corners and six indices make the two triangles of the quad. The false passed with
        // the index buffer selects 32-bit indices.
        mesh.vertexBuffer = Grafo::Devices::AVertexBuffer::Create(format, 4, q.positions.data());
        mesh.indexBuffer = Grafo::Devices::AIndexBuffer::Create(6, false, q.indices.data());
    }
    mesh.createSpatialIndex();
    const auto first = mesh.spatialIndex;
    ASSERT_TRUE(first);
    mesh.createSpatialIndex();
    // The same pointer after the second call shows that an existing tree is kept, so calling this
    // again costs no rebuild.
    EXPECT_EQ(mesh.spatialIndex, first);
}
