#include "YbxTextureDecoder.h"

#include <cstring>

#include "AGGImageIO.h"
#include "TzImageReader.h"

namespace ybx {

bool TextureDecoder::Decode(const uint8_t* bytes, size_t count, const std::string& extension,
                            Grafo::Devices::ImageData& image)
{
    if (!bytes || count == 0)
        return false;
    unsigned width = 0, height = 0;
    std::unique_ptr<uint32_t[]> pixels;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (count >= 8 && std::memcmp(bytes, png, 8) == 0) {
        pixels = tezora::AGGImageIO::DecodePNG(bytes, count, width, height);
    } else if (count >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        pixels = tezora::AGGImageIO::DecodeJPEG(bytes, count, width, height);
    } else if (tezora::TzImageReader::CanRead(extension) &&
               tezora::TzImageReader::ReadSize(bytes, count, extension, width, height) && width > 0 && height > 0 &&
               uint64_t(width) * height <= tezora::AGGImageIO::MaxPixels) {
        pixels.reset(new uint32_t[size_t(width) * height]);
        if (!tezora::TzImageReader::DecodeInto(bytes, count, extension, width, height,
                                               reinterpret_cast<unsigned char*>(pixels.get())))
            pixels.reset();
    }
    if (!pixels)
        return false;
    Grafo::Devices::ImageData out;
    out.width = width;
    out.height = height;
    out.format = Grafo::Devices::FORMAT_BGRA8;
    out.bytes.resize(size_t(width) * height * 4);
    std::memcpy(out.bytes.data(), pixels.get(), out.bytes.size());
    image = std::move(out);
    return true;
}

} // namespace ybx
