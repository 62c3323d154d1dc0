// Filter and expression texts: parse, print, parse again gives the same tree;
// the printed form is canonical; bad texts are refused with a position.

#include "TreeDump.h"
#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses text, prints it, parses the print: both trees must be the same and
// printing the second gives the same text again. Returns the printed text.
std::wstring RoundTripFilter(std::wstring const& text)
{
    // Parse throws a VexaException pointer on a bad text and nothing here catches it, so this
    // helper is called through Guard.
    VexaPtr<VexaFilter> first(VexaFilter::Parse(text.c_str()));
    std::wstring const printed = first->ToString();
    VexaPtr<VexaFilter> second(VexaFilter::Parse(printed.c_str()));
    // The dumps are compared, not just the texts, because a dump shows tree shape and literal
    // kinds. A print that turned 2.0 into 2 would still parse, but would come back as an int32
    // instead of a double, and only the dump tells the two apart.
    EXPECT_EQ(TreeDump::Of(first.get()), TreeDump::Of(second.get()))
        << TreeDump::Narrow(text) << " -> " << TreeDump::Narrow(printed);
    EXPECT_EQ(TreeDump::Narrow(printed), TreeDump::Narrow(second->ToString()));
    return printed;
}

// The same steps over the expression grammar. The signature has to stay equal to that of
// RoundTripFilter, since Guard takes either one through the same function pointer type.
std::wstring RoundTripExpression(std::wstring const& text)
{
    VexaPtr<VexaExpression> first(VexaExpression::Parse(text.c_str()));
    std::wstring const printed = first->ToString();
    VexaPtr<VexaExpression> second(VexaExpression::Parse(printed.c_str()));
    EXPECT_EQ(TreeDump::Of(first.get()), TreeDump::Of(second.get()))
        << TreeDump::Narrow(text) << " -> " << TreeDump::Narrow(printed);
    EXPECT_EQ(TreeDump::Narrow(printed), TreeDump::Narrow(second->ToString()));
    return printed;
}

// Turns a thrown VexaException into a test failure that names the text.
std::wstring Guard(std::wstring (*roundTrip)(std::wstring const&), std::wstring const& text)
{
    // An exception that left the test body would end the whole test at the first bad row. Caught
    // here, it costs one failure and the loop over the table goes on.
    try {
        return roundTrip(text);
    } catch (VexaException* e) {
        // The message has to be read before Release, which may end the exception's life.
        ADD_FAILURE() << TreeDump::Narrow(text) << ": " << TreeDump::Narrow(e->GetExceptionMessage());
        e->Release();
        // No row of the tables has an empty canonical form, so this result also fails the caller's
        // comparison.
        return L"";
    }
}

// Returns the message of the refusal, or an empty string when the text is accepted. The flag picks
// the grammar, which matters for a text such as "A": a whole expression, but not a filter.
std::wstring ParseError(std::wstring const& text, bool filter)
{
    try {
        if (filter)
            VexaPtr<VexaFilter>(VexaFilter::Parse(text.c_str()));
        else
            VexaPtr<VexaExpression>(VexaExpression::Parse(text.c_str()));
    } catch (VexaException* e) {
        // Copied into a string of its own, so the text outlives the Release on the next line.
        std::wstring const message = e->GetExceptionMessage();
        e->Release();
        return message;
    }
    return L"";
}

// One row of a round-trip table: the text to parse and the exact print expected for it. Rows with
// two equal columns hold texts that are already canonical and must come back unchanged.
struct CanonicalCase {
    wchar_t const* text;
    wchar_t const* canonical;
};

} // namespace

