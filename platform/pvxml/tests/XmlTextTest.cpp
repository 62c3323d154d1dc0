/*
 * Checks the conversions between UTF-16, UTF-8 and wide strings, including broken input, and the
 * count of live library guards.
 */
#include <gtest/gtest.h>

#include "InitializeAndTerminationGuard.h"
#include "XmlText.h"

namespace {

TEST(XmlText, ConvertsBetweenUtf16Utf8AndWide)
{
    // The last row needs two UTF-16 units and four UTF-8 bytes for one character.
    const struct {
        std::u16string utf16;
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {u"", "", L""},
        {u"abc", "abc", L"abc"},
        {u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC", L"\u00e9\u20ac"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", L"\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XML::ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(XML::ToWide(c.utf16), c.wide);
        EXPECT_EQ(XML::FromUtf8(c.utf8), c.utf16);
    }
}

TEST(XmlText, BrokenSequencesBecomeReplacementCharacters)
{
    // A surrogate without its partner is replaced alone; the letter after it survives.
    EXPECT_EQ(XML::ToWide(std::u16string(1, char16_t(0xD800)) + u"a"), L"\uFFFDa");
    EXPECT_EQ(XML::ToWide(std::u16string(1, char16_t(0xDC00))), L"\uFFFD");
    EXPECT_EQ(XML::FromUtf8("\xC3"), u"\uFFFD");
    // An overlong form of the slash: both bytes together give one replacement character.
    EXPECT_EQ(XML::FromUtf8("\xC0\xAF"), u"\uFFFD");
    EXPECT_EQ(XML::FromUtf8("\xFFx"), u"\uFFFDx");
}

TEST(InitializeAndTerminationGuard, CountsNestedGuards)
{
    // Compared with the starting count, since guards may already be alive elsewhere in the
    // process.
    const int before = XML::InitializeAndTerminationGuard::activeCount();
    {
        XML::InitializeAndTerminationGuard a;
        XML::InitializeAndTerminationGuard b;
        EXPECT_EQ(XML::InitializeAndTerminationGuard::activeCount(), before + 2);
    }
    EXPECT_EQ(XML::InitializeAndTerminationGuard::activeCount(), before);
}

} // namespace
