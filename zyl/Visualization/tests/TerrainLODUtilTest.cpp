// Water masks of impostor materials from their ID textures.
#include "TerrainLODUtil.h"

#include <cstring>

#include <gtest/gtest.h>

#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "ObjectInfoManager.h"
#include "TileIDData.h"

using zyl::EffectDefinition;
using zyl::IImage;
using zyl::ObjectInfo;
using zyl::TerrainLODUtil;
using zyl::TileIDData;

namespace {

// Three objects; the second is water when water is set.
TileIDData Table(bool water)
{
    TileIDData ids;
    for (int i = 0; i < 3; ++i) {
        ObjectInfo info(5, 100 + i);
        if (water && i == 1)
            info.setMaterialHint(ObjectInfo::MaterialHint(1));
        ids.objectInfos.push_back(info);
    }
    return ids;
}

// A side x side ID texture: pixel (x, y) names object (x + y) % 4, where 3
// is no object (code 0).
zyl::IImagePtr IdTexture(uint64_t side, const TileIDData& ids)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(side, side, IImage::RGBA, 1);
    for (uint64_t y = 0; y < side; ++y)
        for (uint64_t x = 0; x < side; ++x) {
            const uint32_t id = uint32_t((x + y) % 4);
            const uint32_t code = id < 3 ? zyl::ObjectInfoManager::LocalID2ColorCode(id, ids.highlightingTableSize()) : 0;
            std::memcpy(image->lineData(y, 0) + x * 4, &code, 4);
        }
    return image;
}

EffectDefinition Impostor(const zyl::IImagePtr& idTexture)
{
    EffectDefinition m;
    m.effectName = L"BUILTIN_IMPOSTOR_EFFECT";
    m.textures.resize(2);
    m.textures[0].image = zyl::ImageUtil::CreateImage(4, 4, IImage::RGBA, 1);
    m.textures[1].image = idTexture;
    return m;
}

} // namespace

TEST(TerrainLODUtil, MaskMarksTheWaterObjectsPixels)
{
    const TileIDData ids = Table(true);
    const auto mask = TerrainLODUtil::ExtractWaterMask(*IdTexture(8, ids), ids);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), IImage::RGBA);
    EXPECT_EQ(mask->mipLevels(), 1u);
    for (uint64_t y = 0; y < 8; ++y)
        for (uint64_t x = 0; x < 8; ++x) {
            uint32_t v;
            std::memcpy(&v, mask->lineData(y, 0) + x * 4, 4);
            EXPECT_EQ(v, (x + y) % 4 == 1 ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
}

TEST(TerrainLODUtil, NoWaterLeavesTheMaterial)
{
    const TileIDData ids = Table(false);
    EXPECT_FALSE(TerrainLODUtil::ExtractWaterMask(*IdTexture(8, ids), ids));
    EffectDefinition m = Impostor(IdTexture(8, ids));
    TerrainLODUtil::AddWaterMask(m, ids);
    EXPECT_EQ(m.textures.size(), 2u);
}

TEST(TerrainLODUtil, SmallMasksStayPlainLargeOnesGetDxt5Levels)
{
    const TileIDData ids = Table(true);
    struct Case {
        uint64_t side;
        IImage::Format format;
        bool levels;
    } cases[] = {{8, IImage::RGBA, false}, {16, IImage::DXT5, true}};
    for (const Case& c : cases) {
        EffectDefinition m = Impostor(IdTexture(c.side, ids));
        TerrainLODUtil::AddWaterMask(m, ids);
        ASSERT_EQ(m.textures.size(), 3u);
        const auto& entry = m.textures[2];
        ASSERT_TRUE(entry.image);
        EXPECT_EQ(entry.image->format(), c.format);
        EXPECT_EQ(entry.image->mipLevels() > 1, c.levels);
        EXPECT_TRUE(entry.fileName.empty());
        EXPECT_EQ(entry.sampler.maxAnisotropy, 16);
        EXPECT_TRUE(entry.alphaFlag);
    }
}

TEST(TerrainLODUtil, OnlyTwoTextureMaterialsWithAnIdImageChange)
{
    const TileIDData ids = Table(true);
    EffectDefinition three = Impostor(IdTexture(8, ids));
    three.textures.resize(3);
    TerrainLODUtil::AddWaterMask(three, ids);
    EXPECT_EQ(three.textures.size(), 3u);
    EXPECT_FALSE(three.textures[2].image);
    EffectDefinition noImage = Impostor(nullptr);
    TerrainLODUtil::AddWaterMask(noImage, ids);
    EXPECT_EQ(noImage.textures.size(), 2u);
}