// Parentheses are printed only where the tree needs them. AND binds tighter than OR, so "(A = 1 OR
// B = 2) AND C = 3" keeps its pair and "A = 1 OR (B = 2 AND C = 3)" loses it. Chains group to the
// left, so "A = 1 AND (B = 2 AND C = 3)" keeps its pair too: without it the text would parse as (A
// AND B) AND C, another tree. The same holds for "A - (B - C)".
TEST(VexaText, FiltersRoundTripToTheirCanonicalForm)
{
    // NOT LIKE, NOT IN and IS NOT NULL have no print of their own and come out as NOT around the
    // plain condition. Names are quoted only when they must be: "Width" loses its quotes, while
    // Date and Within gain them because they are also keywords. An integer too large for 64 bits
    // becomes a double (99999999999999999999 prints as 1e+20), and a distance of 10 prints as
    // 10.0. In "- -5" the inner minus belongs to the literal and the outer one is an operator,
    // hence "-(-5)".
    static CanonicalCase const cases[] = {
        {L"A=1", L"A = 1"},
        {L"A <> 1 and b != 2", L"A <> 1 AND b <> 2"},
        {L"A > 1 OR A >= 2 or A < 3 OR A <= 4", L"A > 1 OR A >= 2 OR A < 3 OR A <= 4"},
        {L"(A = 1 OR B = 2) AND C = 3", L"(A = 1 OR B = 2) AND C = 3"},
        {L"A = 1 OR (B = 2 AND C = 3)", L"A = 1 OR B = 2 AND C = 3"},
        {L"A = 1 AND (B = 2 AND C = 3)", L"A = 1 AND (B = 2 AND C = 3)"},
        {L"not A = 1", L"NOT (A = 1)"},
        {L"NOT (A = 1 OR B = 2) AND NOT NOT C = 3", L"NOT (A = 1 OR B = 2) AND NOT (NOT (C = 3))"},
        {L"Name LIKE 'Ma%'", L"Name LIKE 'Ma%'"},
        {L"Name NOT LIKE 'x_'", L"NOT (Name LIKE 'x_')"},
        {L"Id IN (1, 2,3)", L"Id IN (1, 2, 3)"},
        {L"Id not in (-1, 'a', 2.5, TRUE, NULL, :p)", L"NOT (Id IN (-1, 'a', 2.5, TRUE, NULL, :p))"},
        {L"Id IS NULL", L"Id IS NULL"},
        {L"Id NULL", L"Id IS NULL"},
        {L"Id is not null", L"NOT (Id IS NULL)"},
        {L"Roads.Width > 3", L"Roads.Width > 3"},
        {L"\"My Class\".\"Width\" > 3", L"\"My Class\".Width > 3"},
        {L"\"say \"\"hi\"\"\" = 'it''s'", L"\"say \"\"hi\"\"\" = 'it''s'"},
        {L"\"AND\" = \"Date\"", L"\"AND\" = \"Date\""},
        {L"Date = 3", L"\"Date\" = 3"},
        {L"\"Stra\u00dfe\" = '\u00fcber'", L"\"Stra\u00dfe\" = '\u00fcber'"},
        {L"A + B * C - D / E = -F", L"A + B * C - D / E = -F"},
        {L"(A + B) * (C - D) = A - (B - C)", L"(A + B) * (C - D) = A - (B - C)"},
        {L"A - B - C = A / (B * C)", L"A - B - C = A / (B * C)"},
        {L"-(-5) = - -5", L"-(-5) = -(-5)"},
        {L"-(A + 1) < 2", L"-(A + 1) < 2"},
        {L"(A + 1) > 2", L"A + 1 > 2"},
        {L"((A = 1))", L"A = 1"},
        {L"X = 2147483647 AND Y = -2147483648 AND Z = 2147483648",
         L"X = 2147483647 AND Y = -2147483648 AND Z = 2147483648"},
        {L"X = 9223372036854775807 AND Y = -9223372036854775808",
         L"X = 9223372036854775807 AND Y = -9223372036854775808"},
        {L"X = 0.1 AND Y = 1e300 AND Z = 2.0 AND W = -0.0 AND V = 5E-324",
         L"X = 0.1 AND Y = 1e+300 AND Z = 2.0 AND W = -0.0 AND V = 5e-324"},
        {L"X = 99999999999999999999", L"X = 1e+20"},
        {L"F = TRUE OR F = false", L"F = TRUE OR F = FALSE"},
        {L"D = DATE '2011-05-04'", L"D = DATE '2011-05-04'"},
        {L"D = TIME '13:07:09.5' OR D = TIME '13:07'", L"D = TIME '13:07:09.5' OR D = TIME '13:07'"},
        {L"D = timestamp '2011-05-04T13:07:09.25'", L"D = TIMESTAMP '2011-05-04 13:07:09.25'"},
        {L"B = x'00fF10'", L"B = X'00FF10'"},
        {L"Count() > 0 AND concat(A, 'x', 1) = 'a' AND Upper(Name) = 'X'",
         L"Count() > 0 AND concat(A, 'x', 1) = 'a' AND Upper(Name) = 'X'"},
        {L"round(A + 1, 2) = trunc(-B)", L"round(A + 1, 2) = trunc(-B)"},
        {L"Geometry ENVELOPEINTERSECTS GeomFromText('POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))')",
         L"Geometry ENVELOPEINTERSECTS GeomFromText('POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))')"},
        {L"G contains GeomFromText('POINT (1 2)')", L"G CONTAINS GeomFromText('POINT (1 2)')"},
        {L"G CROSSES GeomFromText('LINESTRING Z (0 0 1, 1 1 2)')",
         L"G CROSSES GeomFromText('LINESTRING Z (0 0 1, 1 1 2)')"},
        {L"G DISJOINT GeomFromText('MULTIPOINT ((1 2), (3 4))')",
         L"G DISJOINT GeomFromText('MULTIPOINT ((1 2), (3 4))')"},
        {L"G EQUALS GeomFromText('MULTIPOINT (1 2, 3 4)')", L"G EQUALS GeomFromText('MULTIPOINT ((1 2), (3 4))')"},
        {L"G INTERSECTS GeomFromText('MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))')",
         L"G INTERSECTS GeomFromText('MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))')"},
        {L"G OVERLAPS GeomFromText('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))')",
         L"G OVERLAPS GeomFromText('MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))')"},
        {L"G TOUCHES GeomFromText('GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1))')",
         L"G TOUCHES GeomFromText('GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1))')"},
        {L"G WITHIN GeomFromText('POINT ZM (1 2 3 4)')", L"G WITHIN GeomFromText('POINT ZM (1 2 3 4)')"},
        {L"G COVEREDBY GeomFromText('POINT M (1 2 4)')", L"G COVEREDBY GeomFromText('POINT M (1 2 4)')"},
        {L"G INSIDE GeomFromText('CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0, 4 0)))')",
         L"G INSIDE GeomFromText('CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0, 4 0)))')"},
        {L"G INTERSECTS GeomFromText('CURVEPOLYGON ((0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (0 0))))')",
         L"G INTERSECTS GeomFromText('CURVEPOLYGON ((0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (0 0))))')"},
        {L"G INTERSECTS GeomFromText('MULTICURVESTRING ((0 0 (LINESTRINGSEGMENT (1 1))))') OR G INTERSECTS "
         L"GeomFromText('MULTICURVEPOLYGON EMPTY')",
         L"G INTERSECTS GeomFromText('MULTICURVESTRING ((0 0 (LINESTRINGSEGMENT (1 1))))') OR G INTERSECTS "
         L"GeomFromText('MULTICURVEPOLYGON EMPTY')"},
        {L"G WITHINDISTANCE GeomFromText('POINT (0 0)') 10 AND G BEYOND GeomFromText('POINT (0 0)') 2.5",
         L"G WITHINDISTANCE GeomFromText('POINT (0 0)') 10.0 AND G BEYOND GeomFromText('POINT (0 0)') 2.5"},
        {L"G INTERSECTS :area", L"G INTERSECTS :area"},
        {L"Within = 1", L"\"Within\" = 1"},
        {L"'a' = 'a'", L"'a' = 'a'"},
        {L"NULL = A", L"NULL = A"},
    };
    // Two checks meet here. The round trip alone would accept a printer that adds needless
    // parentheses, as the tree would stay the same; the comparison with the canonical column pins
    // the exact spelling.
    for (CanonicalCase const& c : cases)
        EXPECT_EQ(TreeDump::Narrow(Guard(RoundTripFilter, c.text)), TreeDump::Narrow(c.canonical))
            << TreeDump::Narrow(c.text);
}

