// libFuzzer entry for the DDS reader: any bytes either load as an image
// whose whole data block is readable, or throw wexception; from memory and
// from a file, whose header questions (cube map, pixel format) are answered
// without a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DDSFileUtil.h"
#include "Image.h"
#include <vector>
#include "FuzzLog.h"
#include "FuzzSeeds.h"
#include "FuzzText.h"
#include "wexception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzztext::SilenceLog();
    {
        const std::string file = fuzztext::File(data, size, "texture.dds");
        const std::wstring path(file.begin(), file.end());
        (void)zyl::DDSFileUtil::IsCubeMap(path);
        try {
            (void)zyl::DDSFileUtil::GetFormat(path);
        } catch (const zyl::wexception&) {
        }
        try {
            zyl::IImagePtr image = zyl::DDSFileUtil::LoadTexture(path);
            if (image && image->sizeInBytes() > 0)
                (void)image->lineData(0, 0)[0];
        } catch (const zyl::wexception&) {
        }
    }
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

// Seeds: small surfaces in every pixel format the writer takes, with and without
// mips, from the writer, and each also marked as a cube map.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    const zyl::IImage::Format formats[] = {zyl::IImage::RGBA, zyl::IImage::BGRA, zyl::IImage::DXT1, zyl::IImage::DXT5};
    for (zyl::IImage::Format f : formats) {
        for (uint64_t mips : {1, 3}) {
            try {
                auto image = std::make_shared<zyl::Image>(4, 4, f, mips);
                for (uint64_t i = 0; i < image->sizeInBytes(); ++i)
                    image->lineData(0, 0)[i % 4] = static_cast<unsigned char>(i * 37);
                std::vector<unsigned char> bytes;
                zyl::DDSFileUtil::SaveTextureToMemory(bytes, image);
                seeds.Add(bytes);
                // The same surface marked as a cube map (caps 2 at byte
                // 112, all six faces), for the cube-map questions.
                if (bytes.size() > 116) {
                    bytes[113] |= 0xFE;
                    seeds.Add(bytes);
                }
            } catch (const zyl::wexception&) {
            }
        }
    }
}
