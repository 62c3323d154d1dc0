// Hostile geometry bytes: every prefix of valid streams, mutated streams and
// random bytes must end in a clean VgfError or a result, never in a read
// outside the buffer. Each input is copied into an allocation of exactly its
// size so that AddressSanitizer sees any overread.
#include "Vgf.h"
#include "VgfError.h"

#include "VgfTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

using namespace vexa;
using namespace vgftest;

namespace {

// Error stands for a VgfError and nothing else.
enum class Outcome { Ok, Error };

std::unique_ptr<unsigned char[]> Exact(unsigned char const* data, size_t n)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[n > 0 ? n : 1]);
    // An empty vector may hand over a null pointer, which memcpy must not get even for zero bytes.
    if (n > 0)
        std::memcpy(copy.get(), data, n);
    return copy;
}

// Drops whatever f returns. A std::bad_alloc or std::length_error, as from a buffer sized by an
// unchecked count, is not turned into Error.
template <class F>
Outcome Attempt(F f)
{
    try {
        f();
        return Outcome::Ok;
    } catch (VgfError const&) {
        return Outcome::Error;
    }
    // Any other exception escapes and fails the test.
}

// Feeds n bytes to every reader; returns whether VgfSkip failed.
bool FeedAll(unsigned char const* data, size_t n)
{
    auto bytes = Exact(data, n);
    int len = static_cast<int>(n);
    double box[4];
    Attempt([&] { VgfBBox(bytes.get(), len, box); });
    // The extra 16 bytes keep the output buffer non-empty when n is 0.
    std::vector<unsigned char> out(n * 2 + 16);
    Attempt([&] { VgfToWkb(bytes.get(), len, out.data(), static_cast<int>(out.size())); });
    // A null output of size 0 asks only for the needed length, so the input is also walked without
    // anything being written.
    Attempt([&] { VgfToWkb(bytes.get(), len, nullptr, 0); });
    // The same bytes go to the WKB reader too, although they were made as VGF; for it they are
    // simply more malformed input.
    Attempt([&] { WkbToVgf(bytes.get(), len, out.data(), static_cast<int>(out.size())); });
    unsigned char const* pos = bytes.get();
    // VgfSkip moves pos itself, so the lambda has to capture it by reference for the range checks
    // below.
    Outcome skip = Attempt([&] { VgfSkip(pos, bytes.get() + n); });
    if (skip == Outcome::Ok) {
        EXPECT_GE(pos, bytes.get());
        EXPECT_LE(pos, bytes.get() + n);
    }
    // Only VgfSkip tells whether a stream is complete. VgfToWkb also refuses whole streams, such
    // as collections, so its outcome cannot serve here.
    return skip == Outcome::Error;
}

std::vector<Bytes> ValidVgf()
{
    std::vector<Bytes> out;
    for (std::string const& wkt : SampleWkts()) {
        Bytes wkb = GdalWkb(wkt);
        Bytes vgf(wkb.size() * 2);
        // Cutting the buffer to the returned length matters for the truncation test: with spare
        // bytes left at the end, a strict prefix could still hold the whole geometry.
        vgf.resize(static_cast<size_t>(
            WkbToVgf(wkb.data(), static_cast<int>(wkb.size()), vgf.data(), static_cast<int>(vgf.size()))));
        out.push_back(vgf);
    }
    // Curves and a nested collection.
    out.push_back(Builder()
                      .Int(13)
                      .Int(1)
                      .Int(11)
                      .Int(1)
                      .Int(1)
                      .Dbl(0)
                      .Dbl(0)
                      .Dbl(0)
                      .Int(2)
                      .Int(130)
                      .Dbl(1)
                      .Dbl(1)
                      .Dbl(0)
                      .Dbl(2)
                      .Dbl(0)
                      .Dbl(0)
                      .Int(131)
                      .Int(1)
                      .Dbl(0)
                      .Dbl(0)
                      .Dbl(0)
                      .Get());
    // A collection of two members: an inner collection holding one point with z and m
    // (dimensionality 3, four doubles), and a line string with the single position (5, 6).
    out.push_back(Builder()
                      .Int(7)
                      .Int(2)
                      .Int(7)
                      .Int(1)
                      .Int(1)
                      .Int(3)
                      .Dbl(1)
                      .Dbl(2)
                      .Dbl(3)
                      .Dbl(4)
                      .Int(2)
                      .Int(0)
                      .Int(1)
                      .Dbl(5)
                      .Dbl(6)
                      .Get());
    return out;
}

} // namespace

