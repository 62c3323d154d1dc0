#pragma once

#include <cstdint>

#include "grafo_export.h"

namespace Grafo::Devices {

// Pixel formats of targets and textures, by the codes callers pass.
// Byte order in memory (uploads, read-back, mapped rasters):
//   FORMAT_RGBA8  red, green, blue, alpha
//   FORMAT_BGRA8  blue, green, red, alpha (a little-endian 0xAARRGGBB)
//   FORMAT_R32F, FORMAT_SHADOWMAP  one float; FORMAT_R32UI one unsigned int
//   FORMAT_RGBA16F  four half floats
//   FORMAT_DXT1/DXT5  S3TC blocks of 8/16 bytes per 4 x 4 pixels
//   FORMAT_D24S8  depth-stencil; its read-back is one float depth per pixel
enum _EFormat : int {
    FORMAT_UNKNOWN = 0,
    FORMAT_DXT1 = 6,
    FORMAT_DXT5 = 13,
    FORMAT_R32F = 38,
    FORMAT_R32UI = 40,
    FORMAT_RGBA8 = 46,
    FORMAT_BGRA8 = 52,
    FORMAT_RGBA16F = 54,
    FORMAT_SHADOWMAP = 66,
    FORMAT_D24S8 = 70,
};

// Samples per pixel; 0 and 1 both mean no multisampling.
using _EMultiSampleType = int;

class GRAFO_EXPORT FormatInfo {
public:
    static bool IsKnown(int format);
    static bool IsCompressed(_EFormat format);
    static bool IsDepth(_EFormat format);
    // Bytes of one pixel, or of one 4 x 4 block of a compressed format.
    static uint32_t ElementBytes(_EFormat format);
    // Bytes of one row of pixels, or of one row of blocks.
    static uint32_t RowPitch(_EFormat format, uint32_t width);
    // Rows of pixels, or rows of blocks, of a level of that height.
    static uint32_t RowCount(_EFormat format, uint32_t height);
    static uint64_t LevelBytes(_EFormat format, uint32_t width, uint32_t height);
    // Side of mip level k: max(1, side >> k).
    static uint32_t LevelSide(uint32_t side, uint32_t level);
    // Levels of a full mip chain down to 1 x 1.
    static uint32_t FullMipCount(uint32_t width, uint32_t height);
};

} // namespace Grafo::Devices
