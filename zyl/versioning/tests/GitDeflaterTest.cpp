/*
 * Compresses buffers with GitDeflater and lets zlib inflate the streams, so the check does not
 * depend on the deflater's own idea of the format. The caller owns the output: it is sized with
 * Bound, filled by Compress, and cut to the returned length before inflating. One deflater serves
 * all cases in turn, so nothing of one stream may leak into the next.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "GitDeflater.h"

using namespace zyl;

namespace {

// zlib's reading of the stream (as git reads its objects), or "<broken>".
std::string Inflated(const std::string& stream, size_t size)
{
    // One byte more than expected, so empty content still has a buffer and a stream one byte too
    // long shows up as a longer result.
    std::string back(size + 1, '\0');
    // Goes in as the room available and comes out as the length inflated.
    uLongf got = back.size();
    if (uncompress(reinterpret_cast<Bytef*>(back.data()), &got, reinterpret_cast<const Bytef*>(stream.data()),
                   stream.size()) != Z_OK)
        return "<broken>";
    back.resize(got);
    return back;
}

} // namespace

// Every kind of content comes back whole from zlib, the zlib header and
// its checksum included; a feature file's text shrinks as deflate does.
TEST(GitDeflater, WritesZlibStreamsThatInflateToTheBytes)
{
    std::string features;
    for (int i = 0; i < 30000; ++i)
        features += "[" + std::to_string(i) + ",{\"type\": \"Polygon\",\"coordinates\": [[[500000.5," +
                    std::to_string(5400000 + i) + "]]]},\"building " + std::to_string(i) + "\"]\n";
    std::string noise(300000, '\0');
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The explicit length 6 keeps the NULs; without it the string would end after "a".
    const std::vector<Case> cases = {{"empty", ""},
                                     {"one byte", "x"},
                                     {"NULs and CR LF", std::string("a\0b\r\n\0", 6)},
                                     {"feature file", features},
                                     {"bytes that do not compress", noise},
                                     {"one long run", std::string(2000000, 'a')}};
    GitDeflater deflater;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string stream(GitDeflater::Bound(c.bytes.size()), '\0');
        const size_t n = deflater.Compress(c.bytes.data(), c.bytes.size(), reinterpret_cast<unsigned char*>(&stream[0]),
                                           stream.size());
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, stream.size());
        stream.resize(n);
        // The low four bits of the first byte name the method, 8 for deflate: 0x78 & 0x0f is 8.
        EXPECT_EQ(static_cast<unsigned char>(stream[0]) & 0x0f, 8) << "a zlib header of deflate";
        EXPECT_EQ(Inflated(stream, c.bytes.size()), c.bytes);
    }
    std::string stream(GitDeflater::Bound(features.size()), '\0');
    EXPECT_LT(deflater.Compress(features.data(), features.size(), reinterpret_cast<unsigned char*>(&stream[0]),
                                stream.size()),
              features.size() / 3);
}

// Room too small for any stream is no stream, never a cut one.
TEST(GitDeflater, RoomTooSmallGivesNoStream)
{
    const std::string bytes(100000, 'z');
    GitDeflater deflater;
    // zlib's two header bytes and four checksum bytes leave two for the data, too few for this
    // run.
    unsigned char out[8];
    EXPECT_EQ(deflater.Compress(bytes.data(), bytes.size(), out, sizeof out), 0u);
}
