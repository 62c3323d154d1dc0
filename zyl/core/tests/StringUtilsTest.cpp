/*
 * Fixes the text forms that StringUtils reads and writes: numbers, booleans, colors, vectors,
 * matrices, names, encodings and GUIDs. Two kinds of parser show up throughout: the lenient ones
 * return a default and accept trailing text, while those ending in C report success and leave the
 * output alone on failure. Functions with several results hand them to an IEnumerate sink, whose
 * return value stops the array parsers but not Split. Many tests preload an output with a marker
 * value so that an unwanted write shows.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Enumerators.h"
#include "StringUtils.h"
#include "ProcessLocale.h"

using namespace zyl;

namespace {

using Pieces = std::vector<std::wstring>;

// Gathers the pieces that Split passes to its sink, and hands on Split's own return value if the
// caller asks for it.
Pieces split(const std::wstring& s, const std::wstring& sep, bool* result = nullptr)
{
    Pieces pieces;
    EnumerateIntoStdWStringPushBackContainer<Pieces> sink(pieces);
    const bool r = StringUtils::Split(s, sep, sink);
    if (result)
        *result = r;
    return pieces;
}

// Switches the process to a German locale (decimal comma) for one test.
} // namespace

TEST(StringUtils, NumbersIgnoreTheProcessLocale)
{
    ProcessLocale german;
    ASSERT_TRUE(german.ok()) << "de_DE.UTF-8 is not installed";
    char probe[16];
    // printf follows the process locale, so a comma here proves the switch took effect. Without
    // this check the test could pass under a locale that uses a point anyway.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5"); // the locale is really active

    EXPECT_EQ(StringUtils::Double2String(0.5), L"0.5");
    EXPECT_EQ(StringUtils::Double2String(1234567.25, 2), L"1234567.25");
    EXPECT_EQ(StringUtils::Int2String(1234567), L"1234567");
    EXPECT_EQ(StringUtils::String2Double(L"1.25"), 1.25);
    double d = 0;
    EXPECT_TRUE(StringUtils::String2DoubleC(L"1.25", d));
    EXPECT_EQ(d, 1.25);
    float f = 0;
    EXPECT_TRUE(StringUtils::String2FloatC(L"-2.5", f));
    EXPECT_EQ(f, -2.5f);
    const Vec3d v = StringUtils::String2Vector(L"1.5, 2.5, 3.5", Vec3d(0.0));
    EXPECT_EQ(v, Vec3d(1.5, 2.5, 3.5));
    // Commas separate the columns and semicolons the rows by default. A decimal comma taken from
    // the locale would collide with the column separator, so the point matters here beyond looks.
    Mat2d m = StringUtils::String2Mat2d(L"0.5,1;2,3.25");
    EXPECT_EQ(m[0][0], 0.5);
    EXPECT_EQ(m[1][1], 3.25);
    EXPECT_EQ(StringUtils::Mat2d2String(m), L"0.5,1;2,3.25");
}

TEST(StringUtils, IntegerTextForms)
{
    EXPECT_EQ(StringUtils::Int2String(42, 5, L'0'), L"00042");
    EXPECT_EQ(StringUtils::Int2String(42, 5, L' '), L"   42");
    EXPECT_EQ(StringUtils::Int2String(-7), L"-7");
    // The width is a minimum: shorter numbers are padded on the left, longer ones are never cut.
    EXPECT_EQ(StringUtils::Int2String(123456, 3, L'0'), L"123456");
    EXPECT_EQ(StringUtils::Int2String(std::numeric_limits<int64_t>::min()), L"-9223372036854775808");

    // The lenient form skips leading blanks and stops at the first character that is no digit. The
    // default is returned only when no number was read at all.
    EXPECT_EQ(StringUtils::String2Int(L"  17abc", -1), 17);
    EXPECT_EQ(StringUtils::String2Int(L"", -1), -1);
    EXPECT_EQ(StringUtils::String2Int(L"abc", -1), -1);
    EXPECT_EQ(StringUtils::String2Int(L"9223372036854775807"), std::numeric_limits<int64_t>::max());

    int i = 5;
    EXPECT_FALSE(StringUtils::String2IntC(L"x", i));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(StringUtils::String2IntC(L"-12", i));
    EXPECT_EQ(i, -12);
    // The range of the output type decides: the same text fails for an int and succeeds below for
    // an int64_t.
    EXPECT_FALSE(StringUtils::String2IntC(L"99999999999", i)); // does not fit an int
    EXPECT_EQ(i, -12);
    int64_t big = 0;
    EXPECT_TRUE(StringUtils::String2IntC(L"99999999999", big));
    EXPECT_EQ(big, 99999999999LL);
}

TEST(StringUtils, DoubleTextForms)
{
    EXPECT_EQ(StringUtils::Double2String(0.5, 3), L"0.500");
    // NaN is written as 0, so the text can be read back as a number.
    EXPECT_EQ(StringUtils::Double2String(std::nan(""), -1), L"0");
    // The sum is stored as 0.30000000000000004; rounding to 15 digits removes the tail, and
    // trailing zeros are not written.
    EXPECT_EQ(StringUtils::Double2String(0.1 + 0.2), L"0.3"); // 15 significant digits
    EXPECT_EQ(StringUtils::Double2String(1.0 / 3.0), L"0.333333333333333");
    EXPECT_EQ(StringUtils::Double2String(2.0, 0), L"2");
    EXPECT_EQ(StringUtils::String2Double(L"abc", 7.5), 7.5);
    // The exponent belongs to the number, so reading stops at the x and gives 3 * 100.
    EXPECT_EQ(StringUtils::String2Double(L" 3e2x"), 300.0);
}

TEST(StringUtils, ParsesArraysOfNumbers)
{
    const wchar_t* texts[] = {L"1.5", L"2", L"oops", L"4"};
    std::vector<double> values;
    EnumerateIntoPushBackContainer<double, std::vector<double>> sink(values);
    uint64_t failed = 99;
    EXPECT_FALSE(StringUtils::String2DoubleC(IDataArray<const wchar_t*>(texts, 4), sink, failed));
    // The index of the first unreadable text is reported. The values before it have already
    // reached the sink and stay there, and "4" after it is not read.
    EXPECT_EQ(failed, 2u);
    EXPECT_EQ(values, (std::vector<double>{1.5, 2.0}));

    // A sink that stops ends the reading early, successfully.
    struct FirstOnly : IEnumerate<float> {
        std::vector<float> got;
        bool operator()(const float& v) override
        {
            got.push_back(v);
            return false;
        }
    } first;
    failed = 99;
    EXPECT_TRUE(StringUtils::String2FloatC(IDataArray<const wchar_t*>(texts, 4), first, failed));
    EXPECT_EQ(first.got, std::vector<float>{1.5f});
    // Stopping comes before "oops" is reached, so there is no failure and the index keeps its
    // marker.
    EXPECT_EQ(failed, 99u);

    // A null entry counts as an unreadable text at its index.
    const wchar_t* withNull[] = {L"1", nullptr};
    values.clear();
    EXPECT_FALSE(StringUtils::String2DoubleC(IDataArray<const wchar_t*>(withNull, 2), sink, failed));
    EXPECT_EQ(failed, 1u);
}

TEST(StringUtils, Booleans)
{
    EXPECT_EQ(StringUtils::Bool2String(true), L"true");
    EXPECT_EQ(StringUtils::Bool2String(false, true), L"0");
    struct Case {
        const wchar_t* text;
        bool def;
        bool expected;
    };
    // Case does not matter, and a leading "!" inverts a known word. An unknown word gives the
    // default as it is: "!maybe" with a default of true stays true. Known words are paired with
    // the opposite default, so that returning the default by mistake would fail.
    const Case cases[] = {
        {L"TRUE", false, true},  {L"yes", false, true},   {L"Y", false, true},    {L"1", false, true},
        {L"false", true, false}, {L"No", true, false},    {L"n", true, false},    {L"0", true, false},
        {L"!Yes", true, false},  {L"!no", false, true},   {L"maybe", true, true}, {L"maybe", false, false},
        {L"", true, true},       {L"!maybe", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::String2Bool(c.text, c.def), c.expected) << c.text;
}

TEST(StringUtils, TrimAndShorten)
{
    EXPECT_EQ(StringUtils::Trim(L" \t a b \n"), L"a b");
    EXPECT_EQ(StringUtils::TrimLeft(L"  a "), L"a ");
    EXPECT_EQ(StringUtils::TrimRight(L"  a "), L"  a");
    EXPECT_EQ(StringUtils::Trim(L"   "), L"");

    const std::wstring s = L"abcdefghij";
    // The limit includes the three dots. Of 7 characters 4 are left for text, split two and two
    // when the dots go in the middle.
    EXPECT_EQ(StringUtils::EllipsesShorten(s, 7, StringUtils::EllipsesMiddle), L"ab...ij");
    EXPECT_EQ(StringUtils::EllipsesShorten(s, 7, StringUtils::EllipsesStart), L"...ghij");
    EXPECT_EQ(StringUtils::EllipsesShorten(s, 7, StringUtils::EllipsesEnd), L"abcd...");
    // The text is trimmed first. A limit of 3 would leave room for nothing but the dots, so the
    // trimmed text comes back whole, longer than the limit.
    EXPECT_EQ(StringUtils::EllipsesShorten(L"  " + s + L" ", 3, StringUtils::EllipsesEnd), s);
    EXPECT_EQ(StringUtils::EllipsesShorten(s, 10, StringUtils::EllipsesEnd), s);
    // A position outside the enumeration leaves the text as it is.
    EXPECT_EQ(StringUtils::EllipsesShorten(s, 7, static_cast<StringUtils::EllipsesPos>(9)), s);
}

TEST(StringUtils, Split)
{
    bool r = false;
    // Each separator makes one more piece, so three commas give four pieces, with empty ones kept
    // in the middle and at the end.
    EXPECT_EQ(split(L"a,,b,", L",", &r), (Pieces{L"a", L"", L"b", L""}));
    EXPECT_TRUE(r);
    // Split returns false when there was nothing to split: empty text gives no piece, and an empty
    // separator gives the whole text as one piece.
    EXPECT_EQ(split(L"", L",", &r), Pieces{});
    EXPECT_FALSE(r);
    EXPECT_EQ(split(L"abc", L"", &r), Pieces{L"abc"});
    EXPECT_FALSE(r);
    EXPECT_EQ(split(L"a::b::c", L"::", &r), (Pieces{L"a", L"b", L"c"}));
    EXPECT_EQ(split(L",", L",", &r), (Pieces{L"", L""}));

    // The sink's false does not stop the split.
    int count = 0;
    // Asks to stop at each piece and counts how many arrive regardless.
    struct Stopper : IEnumerate<const wchar_t*> {
        int* n;
        bool operator()(const wchar_t* const&) override
        {
            ++*n;
            return false;
        }
    } stopper;
    stopper.n = &count;
    StringUtils::Split(L"a;b;c", L";", stopper);
    EXPECT_EQ(count, 3);
}

TEST(StringUtils, ReplaceAndSearch)
{
    // Inserted text is not searched again: three letters become six, where a repeated search would
    // never end.
    EXPECT_EQ(StringUtils::Replace(L"aaa", L"a", L"aa"), L"aaaaaa");
    // An empty search text matches nothing, as otherwise it would match at every position.
    EXPECT_EQ(StringUtils::Replace(L"abc", L"", L"x"), L"abc");
    EXPECT_EQ(StringUtils::Replace(L"a-b-c", L"-", L""), L"abc");

    EXPECT_TRUE(StringUtils::StartsWith(L"Hello", L"He"));
    EXPECT_FALSE(StringUtils::StartsWith(L"Hello", L"he"));
    EXPECT_TRUE(StringUtils::StartsWith(L"Hello", L"hE", false));
    EXPECT_TRUE(StringUtils::StartsWith(L"Hello", L""));
    EXPECT_FALSE(StringUtils::StartsWith(L"He", L"Hello"));
    EXPECT_TRUE(StringUtils::EndsWith(L"file.TXT", L".txt", false));
    EXPECT_FALSE(StringUtils::EndsWith(L"file.TXT", L".txt", true));
    // A suffix longer than the text must be refused before any comparison, or the start position
    // would fall below zero.
    EXPECT_FALSE(StringUtils::EndsWith(L"t", L".txt", false));
    // Characters beyond one byte compare unchanged.
    EXPECT_TRUE(StringUtils::StartsWith(L"\u20ACx", L"\u20ACX", false));

    EXPECT_TRUE(StringUtils::Contains(L"Main Street", L"STREET", false));
    EXPECT_FALSE(StringUtils::Contains(L"Main Street", L"STREET", true));
    EXPECT_FALSE(StringUtils::Contains(L"ab", L"abc", false));
    EXPECT_EQ(StringUtils::ToUpperCase(L"abC1"), L"ABC1");
    EXPECT_EQ(StringUtils::ToLowerCase(L"AbC1"), L"abc1");
}

TEST(StringUtils, Colors)
{
    // Written as x and two upper-case hex digits each for red, green, blue and alpha, with the
    // alpha present even when it is 255.
    EXPECT_EQ(StringUtils::Color2String(Color4B(255, 0, 0, 255)), L"xFF0000FF");
    EXPECT_EQ(StringUtils::Color2String(Color4B(1, 0xAB, 0x10, 0)), L"x01AB1000");
    struct Case {
        const wchar_t* text;
        bool ok;
        Color4B color;
    };
    // Six digits mean an opaque color, eight carry the alpha last: 80 is 128. Both # and x are
    // accepted as prefix, and any other digit count fails, such as the seven in "#ff00000".
    const Case cases[] = {
        {L"#ff0000", true, Color4B(255, 0, 0, 255)},
        {L"xFF000080", true, Color4B(255, 0, 0, 128)},
        {L"x0a0B0c0D", true, Color4B(10, 11, 12, 13)},
        {L"xFF00", false, Color4B()},
        {L"xGG000000", false, Color4B()},
        {L"yFF0000", false, Color4B()},
        {L"#ff00000", false, Color4B()},
        {L"", false, Color4B()},
    };
    for (const Case& c : cases) {
        Color4B out(7, 7, 7, 7);
        EXPECT_EQ(StringUtils::String2Color(out, c.text), c.ok) << c.text;
        EXPECT_EQ(StringUtils::IsColor(c.text), c.ok) << c.text;
        // On failure the output must still hold its old color, not a partly read one.
        EXPECT_EQ(out, (c.ok ? c.color : Color4B(7, 7, 7, 7))) << c.text;
    }
    Color4B back;
    ASSERT_TRUE(StringUtils::String2Color(back, StringUtils::Color2String(Color4B(9, 200, 33, 77))));
    EXPECT_EQ(back, (Color4B(9, 200, 33, 77)));
}

TEST(StringUtils, VectorText)
{
    const Vec3d def(7.0, 8.0, 9.0);
    EXPECT_EQ(StringUtils::String2Vector(L"1, 2, 3", def), Vec3d(1, 2, 3));
    // Components are replaced one by one, so the missing third keeps the 9 of the default.
    EXPECT_EQ(StringUtils::String2Vector(L"1,2", def), Vec3d(1, 2, 9));
    EXPECT_EQ(StringUtils::String2Vector(L"nothing", def), def);
}

TEST(StringUtils, MatrixText)
{
    const Mat2d m = StringUtils::String2Mat2d(L"1,2;3,4", L',', L';');
    EXPECT_EQ(m[0][0], 1);
    EXPECT_EQ(m[0][1], 2);
    EXPECT_EQ(m[1][0], 3);
    EXPECT_EQ(m[1][1], 4);
    // A wrong number of rows or columns discards the whole matrix and gives the identity, so no
    // half-filled result gets out.
    EXPECT_EQ(StringUtils::String2Mat2d(L"1,2;3", L',', L';'), Mat2d::identity());
    EXPECT_EQ(StringUtils::String2Mat2d(L"1,2;3,4;5,6", L',', L';'), Mat2d::identity());
    // One separator for both: exactly N x N pieces.
    const Mat2d flat = StringUtils::String2Mat2d(L"1 2 3 4", L' ', L' ');
    EXPECT_EQ(flat[1][0], 3);
    EXPECT_EQ(StringUtils::String2Mat2d(L"1 2 3", L' ', L' '), Mat2d::identity());
    // A piece that does not read is 0.
    EXPECT_EQ(StringUtils::String2Mat2d(L"1,x;3,4", L',', L';')[0][1], 0.0);

    Mat4d m4(1.0);
    m4[0][3] = 1.0 / 3.0;
    m4[3][0] = -1e300;
    const std::wstring text = StringUtils::Mat4d2String(m4, L' ', L'\n');
    const Mat4d back = StringUtils::String2Mat4d(text, L' ', L'\n');
    // Fifteen digits of one third are off by about 3.3e-16, so equality would fail here while the
    // tolerance of 1e-15 holds.
    EXPECT_NEAR(back[0][3], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(back[3][0], -1e300);
    EXPECT_EQ(back[2][2], 1.0);

    Mat3d m3(2.0);
    EXPECT_EQ(StringUtils::Mat3d2String(m3), L"2,0,0;0,2,0;0,0,2");
    EXPECT_EQ(StringUtils::String2Mat3d(StringUtils::Mat3d2String(m3)), m3);
}

TEST(StringUtils, IsNameUnique)
{
    std::wstring name = L"Road";
    EXPECT_TRUE(StringUtils::IsNameUnique(IDataArray<const wchar_t*>(), name));
    EXPECT_EQ(name, L"Road");

    // On a clash the name is rewritten through the reference with the next free number, and false
    // is returned. "Road" skips the taken 2 and gets 3, although 7 is in use too; "Road (7)"
    // counts on from its own number and gets 8.
    const wchar_t* names[] = {L"Road", L"Road (2)", L"Road (7)", L"Street"};
    const IDataArray<const wchar_t*> list(names, 4);
    name = L"Road";
    EXPECT_FALSE(StringUtils::IsNameUnique(list, name));
    EXPECT_EQ(name, L"Road (3)");
    name = L"Road (7)";
    EXPECT_FALSE(StringUtils::IsNameUnique(list, name));
    EXPECT_EQ(name, L"Road (8)");
    name = L"Lane";
    EXPECT_TRUE(StringUtils::IsNameUnique(list, name));
    EXPECT_EQ(name, L"Lane");

    // A number too long for 64 bits neither crashes nor overflows.
    const std::wstring huge = L"Road (99999999999999999999999)";
    const wchar_t* hugeNames[] = {huge.c_str()};
    name = huge;
    EXPECT_FALSE(StringUtils::IsNameUnique(IDataArray<const wchar_t*>(hugeNames, 1), name));
    // The unusable number is dropped and counting starts over at 1.
    EXPECT_EQ(name, L"Road (1)");

    // Long hostile names do not let a regular expression failure escape.
    std::wstring longName(200000, L' ');
    longName += L"(1";
    const wchar_t* longNames[] = {longName.c_str()};
    name = longName;
    EXPECT_NO_THROW(StringUtils::IsNameUnique(IDataArray<const wchar_t*>(longNames, 1), name));
    EXPECT_NE(name, longName);
}

TEST(StringUtils, UrlAndXmlEncoding)
{
    EXPECT_EQ(StringUtils::urlEncode(L"a b/c"), "a%20b%2Fc");
    // The flag keeps slashes, so a whole path can be encoded in one call.
    EXPECT_EQ(StringUtils::urlEncode(L"a b/c", true), "a%20b/c");
    EXPECT_EQ(StringUtils::urlEncode(L"Az09!'()*-._~"), "Az09!'()*-._~");
    EXPECT_EQ(StringUtils::urlEncode(L"$&+,/:;=?@"), "%24%26%2B%2C%2F%3A%3B%3D%3F%40");
    // Outside ASCII: the UTF-8 bytes, each escaped.
    EXPECT_EQ(StringUtils::urlEncode(L"\u00E4"), "%C3%A4");
    EXPECT_EQ(StringUtils::urlEncode(L"\u20AC"), "%E2%82%AC");

    EXPECT_EQ(StringUtils::xmlEncode(L"<a href=\"x\">Tom & Jerry's</a>"),
              L"&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;");
}

TEST(StringUtils, CodePage1252AndAcp)
{
    // Euro sign and S with caron live in the 0x80 block of code page 1252.
    const std::wstring w = L"\u20AC\u0160\u00E9a";
    const std::string ansi = StringUtils::WString2AnsiString(w);
    // The literal is split because a hex escape takes in all hex digits that follow: "\xE9a" would
    // be read as a single, too large value.
    EXPECT_EQ(ansi, std::string("\x80\x8A\xE9"
                                "a"));
    EXPECT_EQ(StringUtils::AnsiString2WString(ansi), w);
    // A character without a place in the code page becomes a question mark and the rest of the
    // text goes on.
    EXPECT_EQ(StringUtils::WString2AnsiString(L"\u6771x"), "?x");

    const std::wstring any = L"\u6771\u4EAC \U0001F600";
    EXPECT_TRUE(StringUtils::SupportedInAcp(any));
    // Half of a surrogate pair is no character by itself, so it cannot be encoded.
    EXPECT_FALSE(StringUtils::SupportedInAcp(std::wstring(1, static_cast<wchar_t>(0xDC00))));
    EXPECT_EQ(StringUtils::AcpString2WString(StringUtils::WString2AcpString(any)), any);
    EXPECT_EQ(StringUtils::Utf8String2WString(StringUtils::WString2Utf8String(any)), any);

    // Embedded zero characters survive the whole-string conversions.
    const std::wstring withZero(L"a\0b", 3);
    EXPECT_EQ(StringUtils::WString2Utf8String(withZero), std::string("a\0b", 3));
    EXPECT_EQ(StringUtils::Utf8String2WString(std::string("a\0b", 3)), withZero);

    std::wstring target = L"keep";
    // Null and empty input both leave the target untouched, so this overload cannot be used to
    // clear a string.
    StringUtils::Utf8String2WString(target, nullptr);
    EXPECT_EQ(target, L"keep");
    StringUtils::Utf8String2WString(target, "");
    EXPECT_EQ(target, L"keep");
    StringUtils::Utf8String2WString(target, "\xE2\x82\xAC");
    EXPECT_EQ(target, L"\u20AC");
}

TEST(StringUtils, CreateGUID)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 100; ++i) {
        const std::wstring g = StringUtils::CreateGUID();
        // The form is 8-4-4-4-12: 32 hex digits and four hyphens make 36. A wrong length ends the
        // test here, before the loop checks single positions.
        ASSERT_EQ(g.size(), 36u);
        for (size_t k = 0; k < g.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(g[k], L'-');
            else
                EXPECT_TRUE(std::iswxdigit(static_cast<wint_t>(g[k]))) << g;
        }
        seen.insert(g);
    }
    // A set drops duplicates, so a repeated GUID would make it smaller than 100.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(StringUtils, NarrowTextIntoWideStream)
{
    std::wostringstream os;
    const char* nothing = nullptr;
    // The call form names the zyl overload outright. The standard overload for narrow text widens
    // each byte by itself and would turn the two bytes of one letter into two characters.
    zyl::operator<<(os, "Stra\xC3\x9F"
                        "e ");
    zyl::operator<<(os, std::string("\xE2\x82\xAC "));
    // A null pointer prints a marker, where the standard operator does not allow null.
    zyl::operator<<(os, nothing);
    EXPECT_EQ(os.str(), L"Stra\u00DFe \u20AC <NULL string>");
}

namespace zyl {
// Inside the namespace the plain operator form picks the decoding overloads.
TEST(StringUtilsInNamespace, NarrowTextIntoWideStream)
{
    std::wostringstream os;
    os << "\xC3\xA4" << std::string("\xC3\xB6");
    EXPECT_EQ(os.str(), L"\u00E4\u00F6");
}
} // namespace zyl
