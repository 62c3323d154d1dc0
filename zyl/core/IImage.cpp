/*
 * Derives the byte layout of an image from its size, format and mip count; the member queries feed
 * the image's own values to the static functions, which add up row pitch times line count per
 * level.
 */
#include "IImage.h"

namespace zyl {

IImage::~IImage() = default;

const unsigned char* IImage::lineData(uint64_t line, uint64_t level) const
{
    // The cast selects the non-const overload; without it this method would call itself.
    return const_cast<IImage*>(this)->lineData(line, level);
}

uint64_t IImage::sizeInBytes() const
{
    return SizeInBytes(width(), height(), format(), mipLevels());
}

uint64_t IImage::bitsPerPixel() const
{
    return BitsPerPixel(format());
}

uint64_t IImage::rowPitch() const
{
    return RowPitch(width(), height(), format());
}

bool IImage::isCompressed() const
{
    return IsCompressed(format());
}

uint64_t IImage::BitsPerPixel(Format format)
{
    switch (format) {
    case RGBA:
    case BGRA:
    case Float32: return 32;
    case DXT1: return 4;
    case DXT5: return 8;
    // An unlisted format has 0 bits, so its pitch and size are 0 too.
    default: return 0;
    }
}

bool IImage::IsCompressed(Format format)
{
    return format == DXT1 || format == DXT5;
}

uint64_t IImage::RowPitch(uint64_t width, uint64_t /*height*/, Format format)
{
    // Width 5 in DXT1 takes 2 blocks of 8 bytes, 16 in all.
    if (IsCompressed(format))
        return (width + 3) / 4 * BitsPerPixel(format) * 2; // 16 pixels per block
    return width * BitsPerPixel(format) / 8;
}

uint64_t IImage::LevelSide(uint64_t side, uint64_t level)
{
    if (side == 0)
        return 0;
    // Shifting a 64-bit value by 64 or more is undefined.
    if (level >= 64)
        return 1;
    const uint64_t s = side >> level;
    return s == 0 ? 1 : s;
}

uint64_t IImage::LineCount(uint64_t height, Format format)
{
    return IsCompressed(format) ? (height + 3) / 4 : height;
}

uint64_t IImage::SizeInBytes(uint64_t width, uint64_t height, Format format, uint64_t levelCount)
{
    uint64_t total = 0;
    for (uint64_t k = 0; k < levelCount; ++k) {
        const uint64_t w = LevelSide(width, k);
        const uint64_t h = LevelSide(height, k);
        total += RowPitch(w, h, format) * LineCount(h, format);
    }
    return total;
}

} // namespace zyl