// A minus directly before digits is part of the literal, so a negation over the literal 5 must
// print as "-(5)"; "-(-(5))" therefore becomes "- -(5)". Negations over names need no parentheses,
// only a blank between the signs: "--A" gives "- -A".
TEST(VexaText, ExpressionsRoundTripToTheirCanonicalForm)
{
    // Geometry texts are printed anew from the parsed geometry: 'point(1 2)' comes back as 'POINT
    // (1 2)'. Coordinates use plain notation there, so -2e-5 turns into -0.00002, whereas a number
    // outside a geometry may keep its exponent, as 1e+300 does in the filter table.
    static CanonicalCase const cases[] = {
        {L"1", L"1"},
        {L"-1.5", L"-1.5"},
        {L"'a''b'", L"'a''b'"},
        {L"A+1", L"A + 1"},
        {L"10 - 4", L"10 - 4"},
        {L"-A * 3", L"-A * 3"},
        {L"-(A * 3)", L"-(A * 3)"},
        {L"--A", L"- -A"},
        {L"-(-(-A))", L"- - -A"},
        {L"-(-(5))", L"- -(5)"},
        {L"lookup(Type, 0, 1, 10, 3, 30)", L"lookup(Type, 0, 1, 10, 3, 30)"},
        {L"if(Flag, 'pos', 'neg')", L"if(Flag, 'pos', 'neg')"},
        {L"Count() AS TheCount", L"Count() AS TheCount"},
        {L"(A + B AS Total)", L"A + B AS Total"},
        {L"SpatialExtents(Geometry) AS \"Extents\"", L"SpatialExtents(Geometry) AS Extents"},
        // A name after AS is one name: dots, spaces and keywords inside it
        // stay quoted.
        {L"x AS \"a.b\"", L"x AS \"a.b\""},
        {L"(x + 1 AS \"road width.m\")", L"x + 1 AS \"road width.m\""},
        {L"x AS \"AND\"", L"x AS \"AND\""},
        {L"GeomFromText('point(1 2)')", L"GeomFromText('POINT (1 2)')"},
        {L"GeomFromText('POLYGON ((0 0, 10 0, 10 10, 0 0), (1 1, 2 1, 2 2, 1 1))')",
         L"GeomFromText('POLYGON ((0 0, 10 0, 10 10, 0 0), (1 1, 2 1, 2 2, 1 1))')"},
        {L"GeomFromText('LINESTRING EMPTY')", L"GeomFromText('LINESTRING EMPTY')"},
        {L"x(GeomFromText('POINT (0.1 -2e-5)'))", L"x(GeomFromText('POINT (0.1 -0.00002)'))"},
        {L"CurrentDate()", L"CurrentDate()"},
        {L":p + 1", L":p + 1"},
    };
    for (CanonicalCase const& c : cases)
        EXPECT_EQ(TreeDump::Narrow(Guard(RoundTripExpression, c.text)), TreeDump::Narrow(c.canonical))
            << TreeDump::Narrow(c.text);
}

