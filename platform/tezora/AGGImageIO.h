#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tezora_export.h"

namespace tezora {

// Decoding of JPEG and PNG file bytes into 32-bit pixels. Both decoders
// deliver width x height pixels, rows from the top of the picture down, each
// pixel in blue, green, red, alpha byte order (JPEG alpha is 255). A null
// result means the bytes could not be decoded (or the picture exceeds
// MaxPixels); nothing is logged. Reentrant.
class TEZORA_EXPORT AGGImageIO {
public:
    // Larger pictures are refused rather than allocated (1 GiB of pixels).
    static constexpr uint64_t MaxPixels = uint64_t(1) << 28;

    static std::unique_ptr<uint32_t[]> DecodeJPEG(const unsigned char* bytes, size_t count, unsigned& width,
                                                  unsigned& height);
    static std::unique_ptr<uint32_t[]> DecodePNG(const unsigned char* bytes, size_t count, unsigned& width,
                                                 unsigned& height);
};

} // namespace tezora
