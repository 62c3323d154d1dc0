/*
 * Runs small XML texts through the nesting scanner and compares its depth, element and attribute
 * counts with hand-worked values. Texts go in whole or one byte per Feed call, so the scanner has
 * to carry its state from call to call. Feed also takes the depth limit and returns false once the
 * text goes beyond it, while the counters stay readable afterwards. LooksLikeXml is tested on its
 * own, without a scanner object.
 */
#include <gtest/gtest.h>

#include <string>

#include "VexaXmlNestingScanner.h"

namespace {

// The pointer borrows the string's buffer, so the string must live until the call that uses it
// returns; a temporary made from a literal does.
const uint8_t* TextData(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

struct NestingCase {
    const char* what;
    std::string text;
    uint32_t deepest;
    uint64_t elements;
    uint64_t attributes;
};

// An empty element counts but adds no level: "</a></b><c/>" gives one element at depth 0, and the
// surplus end tags do not push the depth below zero. In "<a><b><c" the unfinished c is already the
// third element, yet the depth stays 2.
const NestingCase kCases[] = {
    {"nested and empty elements", "<a><b/><c><d></d></c></a>", 3, 4, 0},
    {"declaration and instruction", "<?xml version=\"1.1\"?><a><?pi <b><c> ?></a>", 1, 1, 0},
    {"comment", "<a><!-- <b><c><d> -> --></a>", 1, 1, 0},
    {"cdata", "<a><![CDATA[<b><c>]]></a>", 1, 1, 0},
    {"doctype with internal subset", "<!DOCTYPE a [<!ENTITY e '<b>'><!ELEMENT a ANY>]><a><b/></a>", 1, 2, 0},
    {"quoted '>' and '/' in attributes", "<a x='>' y=\"/\"><b z=\"a>b/\"></b></a>", 2, 2, 3},
    {"end tags beyond the start tags", "</a></b><c/>", 0, 1, 0},
    {"cut short", "<a><b><c", 2, 3, 0},
};

TEST(VexaXmlNestingScanner, MeasuresNestingAndCountsElementsAndAttributes)
{
    for (const NestingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        VexaXmlNestingScanner whole;
        EXPECT_TRUE(whole.Feed(TextData(c.text), c.text.size(), 100));
        EXPECT_EQ(whole.DeepestLevel(), c.deepest);
        EXPECT_EQ(whole.Elements(), c.elements);
        EXPECT_EQ(whole.Attributes(), c.attributes);
        // Byte by byte, as a file read in pieces cut anywhere.
        VexaXmlNestingScanner pieces;
        for (size_t i = 0; i < c.text.size(); ++i)
            EXPECT_TRUE(pieces.Feed(TextData(c.text) + i, 1, 100));
        EXPECT_EQ(pieces.DeepestLevel(), c.deepest);
        EXPECT_EQ(pieces.Elements(), c.elements);
    }
}

TEST(VexaXmlNestingScanner, MeasuresAttributeValuesAndAttributesPerElement)
{
    // The ten characters inside the comment would raise the longest value from 5 to 10 if they
    // were scanned as an attribute. The empty r='' still counts, which gives b its three.
    const std::string text = "<a x='12345' y=\"1\"><b p='1' q='2' r=''/><!-- <c s='1234567890'> --></a>";
    VexaXmlNestingScanner scanner;
    for (size_t i = 0; i < text.size(); ++i)
        ASSERT_TRUE(scanner.Feed(TextData(text) + i, 1, 10));
    EXPECT_EQ(scanner.LongestAttributeValue(), 5u);
    EXPECT_EQ(scanner.MostAttributesOnAnElement(), 3u);
    EXPECT_EQ(scanner.Attributes(), 5u);
    // A value still open counts as far as it came.
    VexaXmlNestingScanner open;
    const std::string cut = "<a name=\"" + std::string(1000, 'n');
    open.Feed(TextData(cut), cut.size(), 10);
    EXPECT_EQ(open.LongestAttributeValue(), 1000u);
}

TEST(VexaXmlNestingScanner, StopsAtTheFirstLevelBeyondTheLimit)
{
    std::string deep;
    for (int i = 0; i < 50000; ++i)
        deep += "<n>";
    VexaXmlNestingScanner scanner;
    EXPECT_FALSE(scanner.Feed(TextData(deep), deep.size(), 1000));
    // The level that breaks the limit is still recorded, and the remaining 48999 tags are not.
    EXPECT_EQ(scanner.DeepestLevel(), 1001u);
    VexaXmlNestingScanner atLimit;
    // Each "<n>" is 3 bytes, so 3000 bytes hold exactly 1000 levels, the deepest that still
    // passes.
    const std::string thousand = deep.substr(0, 3000);
    EXPECT_TRUE(atLimit.Feed(TextData(thousand), thousand.size(), 1000));
}

TEST(VexaXmlNestingScanner, TellsXmlByItsFirstByte)
{
    // The three-byte UTF-8 mark, the space and the newline are passed over; '<' is the sixth byte.
    EXPECT_TRUE(VexaXmlNestingScanner::LooksLikeXml(TextData("\xEF\xBB\xBF \n<a/>"), 8));
    EXPECT_TRUE(VexaXmlNestingScanner::LooksLikeXml(TextData("<?xml"), 5));
    EXPECT_FALSE(VexaXmlNestingScanner::LooksLikeXml(TextData("v 0 0 0"), 7));
    EXPECT_FALSE(VexaXmlNestingScanner::LooksLikeXml(TextData("glTF"), 4));
    EXPECT_FALSE(VexaXmlNestingScanner::LooksLikeXml(TextData(""), 0));
}

} // namespace