TEST(VexaText, LiteralsKeepTheirKinds)
{
    // This is the largest int32. The next row is one higher and must widen to int64 instead of
    // wrapping to a negative number.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"2147483647")).get()), "[int32 2147483647]");
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"2147483648")).get()), "[int64 2147483648]");
    // The digits without their sign are one more than the largest int64, 9223372036854775807. The
    // value is an integer only if the minus is read together with the digits; a negation applied
    // afterwards would already have a double under it.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"-9223372036854775808")).get()),
              "[int64 -9223372036854775808]");
    // Doubles are dumped in hexadecimal floating point, which is exact: 0x1p+1 is 1 times 2, and
    // the ".0" in the text is what makes it a double.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"2.0")).get()), "[double 0x1p+1]");
    // The word NULL carries no type, and the parser makes a null string of it. A null of another
    // type therefore does not keep its type through the text.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"NULL")).get()), "[string null]");
    // Parts that the literal does not give are held as -1, the seconds as the double -0x1p+0. This
    // is how a date alone differs from a date at midnight, whose hour and minute would be 0.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"DATE '2011-05-04'")).get()),
              "[datetime 2011/5/4 -1:-1:-0x1p+0]");
    // The seconds 0x1.3p+3 are 1.1875 times 8, which is 9.5. Here the date parts are the ones left
    // at -1.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"TIME '13:07:09.5'")).get()),
              "[datetime -1/-1/-1 13:7:0x1.3p+3]");
    // An unquoted dot separates the parts of a name, so two parts are expected.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"Roads.Width")).get()),
              "[id <Roads> <Width>]");
    // A point in VGF: type 1, dimensionality 0, x, y.
    EXPECT_EQ(TreeDump::Of(VexaPtr<VexaExpression>(VexaExpression::Parse(L"GeomFromText('POINT (1 2)')")).get()),
              "[geom 0100000000000000000000000000f03f0000000000000040]");
}

