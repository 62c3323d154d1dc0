#pragma once

#include <cstddef>
#include <cstdint>

namespace zyl {

// The S3TC (DXT1/DXT5, also BC1/BC3) block encoder and decoder of the image
// utilities. Colour end points are the ends of the block's colours along
// their main axis, rounded to the nearest 5:6:5 codes, and every pixel takes
// the nearest palette entry; a block of one colour (or of colours too close
// for two end points) shows it through the best blend of two codes; cut-out
// blocks (DXT1 with transparent pixels) use the three-colour palette of
// their opaque pixels. The choices are fixed: the same pixels always give
// the same blocks on every machine (float lanes in one fixed order of
// operations, without fused multiply-adds), and stored tiles depend on that.
//
// Pixels of a block are 16 x 4 bytes in red, green, blue, alpha order,
// pixel i being row i / 4, column i % 4.
class DXTBlockCodec {
public:
    // 8-byte colour block. With alphaTest, pixels with alpha below 128 are
    // transparent (three-colour mode, index 3).
    static void EncodeColourBlock(const unsigned char* rgba, bool alphaTest, unsigned char* out);
    // The same for count blocks, 64 bytes each, one after the other in
    // rgba; block i goes to out + i * outStride. Faster than one by one
    // (the main axes of four blocks are found together), same blocks.
    static void EncodeColourBlocks(const unsigned char* rgba, int count, bool alphaTest, unsigned char* out,
                                   size_t outStride);
    // 8-byte DXT5 alpha block from the alpha bytes (offset 3 of each pixel).
    static void EncodeAlphaBlock(const unsigned char* rgba, unsigned char* out);
    // Decodes one colour block (8 bytes) or one DXT5 block (16 bytes: alpha
    // block then colour block) into 16 RGBA pixels.
    static void DecodeBlock(const unsigned char* block, bool dxt5, unsigned char* rgba);
};

} // namespace zyl
