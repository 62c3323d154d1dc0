#pragma once

#include <memory>

#include "IImage.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectDefinition;
class TileIDData;

// The terrain impostors of parent tiles: one textured model whose material
// holds a colour texture (entry 0) and an ID texture (entry 1: per pixel the
// colour code of the local object ID seen there, the 32-bit code in the
// pixel's byte order). Here: the water mask that the impostor effect needs
// to animate water, derived from the ID texture when a tile is loaded.
// Stateless; safe on several threads for distinct objects.
class PVVISUALIZATION_EXPORT TerrainLODUtil {
public:
    // An uncompressed one-level image of the ID texture's size: 0xFFFFFFFF
    // where the pixel names an object whose material hint is water, 0
    // elsewhere. Empty when no object of the table is water, or when the ID
    // texture is not an uncompressed 32-bit image (codes cannot be read
    // exactly from a compressed one).
    static std::shared_ptr<IImage> ExtractWaterMask(const IImage& idTexture, const TileIDData& ids);
    // Appends the water mask as texture entry 2 of an impostor material with
    // exactly two entries whose ID texture is loaded; masks wider than 8
    // pixels get DXT5 mip levels. Any other material, or a tile without
    // water, is left unchanged.
    static void AddWaterMask(EffectDefinition& material, const TileIDData& ids);
};

} // namespace zyl
