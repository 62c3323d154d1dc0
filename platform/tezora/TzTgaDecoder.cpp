/*
 * Turns TGA bytes into top-down BGRA pixels in memory the caller provides. Both entry points parse
 * through ReadHeader, which refuses the kinds and depths that the decoding has no branch for.
 * DecodeInto then moves one cursor, at, past the id field, the colour map and the pixel data,
 * testing the remaining bytes before it reads. Plain and run-length data share one loop: pixels
 * are numbered in stored order, converted, then placed by the origin bits.
 */
#include "TzTgaDecoder.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tezora {

namespace {

struct Header {
    unsigned idLength, mapType, type, mapFirst, mapLength, mapEntryBits, width, height, depth, descriptor;
};

unsigned Le16(const unsigned char* p)
{
    return p[0] | unsigned(p[1]) << 8;
}

bool ReadHeader(const unsigned char* bytes, size_t count, Header& h)
{
    if (!bytes || count < 18)
        return false;
    h = Header{bytes[0], bytes[1],         bytes[2],         Le16(bytes + 3), Le16(bytes + 5),
               bytes[7], Le16(bytes + 12), Le16(bytes + 14), bytes[16],       bytes[17]};
    if (h.width == 0 || h.height == 0)
        return false;
    const unsigned base = h.type & 7; // 8 adds run-length coding
    // Type 10 is base 2 with run lengths and passes; type 32 leaves base 0 with a higher bit set
    // and is refused.
    if ((h.type & ~8u) != base || base < 1 || base > 3)
        return false;
    if (base == 1) {
        if (h.mapType != 1 || (h.depth != 8 && h.depth != 16) || h.mapLength == 0)
            return false;
        if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
            return false;
    } else if (base == 2) {
        if (h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32)
            return false;
    } else if (h.depth != 8 && h.depth != 16) {
        return false;
    }
    // A true-colour or grey picture may carry a colour map too, which DecodeInto steps over.
    return h.mapType <= 1;
}

// One stored colour (bits per entry: 15, 16, 24 or 32) to BGRA.
void Colour(const unsigned char* p, unsigned bits, bool alpha, unsigned char* out)
{
    if (bits == 15 || bits == 16) {
        const unsigned v = Le16(p);
        // Repeats the top bits in the low ones so that 5 bits span the full range: 31 gives 248 |
        // 7 = 255, 16 gives 128 | 4 = 132.
        const auto widen = [](unsigned x) { return static_cast<unsigned char>(x << 3 | x >> 2); };
        out[0] = widen(v & 31);
        out[1] = widen((v >> 5) & 31);
        out[2] = widen((v >> 10) & 31);
        out[3] = bits == 16 && alpha ? ((v & 0x8000) ? 255 : 0) : 255;
        return;
    }
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = bits == 32 && alpha ? p[3] : 255;
}

} // namespace

bool TzTgaDecoder::ReadSize(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height)
{
    Header h;
    if (!ReadHeader(bytes, count, h))
        return false;
    width = h.width;
    height = h.height;
    return true;
}

bool TzTgaDecoder::DecodeInto(const unsigned char* bytes, size_t count, unsigned width, unsigned height,
                              unsigned char* target)
{
    Header h;
    // The caller sized target from width and height, so a header that disagrees must not be
    // decoded. The match also rules out a width of 0, by which place divides.
    if (!target || !ReadHeader(bytes, count, h) || h.width != width || h.height != height)
        return false;
    const unsigned base = h.type & 7;
    const bool rle = (h.type & 8) != 0;
    // With no alpha bits declared, the spare bits of a colour are ignored and the pixel is opaque.
    const bool alpha = (h.descriptor & 15) != 0;
    size_t at = 18 + h.idLength;

    // The colour map, as BGRA entries.
    std::vector<unsigned char> map;
    if (h.mapType == 1) {
        const size_t entryBytes = (h.mapEntryBits + 7) / 8;
        const size_t mapBytes = entryBytes * h.mapLength;
        // The first test keeps count - at from wrapping round when the id field runs past the end.
        if (at > count || count - at < mapBytes)
            return false;
        if (base == 1) {
            map.resize(size_t(h.mapLength) * 4);
            for (unsigned i = 0; i < h.mapLength; ++i)
                Colour(bytes + at + i * entryBytes, h.mapEntryBits, alpha, map.data() + 4 * i);
        }
        at += mapBytes;
    }

    const unsigned pixelBytes = (h.depth + 7) / 8;
    // One stored pixel to BGRA; false for an index outside the map.
    const auto pixel = [&](const unsigned char* p, unsigned char* out) {
        if (base == 1) {
            const unsigned index = (pixelBytes == 1 ? p[0] : Le16(p));
            // Indices count from mapFirst: with mapFirst 16 and mapLength 240, index 16 is entry 0
            // and 255 the last.
            if (index < h.mapFirst || index - h.mapFirst >= h.mapLength)
                return false;
            std::memcpy(out, map.data() + 4 * (index - h.mapFirst), 4);
        } else if (base == 3) {
            out[0] = out[1] = out[2] = p[0];
            out[3] = pixelBytes == 2 ? p[1] : 255;
        } else {
            Colour(p, h.depth, alpha, out);
        }
        return true;
    };

    // Pixels in stored order; rows stored bottom-up unless bit 5 says top
    // down, columns right to left when bit 4 says so.
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    const uint64_t total = uint64_t(width) * height;
    const auto place = [&](uint64_t n) {
        // In a 4 x 3 picture stored bottom-up and left to right, n = 1 is row 0, column 1, so y =
        // 2, x = 1 and the offset is 36.
        const uint64_t row = n / width, column = n % width;
        const uint64_t y = topDown ? row : height - 1 - row;
        const uint64_t x = rightToLeft ? width - 1 - column : column;
        return target + (y * width + x) * 4;
    };
    uint64_t n = 0;
    while (n < total) {
        unsigned run = 1;
        bool repeat = false;
        if (rle) {
            if (at >= count)
                return false;
            const unsigned char packet = bytes[at++];
            // 0x83 means one stored pixel repeated 4 times, 0x03 means 4 stored pixels.
            run = (packet & 127) + 1;
            repeat = (packet & 128) != 0;
        }
        // A run may cross from one row into the next, but not past the last pixel, or place would
        // point outside target.
        if (run > total - n)
            return false;
        const size_t stored = repeat ? pixelBytes : size_t(run) * pixelBytes;
        if (at > count || count - at < stored)
            return false;
        for (unsigned i = 0; i < run; ++i, ++n)
            if (!pixel(bytes + at + (repeat ? 0 : size_t(i) * pixelBytes), place(n)))
                return false;
        at += stored;
    }
    return true;
}

} // namespace tezora
