#pragma once

#include "IImage.h"
#include "pvcore_export.h"

namespace zyl {

// The in-memory image: one 16-byte aligned block holding all mip levels.
// The block is not cleared on creation. No lock: several threads may read an
// image at once, a writer must own it alone.
class PVCORE_EXPORT Image : public IImage {
public:
    // Throws std::bad_alloc when the block cannot be allocated.
    Image(uint64_t width, uint64_t height, Format format, uint64_t mipLevels);
    ~Image() override;

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    uint64_t width() const override { return m_width; }
    uint64_t height() const override { return m_height; }
    Format format() const override { return m_format; }
    uint64_t mipLevels() const override { return m_mipLevels; }

    using IImage::lineData;
    unsigned char* lineData(uint64_t line, uint64_t level) override;

private:
    uint64_t m_width;
    uint64_t m_height;
    uint64_t m_mipLevels;
    Format m_format;
    unsigned char* m_data = nullptr;
};

} // namespace zyl