TEST(VexaText, ProgrammaticTreesPrintAsTheyParse)
{
    // Literals the parser never makes still print in a form it reads.
    VexaPtr<VexaIdentifier> a(VexaIdentifier::Create(L"A"));
    // This array and the expected texts below are matched by index, so a new entry goes into both
    // at the same place, and the loop bound must grow with them.
    VexaPtr<VexaExpression> values[] = {VexaPtr<VexaExpression>(VexaByteValue::Create(200)),
                                        VexaPtr<VexaExpression>(VexaInt16Value::Create(-7)),
                                        VexaPtr<VexaExpression>(VexaSingleValue::Create(0.1f)),
                                        VexaPtr<VexaExpression>(VexaDecimalValue::Create(2.5)),
                                        VexaPtr<VexaExpression>(VexaDoubleValue::Create(1.0 / 0.0)),
                                        VexaPtr<VexaExpression>(VexaInt32Value::Create())};
    // The float 0.1f prints with the digits a float needs, not as the longer 0.10000000149 of its
    // double value. Infinity has no literal and is written as a division that the grammar can
    // read. An Int32 value created without an argument is null and prints as NULL.
    std::wstring const expected[] = {L"A = 200", L"A = -7", L"A = 0.1", L"A = 2.5", L"A = (1.0 / 0.0)", L"A = NULL"};
    for (size_t i = 0; i < 6; ++i) {
        VexaPtr<VexaFilter> f(
            VexaComparisonCondition::Create(a.get(), VexaComparisonOperations_EqualTo, values[i].get()));
        EXPECT_EQ(TreeDump::Narrow(f->ToString()), TreeDump::Narrow(expected[i]));
        // The print only has to parse; a throw here fails the test. The trees are not compared,
        // because the literal returns as one of the parser's own kinds: the byte 200 is read back
        // as a plain integer.
        VexaPtr<VexaFilter>(VexaFilter::Parse(f->ToString().c_str()));
    }
}

// Positions count characters from 1. If the text ends too early, the position is one past its end:
// "A =" has three characters and gives 4. An unexpected token is reported where it starts, so "A
// == 1" gives 4, the second equals sign.
TEST(VexaText, BadTextsAreRefusedWithTheirPosition)
{
    // Literals that are wrong as a whole are reported at their start, not at the bad character. An
    // open string in "A = 'x" gives 5, its opening quote; month 13 gives 10, the quote after DATE;
    // and a bad geometry text gives 14, where GeomFromText begins. In "A = 1abc" the number itself
    // is fine, so the position is 6, right after it. The IN rows fix what the operator takes: a
    // property name on the left and a list that is not empty and holds no names.
    static struct {
        wchar_t const* text;
        bool filter;
        wchar_t const* position;
    } const cases[] = {
        {L"", true, L"position 1"},
        {L"A =", true, L"position 4"},
        {L"A = 'x", true, L"position 5"},
        {L"(A = 1", true, L"position 7"},
        {L"A = 1)", true, L"position 6"},
        {L"A == 1", true, L"position 4"},
        {L"A = 1 AND", true, L"position 10"},
        {L"A IN ()", true, L"position 7"},
        {L"A IN (B)", true, L"position 7"},
        {L"1 IN (1)", true, L"position 3"},
        {L"A + 1 IS NULL", true, L"position 7"},
        {L"A", true, L"position 2"},
        {L"A = 1abc", true, L"position 6"},
        {L"A = #", true, L"position 5"},
        {L"\"\" = 1", true, L"position 1"},
        {L"A.\"\" = 1", true, L"position 3"},
        {L"A = \"open", true, L"position 5"},
        {L"A. = 1", true, L"position 4"},
        {L"D = DATE '2011-13-01'", true, L"position 10"},
        {L"D = TIME '25:00'", true, L"position 10"},
        {L"B = X'0'", true, L"position 5"},
        {L"G INTERSECTS GeomFromText('POINT (1)')", true, L"position 14"},
        {L"G INTERSECTS GeomFromText('POLYGON ((0 0, 1 1')", true, L"position 14"},
        {L"G INTERSECTS GeomFromText(1)", true, L"position 14"},
        {L"G INTERSECTS", true, L"position 13"},
        {L"G WITHINDISTANCE GeomFromText('POINT (0 0)')", true, L"position 45"},
        {L"AND = 1", true, L"position 1"},
        {L"A = 1e999", true, L"position 5"},
        {L"f(1,)", false, L"position 5"},
        {L"1 +", false, L"position 4"},
        {L"A AS", false, L"position 5"},
        {L"1 2", false, L"position 3"},
        {L":", false, L"position 2"},
    };
    for (auto const& c : cases) {
        // A text accepted by mistake yields an empty message here, which then fails both searches
        // below.
        std::wstring const message = ParseError(c.text, c.filter);
        EXPECT_NE(message.find(c.position), std::wstring::npos)
            << TreeDump::Narrow(c.text) << ": " << TreeDump::Narrow(message);
        EXPECT_NE(message.find(L"parse error"), std::wstring::npos) << TreeDump::Narrow(message);
    }
    EXPECT_NE(ParseError(std::wstring(), true).find(L"Filter"), std::wstring::npos);
    // Null is tried apart from the table, because ParseError takes a string and cannot pass one.
    // Only the throw is required, not a position. ADD_FAILURE is reached when Parse returns
    // normally.
    try {
        VexaFilter::Parse(nullptr);
        ADD_FAILURE();
    } catch (VexaException* e) {
        e->Release();
    }
}

