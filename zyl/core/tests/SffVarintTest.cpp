/*
 * Checks the varint encoder and decoder against byte sequences written out by hand, then against
 * each other. The table fixes the format itself, which a round trip alone would not, since an
 * encoder and decoder wrong in the same way still agree. The remaining tests compare the 32-bit
 * functions with the 64-bit ones and feed the pair pseudo-random values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sff/sff_varint.h"

namespace {

struct VarintCase {
    uint64_t value;
    std::vector<unsigned char> bytes;
};

const std::vector<VarintCase>& cases()
{
    // The high bit marks that another byte follows and the groups run from high to low: 300 is 2 *
    // 128 + 44, hence 0x82, 0x2C. A ninth byte carries eight bits, so eight groups of seven plus
    // eight make 64.
    static const std::vector<VarintCase> c = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {300, {0x82, 0x2C}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {(1ull << 21) - 1, {0xFF, 0xFF, 0x7F}},
        {1ull << 21, {0x81, 0x80, 0x80, 0x00}},
        {(1ull << 32) - 1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
        {(1ull << 35) - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {(1ull << 56) - 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {1ull << 56, {0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {~0ull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    return c;
}

TEST(SffVarint, EncodesAndDecodesTheTableValues)
{
    for (const auto& c : cases()) {
        unsigned char buf[9] = {};
        const int n = sff_put_varint64(buf, c.value);
        ASSERT_EQ(std::vector<unsigned char>(buf, buf + n), c.bytes) << c.value;
        uint64_t back = 0;
        EXPECT_EQ(sff_get_varint64(c.bytes.data(), &back), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(back, c.value);
        uint64_t bounded = 0;
        EXPECT_EQ(sff_get_varint64_bounded(c.bytes.data(), c.bytes.data() + c.bytes.size(), &bounded),
                  static_cast<int>(c.bytes.size()));
        EXPECT_EQ(bounded, c.value);
        // With its last byte out of range a value must give 0. One-byte values are left out
        // because nothing would remain to read.
        if (c.bytes.size() > 1) {
            EXPECT_EQ(sff_get_varint64_bounded(c.bytes.data(), c.bytes.data() + c.bytes.size() - 1, &bounded), 0);
        }
    }
}

TEST(SffVarint, Put32MatchesPut64AboveOneByte)
{
    for (uint32_t v : {128u, 300u, 16383u, 16384u, 2097151u, 268435455u, 268435456u, 0xFFFFFFFFu}) {
        unsigned char a[9], b[9];
        const int na = sff_put_varint32(a, v);
        const int nb = sff_put_varint64(b, v);
        ASSERT_EQ(na, nb) << v;
        EXPECT_EQ(std::vector<unsigned char>(a, a + na), std::vector<unsigned char>(b, b + nb));
        EXPECT_GE(na, 2);
        EXPECT_LE(na, 5);
        uint32_t back = 0;
        EXPECT_EQ(sff_get_varint32(a, &back), na);
        EXPECT_EQ(back, v);
    }
}

TEST(SffVarint, Get32OfANineByteValueKeepsTheLow32Bits)
{
    unsigned char buf[9];
    const uint64_t v = 0x0123456789ABCDEFull;
    ASSERT_EQ(sff_put_varint64(buf, v), 9);
    uint32_t low = 0;
    EXPECT_EQ(sff_get_varint32(buf, &low), 9);
    EXPECT_EQ(low, 0x89ABCDEFu);
}

TEST(SffVarint, RoundTripsRandomValuesOfEveryLength)
{
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        // This xorshift generator repeats the same sequence in each run, so a failure can be
        // reproduced.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The growing shift brings in short values too; unshifted 64-bit numbers would nearly all
        // take nine bytes.
        const uint64_t v = x >> (i % 64);
        unsigned char buf[9];
        const int n = sff_put_varint64(buf, v);
        uint64_t back;
        ASSERT_EQ(sff_get_varint64(buf, &back), n);
        ASSERT_EQ(back, v);
    }
}

} // namespace
