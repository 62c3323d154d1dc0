#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "TzPictureBudget.h"
#include "tezora_export.h"

namespace tezora {

// Decoding of JPEG and PNG file bytes into 32-bit pixels: width x height
// pixels, rows from the top of the picture down, each pixel in blue, green,
// red, alpha byte order (JPEG alpha is 255). Nothing is logged. Reentrant.
//
// A caller that wants the pixels in memory of its own reads the size from
// the header first (cheap, nothing decoded), decides whether it will take a
// picture that large, and then decodes into its memory. Damaged data is a
// failure, never a picture with grey or repeated parts: libjpeg's warnings
// about corrupt data and a stream that ends early count as damage.
class TEZORA_EXPORT AGGImageIO {
public:
    // The picture size of the header; false when the bytes hold no such
    // picture (or a side of 0).
    static bool ReadJPEGSize(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height);
    static bool ReadPNGSize(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height);

    // Decodes into target, width * height * 4 bytes, where width and height
    // are what the size reader gave; false (target partly written) when the
    // bytes are damaged or their size differs.
    static bool DecodeJPEGInto(const unsigned char* bytes, size_t count, unsigned width, unsigned height,
                               unsigned char* target);
    static bool DecodePNGInto(const unsigned char* bytes, size_t count, unsigned width, unsigned height,
                              unsigned char* target);

    // Both steps into a new array; null for damaged bytes or a picture of
    // more than maxPixels pixels (never more than the picture budget).
    static std::unique_ptr<uint32_t[]> DecodeJPEG(const unsigned char* bytes, size_t count, unsigned& width,
                                                  unsigned& height, uint64_t maxPixels = TzPictureBudget::Pixels);
    static std::unique_ptr<uint32_t[]> DecodePNG(const unsigned char* bytes, size_t count, unsigned& width,
                                                 unsigned& height, uint64_t maxPixels = TzPictureBudget::Pixels);
};

} // namespace tezora
