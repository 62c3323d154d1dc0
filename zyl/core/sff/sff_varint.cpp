/*
 * Converts unsigned integers to and from big-endian groups of 7 bits. The 32-bit functions handle
 * small values themselves and hand the rest to the 64-bit ones, so both widths share one byte
 * format. Only the bounded decoder checks where the input ends; the others rely on a complete
 * varint.
 */
#include "sff_varint.h"

int sff_put_varint64(unsigned char* p, uint64_t v)
{
    // Eight groups of 7 bits plus one whole byte make exactly 64 bits, so the ninth byte needs no
    // continuation bit.
    if (v >> 56) {
        p[8] = static_cast<unsigned char>(v);
        v >>= 8;
        for (int i = 7; i >= 0; --i) {
            p[i] = static_cast<unsigned char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        return 9;
    }
    unsigned char groups[8];
    // 300 is collected as AC, 82; clearing the top bit of the first and reversing gives 82 2C.
    int n = 0;
    do {
        groups[n++] = static_cast<unsigned char>((v & 0x7F) | 0x80);
        v >>= 7;
    } while (v);
    groups[0] &= 0x7F; // the least significant group ends the value
    for (int i = 0; i < n; ++i)
        p[i] = groups[n - 1 - i];
    return n;
}

int sff_put_varint32(unsigned char* p, uint32_t v)
{
    if (v < 0x4000) {
        p[0] = static_cast<unsigned char>((v >> 7) | 0x80);
        p[1] = static_cast<unsigned char>(v & 0x7F);
        return 2;
    }
    return sff_put_varint64(p, v);
}

int sff_get_varint64(const unsigned char* p, uint64_t* v)
{
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) {
        x = (x << 7) | (p[i] & 0x7F);
        if (!(p[i] & 0x80)) {
            *v = x;
            return i + 1;
        }
    }
    *v = (x << 8) | p[8];
    return 9;
}

int sff_get_varint32(const unsigned char* p, uint32_t* v)
{
    uint64_t x = p[0] & 0x7F;
    for (int i = 1; i < 5; ++i) {
        x = (x << 7) | (p[i] & 0x7F);
        if (!(p[i] & 0x80)) {
            *v = static_cast<uint32_t>(x);
            return i + 1;
        }
    }
    // Five bytes did not end the value, so it is decoded again from p and the returned count
    // covers all its bytes.
    uint64_t whole = 0;
    const int n = sff_get_varint64(p, &whole);
    *v = static_cast<uint32_t>(whole);
    return n;
}

int sff_get_varint64_bounded(const unsigned char* p, const unsigned char* end, uint64_t* v)
{
    uint64_t x = 0;
    for (int i = 0; i < 9; ++i) {
        // Tested before each byte is read, so an empty range returns 0 and leaves *v untouched.
        if (p + i >= end)
            return 0;
        if (i == 8) {
            *v = (x << 8) | p[8];
            return 9;
        }
        x = (x << 7) | (p[i] & 0x7F);
        if (!(p[i] & 0x80)) {
            *v = x;
            return i + 1;
        }
    }
    return 0;
}