TEST(VgfFuzzTest, EveryTruncationIsACleanError)
{
    for (Bytes const& vgf : ValidVgf()) {
        // The whole stream reads; every strict prefix fails VgfSkip cleanly.
        EXPECT_FALSE(FeedAll(vgf.data(), vgf.size()));
        // Starts at 0, so empty input must fail as well. VGF has no header or total length; a cut
        // shows only when a reader needs an item that is not there.
        for (size_t n = 0; n < vgf.size(); ++n)
            EXPECT_TRUE(FeedAll(vgf.data(), n)) << "prefix of " << n << " bytes";
    }
}

TEST(VgfFuzzTest, TruncatedWkbIsACleanError)
{
    for (std::string const& wkt : SampleWkts()) {
        Bytes wkb = GdalWkb(wkt);
        for (size_t n = 0; n < wkb.size(); ++n) {
            auto bytes = Exact(wkb.data(), n);
            // Sized from the uncut WKB, so that the expected error comes from the missing input
            // and not from a short output buffer, which raises VgfError too.
            Bytes out(wkb.size() * 2);
            EXPECT_EQ(
                Attempt([&] { WkbToVgf(bytes.get(), static_cast<int>(n), out.data(), static_cast<int>(out.size())); }),
                Outcome::Error)
                << wkt << " cut to " << n << " bytes";
        }
    }
}

TEST(VgfFuzzTest, MutatedStreamsNeverReadOutside)
{
    // The fixed seed makes each run repeat the same inputs, so a failing round can be reproduced.
    std::mt19937 rng(20240611u);
    std::vector<Bytes> valid = ValidVgf();
    for (int round = 0; round < 20000; ++round) {
        // A copy, so edits do not pile up in the valid streams from round to round.
        Bytes b = valid[rng() % valid.size()];
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % b.size();
            switch (rng() % 4) {
            case 0: b[at] = static_cast<unsigned char>(rng()); break;
            case 1: {
                // A hostile count or type: large, negative or a known code.
                static int32_t const values[] = {-1, 0x7FFFFFFF, 1 << 28, 0, 1, 7, 13, 130, 131, 3};
                // 1 << 28 positions of 16 bytes make 2^32 bytes, which wraps to 0 in 32-bit
                // arithmetic; a size check done that way would let the count through. The modulo
                // below must match the ten entries.
                int32_t v = values[rng() % 10];
                // VGF items are 4 or 8 bytes long, so rounding down hits a whole field: at 13
                // gives word 12. After an earlier edit the last word may be partial (size 10, at
                // 9, word 8), and then nothing is written.
                size_t word = (at / 4) * 4;
                if (word + 4 <= b.size())
                    std::memcpy(b.data() + word, &v, 4);
                break;
            }
            // at is below the size, so this drops at least one byte and, at 0, all of them.
            case 2: b.resize(at); break;
            // One inserted byte shifts all that follows off its 4-byte grid.
            default: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<unsigned char>(rng())); break;
            }
            // Leaves the edit loop, because the next edit would take a remainder by zero; the
            // empty stream is still fed below.
            if (b.empty())
                break;
        }
        // The result is ignored, since an edited stream may still be valid, for example when only
        // a coordinate changed.
        FeedAll(b.data(), b.size());
    }
}

TEST(VgfFuzzTest, RandomBytesNeverReadOutside)
{
    std::mt19937 rng(7u);
    for (int round = 0; round < 20000; ++round) {
        Bytes b(rng() % 96);
        for (auto& c : b)
            c = static_cast<unsigned char>(rng());
        // Give the stream a plausible type most of the time.
        if (b.size() >= 4 && rng() % 4 != 0) {
            // Gives 1 to 13. That range includes 8 and 9, which are no VGF types, so the
            // unknown-type path is reached as well.
            int32_t type = static_cast<int32_t>(1 + rng() % 13);
            std::memcpy(b.data(), &type, 4);
        }
        FeedAll(b.data(), b.size());
    }
}

TEST(VgfFuzzTest, DeepNestingIsRefused)
{
    // The stream is well formed down to the point at its core, so depth is the only ground for
    // refusing it. VgfBBox and VgfSkip are checked separately because both have to hold the limit.
    Builder b;
    for (int i = 0; i < 100000; ++i)
        b.Int(7).Int(1);
    b.Int(1).Int(0).XY(1, 2);
    Bytes const& bytes = b.Get();
    double box[4];
    EXPECT_THROW(VgfBBox(bytes.data(), static_cast<int>(bytes.size()), box), VgfError);
    unsigned char const* pos = bytes.data();
    EXPECT_THROW(VgfSkip(pos, bytes.data() + bytes.size()), VgfError);
}
