// libFuzzer entry for the DDS reader: any bytes either load as an image
// whose whole data block is readable, or throw wexception.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DDSFileUtil.h"
#include "Log.h"
#include "wexception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = [] {
        zyl::Log::setSilent(true);
        return true;
    }();
    (void)silenced;
    try {
        zyl::IImagePtr image = zyl::DDSFileUtil::LoadTextureFromBuffer(data, size);
        if (image && image->sizeInBytes() > 0) {
            // Touch the first and the last byte of every level.
            volatile unsigned char sink = 0;
            for (uint64_t level = 0; level < image->mipLevels(); ++level) {
                const uint64_t h = zyl::IImage::LevelSide(image->height(), level);
                const uint64_t lines = zyl::IImage::LineCount(h, image->format());
                const uint64_t w = zyl::IImage::LevelSide(image->width(), level);
                const uint64_t pitch = zyl::IImage::RowPitch(w, h, image->format());
                sink = sink + image->lineData(0, level)[0];
                sink = sink + image->lineData(lines - 1, level)[pitch - 1];
            }
        }
    } catch (const zyl::wexception&) {
    }
    return 0;
}
