/*
 * Decodes a picture in steps that each can refuse it: tell the kind, read the size, check the
 * budget, allocate, decode. The kind found first picks the matching reader for both the size and
 * the pixels.
 */
#include "YbxTextureDecoder.h"

#include <cstring>
#include <new>

#include "AGGImageIO.h"
#include "TzImageReader.h"
#include "TzPictureBudget.h"

namespace ybx {

namespace {

enum class Kind { Png, Jpeg, Other };

// Always gives false, so a caller can set the reason and return in one statement; a null reason is
// skipped.
bool Fail(std::string* reason, const std::string& why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool TextureDecoder::Decode(const uint8_t* bytes, size_t count, const std::string& extension,
                            Grafo::Devices::ImageData& image, std::string* reason)
{
    if (!bytes || count == 0)
        return Fail(reason, "it is empty");
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Kind kind = Kind::Other;
    // The signature wins over the extension: PNG bytes called "tga" are read as PNG. The count is
    // tested first so that short input is not read past its end.
    if (count >= 8 && std::memcmp(bytes, png, 8) == 0)
        kind = Kind::Png;
    else if (count >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        kind = Kind::Jpeg;
    else if (!tezora::TzImageReader::CanRead(extension))
        return Fail(reason, "it is no picture of a kind that can be read");

    unsigned width = 0, height = 0;
    const bool sized = kind == Kind::Png    ? tezora::AGGImageIO::ReadPNGSize(bytes, count, width, height)
                       : kind == Kind::Jpeg ? tezora::AGGImageIO::ReadJPEGSize(bytes, count, width, height)
                                            : tezora::TzImageReader::ReadSize(bytes, count, extension, width, height);
    if (!sized || width == 0 || height == 0)
        return Fail(reason, "it is damaged or no picture");
    if (!tezora::TzPictureBudget::Holds(width, height))
        return Fail(reason, tezora::TzPictureBudget::Refusal(width, height));

    Grafo::Devices::ImageData out;
    out.width = width;
    out.height = height;
    out.format = Grafo::Devices::FORMAT_BGRA8;
    try {
        // Widened before multiplying, so the product is not cut to 32 bits; 640 by 480 gives
        // 1,228,800 bytes.
        out.bytes.resize(size_t(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return Fail(reason, "there is no memory for its pixels");
    }
    unsigned char* target = out.bytes.data();
    const bool decoded = kind == Kind::Png ? tezora::AGGImageIO::DecodePNGInto(bytes, count, width, height, target)
                         : kind == Kind::Jpeg
                             ? tezora::AGGImageIO::DecodeJPEGInto(bytes, count, width, height, target)
                             : tezora::TzImageReader::DecodeInto(bytes, count, extension, width, height, target);
    if (!decoded)
        return Fail(reason, "it is damaged");
    // The caller's image is replaced only here, so every failure above leaves it as it was.
    image = std::move(out);
    return true;
}

} // namespace ybx
