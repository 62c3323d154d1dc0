/*
 * Holds all mip levels in one allocated block and finds lines by adding up level and line sizes.
 */
#include "Image.h"

#include "MemLog.h"

#include <cstdlib>
#include <new>

namespace zyl {

Image::Image(uint64_t width, uint64_t height, Format format, uint64_t mipLevels)
    : m_width(width)
    , m_height(height)
    , m_mipLevels(mipLevels)
    , m_format(format)
{
    const uint64_t bytes = SizeInBytes(width, height, format, mipLevels);
    // A zero-byte image owns no block and logs nothing; the destructor's null check matches this.
    if (bytes == 0)
        return;
    // aligned_alloc wants a multiple of the alignment.
    const uint64_t rounded = (bytes + 15) & ~uint64_t(15);
    // With bytes at 2^64 - 1 the rounding wraps to 0.
    if (rounded < bytes)
        throw std::bad_alloc();
    m_data = static_cast<unsigned char*>(std::aligned_alloc(16, rounded));
    if (!m_data)
        throw std::bad_alloc();
    MemLog::Alloc(m_data, bytes);
}

Image::~Image()
{
    if (m_data)
        MemLog::Dealloc(m_data);
    std::free(m_data);
}

unsigned char* Image::lineData(uint64_t line, uint64_t level)
{
    const uint64_t levelWidth = LevelSide(m_width, level);
    return m_data + line * RowPitch(levelWidth, LevelSide(m_height, level), m_format) +
           SizeInBytes(m_width, m_height, m_format, level);
}

} // namespace zyl
