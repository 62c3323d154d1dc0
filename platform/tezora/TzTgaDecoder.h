#pragma once

#include <cstddef>

#include "tezora_export.h"

namespace tezora {

// Truevision TGA pictures, which many 3D model files use for textures:
// uncompressed and run-length coded, true-colour (15, 16, 24, 32 bits),
// grey (8 bits, 16 with alpha) and colour-mapped, any origin, with or
// without the TGA 2.0 footer (Qt's plugin insists on it). Pixels as
// AGGImageIO delivers them: rows from the top down, blue, green, red,
// alpha bytes. Every read is bounded by the byte count.
class TEZORA_EXPORT TzTgaDecoder {
public:
    static bool ReadSize(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height);
    // Decodes into target, width * height * 4 bytes; false when the bytes
    // are damaged or short, or their size differs.
    static bool DecodeInto(const unsigned char* bytes, size_t count, unsigned width, unsigned height,
                           unsigned char* target);
};

} // namespace tezora
