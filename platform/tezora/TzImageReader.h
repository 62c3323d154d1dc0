#pragma once

#include <cstddef>
#include <string>

#include "tezora_export.h"

namespace tezora {

// Decoding of the picture files that Qt's image plugins read (TGA, BMP,
// TIFF, WebP, GIF, ...) into 32-bit pixels: rows from the top down, each
// pixel in blue, green, red, alpha byte order, as AGGImageIO delivers them.
// TGA goes to TzTgaDecoder (Qt's plugin reads only TGA 2.0 files with their
// footer, which most tools do not write). Works without an application
// object. Like AGGImageIO the size comes
// first, from the header, and the pixels then go into the caller's memory.
class TEZORA_EXPORT TzImageReader {
public:
    // Whether a plugin reads files of that extension ("tga", lower case,
    // without the dot).
    static bool CanRead(const std::string& extension);
    // The picture size; false when the bytes hold no picture of that kind.
    static bool ReadSize(const unsigned char* bytes, size_t count, const std::string& extension, unsigned& width,
                         unsigned& height);
    // Decodes into target, width * height * 4 bytes; false when the bytes
    // cannot be decoded or their size differs.
    static bool DecodeInto(const unsigned char* bytes, size_t count, const std::string& extension, unsigned width,
                           unsigned height, unsigned char* target);
};

} // namespace tezora
