/*
 * Size arithmetic for pixel formats, with plain and S3TC block formats behind the same calls.
 * RowPitch and RowCount switch to 4 x 4 blocks for compressed formats, and LevelBytes is their
 * product.
 */
#include "Formats.h"

#include <algorithm>

#include "GLFormat.h"

namespace Grafo::Devices {

bool FormatInfo::IsKnown(int format)
{
    switch (format) {
    case FORMAT_DXT1:
    case FORMAT_DXT5:
    case FORMAT_R32F:
    case FORMAT_R32UI:
    case FORMAT_RGBA8:
    case FORMAT_BGRA8:
    case FORMAT_RGBA16F:
    case FORMAT_SHADOWMAP:
    case FORMAT_D24S8: return true;
    default: return false;
    }
}

bool FormatInfo::IsCompressed(_EFormat format)
{
    return format == FORMAT_DXT1 || format == FORMAT_DXT5;
}

bool FormatInfo::IsDepth(_EFormat format)
{
    return format == FORMAT_D24S8;
}

uint32_t FormatInfo::ElementBytes(_EFormat format)
{
    switch (format) {
    case FORMAT_DXT1: return 8;
    case FORMAT_DXT5: return 16;
    case FORMAT_RGBA16F: return 8;
    case FORMAT_UNKNOWN: return 0;
    default: return 4;
    }
}

uint32_t FormatInfo::RowPitch(_EFormat format, uint32_t width)
{
    // Rounds up to whole blocks: DXT1 at width 5 gives (5 + 3) / 4 = 2 blocks, 16 bytes.
    return IsCompressed(format) ? (width + 3) / 4 * ElementBytes(format) : width * ElementBytes(format);
}

uint32_t FormatInfo::RowCount(_EFormat format, uint32_t height)
{
    return IsCompressed(format) ? (height + 3) / 4 : height;
}

uint64_t FormatInfo::LevelBytes(_EFormat format, uint32_t width, uint32_t height)
{
    // Widened before multiplying, since the product for a big level can pass 32 bits.
    return uint64_t(RowPitch(format, width)) * RowCount(format, height);
}

uint32_t FormatInfo::LevelSide(uint32_t side, uint32_t level)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the check.
    return level >= 32 ? 1 : std::max<uint32_t>(1, side >> level);
}

uint32_t FormatInfo::FullMipCount(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    // Sides 5 and 3 go 5, 2, 1: three levels. Two zero sides give one level.
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

} // namespace Grafo::Devices
