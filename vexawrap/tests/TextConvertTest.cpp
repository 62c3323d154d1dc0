/*
 * Checks the conversions between wide text and UTF-8, and between text and dates or times, against
 * fixed inputs and expected results. The text tests move from whole strings to caller-supplied
 * buffers, where -1 reports that the output did not fit, and then to malformed input. The date
 * tests parse and format DateTimeFields, where -1 marks an absent date or time part, and finish
 * with a round trip through VexaDateTime.
 */
#include "DateTimeText.h"
#include "TextConvert.h"

#include "VexaDateTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;

namespace {

// Unsigned bytes let values above 0x7F match the expected numbers even where plain char is signed.
std::vector<unsigned char> BytesOf(std::string const& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

} // namespace

TEST(TextConvertTest, WideToUtf8EncodesWholeCodePoints)
{
    struct Case {
        wchar_t const* text;
        std::vector<unsigned char> utf8;
    };
    std::vector<Case> cases = {
        {L"A", {0x41}},
        {L"\u00e9", {0xC3, 0xA9}},
        {L"\u20ac", {0xE2, 0x82, 0xAC}},
        {L"\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
        {L"\U0010FFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (auto const& c : cases) {
        std::string s = WideToUtf8String(c.text);
        EXPECT_EQ(BytesOf(s), c.utf8);
        EXPECT_EQ(Utf8ToWideString(s.c_str()), std::wstring(c.text));
    }
    // Code points UTF-8 cannot carry become U+FFFD.
    wchar_t const bad[] = {0xD800, static_cast<wchar_t>(0x110000), 0};
    // Each bad element gives its own three-byte replacement, six bytes in all. The value 0x110000
    // needs a wchar_t wider than 16 bits.
    EXPECT_EQ(WideToUtf8String(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextConvertTest, WideToUtf8IsBounded)
{
    char buf[3];
    // The source length is in bytes and the capacity includes the terminator: "abc" needs 4 bytes,
    // so 3 hold "ab" and the zero.
    EXPECT_EQ(WideToUtf8(L"abc", 3 * sizeof(wchar_t), buf, 3), -1);
    EXPECT_STREQ(buf, "ab");
    // A character that does not fit whole is not cut.
    char buf2[3];
    EXPECT_EQ(WideToUtf8(L"a\u20ac", 2 * sizeof(wchar_t), buf2, 3), -1);
    EXPECT_STREQ(buf2, "a");
    // Counting only, and stopping at srcBytes.
    EXPECT_EQ(WideToUtf8(L"\u00e9\u00e9", 2 * sizeof(wchar_t), nullptr, 0), 4);
    // The count leaves out the terminator, so two of the six characters give 2.
    EXPECT_EQ(WideToUtf8(L"abcdef", 2 * sizeof(wchar_t), nullptr, 0), 2);
    char one[1] = {'x'};
    // One byte is less than a whole wchar_t, so nothing is converted, yet the terminator still
    // replaces the 'x'.
    EXPECT_EQ(WideToUtf8(L"abc", 1, one, 1), 0);
    EXPECT_EQ(one[0], 0);
}

TEST(TextConvertTest, Utf8ToWideIsBoundedAndRepairsBadInput)
{
    wchar_t buf[3];
    EXPECT_EQ(Utf8ToWide("abc", 3, buf, sizeof buf), -1);
    EXPECT_EQ(std::wstring(buf), L"ab");
    wchar_t big[16];
    // The result is in bytes, not characters, and excludes the terminator.
    EXPECT_EQ(Utf8ToWide("abc", 3, big, sizeof big), static_cast<int>(3 * sizeof(wchar_t)));
    // A sequence cut by srcBytes is not read past the end.
    char const cut[] = "\xE2\x82\xAC";
    // The two bytes left of the cut sequence are replaced one by one, hence two U+FFFD.
    EXPECT_EQ(Utf8ToWide(cut, 2, big, sizeof big), static_cast<int>(2 * sizeof(wchar_t)));
    EXPECT_EQ(std::wstring(big), L"\uFFFD\uFFFD");
    // Stray continuation bytes, overlong forms and encoded surrogates.
    EXPECT_EQ(Utf8ToWideString("\x80x"), L"\uFFFDx");
    EXPECT_EQ(Utf8ToWideString("\xC0\x80"), L"\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToWideString("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToWideString(nullptr), L"");
    EXPECT_EQ(WideToUtf8String(nullptr), "");
}

TEST(TextConvertTest, TextToDateTime)
{
    struct Case {
        wchar_t const* text;
        bool ok;
        // Compared only when ok is true; a date without a time expects hour and minute -1 and
        // seconds 0.
        DateTimeFields expect;
    };
    std::vector<Case> cases = {
        {L"2011-05-03", true, {2011, 5, 3, -1, -1, 0.0f}},
        {L"14:07:09.5", true, {-1, -1, -1, 14, 7, 9.5f}},
        {L"2011-05-03T14:07", true, {2011, 5, 3, 14, 7, 0.0f}},
        {L"2011-05-03T14:07:09.500", true, {2011, 5, 3, 14, 7, 9.5f}},
        {L"2011-05-03 14:07:09", true, {2011, 5, 3, 14, 7, 9.0f}},
        // Signs and exponents as scanf's %d and %f take them.
        {L"+14:07:+9.25", true, {-1, -1, -1, 14, 7, 9.25f}},
        {L"14:07:-.5", true, {-1, -1, -1, 14, 7, -0.5f}},
        {L"14:07:1.5e1", true, {-1, -1, -1, 14, 7, 15.0f}},
        {L"14:07:5e", true, {-1, -1, -1, 14, 7, 5.0f}},
        {L"14:07:.", false, {}},
        {L"14:07:-x", false, {}},
        {L"20110503", false, {}},
        {L"", false, {}},
        {L"14:07", false, {}},
        {L"2011-05", false, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        DateTimeFields dt;
        // A marker that no case expects as its year, so a failed parse that wrote the year would
        // show.
        dt.year = 1;
        ASSERT_EQ(TextToDateTimeFields(dt, c.text), c.ok);
        if (!c.ok) {
            EXPECT_EQ(dt.year, 1); // unchanged
            continue;
        }
        EXPECT_EQ(dt.year, c.expect.year);
        EXPECT_EQ(dt.month, c.expect.month);
        EXPECT_EQ(dt.day, c.expect.day);
        EXPECT_EQ(dt.hour, c.expect.hour);
        EXPECT_EQ(dt.minute, c.expect.minute);
        EXPECT_FLOAT_EQ(dt.seconds, c.expect.seconds);
    }
}

TEST(TextConvertTest, DateTimeToText)
{
    wchar_t buf[64];
    DateTimeFields dt{2011, 5, 3, 14, 7, 9.5f};
    ASSERT_TRUE(DateTimeFieldsToText(dt, buf));
    EXPECT_EQ(std::wstring(buf), L"2011-05-03T14:07:09.500");
    // A negative hour drops the whole time, though minute and seconds still hold 7 and 9.5.
    dt.hour = -1;
    ASSERT_TRUE(DateTimeFieldsToText(dt, buf));
    EXPECT_EQ(std::wstring(buf), L"2011-05-03");
    DateTimeFields t{-1, -1, -1, 8, 5, 0.25f};
    ASSERT_TRUE(DateTimeFieldsToText(t, buf));
    EXPECT_EQ(std::wstring(buf), L"08:05:00.250");
    // With year and hour both -1 there is nothing to write, whatever the other fields hold; the
    // call fails and leaves the buffer alone.
    DateTimeFields none{-1, 1, 1, -1, 0, 0.0f};
    buf[0] = L'x';
    EXPECT_FALSE(DateTimeFieldsToText(none, buf));
    EXPECT_EQ(buf[0], L'x');
}

TEST(TextConvertTest, DateTimeRecordRoundTrip)
{
    // 9.5 is exact both as a float and with three decimals, so the text loses nothing.
    VexaDateTime dt(2011, 5, 3, 14, 7, 9.5f);
    wchar_t buf[64];
    ASSERT_TRUE(DateTimeToText(dt, buf));
    EXPECT_EQ(std::wstring(buf), L"2011-05-03T14:07:09.500");
    VexaDateTime back;
    ASSERT_TRUE(TextToDateTime(back, buf));
    EXPECT_EQ(back.year, 2011);
    EXPECT_EQ(back.month, 5);
    EXPECT_EQ(back.day, 3);
    EXPECT_EQ(back.hour, 14);
    EXPECT_EQ(back.minute, 7);
    EXPECT_FLOAT_EQ(back.seconds, 9.5f);
    VexaDateTime empty;
    EXPECT_FALSE(DateTimeToText(empty, buf));
}
