#pragma once

#include <cstdint>
#include <memory>

#include "pvcore_export.h"

namespace zyl {

// An image with a pixel format, mip levels and line access. All levels lie
// one after the other in one block, level 0 first.
//
// Level k of a w x h image is max(1, w >> k) x max(1, h >> k) pixels (a side
// of 0 stays 0). A line of an uncompressed image is one row of pixels; a line
// of a block-compressed image is one row of 4 x 4 blocks, and a level has one
// block per started group of four pixels in each direction, so levels smaller
// than 4 x 4 (the tail of a full mip chain) still hold one whole block.
class PVCORE_EXPORT IImage {
public:
    enum Format : int32_t { RGBA = 0, BGRA = 1, DXT1 = 2, DXT5 = 3, Float32 = 4, Unknown = 5 };

    virtual ~IImage();

    virtual uint64_t width() const = 0;
    virtual uint64_t height() const = 0;
    virtual Format format() const = 0;
    virtual uint64_t mipLevels() const = 0;

    // First byte of a line of a level. Not bounds-checked: line must be below
    // LineCount of that level and level below mipLevels().
    virtual unsigned char* lineData(uint64_t line, uint64_t level) = 0;
    virtual const unsigned char* lineData(uint64_t line, uint64_t level) const;

    virtual uint64_t sizeInBytes() const;
    virtual uint64_t bitsPerPixel() const;
    virtual uint64_t rowPitch() const;
    virtual bool isCompressed() const;

    // 32 for RGBA, BGRA and Float32; 4 for DXT1; 8 for DXT5; 0 otherwise.
    static uint64_t BitsPerPixel(Format format);
    static bool IsCompressed(Format format);
    // Bytes of one line of an image of that width (the height is not used).
    static uint64_t RowPitch(uint64_t width, uint64_t height, Format format);
    // Bytes of the first levelCount levels of a width x height image.
    static uint64_t SizeInBytes(uint64_t width, uint64_t height, Format format, uint64_t levelCount);

    // Side of level k: max(1, side >> k), 0 for a side of 0.
    static uint64_t LevelSide(uint64_t side, uint64_t level);
    // Lines of one level of that height: its rows, or its rows of blocks.
    static uint64_t LineCount(uint64_t height, Format format);
};

using IImagePtr = std::shared_ptr<IImage>;
using IImageConstPtr = std::shared_ptr<const IImage>;

} // namespace zyl
