#include "TerrainLODUtil.h"

#include <cstring>
#include <vector>

#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "ObjectInfoManager.h"
#include "TileIDData.h"

namespace zyl {

namespace {

// The hint that materials drawn with the water shader give their objects.
constexpr short WaterMaterialHint = 1;

} // namespace

std::shared_ptr<IImage> TerrainLODUtil::ExtractWaterMask(const IImage& idTexture, const TileIDData& ids)
{
    const uint32_t count = ids.localIDCount();
    std::vector<bool> water(count, false);
    bool any = false;
    for (uint32_t id = 0; id < count; ++id) {
        if (ids.objectInfos[id].materialHint() == WaterMaterialHint) {
            water[id] = true;
            any = true;
        }
    }
    if (!any)
        return {};
    if (idTexture.format() != IImage::RGBA && idTexture.format() != IImage::BGRA)
        return {};

    const uint64_t width = idTexture.width();
    const uint64_t height = idTexture.height();
    IImagePtr mask = ImageUtil::CreateImage(width, height, IImage::RGBA, 1);
    if (!mask)
        return {};
    const uint32_t side = ids.highlightingTableSize();
    for (uint64_t y = 0; y < height; ++y) {
        const unsigned char* in = idTexture.lineData(y, 0);
        unsigned char* out = mask->lineData(y, 0);
        for (uint64_t x = 0; x < width; ++x) {
            uint32_t code;
            std::memcpy(&code, in + x * 4, 4);
            const uint32_t id = ObjectInfoManager::ColorCode2LocalID(code, side);
            const uint32_t value = id < count && water[id] ? 0xFFFFFFFFu : 0u;
            std::memcpy(out + x * 4, &value, 4);
        }
    }
    return mask;
}

void TerrainLODUtil::AddWaterMask(EffectDefinition& material, const TileIDData& ids)
{
    if (material.textures.size() != 2 || !material.textures[1].image)
        return;
    std::shared_ptr<const IImage> mask = ExtractWaterMask(*material.textures[1].image, ids);
    if (!mask)
        return;
    if (mask->width() > 8) {
        IImagePtr compressed = ImageUtil::CreateMipmaps(mask, IImage::DXT5, false);
        if (compressed)
            mask = compressed;
    }
    EffectDefinition::Texture entry;
    entry.image = mask;
    material.textures.push_back(entry);
}

} // namespace zyl
