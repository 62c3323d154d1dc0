/*
 * Checks the DXT1 and DXT5 encoder and decoder at the level of single blocks, then on whole
 * pictures. Encoder tests compress a 4 x 4 image and take the stored block apart into end points
 * and indices; decoder tests write block bytes by hand and look at the pixels that come out. The
 * helpers compute the expected values independently of ImageUtil, by trying every code. The last
 * test pins the exact output for a generated picture by hash, so any change to the encoder's
 * choices makes it fail, even one that improves quality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "IImage.h"
#include "ImageTestSupport.h"
#include "ImageUtil.h"

using namespace imagetest::names;

namespace {

// A 4 x 4 RGBA image from 16 pixels in block order.
IImagePtr Block(const std::array<Px, 16>& pixels, IImage::Format format = IImage::RGBA)
{
    // Array position y * 4 + x is also the pixel's number within the block, so pixels[i] belongs
    // to index(i) of the parsed blocks below.
    return imagetest::MakeImage(4, 4, format, [&](uint64_t x, uint64_t y) { return pixels[y * 4 + x]; });
}

// The 8 bytes that hold a block's colours: two 5:6:5 end points and 16 indices of 2 bits, pixel 0
// in the lowest bits. In DXT1 the order of the end points selects the palette. With c0 > c1,
// entries 2 and 3 lie at thirds between them; otherwise entry 2 is their mean and entry 3 is
// transparent.
struct ColourBlock {
    unsigned c0, c1;
    uint32_t indices;
    unsigned index(int i) const { return (indices >> (2 * i)) & 3; }
};

// Expects a pointer to the colour part itself. In DXT1 that is the start of the block, in DXT5 it
// follows 8 bytes of alpha.
ColourBlock ReadColour(const unsigned char* b)
{
    ColourBlock c;
    c.c0 = b[0] | unsigned(b[1]) << 8;
    c.c1 = b[2] | unsigned(b[3]) << 8;
    c.indices = b[4] | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    return c;
}

// The alpha half of a DXT5 block: two end points and 16 indices of 3 bits, 48 bits in all. With a0
// > a1 the other six entries lie between the end points; otherwise four do, and indices 6 and 7
// stand for 0 and 255.
struct AlphaBlock {
    unsigned a0, a1;
    uint64_t bits;
    unsigned index(int i) const { return (bits >> (3 * i)) & 7; }
};

AlphaBlock ReadAlpha(const unsigned char* b)
{
    AlphaBlock a;
    a.a0 = b[0];
    a.a1 = b[1];
    a.bits = 0;
    // The last byte is shifted by 40, so each byte has to be widened to 64 bits before the shift.
    for (int k = 0; k < 6; ++k)
        a.bits |= uint64_t(b[2 + k]) << (8 * k);
    return a;
}

// Cuts each channel to its highest bits without rounding: (0, 200, 77) becomes 0x0649. Nearest565
// can differ, as for a red of 250: cutting gives code 31, shown as 255, while the nearest is code
// 30, shown as 247.
unsigned Pack565(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
}

std::array<Px, 16> Uniform(Px p)
{
    std::array<Px, 16> a;
    a.fill(p);
    return a;
}

// The colour is the same in all pixels, so only the alpha half of the block depends on the input.
std::array<Px, 16> WithAlphas(const std::array<int, 16>& alphas)
{
    std::array<Px, 16> a;
    for (int i = 0; i < 16; ++i)
        a[i] = Px{100, 150, 200, static_cast<unsigned char>(alphas[i])};
    return a;
}

// The decoder's widening of 5- and 6-bit codes.
int Widen(unsigned code, unsigned bits)
{
    // Repeating the high bits stretches the codes over the full range: 31 becomes 255 and 0 stays
    // 0. The 5-bit code 16 gives 128 + 4 = 132, the 6-bit code 32 gives 128 + 2 = 130.
    return bits == 5 ? int(code << 3 | code >> 2) : int(code << 2 | code >> 4);
}

// The nearest value to v that a block of one colour can show in a channel
// of the given bits: a code alone, or index 2 of two codes ((2 A + B) / 3).
int NearestShown(int v, unsigned bits)
{
    // Farther from any byte than any shown value can be, so the first candidate always replaces
    // it.
    int best = 1000;
    for (unsigned a = 0; a < (1u << bits); ++a)
        for (unsigned b = 0; b < (1u << bits); ++b) {
            // One formula covers both ways of showing a colour, because with a == b it yields the
            // code alone. For 200 in 5 bits, codes 24 and 25 show 198 and 206, but (2 * 198 + 206)
            // / 3 = 200 hits it exactly.
            const int shown = (2 * Widen(a, bits) + Widen(b, bits)) / 3;
            if (std::abs(shown - v) < std::abs(best - v))
                best = shown;
        }
    return best;
}

// The 5:6:5 code whose widened colour is nearest to (r, g, b).
unsigned Nearest565(int r, int g, int b)
{
    auto nearest = [](int v, unsigned bits) {
        unsigned best = 0;
        // The strict comparison keeps the lower code when two are equally near.
        for (unsigned q = 1; q < (1u << bits); ++q)
            if (std::abs(Widen(q, bits) - v) < std::abs(Widen(best, bits) - v))
                best = q;
        return best;
    };
    return nearest(r, 5) << 11 | nearest(g, 6) << 5 | nearest(b, 5);
}

TEST(DXTEncoder, UniformBlockShowsTheNearestColourThePaletteHas)
{
    for (const Px colour : {Px{200, 100, 50, 255}, Px{0, 0, 0, 255}, Px{255, 255, 255, 255}, Px{13, 201, 77, 255}}) {
        for (IImage::Format target : {IImage::DXT1, IImage::DXT5}) {
            const IImagePtr out = ImageUtil::CompressImage(Block(Uniform(colour)), target);
            const ColourBlock c = ReadColour(out->lineData(0, 0) + (target == IImage::DXT5 ? 8 : 0));
            // One index for all pixels, and a palette mode that shows it.
            for (int i = 1; i < 16; ++i)
                EXPECT_EQ(c.index(i), c.index(0));
            // Index 2 means two thirds of c0 and one third of c1 only while c0 > c1. If the end
            // points are equal or in rising order, a DXT1 decoder uses the other palette, where
            // only index 0 shows the intended colour here.
            EXPECT_TRUE(c.c0 > c.c1 || c.index(0) == 0) << std::hex << c.c0 << " " << c.c1;
            const IImagePtr back = ImageUtil::DecompressImage(out, IImage::RGBA);
            const unsigned char* d = back->lineData(0, 0);
            // Each channel is checked on its own: the pixels share one index, but each channel has
            // its own pair of codes, so every channel can reach its best value independently.
            EXPECT_EQ(d[0], NearestShown(colour[0], 5));
            EXPECT_EQ(d[1], NearestShown(colour[1], 6));
            EXPECT_EQ(d[2], NearestShown(colour[2], 5));
            EXPECT_EQ(d[3], 255);
        }
    }
}

TEST(DXTEncoder, AllTransparentBlockTakesPixelZeroAndIndexThree)
{
    std::array<Px, 16> px;
    // The alphas run from 0 to 120, all below the middle of the range, so the whole block counts
    // as transparent although the colours differ.
    for (int i = 0; i < 16; ++i)
        px[i] = Px{static_cast<unsigned char>(10 * i), static_cast<unsigned char>(200 - 5 * i), 77,
                   static_cast<unsigned char>(i * 8)};
    const ColourBlock c = ReadColour(ImageUtil::CompressImage(Block(px), IImage::DXT1)->lineData(0, 0));
    // Pixel 0 is (0, 200, 77), and its code is cut rather than rounded. Equal end points select
    // the palette with the transparent entry, and 0xFFFFFFFF gives index 3 to all 16 pixels.
    EXPECT_EQ(c.c0, Pack565(0, 200, 77));
    EXPECT_EQ(c.c1, Pack565(0, 200, 77));
    EXPECT_EQ(c.indices, 0xFFFFFFFFu);
}

TEST(DXTEncoder, OneCutOutPixelGivesThreeColourModeAndIndexThree)
{
    std::array<Px, 16> px;
    for (int i = 0; i < 16; ++i)
        px[i] = i % 2 ? Px{240, 240, 240, 255} : Px{16, 32, 48, 255};
    // 127 is just below the cut, so this one pixel becomes transparent and the block needs the
    // palette that has a transparent entry.
    px[5][3] = 127;
    const ColourBlock c = ReadColour(ImageUtil::CompressImage(Block(px), IImage::DXT1)->lineData(0, 0));
    EXPECT_LE(c.c0, c.c1);
    EXPECT_EQ(c.index(5), 3u);
    for (int i = 0; i < 16; ++i)
        if (i != 5) {
            // That palette needs c0 <= c1, so the dark colour with the smaller code goes first:
            // even pixels take index 0 and odd ones index 1.
            EXPECT_EQ(c.index(i), i % 2 ? 1u : 0u) << i;
        }
}

TEST(DXTEncoder, TwoFarColoursGiveFourColourMode)
{
    std::array<Px, 16> px = Uniform({30, 30, 30, 255});
    px[7] = Px{250, 250, 250, 255};
    const ColourBlock c = ReadColour(ImageUtil::CompressImage(Block(px), IImage::DXT1)->lineData(0, 0));
    // The bright colour has the larger code and must come first; with the end points swapped, DXT1
    // would read the block in its other mode.
    EXPECT_GT(c.c0, c.c1);
    EXPECT_EQ(c.c0, Nearest565(250, 250, 250));
    EXPECT_EQ(c.c1, Nearest565(30, 30, 30));
    EXPECT_EQ(c.index(7), 0u);
    EXPECT_EQ(c.index(0), 1u);
}

TEST(DXTEncoder, EndPointsAreTheEndsOfTheColoursAlongTheirLine)
{
    // Colours on one line through colour space, out of order: the end
    // points are the two ends, and each pixel takes the entry nearest it.
    std::array<Px, 16> px;
    // A permutation of 0 to 15, so each place t on the line occurs once and both ends are present.
    // Red runs from 20 to 230, green from 200 down to 65 and blue from 40 to 130, all within a
    // byte.
    const int order[16] = {5, 0, 12, 3, 15, 9, 1, 7, 14, 2, 11, 6, 13, 4, 10, 8};
    for (int i = 0; i < 16; ++i) {
        const int t = order[i];
        px[i] = Px{static_cast<unsigned char>(20 + 14 * t), static_cast<unsigned char>(200 - 9 * t),
                   static_cast<unsigned char>(40 + 6 * t), 255};
    }
    const ColourBlock c = ReadColour(ImageUtil::CompressImage(Block(px), IImage::DXT1)->lineData(0, 0));
    const unsigned ends[2] = {Nearest565(20, 200, 40), Nearest565(20 + 14 * 15, 200 - 9 * 15, 40 + 6 * 15)};
    // An opaque block takes the larger code as c0 to get the palette with two entries between the
    // end points, whichever end of the line that is.
    EXPECT_EQ(c.c0, std::max(ends[0], ends[1]));
    EXPECT_EQ(c.c1, std::min(ends[0], ends[1]));
    // Along the line from colour1's end: index 1, 3, 2, 0 by thirds.
    const bool lowFirst = c.c1 == ends[0];
    for (int i = 0; i < 16; ++i) {
        const int t = lowFirst ? order[i] : 15 - order[i];
        const unsigned expected[4] = {1, 3, 2, 0};
        // Adding 7 before dividing by 15 rounds to the nearest third. Places 0 to 2 fall to
        // colour1 (index 1), 3 to 7 to index 3, 8 to 12 to index 2 and 13 to 15 to colour0 (index
        // 0).
        EXPECT_EQ(c.index(i), expected[(t * 3 + 7) / 15]) << i;
    }
}

TEST(DXTEncoder, AlphaBlockVectors)
{
    struct Case {
        std::array<int, 16> alphas;
        unsigned a0, a1;
    };
    std::array<int, 16> rising, falling, opaque;
    for (int i = 0; i < 16; ++i) {
        rising[i] = 10 + i;
        falling[i] = 200 - 10 * i;
        opaque[i] = 255;
    }
    const Case cases[] = {{opaque, 0, 255}, {rising, 25, 10}, {falling, 50, 0}};
    for (const Case& c : cases) {
        const IImagePtr out = ImageUtil::CompressImage(Block(WithAlphas(c.alphas)), IImage::DXT5);
        const AlphaBlock a = ReadAlpha(out->lineData(0, 0));
        EXPECT_EQ(a.a0, c.a0);
        EXPECT_EQ(a.a1, c.a1);
    }
    const AlphaBlock allOpaque =
        ReadAlpha(ImageUtil::CompressImage(Block(WithAlphas(opaque)), IImage::DXT5)->lineData(0, 0));
    // With end points 0 and 255 in rising order, index 1 is the second end point, so every pixel
    // shows exactly 255.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(allOpaque.index(i), 1u);
    // Eight-alpha mode: 10 and 25 are the exact end points.
    const AlphaBlock up = ReadAlpha(ImageUtil::CompressImage(Block(WithAlphas(rising)), IImage::DXT5)->lineData(0, 0));
    EXPECT_EQ(up.index(0), 1u);
    EXPECT_EQ(up.index(15), 0u);
}

TEST(DXTDecoder, PureRedAndExpansionRule)
{
    IImagePtr dxt = ImageUtil::CreateImage(4, 4, IImage::DXT1, 1);
    unsigned char* b = dxt->lineData(0, 0);
    // colour0 pure red, colour1 (16, 1, 1) in 5:6:5; indices: pixel 0 -> 0, pixel 1 -> 1.
    const unsigned c1 = 16u << 11 | 1u << 5 | 1u;
    // End points are stored low byte first, so 0xF800 appears as 0x00, 0xF8. The index byte 0x04
    // is binary 0100: the lowest two bits give pixel 0 index 0, the next two give pixel 1 index 1.
    const unsigned char block[8] = {
        0x00, 0xF8, static_cast<unsigned char>(c1), static_cast<unsigned char>(c1 >> 8), 0x04, 0, 0, 0};
    std::memcpy(b, block, 8);
    const IImagePtr rgba = ImageUtil::DecompressImage(dxt, IImage::RGBA);
    const unsigned char* p0 = imagetest::Pixel(*rgba, 0, 0);
    EXPECT_EQ((Px{p0[0], p0[1], p0[2], p0[3]}), (Px{255, 0, 0, 255}));
    const unsigned char* p1 = imagetest::Pixel(*rgba, 1, 0);
    // Code 16 in 5 bits widens to 132, code 1 in 6 bits to 4 and code 1 in 5 bits to 8.
    EXPECT_EQ((Px{p1[0], p1[1], p1[2], p1[3]}), (Px{132, 4, 8, 255}));

    const IImagePtr bgra = ImageUtil::DecompressImage(dxt, IImage::BGRA);
    EXPECT_EQ(bgra->format(), IImage::BGRA);
    // In BGRA, red is byte 2 and blue byte 0, so a decoder that ignored the target order would
    // fail here.
    EXPECT_EQ(imagetest::Pixel(*bgra, 0, 0)[2], 255);
    EXPECT_EQ(imagetest::Pixel(*bgra, 0, 0)[0], 0);
}

TEST(DXTDecoder, ThreeColourDXT1BlockHasTransparentEntryThree)
{
    IImagePtr dxt = ImageUtil::CreateImage(4, 4, IImage::DXT1, 1);
    // colour0 < colour1: entry 2 the mean, entry 3 transparent black.
    const unsigned char block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0, 0, 0}; // indices 0,1,2,3
    std::memcpy(dxt->lineData(0, 0), block, 8);
    const IImagePtr out = ImageUtil::DecompressImage(dxt, IImage::RGBA);
    const unsigned char* p2 = imagetest::Pixel(*out, 2, 0);
    // Entry 2 is the mean of 0 and 255, 127.5 cut to 127, and it stays opaque.
    EXPECT_EQ((Px{p2[0], p2[1], p2[2], p2[3]}), (Px{127, 127, 127, 255}));
    const unsigned char* p3 = imagetest::Pixel(*out, 3, 0);
    EXPECT_EQ((Px{p3[0], p3[1], p3[2], p3[3]}), (Px{0, 0, 0, 0}));
}

TEST(DXTDecoder, EqualAlphaEndpointsUseTheSixAlphaPalette)
{
    IImagePtr dxt = ImageUtil::CreateImage(4, 4, IImage::DXT5, 1);
    unsigned char* b = dxt->lineData(0, 0);
    std::memset(b, 0, 16);
    // Equal end points do not satisfy a0 > a1, so indices 6 and 7 mean 0 and 255. With the other
    // palette both would lie between 90 and 90 and thus show 90.
    b[0] = b[1] = 90;
    // pixel 0 index 6, pixel 1 index 7, the rest 0.
    const uint64_t bits = 6u | 7u << 3;
    // The indices are written low byte first: 6 + 7 * 8 = 62 fills the first byte and the other
    // five are 0.
    for (int k = 0; k < 6; ++k)
        b[2 + k] = static_cast<unsigned char>(bits >> (8 * k));
    const IImagePtr out = ImageUtil::DecompressImage(dxt, IImage::RGBA);
    EXPECT_EQ(imagetest::Pixel(*out, 0, 0)[3], 0);
    EXPECT_EQ(imagetest::Pixel(*out, 1, 0)[3], 255);
    EXPECT_EQ(imagetest::Pixel(*out, 2, 0)[3], 90);
}

// Graphics hardware widens 5:6:5 colours by repeating the highest bits.
int Expand5(int v)
{
    return v << 3 | v >> 2;
}
int Expand6(int v)
{
    return v << 2 | v >> 4;
}

TEST(DXTDecoder, EndpointsWidenAsGraphicsHardwareDoes)
{
    // Endpoint pairs (c0 > c1: four colours) and the first endpoint's
    // colour as every GPU and tool decodes it.
    const struct {
        unsigned c0, c1;
        unsigned char r, g, b;
    } cases[] = {
        {0xFFFF, 0x0000, 255, 255, 255}, {0x8410, 0x0000, 132, 130, 132}, {0x0821, 0x0000, 8, 4, 8},
        {0xF800, 0x07E0, 255, 0, 0},     {0x7BEF, 0x0000, 123, 125, 123}, {0x4A69, 0x2104, 74, 77, 74},
    };
    // The expected colours follow from widening the codes. 0x7BEF holds 15, 31 and 15, which
    // become 120 + 3 = 123, 124 + 1 = 125 and 123 again.
    for (const auto& c : cases) {
        IImagePtr dxt = ImageUtil::CreateImage(4, 4, IImage::DXT1, 1);
        unsigned char* b = dxt->lineData(0, 0);
        std::memset(b, 0, 8); // every pixel index 0: the first endpoint
        b[0] = static_cast<unsigned char>(c.c0);
        b[1] = static_cast<unsigned char>(c.c0 >> 8);
        b[2] = static_cast<unsigned char>(c.c1);
        b[3] = static_cast<unsigned char>(c.c1 >> 8);
        const IImagePtr out = ImageUtil::DecompressImage(dxt, IImage::RGBA);
        const unsigned char* p = imagetest::Pixel(*out, 0, 0);
        EXPECT_EQ((Px{p[0], p[1], p[2], p[3]}), (Px{c.r, c.g, c.b, 255})) << std::hex << c.c0;
    }
}

TEST(DXTCodec, UniformBlocksRoundTripToTheNearestColourShown)
{
    for (IImage::Format bgraOrRgba : {IImage::RGBA, IImage::BGRA})
        for (IImage::Format target : {IImage::DXT1, IImage::DXT5}) {
            const IImagePtr src = imagetest::MakeImage(16, 8, bgraOrRgba, [](uint64_t x, uint64_t y) {
                // Numbers the eight blocks of the 16 x 8 picture from 0 to 7, so that all pixels
                // of a block are equal. Red passes 255 in the last block and wraps: 37 * 7 + 11 =
                // 270 becomes 14. Alpha stays at 248 or more, so DXT1 sees no transparent pixel.
                const unsigned block = unsigned(y / 4 * 4 + x / 4);
                return Px{static_cast<unsigned char>(37 * block + 11), static_cast<unsigned char>(255 - 29 * block),
                          static_cast<unsigned char>(61 * block % 256), static_cast<unsigned char>(255 - block)};
            });
            const IImagePtr dxt = ImageUtil::CompressImage(src, target);
            ASSERT_EQ(dxt->format(), target);
            const IImagePtr back = ImageUtil::DecompressImage(dxt, bgraOrRgba);
            for (uint64_t y = 0; y < 8; ++y)
                for (uint64_t x = 0; x < 16; ++x) {
                    const unsigned char* s = imagetest::Pixel(*src, x, y);
                    const unsigned char* d = imagetest::Pixel(*back, x, y);
                    // Byte 1 is green in both orders; bytes 0 and 2 are 5-bit channels.
                    EXPECT_EQ(d[0], NearestShown(s[0], 5));
                    EXPECT_EQ(d[1], NearestShown(s[1], 6));
                    EXPECT_EQ(d[2], NearestShown(s[2], 5));
                    // A uniform alpha can be stored as an end point without loss, so DXT5 must
                    // return it exactly. DXT1 keeps no such value and shows 255.
                    EXPECT_EQ(d[3], target == IImage::DXT5 ? s[3] : 255);
                }
        }
}

TEST(DXTCodec, OddSidesAreCoveredByWholeBlocks)
{
    const IImagePtr src = imagetest::MakeImage(37, 21, IImage::RGBA, [](uint64_t x, uint64_t y) {
        return Px{static_cast<unsigned char>(x * 6), static_cast<unsigned char>(y * 12), 128, 255};
    });
    const IImagePtr dxt = ImageUtil::CompressImage(src, IImage::DXT1);
    // 37 pixels need 10 blocks across and 21 need 6 down, at 8 bytes each.
    EXPECT_EQ(dxt->sizeInBytes(), 10u * 6u * 8u);
    const IImagePtr back = ImageUtil::DecompressImage(dxt, IImage::RGBA);
    ASSERT_EQ(back->width(), 37u);
    // The last column and row decode near their source, not to padding garbage.
    for (uint64_t y : {0u, 20u})
        for (uint64_t x : {0u, 36u}) {
            const unsigned char* s = imagetest::Pixel(*src, x, y);
            const unsigned char* d = imagetest::Pixel(*back, x, y);
            // Column 36 and row 20 are the first of their blocks, so the corner block holds a
            // single real pixel and the rest is filling. Colours of that filling must not pull the
            // visible pixel away. The tolerance leaves room for fitting gradients to a palette of
            // four colours.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(d[k], s[k], 24) << x << "," << y;
        }
}

TEST(DXTCodec, BatchFormsReplaceEveryElement)
{
    std::vector<IImageConstPtr> images;
    for (int i = 0; i < 9; ++i)
        images.push_back(imagetest::MakeImage(8, 8, IImage::RGBA, [i](uint64_t x, uint64_t y) {
            return Px{static_cast<unsigned char>(i * 20 + x), static_cast<unsigned char>(y * 30), 7, 200};
        }));
    images.push_back(IImageConstPtr());
    // The batch call overwrites the array in place, so the source pointers are copied first to
    // compress each image singly for comparison.
    std::vector<IImageConstPtr> originals = images;

    ImageUtil::CompressImages(zyl::IDataArray<IImageConstPtr>(images.data(), images.size()), IImage::DXT5);
    // Stops before the last element, which is the empty pointer. It must stay empty in its place
    // and not disturb its neighbours.
    for (size_t i = 0; i + 1 < images.size(); ++i) {
        ASSERT_TRUE(images[i]);
        EXPECT_EQ(images[i]->format(), IImage::DXT5);
        EXPECT_EQ(imagetest::Bytes(*images[i]),
                  imagetest::Bytes(*ImageUtil::CompressImage(originals[i], IImage::DXT5)));
    }
    EXPECT_FALSE(images.back());

    // Works on the DXT5 images that the first batch call left in the same array, so the order of
    // the two calls matters.
    ImageUtil::DecompressImages(zyl::IDataArray<IImageConstPtr>(images.data(), images.size()), IImage::BGRA);
    for (size_t i = 0; i + 1 < images.size(); ++i)
        EXPECT_EQ(images[i]->format(), IImage::BGRA);
    EXPECT_FALSE(images.back());
}

TEST(DXTCodec, EmptyAndWrongSourcesGiveEmptyResults)
{
    EXPECT_FALSE(ImageUtil::CompressImage(IImageConstPtr(), IImage::DXT1));
    EXPECT_FALSE(ImageUtil::DecompressImage(IImageConstPtr(), IImage::RGBA));
    // A source that is already compressed, or for decompression not compressed, gives an empty
    // pointer and no exception, just as an empty source does.
    EXPECT_FALSE(ImageUtil::CompressImage(ImageUtil::CreateImage(4, 4, IImage::DXT1, 1), IImage::DXT5));
    EXPECT_FALSE(ImageUtil::DecompressImage(ImageUtil::CreateImage(4, 4, IImage::RGBA, 1), IImage::RGBA));
}

} // namespace

// The blocks are fixed: tiles stored by an earlier version must come out
// the same, byte for byte, from the same pixels. A picture with smooth
// shading, grain, hard edges, flat and near-flat areas and cut-out pixels
// (odd sides, so that edge blocks repeat pixels), in both byte orders;
// each format's output is checked against its FNV-1a hash, recorded from
// the encoder as it stands.
TEST(DXTCodec, TheBlocksOfAPictureStayTheSame)
{
    uint32_t seed = 2024;
    auto next = [&seed] {
        // Unsigned 32-bit arithmetic wraps in a defined way, so the sequence is the same on every
        // platform. The upper 8 bits are used because the low bits of such a generator repeat
        // after few steps.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    const IImagePtr src = imagetest::MakeImage(203, 157, IImage::RGBA, [&](uint64_t x, uint64_t y) {
        // Drawn for every pixel, even where a flat area overwrites it, and near-flat pixels draw a
        // second number. Leaving out a draw, or visiting the pixels in another order, would change
        // all that follow and with them the hashes.
        const unsigned grain = next() & 15;
        const bool flat = x < 40 && y < 40;
        const bool nearFlat = x >= 40 && x < 80 && y < 40;
        const bool edge = (x / 13 + y / 11) % 5 == 0;
        // Clamps sums that leave the byte range instead of letting them wrap: at x = 202, red
        // reaches 262 before the grain is added.
        auto byte = [](unsigned v) { return static_cast<unsigned char>(v > 255 ? 255 : v); };
        Px p{byte(60 + x + grain), byte(30 + 2 * y + grain), byte(edge ? 240 : 90 + (x ^ y) % 64), 255};
        if (flat)
            p = Px{120, 121, 122, 255};
        if (nearFlat)
            p = Px{200, static_cast<unsigned char>(200 + (next() & 1)), 10, 255};
        // Rows up to 120 are opaque. Below them alpha runs through values on both sides of the
        // cut, so DXT1 gets blocks with some transparent pixels and DXT5 gets varied alpha.
        p[3] = static_cast<unsigned char>(y > 120 ? (x * 7 + y) % 256 : 255);
        return p;
    });
    auto fnv = [](const std::vector<unsigned char>& bytes) {
        uint64_t h = 1469598103934665603ull;
        // XOR before the multiplication makes the result depend on the order of the bytes as well
        // as on their values. The recorded hashes hold only for exactly these two constants.
        for (unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ull;
        return h;
    };
    const IImageConstPtr bgra = ImageUtil::SwizzleRBChannels(src);
    ASSERT_EQ(bgra->format(), IImage::BGRA);
    // Both byte orders are held to the same two hashes: the blocks have one fixed channel order,
    // so the same picture must compress to the same bytes from either source.
    for (const IImageConstPtr& s : {IImageConstPtr(src), bgra}) {
        const std::vector<unsigned char> dxt1 = imagetest::Bytes(*ImageUtil::CompressImage(s, IImage::DXT1));
        const std::vector<unsigned char> dxt5 = imagetest::Bytes(*ImageUtil::CompressImage(s, IImage::DXT5));
        EXPECT_EQ(fnv(dxt1), 0xad9b0c6ad598facdull) << "DXT1";
        EXPECT_EQ(fnv(dxt5), 0xb09d802b2838693full) << "DXT5";
    }
}
