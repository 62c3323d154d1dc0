/*
 * Computes where each face and mip level lies in the single pixel block, and checks that the block
 * fits its description.
 */
#include "ImageData.h"

namespace Grafo::Devices {

uint64_t ImageData::FaceBytes() const
{
    uint64_t total = 0;
    for (uint32_t level = 0; level < mipLevels; ++level)
        total +=
            FormatInfo::LevelBytes(format, FormatInfo::LevelSide(width, level), FormatInfo::LevelSide(height, level));
    return total;
}

uint64_t ImageData::LevelOffset(uint32_t face, uint32_t level) const
{
    // Whole faces come first: face 2, level 1 starts after two full mip chains plus level 0.
    uint64_t offset = FaceBytes() * face;
    for (uint32_t k = 0; k < level; ++k)
        offset += FormatInfo::LevelBytes(format, FormatInfo::LevelSide(width, k), FormatInfo::LevelSide(height, k));
    return offset;
}

bool ImageData::IsValid() const
{
    // The byte count is compared last, so FaceBytes loops over at most 32 levels of a known
    // format.
    return width > 0 && height > 0 && FormatInfo::IsKnown(format) && !FormatInfo::IsDepth(format) && mipLevels >= 1 &&
           mipLevels <= 32 && (faces == 1 || (faces == 6 && width == height)) && bytes.size() == ExpectedBytes();
}

} // namespace Grafo::Devices
