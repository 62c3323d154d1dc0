// The program's one UTF-8 codec: encoding with replacement and joined
// surrogate pairs, decoding with both repairs, bounded buffers, and no read
// past the given length.

#include "VexaUtf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Octets = std::vector<unsigned char>;
using Repair = VexaUtf8::Repair;

// U+FFFD, the replacement character. In the encoding table it appears as its UTF-8 bytes EF BF BD.
constexpr wchar_t R = 0xFFFD;

// Takes the bytes as unsigned, so that they compare with values such as 0xC3 even where char is
// signed. A std::string argument keeps its zero bytes; a char array passed in ends at its first
// zero.
Octets Of(std::string const& s)
{
    return Octets(s.begin(), s.end());
}

TEST(VexaUtf8, EncodesEveryLengthAndReplacesWhatUtf8CannotCarry)
{
    // The rows rely on a 32-bit wchar_t: U+1F600 is one unit, and 0x110000 would not fit into 16
    // bits. A surrogate pair is two units that must be joined: D83D and DE00 give 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600, the same four bytes as the single unit.
    struct Case {
        char const* name;
        std::wstring wide;
        Octets utf8;
    };
    Case const cases[] = {
        {"ASCII", L"A", {0x41}},
        {"two bytes", L"\u00e9", {0xC3, 0xA9}},
        {"three bytes", L"\u20ac", {0xE2, 0x82, 0xAC}},
        {"four bytes", L"\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
        {"last code point", L"\U0010FFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
        {"lone high surrogate", std::wstring{wchar_t(0xD800), L'a'}, {0xEF, 0xBF, 0xBD, 0x61}},
        {"lone low surrogate", std::wstring{wchar_t(0xDE00)}, {0xEF, 0xBF, 0xBD}},
        {"beyond U+10FFFF", std::wstring{wchar_t(0x110000)}, {0xEF, 0xBF, 0xBD}},
        {"negative unit", std::wstring{wchar_t(-5)}, {0xEF, 0xBF, 0xBD}},
        {"surrogate pair joined", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, {0xF0, 0x9F, 0x98, 0x80}},
        {"reversed pair", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
        {"zero kept", std::wstring{L'a', L'\0', L'b'}, {0x61, 0x00, 0x62}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Of(VexaUtf8::Encode(c.wide.data(), c.wide.size())), c.utf8) << c.name;
        // The overload for one code point can only be checked against rows of one unit; a pair
        // needs the whole-text form.
        if (c.wide.size() == 1) {
            char out[4] = {};
            // Going through uint32_t turns -5 into 0xFFFFFFFB, which lies beyond U+10FFFF and is
            // replaced. The four bytes of the buffer hold the longest sequence, without a
            // terminator, so the result is read by its count.
            int const n = VexaUtf8::Encode(static_cast<char32_t>(static_cast<uint32_t>(c.wide[0])), out);
            EXPECT_EQ(n, VexaUtf8::EncodedLength(static_cast<char32_t>(static_cast<uint32_t>(c.wide[0]))));
            EXPECT_EQ(Octets(out, out + n), c.utf8) << c.name;
        }
    }
}

TEST(VexaUtf8, BrokenSequencesDecodeByTheCallersRepair)
{
    // LongestPrefix writes one replacement for the longest start of a valid sequence, EachByte one
    // for each byte of it: F0 9F 98 at the end gives one against three. The two agree where the
    // second byte already rules the sequence out. After E0 a byte of 80 is not allowed, nor A0
    // after ED, nor 90 after F4, so the lead stands alone and each following byte is a stray one.
    struct Case {
        char const* name;
        Octets in;
        std::wstring longestPrefix;
        std::wstring eachByte;
    };
    Case const cases[] = {
        {"valid four bytes", {0xF0, 0x9F, 0x98, 0x80}, L"\U0001F600", L"\U0001F600"},
        {"broken by ASCII", {0xE2, 0x82, 'x'}, {R, L'x'}, {R, R, L'x'}},
        {"cut by the end", {'a', 0xF0, 0x9F, 0x98}, {L'a', R}, {L'a', R, R, R}},
        {"lead then ASCII at the end", {0xE2, 'A'}, {R, L'A'}, {R, L'A'}},
        {"two cut leads", {0xF4, 0xF4, 0x7F}, {R, R, 0x7F}, {R, R, 0x7F}},
        {"stray continuation", {'a', 0x80, 'b'}, {L'a', R, L'b'}, {L'a', R, L'b'}},
        {"invalid lead", {0xFF, 'x'}, {R, L'x'}, {R, L'x'}},
        {"overlong two bytes", {0xC0, 0xAF}, {R, R}, {R, R}},
        {"overlong three bytes", {0xE0, 0x80, 0xAF}, {R, R, R}, {R, R, R}},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, {R, R, R}, {R, R, R}},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, {R, R, R, R}, {R, R, R, R}},
        {"zero inside a sequence", {0xE2, 0x00, 'x'}, {R, L'\0', L'x'}, {R, L'\0', L'x'}},
    };
    for (Case const& c : cases) {
        auto const* text = reinterpret_cast<char const*>(c.in.data());
        EXPECT_EQ(VexaUtf8::Decode(text, c.in.size(), Repair::LongestPrefix), c.longestPrefix) << c.name;
        EXPECT_EQ(VexaUtf8::Decode(text, c.in.size(), Repair::EachByte), c.eachByte) << c.name;
    }
}

TEST(VexaUtf8, DecodingNeverReadsPastTheGivenLength)
{
    // Every prefix in a heap block of exactly its size (AddressSanitizer
    // sees an over-read), each repair, whole-text and bounded forms.
    Octets const full = {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82};
    // The lengths from 0 to 12 cut every multi-byte sequence at each of its bytes; a length of 5,
    // for example, ends after E2 and before 82 would complete it.
    for (size_t n = 0; n <= full.size(); ++n) {
        std::unique_ptr<char[]> exact(new char[n > 0 ? n : 1]);
        std::copy(full.begin(), full.begin() + long(n), exact.get());
        for (Repair repair : {Repair::LongestPrefix, Repair::EachByte}) {
            std::wstring const whole = VexaUtf8::Decode(exact.get(), n, repair);
            // Twelve bytes decode to at most twelve characters, so 32 places always leave room for
            // the terminator.
            wchar_t dst[32];
            int const count = VexaUtf8::DecodeInto(exact.get(), int(n), dst, 32, repair);
            ASSERT_GE(count, 0) << n;
            EXPECT_EQ(std::wstring(dst, size_t(count)), whole) << n;
            // A null target with size 0 only measures, and must report the same count as the real
            // run.
            EXPECT_EQ(VexaUtf8::DecodeInto(exact.get(), int(n), nullptr, 0, repair), count) << n;
        }
    }
}

TEST(VexaUtf8, EveryCodePointReadsBack)
{
    std::wstring all;
    // Every code point below 0x1000 is tried, then every 97th. Surrogates are left out because
    // they encode as the replacement character and could not read back.
    for (uint32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x1000 ? 1 : 97)
        if (cp < 0xD800 || cp > 0xDFFF)
            all.push_back(static_cast<wchar_t>(cp));
    // Steps of 97 from 0x1000 pass over the last code point, so it is added by hand.
    all.push_back(static_cast<wchar_t>(0x10FFFF));
    std::string const utf8 = VexaUtf8::Encode(all.data(), all.size());
    EXPECT_EQ(VexaUtf8::Decode(utf8.data(), utf8.size()), all);
    // Valid text needs no repair, so the choice of repair must not change the result.
    EXPECT_EQ(VexaUtf8::Decode(utf8.data(), utf8.size(), Repair::EachByte), all);
}

TEST(VexaUtf8, BoundedBuffersKeepWholeSequencesAndATerminator)
{
    // Encoding: "a" and the euro sign need 4 bytes and the terminator.
    wchar_t const wide[] = L"a\u20ac";
    char out[8];
    EXPECT_EQ(VexaUtf8::EncodeInto(wide, 2, out, 5), 4);
    EXPECT_EQ(Of(out), Of("a\xE2\x82\xAC"));
    // With one place fewer the euro sign no longer fits beside the terminator. The call reports
    // -1, yet leaves "a" whole and terminated instead of a cut sequence.
    EXPECT_EQ(VexaUtf8::EncodeInto(wide, 2, out, 4), -1);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(VexaUtf8::EncodeInto(wide, 2, nullptr, 0), 4);
    // Unlike the null target above, a real buffer of size 0 is a failure, as not even the
    // terminator fits.
    EXPECT_EQ(VexaUtf8::EncodeInto(wide, 2, out, 0), -1);
    EXPECT_EQ(VexaUtf8::EncodeInto(nullptr, 3, out, 8), 0);
    EXPECT_EQ(out[0], 0);
    // A zero unit ends the text.
    wchar_t const cut[] = {L'a', 0, L'b'};
    // The bounded form stops at a zero, while the whole-text Encode keeps it, as the "zero kept"
    // row shows.
    EXPECT_EQ(VexaUtf8::EncodeInto(cut, 3, out, 8), 1);

    // Decoding: three characters and the terminator need four places.
    wchar_t dst[4];
    EXPECT_EQ(VexaUtf8::DecodeInto("ab\xC3\xA9", 4, dst, 4, Repair::LongestPrefix), 3);
    EXPECT_EQ(std::wstring(dst), L"ab\u00e9");
    EXPECT_EQ(VexaUtf8::DecodeInto("abcd", 4, dst, 4, Repair::LongestPrefix), -1);
    EXPECT_EQ(std::wstring(dst), L"abc");
    EXPECT_EQ(VexaUtf8::DecodeInto("abcd", 4, dst, 0, Repair::LongestPrefix), -1);
    // Five bytes are given, but the zero after "ab" ends the text, so the count is 2.
    EXPECT_EQ(VexaUtf8::DecodeInto("ab\0cd", 5, dst, 4, Repair::EachByte), 2);
    EXPECT_EQ(VexaUtf8::DecodeInto(nullptr, 5, dst, 4, Repair::EachByte), 0);
    EXPECT_EQ(dst[0], 0);
}

} // namespace
