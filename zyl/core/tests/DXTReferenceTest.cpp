// The encoder's blocks on many random blocks: alpha blocks match, bit for
// bit, a plain transcription of the alpha rules; colour blocks take the
// nearest palette entry for every pixel and decode closer than the older
// rule of end points at the pixels of the least and greatest component
// sums (transcribed below as the baseline), kind by kind of block; and the
// same pixels give the same blocks from either byte order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "IImage.h"
#include "ImageTestSupport.h"
#include "ImageUtil.h"

using zyl::IImage;
using zyl::IImagePtr;
using zyl::ImageUtil;

namespace {

// Plain ints leave room for the sums and negative differences below, which would not fit in a
// byte.
struct C {
    int r, g, b;
};

int Dist(C a, C b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
// Clears the low bits that 5-6-5 storage has no room for and does not fill them again: 255 becomes
// 248 in red and blue, 252 in green.
C Q(int r, int g, int b)
{
    return C{r & 0xF8, g & 0xFC, b & 0xF8};
}
// Red goes to bits 11-15, green to 5-10 and blue to 0-4, so white (248, 252, 248) packs to 65535.
// The channels must have been through Q first, or the low bits of red and green would spill into
// the field below.
unsigned V(C c)
{
    return unsigned(c.r) << 8 | unsigned(c.g) << 3 | unsigned(c.b) >> 3;
}

// Writes the 8 bytes of a colour block. End points are pixels of the block itself, found by
// component sum; their order then tells a decoder which palette to build. With alphaTest, a pixel
// of alpha below 128 is cut out and takes no part in the choice of end points.
void ReferenceColour(const unsigned char* px, bool alphaTest, unsigned char* out)
{
    C q[16];
    bool op[16];
    bool transparency = false;
    for (int i = 0; i < 16; ++i) {
        q[i] = Q(px[4 * i], px[4 * i + 1], px[4 * i + 2]);
        op[i] = !alphaTest || px[4 * i + 3] >= 128;
        transparency = transparency || !op[i];
    }
    // The greatest possible sum is 248 + 252 + 248 = 748, so the first opaque pixel is sure to
    // replace the starting minimum.
    int mn = -1, mnKey = 100000, mx = 0, mxKey = 0;
    for (int i = 0; i < 16; ++i) {
        if (!op[i])
            continue;
        const int k = q[i].r + q[i].g + q[i].b;
        if (k < mnKey) {
            mn = i;
            mnKey = k;
        } else if (k > mxKey) {
            mx = i;
            mxKey = k;
        }
    }
    // No opaque pixel was found. Pixel 0 stands in so that the lookups below stay in range; every
    // index then becomes 3 whatever the end points are.
    if (mn < 0)
        mn = mx = 0;
    const C p = q[mn], qq = q[mx];
    // Only the three-colour palette has a transparent entry, and equal packed end points cannot
    // state the four-colour order, so both cases go the same way.
    const bool three = transparency || V(p) == V(qq);
    C e0, e1;
    // The order of the packed values is the mode flag: first <= second means three colours, first
    // > second means four. Swapping them without remaking the indices would change the meaning of
    // the block.
    if (three) {
        e0 = V(p) <= V(qq) ? p : qq;
        e1 = V(p) <= V(qq) ? qq : p;
    } else {
        e0 = V(p) > V(qq) ? p : qq;
        e1 = V(p) > V(qq) ? qq : p;
    }
    uint32_t idx = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t k;
        if (three) {
            // The midpoint is cut to 5-6-5 again: for red 248 and 0 the half is 124, stored as
            // 120.
            const C e2 = Q((e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2);
            const C pal[3] = {e0, e1, e2};
            if (!op[i]) {
                k = 3;
            } else {
                k = 0;
                for (uint32_t j = 1; j < 3; ++j)
                    if (Dist(q[i], pal[j]) < Dist(q[i], pal[k]))
                        k = j;
            }
        } else {
            const C e2 = Q((2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3);
            const C e3 = Q((e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3);
            const int d0 = Dist(q[i], e0), d1 = Dist(q[i], e1), d2 = Dist(q[i], e2), d3 = Dist(q[i], e3);
            // The high bit is set when a middle entry beats both ends, the low bit when e3 beats
            // e2 and e0. Distances 90, 10, 60, 30 give 0 and 1, so index 1; distances 60, 30, 20,
            // 5 give 1 and 1, so index 3. A full tie gives 0.
            k = 2 * ((d2 < d1 && d2 < d0) || (d3 < d1 && d3 < d0)) + (d3 < d2 && d3 < d0);
        }
        idx |= k << (2 * i);
    }
    const unsigned c0 = V(e0), c1 = V(e1);
    // Taking the bytes apart by shifts fixes the order as low byte first, whatever the byte order
    // of the machine.
    const unsigned char bytes[8] = {static_cast<unsigned char>(c0),        static_cast<unsigned char>(c0 >> 8),
                                    static_cast<unsigned char>(c1),        static_cast<unsigned char>(c1 >> 8),
                                    static_cast<unsigned char>(idx),       static_cast<unsigned char>(idx >> 8),
                                    static_cast<unsigned char>(idx >> 16), static_cast<unsigned char>(idx >> 24)};
    std::memcpy(out, bytes, 8);
}

// Writes two end points and sixteen 3-bit indices, 8 bytes in all. The result is compared with
// memcmp, so rounding, ties and end point order all have to agree with the encoder, not just the
// decoded alpha.
void ReferenceAlpha(const unsigned char* px, unsigned char* out)
{
    bool ext = false;
    int mn = 255, mx = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = px[4 * i + 3];
        // Fully clear and fully opaque alphas have fixed entries in the six-value palette, so they
        // stay out of the range and leave finer steps for the values between.
        if (a == 0 || a == 255) {
            ext = true;
            continue;
        }
        if (a < mn)
            mn = a;
        else if (a > mx)
            mx = a;
    }
    const bool six = ext || mn == mx;
    // As with colours, the order selects the palette: a0 <= a1 means six steps plus 0 and 255. One
    // alpha of 90 among zeros leaves mn 90 and mx 0, which gives a0 = 0, a1 = 90 and the steps 18,
    // 36, 54, 72.
    const int a0 = six ? std::min(mn, mx) : std::max(mn, mx);
    const int a1 = six ? std::max(mn, mx) : std::min(mn, mx);
    int pal[8] = {a0, a1};
    if (six) {
        pal[2] = (4 * a0 + a1) / 5;
        pal[3] = (3 * a0 + 2 * a1) / 5;
        pal[4] = (2 * a0 + 3 * a1) / 5;
        pal[5] = (a0 + 4 * a1) / 5;
        pal[6] = 0;
        pal[7] = 255;
    } else {
        pal[2] = (6 * a0 + a1) / 7;
        pal[3] = (5 * a0 + 2 * a1) / 7;
        pal[4] = (4 * a0 + 3 * a1) / 7;
        pal[5] = (3 * a0 + 4 * a1) / 7;
        pal[6] = (2 * a0 + 5 * a1) / 7;
        pal[7] = (a0 + 6 * a1) / 7;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // The strict comparison below keeps the lowest index on a tie. In a block of only 0 and
        // 255 the end points are 0 and 255 too, so those pixels take indices 0 and 1, not 6 and 7.
        int best = 0;
        for (int k = 1; k < 8; ++k)
            if (std::abs(px[4 * i + 3] - pal[k]) < std::abs(px[4 * i + 3] - pal[best]))
                best = k;
        // Sixteen indices need 48 bits; without the widening cast the shifts of up to 45 would run
        // past 32 bits.
        bits |= uint64_t(best) << (3 * i);
    }
    out[0] = static_cast<unsigned char>(a0);
    out[1] = static_cast<unsigned char>(a1);
    for (int k = 0; k < 6; ++k)
        out[2 + k] = static_cast<unsigned char>(bits >> (8 * k));
}

// Random 256 x 256 pictures of 4 x 4 blocks of five kinds mixing noise,
// narrow ranges, repeats and the alpha extremes, so that every mode and tie
// case occurs; the kind of a block is Kind(bx, by, round).
unsigned Kind(uint64_t bx, uint64_t by, int round)
{
    // Adding the round gives a block position a different kind in each of the four rounds. Callers
    // must pass the round the picture was made with, or the errors are booked under the wrong
    // kind.
    return unsigned((bx + by * 7 + uint64_t(round)) % 5);
}

IImagePtr RandomPicture(int round, IImage::Format format)
{
    // The seed depends on the round alone, so a round named in a failure message can be made
    // again.
    std::mt19937 rng(20240611 + round);
    const uint64_t w = 256, h = 256;
    const IImagePtr src = ImageUtil::CreateImage(w, h, format, 1);
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x) {
            unsigned char* p = src->lineData(y, 0) + 4 * x;
            const unsigned kind = Kind(x / 4, y / 4, round);
            // One base for all 16 pixels of a block, so kinds 1 to 3 vary only by what is added to
            // it.
            const unsigned base = unsigned((x / 4) * 37 + (y / 4) * 11) & 0xFF;
            for (int k = 0; k < 4; ++k) {
                switch (kind) {
                case 0: p[k] = static_cast<unsigned char>(rng()); break;
                // The cast wraps: base 253 plus 5 is stored as 2, so a narrow range can also
                // straddle the ends of the scale.
                case 1: p[k] = static_cast<unsigned char>(base + rng() % 6); break;
                case 2: p[k] = static_cast<unsigned char>(rng() % 2 ? base : 255 - base); break;
                // Alpha becomes one of 0, 1, 127, 128, 254 and 255: the extremes, their neighbours
                // and both sides of the cut at 128. The colour is flat.
                case 3: p[k] = static_cast<unsigned char>(k == 3 ? (rng() % 3) * 127 + (rng() % 2) : base); break;
                default: p[k] = static_cast<unsigned char>(k == 3 ? 120 + rng() % 16 : rng() % 256); break;
                }
            }
        }
    return src;
}

// The block at (bx, by) in red, green, blue, alpha order.
void BlockOf(const IImage& src, uint64_t bx, uint64_t by, unsigned char* block)
{
    const bool bgra = src.format() == IImage::BGRA;
    for (int i = 0; i < 16; ++i) {
        // Pixel i lies in row i / 4 and column i % 4 of the block. For block (2, 1) and i = 6 that
        // is picture row 5, byte 4 * (8 + 2) = 40.
        const unsigned char* p = src.lineData(by * 4 + i / 4, 0) + 4 * (bx * 4 + i % 4);
        block[4 * i] = p[bgra ? 2 : 0];
        block[4 * i + 1] = p[1];
        block[4 * i + 2] = p[bgra ? 0 : 2];
        block[4 * i + 3] = p[3];
    }
}

// One encoded block (8 or 16 bytes) decoded to 16 RGBA pixels.
void Decode(const unsigned char* encoded, bool dxt5, unsigned char* rgba)
{
    // A picture of exactly one block lets the library's own decoder judge encoder output, baseline
    // and palette entries alike.
    const IImagePtr one = ImageUtil::CreateImage(4, 4, dxt5 ? IImage::DXT5 : IImage::DXT1, 1);
    std::memcpy(one->lineData(0, 0), encoded, dxt5 ? 16 : 8);
    const IImagePtr pixels = ImageUtil::DecompressImage(one, IImage::RGBA);
    for (int r = 0; r < 4; ++r)
        std::memcpy(rgba + 16 * r, pixels->lineData(r, 0), 16);
}

// Alpha is left out, so only colour error is scored.
int Squared(const unsigned char* a, const unsigned char* b)
{
    int d = 0;
    for (int k = 0; k < 3; ++k)
        d += (int(a[k]) - b[k]) * (int(a[k]) - b[k]);
    return d;
}

TEST(DXTEncoder, AlphaBlocksMatchTheRulesOnRandomBlocks)
{
    for (int round = 0; round < 4; ++round) {
        const IImagePtr src = RandomPicture(round, round % 2 ? IImage::BGRA : IImage::RGBA);
        const IImagePtr dxt = ImageUtil::CompressImage(src, IImage::DXT5);
        for (uint64_t by = 0; by < 64; ++by)
            for (uint64_t bx = 0; bx < 64; ++bx) {
                unsigned char block[64], expected[8];
                BlockOf(*src, bx, by, block);
                ReferenceAlpha(block, expected);
                // In DXT5 the alpha half is the first 8 of a block's 16 bytes, and lineData here
                // steps by rows of blocks, not of pixels.
                ASSERT_EQ(0, std::memcmp(dxt->lineData(by, 0) + 16 * bx, expected, 8))
                    << "round " << round << " block " << bx << "," << by;
            }
    }
}

TEST(DXTEncoder, ColourBlocksTakeTheNearestEntryAndBeatTheExtremesRule)
{
    for (int round = 0; round < 4; ++round) {
        const IImagePtr rgba = RandomPicture(round, IImage::RGBA);
        // The same pixels in the other byte order give the same blocks.
        const IImagePtr bgra = ImageUtil::CreateImage(256, 256, IImage::BGRA, 1);
        for (uint64_t y = 0; y < 256; ++y)
            for (uint64_t x = 0; x < 256; ++x) {
                const unsigned char* p = rgba->lineData(y, 0) + 4 * x;
                unsigned char* q = bgra->lineData(y, 0) + 4 * x;
                q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
            }
        for (IImage::Format target : {IImage::DXT1, IImage::DXT5}) {
            const IImagePtr dxt = ImageUtil::CompressImage(rgba, target);
            const IImagePtr other = ImageUtil::CompressImage(bgra, target);
            // Equal sizes must be certain before memcmp reads that many bytes from both.
            ASSERT_EQ(dxt->sizeInBytes(), other->sizeInBytes());
            EXPECT_EQ(0, std::memcmp(dxt->lineData(0, 0), other->lineData(0, 0), dxt->sizeInBytes()));
            const bool dxt5 = target == IImage::DXT5;
            const size_t size = dxt5 ? 16 : 8;
            // Errors are summed per kind, so a loss on one kind of block cannot hide behind a gain
            // on another.
            double ours[5] = {}, rule[5] = {};
            for (uint64_t by = 0; by < 64; ++by)
                for (uint64_t bx = 0; bx < 64; ++bx) {
                    unsigned char block[64], baseline[16] = {}, decoded[64], baseDecoded[64];
                    BlockOf(*rgba, bx, by, block);
                    const unsigned char* encoded = dxt->lineData(by, 0) + size * bx;
                    ReferenceColour(block, !dxt5, baseline + (dxt5 ? 8 : 0));
                    // The baseline borrows the encoder's alpha half, so the two DXT5 blocks differ
                    // in colour alone. For DXT1 this copies nothing.
                    std::memcpy(baseline, encoded, dxt5 ? 8 : 0);
                    Decode(encoded, dxt5, decoded);
                    Decode(baseline, dxt5, baseDecoded);
                    // The four (or three) entries of the palette.
                    unsigned char palette[4][64];
                    const unsigned char* colour = encoded + (dxt5 ? 8 : 0);
                    for (unsigned k = 0; k < 4; ++k) {
                        unsigned char one[16];
                        std::memcpy(one, encoded, size);
                        unsigned char* idx = one + (dxt5 ? 8 : 0) + 4;
                        // Multiplying by 0x55 repeats the 2-bit index four times: k = 2 gives
                        // 0xAA. With all four index bytes alike, the decoded block shows entry k
                        // at every pixel.
                        const unsigned char all = static_cast<unsigned char>(k * 0x55);
                        idx[0] = idx[1] = idx[2] = idx[3] = all;
                        Decode(one, dxt5, palette[k]);
                    }
                    // The end point order is consulted for DXT1 only; DXT5 colour is measured
                    // against four entries in any order.
                    const bool threeColour = !dxt5 && (colour[0] | colour[1] << 8) <= (colour[2] | colour[3] << 8);
                    const unsigned kind = Kind(bx, by, round);
                    for (int i = 0; i < 16; ++i) {
                        const bool cut = !dxt5 && block[4 * i + 3] < 128;
                        // Pixel 6 is in byte colour[5], shifted down by 4.
                        const unsigned index = (colour[4 + i / 4] >> (2 * (i % 4))) & 3;
                        if (cut) {
                            ASSERT_EQ(index, 3u) << "round " << round << " block " << bx << "," << by;
                            // Cut pixels add to neither sum, as their colour is not shown.
                            continue;
                        }
                        const int mine = Squared(block + 4 * i, decoded + 4 * i);
                        int best = 1 << 30;
                        // Entry 3 of a three-colour block is the transparent one and must not
                        // count as a candidate for an opaque pixel.
                        for (unsigned k = 0; k < (threeColour ? 3u : 4u); ++k)
                            best = std::min(best, Squared(block + 4 * i, palette[k] + 4 * i));
                        // The entries lie on a line up to the decoder's
                        // rounding of the thirds (under 2/3 of a level a
                        // channel), and the pixel is taken to the nearest
                        // point of that line's palette.
                        ASSERT_LE(std::sqrt(double(mine)), std::sqrt(double(best)) + 2.4)
                            << "round " << round << " format " << target << " block " << bx << "," << by << " pixel "
                            << i;
                        ours[kind] += mine;
                        rule[kind] += Squared(block + 4 * i, baseDecoded + 4 * i);
                    }
                }
            // The comparison is strict, so a kind on which both methods had the same total would
            // fail.
            for (int kind = 0; kind < 5; ++kind)
                EXPECT_LT(ours[kind], rule[kind]) << "round " << round << " format " << target << " kind " << kind;
        }
    }
}

} // namespace
