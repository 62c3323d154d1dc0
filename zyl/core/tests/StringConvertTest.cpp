/*
 * Checks the conversion between wide text and UTF-8 in both directions, through the calls that
 * return a string and those that fill a caller's buffer. The buffer calls return the count written
 * without the terminator, the needed count when the destination is null, or -1 when the result
 * does not fit. Malformed input is not an error: it turns into U+FFFD, and the tests fix how many
 * of those appear. Several cases put a whole code point above U+FFFF into one wchar_t, so they
 * rely on a 32-bit wchar_t.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StringConvert.h"

using namespace zyl;

namespace {

// Bytes are appended one at a time, so a zero byte stays in the string, where building it from a C
// string would end there.
std::string bytes(std::initializer_list<unsigned> list)
{
    std::string s;
    for (unsigned b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

} // namespace

TEST(StringConvert, EncodesCodePointsOfEveryLength)
{
    struct Case {
        wchar_t cp;
        std::string utf8;
    };
    const Case cases[] = {
        {L'A', "A"},
        {0xE9, bytes({0xC3, 0xA9})},
        {0x20AC, bytes({0xE2, 0x82, 0xAC})},
        {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
        {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
    };
    for (const Case& c : cases) {
        const std::wstring w(1, c.cp);
        EXPECT_EQ(W2A_SLOW(w), c.utf8) << std::hex << c.cp;
        EXPECT_EQ(A2W_SLOW(c.utf8), w) << std::hex << c.cp;
        // A null destination only measures, so the count must equal the length of the expected
        // bytes.
        EXPECT_EQ(Utf16ToUtf8(w.c_str(), 1, nullptr, 0), static_cast<int>(c.utf8.size()));
    }
}

TEST(StringConvert, RoundTripsMixedText)
{
    const std::wstring text = L"Stra\u00DFe \u20AC 100 \U0001F3D9 \u6771\u4EAC";
    EXPECT_EQ(A2W_SLOW(W2A_SLOW(text)), text);
    // The pointer overloads have to find the end of the text by its terminator.
    EXPECT_EQ(A2W_SLOW(W2A_SLOW(text.c_str()).c_str()), text);
}

TEST(StringConvert, EmptyAndNullInputGiveEmptyResults)
{
    EXPECT_EQ(W2A_SLOW(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(A2W_SLOW(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(W2A_SLOW(std::wstring()), "");
    EXPECT_EQ(A2W_SLOW(std::string()), L"");
}

TEST(StringConvert, TooSmallDestinationGivesMinusOneAndTerminatedPrefix)
{
    const wchar_t euro[] = {0x20AC, 0};
    char dst[3] = {'x', 'x', 'x'};
    // The euro sign takes three bytes and the terminator a fourth: a size of 3 fails, while 4
    // succeeds and returns 3.
    EXPECT_EQ(Utf16ToUtf8(euro, 1, dst, 3), -1);
    EXPECT_EQ(dst[0], '\0');

    char exact[4];
    EXPECT_EQ(Utf16ToUtf8(euro, 1, exact, 4), 3);
    EXPECT_EQ(std::string(exact), bytes({0xE2, 0x82, 0xAC}));

    // The output ends after the last whole sequence.
    const wchar_t text[] = L"ab\u20ACc";
    char part[5];
    // After "ab" three of the five bytes are left, enough for the euro sign but not for its
    // terminator, so the whole character is dropped.
    EXPECT_EQ(W2A_FAST(part, 5, text, 4), -1);
    EXPECT_STREQ(part, "ab");

    wchar_t wdst[3];
    // The same rule holds when decoding: room for three wide characters means two and the
    // terminator.
    EXPECT_EQ(A2W_FAST(wdst, 3, "abc", 3), -1);
    EXPECT_EQ(std::wstring(wdst), L"ab");
    EXPECT_EQ(A2W_FAST(wdst, 3, "ab", 2), 2);
    EXPECT_EQ(std::wstring(wdst), L"ab");
}

TEST(StringConvert, NullDestinationReturnsNeededSize)
{
    const std::string utf8 = "a" + bytes({0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80});
    // The needed size leaves out the terminator: three characters here, and 1 + 3 + 4 = 8 bytes on
    // the way back.
    EXPECT_EQ(Utf8ToUtf16(utf8.c_str(), static_cast<int>(utf8.size()), nullptr, 0), 3);
    const std::wstring w = L"a\u20AC\U0001F600";
    EXPECT_EQ(Utf16ToUtf8(w.c_str(), static_cast<int>(w.size()), nullptr, 0), 8);
}

TEST(StringConvert, StopsAtCountOrZero)
{
    const wchar_t text[] = L"abc\0def";
    char dst[16];
    // The count of 7 covers the embedded zero, yet the conversion ends at the zero after three
    // characters.
    EXPECT_EQ(Utf16ToUtf8(text, 7, dst, 16), 3);
    EXPECT_EQ(Utf16ToUtf8(text, 2, dst, 16), 2);
    EXPECT_STREQ(dst, "ab");
    wchar_t wdst[16];
    EXPECT_EQ(Utf8ToUtf16("ab\0cd", 5, wdst, 16), 2);
}

TEST(StringConvert, MalformedInputDecodesToReplacementCharacter)
{
    const wchar_t R = 0xFFFD;
    struct Case {
        const char* name;
        std::string in;
        std::wstring out;
    };
    // The number of replacements depends on where a sequence breaks. E2 82 is a correct start, so
    // it becomes one replacement when 'x' interrupts it. E0 80 is already wrong at its second
    // byte, so each of the three bytes is replaced separately.
    const Case cases[] = {
        {"stray continuation", bytes({'a', 0x80, 'b'}), std::wstring{L'a', R, L'b'}},
        {"invalid lead", bytes({0xFF, 'x'}), std::wstring{R, L'x'}},
        {"overlong two bytes", bytes({0xC0, 0xAF}), std::wstring{R, R}},
        {"overlong three bytes", bytes({0xE0, 0x80, 0xAF}), std::wstring{R, R, R}},
        {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), std::wstring{R, R, R}},
        {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), std::wstring{R, R, R, R}},
        {"broken by ASCII", bytes({0xE2, 0x82, 'x'}), std::wstring{R, L'x'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(A2W_SLOW(c.in), c.out) << c.name;
    }
}

TEST(StringConvert, TruncatedSequenceNeverReadsPastInput)
{
    // The byte after the counted input would complete the sequence; the
    // decoder must not look at it.
    const std::string buf = bytes({'a', 0xE2, 0x82, 0xAC});
    wchar_t dst[8];
    EXPECT_EQ(Utf8ToUtf16(buf.data(), 3, dst, 8), 2);
    EXPECT_EQ(dst[0], L'a');
    EXPECT_EQ(dst[1], static_cast<wchar_t>(0xFFFD));

    // A zero byte inside a sequence ends the text.
    const std::string cut = bytes({0xF0, 0x9F, 0x00, 0x80});
    EXPECT_EQ(Utf8ToUtf16(cut.data(), 4, dst, 8), 1);
    EXPECT_EQ(dst[0], static_cast<wchar_t>(0xFFFD));

    // Every truncation of a valid 4-byte sequence, with the rest of a heap
    // buffer exactly the counted size (checked by sanitizers).
    const std::string full = bytes({0xF0, 0x9F, 0x98, 0x80});
    for (size_t n = 1; n < full.size(); ++n) {
        std::vector<char> exact(full.begin(), full.begin() + static_cast<long>(n));
        // One, two or three leading bytes of the sequence each give a single replacement, not one
        // per byte.
        EXPECT_EQ(Utf8ToUtf16(exact.data(), static_cast<int>(n), dst, 8), 1) << n;
        EXPECT_EQ(dst[0], static_cast<wchar_t>(0xFFFD));
    }
}

TEST(StringConvert, InvalidWideCharactersEncodeAsReplacement)
{
    const std::string replacement = bytes({0xEF, 0xBF, 0xBD});
    EXPECT_EQ(W2A_SLOW(std::wstring(1, static_cast<wchar_t>(0xD800))), replacement);
    EXPECT_EQ(W2A_SLOW(std::wstring(1, static_cast<wchar_t>(0x110000))), replacement);
    // A negative value must be caught as well where wchar_t is signed.
    EXPECT_EQ(W2A_SLOW(std::wstring(1, static_cast<wchar_t>(-5))), replacement);
    // A surrogate pair (text that came from UTF-16) is joined.
    const std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(W2A_SLOW(pair), bytes({0xF0, 0x9F, 0x98, 0x80}));
}
