#pragma once

#include <cstdint>

namespace zyl {

// The S3TC (DXT1/DXT5, also BC1/BC3) block encoder and decoder of the image
// utilities. The encoder's choices (endpoints from the extreme keys,
// quantisation, index selection) are fixed: the same pixels always give the
// same blocks, and stored tiles depend on that. Integer arithmetic only.
//
// Pixels of a block are 16 x 4 bytes in red, green, blue, alpha order,
// pixel i being row i / 4, column i % 4.
class DXTBlockCodec {
public:
    // 8-byte colour block. With alphaTest, pixels with alpha below 128 are
    // transparent (three-colour mode, index 3).
    static void EncodeColourBlock(const unsigned char* rgba, bool alphaTest, unsigned char* out);
    // 8-byte DXT5 alpha block from the alpha bytes (offset 3 of each pixel).
    static void EncodeAlphaBlock(const unsigned char* rgba, unsigned char* out);
    // Decodes one colour block (8 bytes) or one DXT5 block (16 bytes: alpha
    // block then colour block) into 16 RGBA pixels.
    static void DecodeBlock(const unsigned char* block, bool dxt5, unsigned char* rgba);
};

} // namespace zyl
