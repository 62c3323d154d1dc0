/*
 * Fixes the text form of PropertyBag and the rules for reading it back. A bag maps keys to texts;
 * typed SetValue calls format a value into text and GetValue parses it, returning false if the key
 * is absent or the text does not fit. Encode writes sorted key=value lines, and Decode splits them
 * again, with marks standing in for line breaks inside values. Lists and nested maps are encoded
 * into a single value first, so their text is escaped a second time when the whole bag is written.
 * Many tests compare exact texts, so a change of format shows up even if values still read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "PropertyBag.h"
#include "ProcessLocale.h"

using zyl::PropertyBag;

namespace {

// Receives strings one by one and copies them, so items stay valid after the call. The string is
// stored before the limit is checked: with stopAfter at 2, the second string is kept and the false
// returned with it ends the enumeration. A null string is not allowed.
struct CollectStrings : zyl::IEnumerate<const wchar_t*> {
    std::vector<std::wstring> items;
    size_t stopAfter = 1000;
    bool operator()(const wchar_t* const& s) override
    {
        items.push_back(s);
        return items.size() < stopAfter;
    }
};

zyl::IDataArray<std::wstring const> view(const std::vector<std::wstring>& v)
{
    return zyl::IDataArray<std::wstring const>(v.data(), v.size());
}

// Reads the text as it lies in the bag, before Encode escapes it. An absent key fails the test but
// does not end it; the result is then empty.
std::wstring stored(const PropertyBag& bag, const wchar_t* key)
{
    std::wstring s;
    EXPECT_TRUE(bag.GetValue(key, s)) << "missing key";
    return s;
}

// Puts raw text under a key, so that a typed GetValue can be tried on forms the matching SetValue
// would not write.
PropertyBag bagWith(const wchar_t* key, const std::wstring& text)
{
    PropertyBag bag;
    bag.SetValue(key, text);
    return bag;
}

// Runs the body with a German process locale (decimal comma), then restores.
} // namespace

TEST(PropertyBagTest, EscapeTable)
{
    // Both marks are doubled, and a line break becomes the pair #>. That pair cannot be confused
    // with the plain text #>, which turns into ##>>. Carriage returns pass unchanged.
    const struct {
        std::wstring plain, escaped;
    } rows[] = {
        {L"", L""},        {L"plain", L"plain"}, {L"a\nb", L"a#>b"}, {L"a#b", L"a##b"},
        {L"a>b", L"a>>b"}, {L"#>", L"##>>"},     {L"\r\n", L"\r#>"}, {L"\n\n#", L"#>#>##"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PropertyBag::Escape(row.plain), row.escaped);
        EXPECT_EQ(PropertyBag::Unescape(row.escaped), row.plain);
    }
}

TEST(PropertyBagTest, UnescapeKeepsUnpairedMarks)
{
    EXPECT_EQ(PropertyBag::Unescape(L"a#b"), L"a#b");
    EXPECT_EQ(PropertyBag::Unescape(L"a>b"), L"a>b");
    // Pairs are taken from the left: ## gives #, and the > left over has no partner and stays. In
    // the last case > is followed by #, so it stays too, and #> then gives the line break.
    EXPECT_EQ(PropertyBag::Unescape(L"##>"), L"#>");
    EXPECT_EQ(PropertyBag::Unescape(L"#"), L"#");
    EXPECT_EQ(PropertyBag::Unescape(L">"), L">");
    EXPECT_EQ(PropertyBag::Unescape(L">#>"), L">\n");
}

TEST(PropertyBagTest, EscapingStopsAtNul)
{
    // The explicit length keeps the NUL and the text after it in the string; both functions
    // nevertheless end at the NUL.
    const std::wstring withNul(L"ab\0cd", 5);
    EXPECT_EQ(PropertyBag::Escape(withNul), L"ab");
    EXPECT_EQ(PropertyBag::Unescape(withNul), L"ab");
}

TEST(PropertyBagTest, EncodeIsByteExact)
{
    PropertyBag bag;
    // Set in reverse order to show that the output is sorted by key. Line breaks stand between
    // entries, with none after the last.
    bag.SetValue(L"Note", std::wstring(L"x>y\nz"));
    bag.SetValue(L"Name", std::wstring(L"a#b"));
    EXPECT_EQ(PropertyBag::Encode(bag), L"Name=a##b\nNote=x>>y#>z");
}

TEST(PropertyBagTest, EmptyBagAndEmptyText)
{
    PropertyBag bag;
    EXPECT_TRUE(bag.IsEmpty());
    EXPECT_EQ(PropertyBag::Encode(bag), L"");
    bag.SetValue(L"k", 1);
    // Empty text is valid and means an empty bag, so the entry set before is dropped, not kept.
    EXPECT_TRUE(PropertyBag::Decode(L"", bag));
    EXPECT_TRUE(bag.IsEmpty());
    EXPECT_EQ(bag.Size(), 0u);
}

TEST(PropertyBagTest, RoundTripOfAwkwardValues)
{
    PropertyBag bag;
    bag.SetValue(L"a", std::wstring(L"line1\nline2\n#tag >> x\n"));
    bag.SetValue(L"b", std::wstring(L""));
    bag.SetValue(L"c", std::wstring(L"=start and = inside"));
    bag.SetValue(L"d", std::wstring(L"\u00e4\u00f6\u00fc \u20ac \U0001F600"));
    bag.SetValue(L"e", std::wstring(L"\r\n\r"));
    const std::wstring text = PropertyBag::Encode(bag);
    // Five entries need four separators; any more would mean that a line break inside a value had
    // escaped the marking and would split its entry on reading.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 4); // one line per entry

    PropertyBag back;
    ASSERT_TRUE(PropertyBag::Decode(text, back));
    EXPECT_EQ(back.Size(), 5u);
    for (const wchar_t* key : {L"a", L"b", L"c", L"d", L"e"})
        EXPECT_EQ(stored(back, key), stored(bag, key));
    EXPECT_EQ(PropertyBag::Encode(back), text);
}

TEST(PropertyBagTest, DecodeRules)
{
    PropertyBag bag;
    // An empty line between entries is skipped.
    ASSERT_TRUE(PropertyBag::Decode(L"a=1\n\nb=2", bag));
    EXPECT_EQ(bag.Size(), 2u);

    // A line without an equals sign fails the whole text, and the entry already read from it is
    // dropped as well.
    EXPECT_FALSE(PropertyBag::Decode(L"a=1\njunk", bag));
    EXPECT_TRUE(bag.IsEmpty());

    // The first equals sign ends the key; later ones belong to the value.
    ASSERT_TRUE(PropertyBag::Decode(L"k=x=y", bag));
    EXPECT_EQ(stored(bag, L"k"), L"x=y");

    // For a repeated key the last value wins.
    ASSERT_TRUE(PropertyBag::Decode(L"k=1\nk=2", bag));
    EXPECT_EQ(bag.Size(), 1u);
    EXPECT_EQ(stored(bag, L"k"), L"2");

    ASSERT_TRUE(PropertyBag::Decode(L"k=v\n", bag));
    EXPECT_EQ(bag.Size(), 1u);

    ASSERT_TRUE(PropertyBag::Decode(L"=v", bag));
    EXPECT_EQ(stored(bag, L""), L"v");

    // Carriage returns are ordinary characters.
    ASSERT_TRUE(PropertyBag::Decode(L"a=1\r\nb=2\r\n", bag));
    EXPECT_EQ(stored(bag, L"a"), L"1\r");
    // The middle line holds a carriage return, so it is not empty, and having no equals sign it
    // fails.
    EXPECT_FALSE(PropertyBag::Decode(L"a=1\n\r\nb=2", bag));
    EXPECT_TRUE(bag.IsEmpty());
}

TEST(PropertyBagTest, KeysInAscendingOrder)
{
    PropertyBag bag;
    for (const wchar_t* key : {L"b", L"a", L"ab", L"B", L"\u00e4"})
        bag.SetValue(key, 1);
    CollectStrings keys;
    bag.GetKeys(keys);
    // The order follows character codes, not a dictionary: capital B (66) precedes a (97), and the
    // umlaut comes after b.
    EXPECT_EQ(keys.items, (std::vector<std::wstring>{L"B", L"a", L"ab", L"b", L"\u00e4"}));
    EXPECT_EQ(PropertyBag::Encode(bag), L"B=1\na=1\nab=1\nb=1\n\u00e4=1");

    CollectStrings first;
    first.stopAfter = 2;
    bag.GetKeys(first);
    EXPECT_EQ(first.items.size(), 2u);

    EXPECT_TRUE(bag.Contains(L"ab"));
    EXPECT_FALSE(bag.Contains(L"c"));
    // A null key counts as absent.
    EXPECT_FALSE(bag.Contains(nullptr));
}

TEST(PropertyBagTest, CopiesAreIndependent)
{
    PropertyBag a;
    a.SetValue(L"k", 1);
    // Changing b must leave a at 1, and adding to c must leave b with one entry, which would fail
    // if copies shared their storage.
    PropertyBag b(a);
    b.SetValue(L"k", 2);
    PropertyBag c;
    c = b;
    c.SetValue(L"j", 3);
    int v = 0;
    EXPECT_TRUE(a.GetValue(L"k", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(b.GetValue(L"k", v));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(b.Size(), 1u);
    EXPECT_EQ(c.Size(), 2u);
}

TEST(PropertyBagTest, Booleans)
{
    PropertyBag bag;
    bag.SetValue(L"t", true);
    bag.SetValue(L"f", false);
    EXPECT_EQ(stored(bag, L"t"), L"true");
    EXPECT_EQ(stored(bag, L"f"), L"false");
    bool v = false;
    EXPECT_TRUE(bag.GetValue(L"t", v));
    EXPECT_TRUE(v);
    EXPECT_TRUE(bag.GetValue(L"f", v));
    EXPECT_FALSE(v);

    // Near misses in case, digits, words or a trailing blank are refused, and the variable keeps
    // the value it had.
    for (const wchar_t* text : {L"True", L"1", L"yes", L"true ", L""}) {
        v = true;
        EXPECT_FALSE(bagWith(L"b", text).GetValue(L"b", v)) << text;
        EXPECT_TRUE(v);
    }
    EXPECT_FALSE(bag.GetValue(L"missing", v));
}

TEST(PropertyBagTest, StringLiteralIsStoredAsText)
{
    PropertyBag bag;
    // In C++ a pointer converts to bool more readily than to std::wstring, so without an overload
    // of its own a literal would be stored as true.
    bag.SetValue(L"s", L"literal");
    EXPECT_EQ(stored(bag, L"s"), L"literal");
    bag.SetValue(L"n", static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(stored(bag, L"n"), L"");
    // A null key is ignored, which leaves the two entries s and n. A null text, in contrast, is
    // stored as an empty one.
    bag.SetValue(nullptr, 5);
    EXPECT_EQ(bag.Size(), 2u);
}

TEST(PropertyBagTest, Integers)
{
    PropertyBag bag;
    bag.SetValue(L"i", -42);
    bag.SetValue(L"imax", std::numeric_limits<int>::max());
    // This is one beyond 2 to the power of 53 in size, which a double cannot hold, so going
    // through a double would change the last digit.
    bag.SetValue(L"l", int64_t(-9007199254740993LL));
    // The smallest value has no positive counterpart, so code that drops the sign and negates
    // later would overflow here.
    bag.SetValue(L"lmin", std::numeric_limits<int64_t>::min());
    EXPECT_EQ(stored(bag, L"i"), L"-42");
    EXPECT_EQ(stored(bag, L"imax"), L"2147483647");
    EXPECT_EQ(stored(bag, L"l"), L"-9007199254740993");
    EXPECT_EQ(stored(bag, L"lmin"), L"-9223372036854775808");

    int i = 0;
    int64_t l = 0;
    EXPECT_TRUE(bag.GetValue(L"i", i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(bag.GetValue(L"l", l));
    EXPECT_EQ(l, -9007199254740993LL);
    EXPECT_TRUE(bag.GetValue(L"lmin", l));
    EXPECT_EQ(l, std::numeric_limits<int64_t>::min());

    // Leading blanks are skipped, trailing text ignored; no number fails.
    EXPECT_TRUE(bagWith(L"k", L"  17abc").GetValue(L"k", i));
    EXPECT_EQ(i, 17);
    // A failed read leaves i at the 17 from before.
    EXPECT_FALSE(bagWith(L"k", L"abc").GetValue(L"k", i));
    EXPECT_EQ(i, 17);
    EXPECT_FALSE(bagWith(L"k", L"").GetValue(L"k", l));
}

TEST(PropertyBagTest, DoublesReadBackExactly)
{
    // Covers the ends of the range, the smallest denormal, a value without a finite binary form
    // and negative zero.
    const double values[] = {2513456.789, 0.1,  -1.0 / 3.0, 5.0e-324,  std::numeric_limits<double>::max(),
                             6378137.0,   1e17, -0.0,       48.137154, 11.576124};
    for (double d : values) {
        PropertyBag bag;
        bag.SetValue(L"d", d);
        // A start value that is not in the table, so a read that sets nothing cannot pass.
        double back = 12345;
        ASSERT_TRUE(bag.GetValue(L"d", back)) << stored(bag, L"d");
        EXPECT_EQ(back, d) << "stored as " << std::string(stored(bag, L"d").begin(), stored(bag, L"d").end());
        // Negative zero compares equal to zero, so a lost sign would go unnoticed without this
        // check.
        EXPECT_EQ(std::signbit(back), std::signbit(d));
    }
}

TEST(PropertyBagTest, RealTextForms)
{
    PropertyBag bag;
    bag.SetValue(L"d", 2513456.789);
    // Doubles are written with 17 significant digits, enough to restore every bit, which is why
    // 2513456.789 shows its binary neighbour. Trailing zeros are dropped, as 0.5 shows.
    EXPECT_EQ(stored(bag, L"d"), L"2513456.7889999999");
    bag.SetValue(L"d", 0.5);
    EXPECT_EQ(stored(bag, L"d"), L"0.5");
    bag.SetValue(L"d", 1.5e300);
    EXPECT_EQ(stored(bag, L"d"), L"1.5000000000000001e+300");
    bag.SetValue(L"d", 2e-7);
    // Exponents are padded to at least three digits, here and for floats, whatever the C library
    // would write by itself.
    EXPECT_EQ(stored(bag, L"d"), L"1.9999999999999999e-007");
    bag.SetValue(L"f", 0.1f);
    // Floats get nine significant digits, which is enough to restore them exactly.
    EXPECT_EQ(stored(bag, L"f"), L"0.100000001");
    bag.SetValue(L"f", 1e20f);
    EXPECT_EQ(stored(bag, L"f"), L"1.00000002e+020");
}

TEST(PropertyBagTest, FloatsReadBackExactly)
{
    // The values include the largest float and both forms of text, with and without an exponent.
    for (float f : {0.1f, 3.14159274f, -123456.789f, 1e-30f, std::numeric_limits<float>::max(), 1e20f}) {
        PropertyBag bag;
        bag.SetValue(L"f", f);
        float back = 0;
        ASSERT_TRUE(bag.GetValue(L"f", back));
        EXPECT_EQ(back, f);
    }
}

TEST(PropertyBagTest, OlderSixDigitTextsStillRead)
{
    double d = 0;
    EXPECT_TRUE(bagWith(L"d", L"2.51346e+006").GetValue(L"d", d));
    // The text had been rounded to six digits, so the rounded number is what comes back. Short
    // texts and three-digit exponents must remain readable, alone and inside vectors.
    EXPECT_EQ(d, 2513460.0);
    float f = 0;
    EXPECT_TRUE(bagWith(L"f", L"1.23457e+006").GetValue(L"f", f));
    EXPECT_EQ(f, 1234570.0f);
    zyl::Vec<2, double> v;
    EXPECT_TRUE(bagWith(L"v", L"(2.51346e+006, 5.6789e+006)").GetValue(L"v", v));
    EXPECT_EQ(v.x, 2513460.0);
    EXPECT_EQ(v.y, 5678900.0);
    EXPECT_FALSE(bagWith(L"d", L"x1").GetValue(L"d", d));
    EXPECT_EQ(d, 2513460.0);
}

TEST(PropertyBagTest, NumbersIgnoreTheProcessLocale)
{
    // With a German locale the C library writes 1234,5 and stops reading at a dot. Vectors would
    // suffer most, since the comma separates their components. Where the locale is not installed
    // the test is skipped.
    ProcessLocale german;
    if (!german.ok())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    PropertyBag bag;
    bag.SetValue(L"d", 1234.5);
    bag.SetValue(L"f", 0.25f);
    bag.SetValue(L"v", zyl::Vec<3, double>(1.5, -2.25, 3.0));
    EXPECT_EQ(stored(bag, L"d"), L"1234.5");
    EXPECT_EQ(stored(bag, L"f"), L"0.25");
    EXPECT_EQ(stored(bag, L"v"), L"(1.5, -2.25, 3)");
    double d = 0;
    EXPECT_TRUE(bag.GetValue(L"d", d));
    EXPECT_EQ(d, 1234.5);
    zyl::Vec<3, double> v;
    EXPECT_TRUE(bag.GetValue(L"v", v));
    EXPECT_EQ(v, (zyl::Vec<3, double>(1.5, -2.25, 3.0)));
    zyl::Color4B c;
    EXPECT_TRUE(bagWith(L"c", L"(1, 0.5, 0, 1)").GetValue(L"c", c));
    EXPECT_EQ(c, zyl::Color4B(255, 127, 0, 255));
}

TEST(PropertyBagTest, Vectors)
{
    PropertyBag bag;
    const zyl::Vec<2, double> v2(2513456.789, -0.1);
    const zyl::Vec<3, double> v3(1.0, 2.5, -3.0);
    bag.SetValue(L"v2", v2);
    bag.SetValue(L"v3", v3);
    // Components follow the 17-digit rule for doubles, joined by a comma and a blank inside
    // parentheses.
    EXPECT_EQ(stored(bag, L"v2"), L"(2513456.7889999999, -0.10000000000000001)");
    EXPECT_EQ(stored(bag, L"v3"), L"(1, 2.5, -3)");
    zyl::Vec<2, double> b2;
    zyl::Vec<3, double> b3;
    EXPECT_TRUE(bag.GetValue(L"v2", b2));
    EXPECT_TRUE(bag.GetValue(L"v3", b3));
    EXPECT_EQ(b2, v2);
    EXPECT_EQ(b3, v3);

    // Too few components fail; a three-component text reads as two.
    EXPECT_FALSE(bag.GetValue(L"missing", b2));
    // Two numbers could be read before the third turns out to be absent, yet b3 keeps its old
    // value: the target is written after a complete read or not at all.
    EXPECT_FALSE(bagWith(L"v", L"(1, 2)").GetValue(L"v", b3));
    EXPECT_EQ(b3, v3);
    EXPECT_FALSE(bagWith(L"v", L"1, 2").GetValue(L"v", b2));
    EXPECT_TRUE(bagWith(L"v", L"(1, 2, 3)").GetValue(L"v", b2));
    EXPECT_EQ(b2, (zyl::Vec<2, double>(1, 2)));
}

TEST(PropertyBagTest, Colours)
{
    PropertyBag bag;
    bag.SetValue(L"c", zyl::Color4B(255, 0, 16, 128));
    // The letter x is followed by two hex digits each for red, green, blue and alpha: 255, 0, 16
    // and 128 give FF, 00, 10 and 80.
    EXPECT_EQ(stored(bag, L"c"), L"xFF001080");
    zyl::Color4B c;
    EXPECT_TRUE(bag.GetValue(L"c", c));
    EXPECT_EQ(c, zyl::Color4B(255, 0, 16, 128));

    // The # form has no alpha digits and gets 255. Components in parentheses are multiplied by 255
    // and cut, not rounded: 0.5 gives 127.5 and then 127. Outside 0 to 1 they wrap instead of
    // clamping, so 510 - 256 = 254 and -127 + 256 = 129.
    const struct {
        const wchar_t* text;
        zyl::Color4B color;
    } rows[] = {
        {L"#ff0000", zyl::Color4B(255, 0, 0, 255)},
        {L"(1, 0.5, 0, 1)", zyl::Color4B(255, 127, 0, 255)},
        {L"(2, -0.5, 0.999, 0)", zyl::Color4B(254, 129, 254, 0)}, // lowest 8 bits of 510 and -127
    };
    for (const auto& row : rows) {
        zyl::Color4B got;
        EXPECT_TRUE(bagWith(L"c", row.text).GetValue(L"c", got)) << row.text;
        EXPECT_EQ(got, row.color) << row.text;
    }
    // Three components are too few and G is no hex digit; both reads fail and leave c as set here.
    c = zyl::Color4B(1, 2, 3, 4);
    EXPECT_FALSE(bagWith(L"c", L"(1, 0.5, 0)").GetValue(L"c", c));
    EXPECT_FALSE(bagWith(L"c", L"xGG000000").GetValue(L"c", c));
    EXPECT_EQ(c, zyl::Color4B(1, 2, 3, 4));
}

TEST(PropertyBagTest, ListsReadBackExactly)
{
    const std::vector<std::wstring> list = {L"a", L"", L"b#c", L"multi\nline", L"x>y", L""};
    PropertyBag bag;
    bag.SetValue(L"list", view(list));
    bag.SetValue(L"after", 1);
    // Items are escaped one by one and joined by line breaks, so the empty last item shows as a
    // line break at the end.
    EXPECT_EQ(stored(bag, L"list"), L"a\n\nb##c\nmulti#>line\nx>>y\n");
    // Encoding the bag escapes the stored text again: b##c becomes b####c, the separators become
    // #>, and the #> inside the fourth item becomes ##>>. Reading undoes the two layers in reverse
    // order.
    EXPECT_EQ(PropertyBag::Encode(bag), L"after=1\nlist=a#>#>b####c#>multi##>>line#>x>>>>y#>");

    PropertyBag back;
    ASSERT_TRUE(PropertyBag::Decode(PropertyBag::Encode(bag), back));
    CollectStrings got;
    EXPECT_TRUE(back.GetValue(L"list", got));
    EXPECT_EQ(got.items, list);
}

TEST(PropertyBagTest, EmptyListReadsAsOneEmptyString)
{
    PropertyBag bag;
    // No items and one empty item both give an empty text, so the difference is lost and reading
    // yields one empty string. An absent key differs: it returns false and passes nothing to the
    // sink.
    bag.SetValue(L"list", view({}));
    EXPECT_EQ(stored(bag, L"list"), L"");
    CollectStrings got;
    EXPECT_TRUE(bag.GetValue(L"list", got));
    EXPECT_EQ(got.items, std::vector<std::wstring>{L""});
    CollectStrings missing;
    EXPECT_FALSE(bag.GetValue(L"nothing", missing));
    EXPECT_TRUE(missing.items.empty());
}

TEST(PropertyBagTest, ListDecodeStopsWhenSinkRefuses)
{
    CollectStrings got;
    got.stopAfter = 2;
    // Stopping early is the sink's choice and not an error, so the result is still true; c is not
    // delivered.
    EXPECT_TRUE(PropertyBag::Decode(std::wstring(L"a\nb\nc"), got));
    EXPECT_EQ(got.items, (std::vector<std::wstring>{L"a", L"b"}));
}

TEST(PropertyBagTest, NestedBagsReadBackExactly)
{
    const PropertyBag::Map inner = {{L"Name", L"a#b"}, {L"Note", L"x>y\nz"}, {L"Empty", L""}};
    PropertyBag bag;
    // The map is stored as its own encoded text, which is then an ordinary value of the outer bag.
    // The second escaping keeps its line breaks from splitting the outer entry.
    bag.SetValue(L"inner", inner);
    EXPECT_EQ(stored(bag, L"inner"), PropertyBag::Encode(inner));
    EXPECT_EQ(PropertyBag::Encode(inner), L"Empty=\nName=a##b\nNote=x>>y#>z");

    PropertyBag back;
    ASSERT_TRUE(PropertyBag::Decode(PropertyBag::Encode(bag), back));
    // The stale entry shows that a successful read replaces the content of the map and does not
    // merge into it.
    PropertyBag::Map got = {{L"stale", L"1"}};
    EXPECT_TRUE(back.GetValue(L"inner", got));
    EXPECT_EQ(got, inner);

    // Text that cannot be decoded empties the map, while an absent key, tried next, leaves it
    // untouched.
    got = {{L"stale", L"1"}};
    EXPECT_FALSE(bagWith(L"m", L"a=1\nbroken").GetValue(L"m", got));
    EXPECT_TRUE(got.empty());
    got = {{L"kept", L"1"}};
    EXPECT_FALSE(bag.GetValue(L"missing", got));
    EXPECT_EQ(got.size(), 1u);
}

TEST(PropertyBagTest, MapEncodeAndDecode)
{
    PropertyBag::Map map;
    // Maps follow the same rules as bags: marks are resolved on reading, output is sorted, and a
    // bad line clears the result.
    ASSERT_TRUE(PropertyBag::Decode(L"b=2\na=x#>y", map));
    EXPECT_EQ(map, (PropertyBag::Map{{L"a", L"x\ny"}, {L"b", L"2"}}));
    EXPECT_EQ(PropertyBag::Encode(map), L"a=x#>y\nb=2");
    EXPECT_FALSE(PropertyBag::Decode(L"nothing", map));
    EXPECT_TRUE(map.empty());
}

// A configuration as an importer stores it: the text is fixed byte for byte
// and reads back to the same values.
TEST(PropertyBagTest, ImportConfigurationRoundTrip)
{
    const std::vector<std::wstring> classes = {L"Buildings", L"Roads"};
    PropertyBag bag;
    bag.SetValue(L"ClassName", std::wstring(L"Building"));
    bag.SetValue(L"Enabled", true);
    // These numbers have exact binary forms, so even 17 digits print them short and the expected
    // text stays readable.
    bag.SetValue(L"Offset", zyl::Vec<3, double>(500000.25, 5400000.5, 0));
    bag.SetValue(L"Classes", view(classes));
    bag.SetValue(L"Color", zyl::Color4B(10, 20, 30, 255));
    bag.SetValue(L"Count", int64_t(12));
    // ClassName precedes Classes because capital N sorts before small e. The two list items share
    // one line, their separator written as #>.
    const std::wstring expected = L"ClassName=Building\n"
                                  L"Classes=Buildings#>Roads\n"
                                  L"Color=x0A141EFF\n"
                                  L"Count=12\n"
                                  L"Enabled=true\n"
                                  L"Offset=(500000.25, 5400000.5, 0)";
    EXPECT_EQ(PropertyBag::Encode(bag), expected);
    PropertyBag back;
    ASSERT_TRUE(PropertyBag::Decode(expected, back));
    // Encoding the decoded bag must give the same text again, so loading and saving a
    // configuration does not alter it.
    EXPECT_EQ(PropertyBag::Encode(back), expected);
    zyl::Vec<3, double> offset;
    EXPECT_TRUE(back.GetValue(L"Offset", offset));
    EXPECT_EQ(offset, (zyl::Vec<3, double>(500000.25, 5400000.5, 0)));
}