TEST(VexaText, DeepOrLongTextsAreRefusedCleanly)
{
    // The parentheses balance, so depth is the only ground for refusing this text. The refusal has
    // to come as an ordinary exception while parsing: recursion that followed all 20000 levels
    // could exhaust the stack and take the test program down.
    std::wstring const nested = std::wstring(20000, L'(') + L"A = 1" + std::wstring(20000, L')');
    EXPECT_NE(ParseError(nested, true).find(L"nested too deeply"), std::wstring::npos);

    // Each minus opens a level just as a parenthesis does, so the same limit and the same message
    // apply.
    std::wstring const negations = std::wstring(20000, L'-') + L"A";
    EXPECT_NE(ParseError(negations, false).find(L"nested too deeply"), std::wstring::npos);
    // A chain of negations within the limit reads back once printed.
    std::wstring const within = std::wstring(900, L'-') + L"A";
    // Printing must not deepen the nesting. The chain prints as "- - -A", not as "-(-(-A))", whose
    // parentheses would add levels of their own and could push the print of an accepted tree over
    // the limit.
    VexaPtr<VexaExpression> chainOfNegations(VexaExpression::Parse(within.c_str()));
    VexaPtr<VexaExpression> printedAgain(VexaExpression::Parse(chainOfNegations->ToString().c_str()));
    EXPECT_EQ(TreeDump::Narrow(printedAgain->ToString()), TreeDump::Narrow(chainOfNegations->ToString()));

    std::wstring nots;
    for (int i = 0; i < 20000; ++i)
        nots += L"NOT ";
    EXPECT_NE(ParseError(nots + L"A = 1", true).find(L"nested too deeply"), std::wstring::npos);

    // Long chains build tall trees without deep recursion in the parser;
    // they are bounded too, so that every later walk over the tree is.
    std::wstring chain = L"A";
    for (int i = 0; i < 20000; ++i)
        chain += L" + A";
    // The text has no nesting at all, so the message is a different one: each further "+" takes
    // the tree so far as its left operand and makes it one level taller.
    EXPECT_NE(ParseError(chain, false).find(L"too long"), std::wstring::npos);

    std::wstring ors = L"A = 0";
    for (int i = 1; i < 500; ++i)
        ors += L" OR A = " + std::to_wstring(i);
    // The other side of the limit: 500 conditions joined by OR must still be accepted. The text is
    // built in canonical form, so it can be compared with its own print.
    VexaPtr<VexaFilter> accepted(VexaFilter::Parse(ors.c_str()));
    EXPECT_EQ(TreeDump::Narrow(accepted->ToString()), TreeDump::Narrow(ors));

    // A long IN list is flat and fine.
    std::wstring in = L"Id IN (0";
    for (int i = 1; i < 100000; ++i)
        in += L", " + std::to_wstring(i);
    in += L")";
    // The 100000 values are siblings in one condition. They make the tree wider, not taller, and
    // the limit on chains must not count them.
    VexaPtr<VexaFilter> list(VexaFilter::Parse(in.c_str()));
    // Comparing sizes is enough to notice lost or reformatted values, and a failure shows two
    // numbers instead of two texts of almost 700000 characters.
    EXPECT_EQ(list->ToString().size(), in.size());
}
