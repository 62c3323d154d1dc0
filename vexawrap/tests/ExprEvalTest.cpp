// The evaluator: operations, functions, column fetches, spatial tests and
// the bounds of its stack.

#include "ExprTestUtil.h"

#include <VexaBinaryExpression.h>
#include <VexaInt32Value.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace exprtest;
using vexa::ExprEval;
using vexa::Row;
using vexa::Value;

namespace {

// Evaluates an expression text that reads no column.
Value Eval(wchar_t const* text)
{
    VexaPtr<VexaExpression> e = Expr(text);
    // No schema and no flags are needed, because these texts name no column. For the same reason a
    // null row is enough below.
    ExprEval eval(e.get(), nullptr, nullptr);
    Value result;
    // The check is not fatal: after a failure the caller still gets the result and goes on to
    // compare it.
    EXPECT_TRUE(eval.Eval(nullptr, &result)) << std::string(text, text + wcslen(text));
    return result;
}

std::vector<unsigned char> VgfPoint(int dim, std::vector<double> const& ords)
{
    // The layout is two 32-bit integers, the geometry type (1 for a point) and the dimension code,
    // then the ordinates as doubles. The code is 0 for XY, 1 for XYZ, 2 for XYM and 3 for XYZM.
    // The ordinates aren't checked against it, which lets tests build blobs that are too short.
    std::vector<unsigned char> bytes(8 + 8 * ords.size());
    int32_t const header[2] = {1, dim};
    std::memcpy(bytes.data(), header, 8);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!ords.empty())
        std::memcpy(bytes.data() + 8, ords.data(), 8 * ords.size());
    return bytes;
}

} // namespace

TEST(ExprEval, WorkedFilterOnRows)
{
    vexa::TableDef const def = Schema();
    VexaPtr<VexaFilter> f = Filter(L"B < 2 AND A = 1");
    ExprEval eval(f.get(), &def, nullptr);
    Row row(&def);
    row[0].Reset(int64_t(1));
    row[1].Reset(1.0);
    EXPECT_TRUE(eval.Eval(&row, nullptr));
    row[1].Reset(2.0);
    EXPECT_FALSE(eval.Eval(&row, nullptr));
    // The return value changes meaning with the second argument. With a null result pointer Eval
    // returns the truth of the filter; with a result it returns whether evaluation succeeded, so
    // it is true here although the filter is false.
    Value result;
    EXPECT_TRUE(eval.Eval(&row, &result));
    EXPECT_EQ(result.Type(), Value::TypeBool);
    EXPECT_FALSE(result.AsBool());
}

TEST(ExprEval, ComparisonsAndArithmetic)
{
    // Two integers divide as integers and truncate toward zero, so 7 / -2 is -3 and not -4. One
    // real operand makes the operation real, hence inf for 1.0 / 0, and a numeric string is
    // converted before adding.
    static struct {
        wchar_t const* text;
        wchar_t const* expected; // text form of the result
    } const cases[] = {
        {L"10 - 4", L"6"}, {L"7 / -2", L"-3"},   {L"2 + 0.5", L"2.5"},
        {L"-(3)", L"-3"},  {L"1.0 / 0", L"inf"}, {L"'1.5' + 2", L"3.5"},
    };
    for (auto const& c : cases) {
        Value const v = Eval(c.text);
        EXPECT_STREQ(v.AsString(), c.expected) << std::string(c.text, c.text + wcslen(c.text));
    }
    // A number compared with a string is compared as text: 10 < '9' holds because "1" sorts before
    // "9". An integer and a real compare by value, so 2 = 2.0.
    static struct {
        wchar_t const* text;
        bool expected;
    } const filters[] = {
        {L"1 < 2", true},
        {L"2 < 1", false},
        {L"2 <= 2", true},
        {L"3 > 2", true},
        {L"2 >= 3", false},
        {L"2 = 2.0", true},
        {L"2 <> 2", false},
        {L"'a' < 'b'", true},
        {L"'a' = 'A'", false},
        {L"10 < '9'", true},
        {L"NOT 1 = 1", false},
        {L"1 = 1 OR 1 = 2", true},
        {L"1 = 2 AND 1 = 1", false},
    };
    for (auto const& c : filters) {
        VexaPtr<VexaFilter> f = Filter(c.text);
        ExprEval eval(f.get(), nullptr, nullptr);
        EXPECT_EQ(eval.Eval(nullptr, nullptr), c.expected) << std::string(c.text, c.text + wcslen(c.text));
    }
}

TEST(ExprEval, FunctionTable)
{
    // The less obvious rows: remainder takes the sign of the divisor (-7 + 9 = 2) while mod keeps
    // that of the dividend (-7 + 6 = -1). round(-2.5) gives -2, not -3. toint32 wraps, so
    // 4294967297, which is 2^32 + 1, becomes 1. mod by zero is null, and the smallest 64-bit
    // integer mod -1 must give 0 without running the C++ % operator, whose behaviour is undefined
    // there.
    static struct {
        wchar_t const* text;
        int type;
        wchar_t const* expected;
    } const cases[] = {
        {L"lookup(3, 0, 1, 10, 3, 30)", Value::TypeInt, L"30"},
        {L"lookup(4, 0, 1, 10, 3, 30)", Value::TypeInt, L"0"},
        {L"lookup(4, 'none')", Value::TypeString, L"none"},
        {L"lookup('b', 'none', 'a', concat('x', 1), 'b', concat('y', 2))", Value::TypeString, L"y2"},
        {L"if(FALSE, 'not a number', 7)", Value::TypeInt, L"7"},
        {L"if(TRUE, concat('a', 'b'), 7)", Value::TypeString, L"ab"},
        {L"round(-2.5)", Value::TypeDouble, L"-2"},
        {L"floor(-2.5)", Value::TypeDouble, L"-3"},
        {L"ceil(-2.5)", Value::TypeDouble, L"-2"},
        {L"ceil(2.5)", Value::TypeDouble, L"3"},
        {L"floor(1e300)", Value::TypeDouble, L"1e+300"},
        {L"remainder(-7, 3)", Value::TypeDouble, L"2"},
        {L"mod(-7, 3)", Value::TypeInt, L"-1"},
        {L"round(2.375, 2)", Value::TypeDouble, L"2.38"},
        {L"trunc(-2.375, 2)", Value::TypeDouble, L"-2.37"},
        {L"round(1234.5, -2)", Value::TypeDouble, L"1200"},
        {L"trunc(-2.7)", Value::TypeInt, L"-2"},
        {L"sign(0)", Value::TypeInt, L"0"},
        {L"sign(-0.5)", Value::TypeInt, L"-1"},
        {L"sign(3)", Value::TypeInt, L"1"},
        {L"tofloat(0.1)", Value::TypeDouble, L"0.1"},
        {L"tofloat(1)", Value::TypeDouble, L"1"},
        {L"toint32('4294967297')", Value::TypeInt, L"1"},
        {L"toint64('42abc')", Value::TypeInt, L"42"},
        {L"todouble('2.5')", Value::TypeDouble, L"2.5"},
        {L"tostring(12)", Value::TypeString, L"12"},
        {L"tostring(TRUE)", Value::TypeString, L"true"},
        {L"todatetime('2011-05-04')", Value::TypeString, L"2011-05-04"},
        {L"concat('a', 1, 2.5, TRUE)", Value::TypeString, L"a12.5true"},
        {L"pow(2, 10)", Value::TypeDouble, L"1024"},
        {L"atan2(1, 0) * 2", Value::TypeDouble, L"3.141592653589793"},
        {L"sqrt(16) + abs(-1) + exp(0) + ln(1) + log(100)", Value::TypeDouble, L"8"},
        {L"sin(0) + cos(0) + tan(0) + asin(0) + acos(1) + atan(0)", Value::TypeDouble, L"1"},
        {L"mod(5, 0)", Value::TypeNull, nullptr},
        {L"mod(-9223372036854775808, -1)", Value::TypeInt, L"0"},
    };
    for (auto const& c : cases) {
        Value const v = Eval(c.text);
        std::string const text(c.text, c.text + wcslen(c.text));
        // Only the low three bits hold the type number, so they are masked out before comparing.
        EXPECT_EQ(v.Type() & 7, c.type) << text;
        // A null result has no expected text; its type is the whole check.
        if (c.expected) {
            EXPECT_STREQ(v.AsString(), c.expected) << text;
        }
    }
    Value const r = Eval(L"random()");
    EXPECT_TRUE(r.AsReal() >= 0 && r.AsReal() <= 1.0);
    Value const today = Eval(L"CurrentDate()");
    // Ten characters is the length of a date alone, such as 2011-05-04, so no time part may
    // follow.
    EXPECT_EQ(std::wcslen(today.AsString()), 10u);
}

TEST(ExprEval, PointOrdinates)
{
    vexa::TableDef const def = Schema();
    struct Case {
        char const* function;
        std::vector<unsigned char> blob;
        double expected;
    };
    // Little-endian WKB point 3, 4 and big-endian WKB of the same point.
    std::vector<unsigned char> wkb = {1, 1, 0, 0, 0};
    // The first byte 0 announces big-endian order, which puts the 1 for a point in the last byte
    // of the type.
    std::vector<unsigned char> wkbBig = {0, 0, 0, 0, 1};
    double const xy[2] = {3, 4};
    for (double d : xy) {
        unsigned char b[8];
        std::memcpy(b, &d, 8);
        wkb.insert(wkb.end(), b, b + 8);
        // The bytes of each double are appended backwards, turning the little-endian form in b
        // into the big-endian one.
        for (int i = 7; i >= 0; --i)
            wkbBig.push_back(b[i]);
    }
    // An ordinate that can't be read gives 0, not an error or a null: a dimension the point lacks,
    // a truncated blob, another geometry type, or the big-endian WKB. M is the third ordinate with
    // code 2 but the fourth with code 3, after Z.
    std::vector<Case> const cases = {
        {"x", VgfPoint(0, {1, 2}), 1},
        {"y", VgfPoint(0, {1, 2}), 2},
        {"z", VgfPoint(0, {1, 2}), 0},
        {"z", VgfPoint(1, {1, 2, 3}), 3},
        {"m", VgfPoint(1, {1, 2, 3}), 0},
        {"m", VgfPoint(2, {1, 2, 7}), 7},
        {"m", VgfPoint(3, {1, 2, 3, 8}), 8},
        {"z", VgfPoint(3, {1, 2, 3, 8}), 3},
        {"x", wkb, 3},
        {"y", wkb, 4},
        {"x", wkbBig, 0},
        {"z", VgfPoint(1, {1, 2}), 0}, // shorter than it says
        {"x", VgfPoint(0, {}), 0},
        {"x", {2, 0, 0, 0, 0, 0, 0, 0}, 0}, // a line string
        {"x", {1, 1}, 0},                   // broken WKB
    };
    for (Case const& c : cases) {
        std::wstring const text = std::wstring(c.function, c.function + 1) + L"(G)";
        VexaPtr<VexaExpression> e = Expr(text.c_str());
        ExprEval eval(e.get(), &def, nullptr);
        // Each blob is tried both copied into the row and merely lent to it. The lent bytes belong
        // to the case, which outlives the row.
        for (bool borrowed : {false, true}) {
            Row row(&def);
            row[3].Reset(c.blob.data(), int(c.blob.size()), !borrowed);
            Value result;
            ASSERT_TRUE(eval.Eval(&row, &result));
            EXPECT_EQ(result.Type(), Value::TypeDouble);
            EXPECT_EQ(result.AsReal(), c.expected) << c.function << " of blob " << c.blob.size();
        }
    }
    // Text arguments are read as WKT. Text that isn't a geometry, a line string or a plain number
    // all give 0, as unreadable blobs do.
    EXPECT_EQ(Eval(L"x('POINT (5 6)')").AsReal(), 5);
    EXPECT_EQ(Eval(L"z('POINT Z (5 6 7)')").AsReal(), 7);
    EXPECT_EQ(Eval(L"x('LINESTRING (5 6, 7 8)')").AsReal(), 0);
    EXPECT_EQ(Eval(L"x('not a geometry')").AsReal(), 0);
    EXPECT_EQ(Eval(L"x(12)").AsReal(), 0);
    EXPECT_EQ(Eval(L"y(GeomFromText('POINT (5 6)'))").AsReal(), 6);
}

TEST(ExprEval, UndefinedColumnsAreFetchedFromTheRowsTable)
{
    vexa::TableDef const def = Schema();
    FetchTable table(&def);
    table.current = {Value(int64_t(1)), Value(), Value(L"x"), Value()};
    // The cast selects the Row constructor that takes a table, which gives the row a place to
    // fetch from. The other rows here are built from the definition alone.
    Row row(static_cast<vexa::Table const*>(&table));
    // This marks the columns as undefined, so the first read of each has to go to the table.
    row.Invalidate();

    VexaPtr<VexaFilter> isNull = Filter(L"B IS NULL");
    ExprEval nullTest(isNull.get(), &def, nullptr);
    EXPECT_TRUE(nullTest.Eval(&row, nullptr));
    // Only B was read, so there was one fetch, although the table holds four values.
    EXPECT_EQ(table.fetches, 1);

    VexaPtr<VexaFilter> equal = Filter(L"A = 1 AND S = 'x'");
    ExprEval both(equal.get(), &def, nullptr);
    EXPECT_TRUE(both.Eval(&row, nullptr));
    // A and S add one fetch each, 1 + 2 = 3. Fetching is by column, on first use.
    EXPECT_EQ(table.fetches, 3);

    // Undefined without a table: not null.
    Row loose(&def);
    EXPECT_FALSE(nullTest.Eval(&loose, nullptr));

    // By name, without a schema at compile time.
    ExprEval byName(equal.get(), nullptr, nullptr);
    // This program was compiled without a schema, so it finds A and S by name while running, in
    // the same row.
    EXPECT_TRUE(byName.Eval(&row, nullptr));
    VexaPtr<VexaFilter> missing = Filter(L"Nope = 1");
    ExprEval unknown(missing.get(), nullptr, nullptr);
    // The result starts with a valid 5 to prove that a failed evaluation clears it and leaves no
    // stale value behind.
    Value result(int64_t(5));
    EXPECT_FALSE(unknown.Eval(&row, &result));
    EXPECT_FALSE(result.IsValid());
    // A program that reads a column fails without a row instead of crashing.
    EXPECT_FALSE(both.Eval(nullptr, nullptr));
}

TEST(ExprEval, ResultsAreDeepCopies)
{
    // random() makes the text differ from run to run. If the first result still pointed into
    // memory of the evaluator, the second run would be able to change it.
    VexaPtr<VexaExpression> e = Expr(L"concat('a', random())");
    ExprEval eval(e.get(), nullptr, nullptr);
    Value first;
    ASSERT_TRUE(eval.Eval(nullptr, &first));
    EXPECT_EQ(first.Type(), Value::TypeString);
    // The text is copied out before the second run, so the comparison below doesn't depend on the
    // memory being tested.
    std::wstring const kept = first.AsString();
    Value second;
    ASSERT_TRUE(eval.Eval(nullptr, &second));
    EXPECT_EQ(std::wstring(first.AsString()), kept);
}

TEST(ExprEval, LikeFailsAtEvaluation)
{
    VexaPtr<VexaFilter> f = Filter(L"'abc' LIKE 'a%'");
    ExprEval eval(f.get(), nullptr, nullptr);
    try {
        // The constructor has already accepted the program, so the exception can only come from
        // this call. It is a standard exception caught by reference, unlike the VexaException
        // pointer in the spatial test below.
        eval.Eval(nullptr, nullptr);
        FAIL();
    } catch (std::exception const& e) {
        EXPECT_STREQ(e.what(), "\"Like\" not implemented yet for vexa::ExprEval.");
    }
}

TEST(ExprEval, SpatialTestsOnRowGeometry)
{
    vexa::TableDef const def = Schema();
    VexaPtr<VexaFilter> f = Filter(L"G INTERSECTS GeomFromText('POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))')");
    ExprEval eval(f.get(), &def, nullptr);
    Row row(&def);
    // The square spans 0 to 10 on both axes: (5, 5) lies inside, and (15, 5) misses it on x alone.
    std::vector<unsigned char> inside = VgfPoint(0, {5, 5});
    std::vector<unsigned char> outside = VgfPoint(0, {15, 5});
    // The row is lent the bytes, so the vector must stay alive and unchanged until the evaluation
    // is done.
    row[3].Reset(inside.data(), int(inside.size()), false);
    EXPECT_TRUE(eval.Eval(&row, nullptr));
    row[3].Reset(outside.data(), int(outside.size()), false);
    EXPECT_FALSE(eval.Eval(&row, nullptr));
    row[3].Reset();
    EXPECT_FALSE(eval.Eval(&row, nullptr)); // no geometry
    // The header says polygon (3) in XY (0), and the next integer claims nine rings, but the blob
    // ends there.
    unsigned char broken[] = {3, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0};
    row[3].Reset(broken, int(sizeof broken), false);
    try {
        eval.Eval(&row, nullptr);
        FAIL() << "malformed VGF accepted";
    } catch (VexaException* e) {
        EXPECT_NE(std::wstring(e->GetExceptionMessage()).find(L"Invalid VGF stream!"), std::wstring::npos);
        // The exception is thrown as a pointer to a counted object, so the handler has to release
        // it.
        e->Release();
    }
    // A ring that GEOS cannot take (not closed): the test is false, not an error.
    std::vector<unsigned char> openRing(16);
    // Polygon, XY, one ring, three points.
    int32_t const header[4] = {3, 0, 1, 3};
    std::memcpy(openRing.data(), header, 16);
    // All three points lie inside the square, so a ring that was accepted would intersect it. The
    // false below can therefore only come from the ring being rejected: it ends at (9, 9), not at
    // its start (1, 1).
    double const pts[6] = {1, 1, 9, 1, 9, 9};
    openRing.insert(openRing.end(), reinterpret_cast<unsigned char const*>(pts),
                    reinterpret_cast<unsigned char const*>(pts) + sizeof pts);
    row[3].Reset(openRing.data(), int(openRing.size()), false);
    EXPECT_FALSE(eval.Eval(&row, nullptr));
}

TEST(ExprEval, StackIsSizedFromTheProgram)
{
    // 600 ORs nest to the right of the compiled order: far beyond 16 slots.
    std::wstring text = L"A = 0";
    // OR groups to the left and the right operand is compiled first, so each comparison leaves its
    // result waiting while the rest of the chain runs. At the innermost A = 0, 599 results lie
    // below its two operands, which makes 601 slots.
    for (int i = 1; i < 600; ++i)
        text += L" OR A = " + std::to_wstring(i);
    vexa::TableDef const def = Schema();
    VexaPtr<VexaFilter> f = Filter(text.c_str());
    ExprEval eval(f.get(), &def, nullptr);
    EXPECT_GT(eval.StackSize(), 600u);
    Row row(&def);
    // 599 matches only the last term and 600 matches none, so both outcomes depend on the whole
    // chain being evaluated correctly.
    row[0].Reset(int64_t(599));
    EXPECT_TRUE(eval.Eval(&row, nullptr));
    row[0].Reset(int64_t(600));
    EXPECT_FALSE(eval.Eval(&row, nullptr));

    // A long argument list.
    std::wstring concat = L"concat(1";
    // The arguments lie side by side, so this loads the stack without nesting the tree: 5001
    // values plus the count are pushed before the call.
    for (int i = 0; i < 5000; ++i)
        concat += L", 1";
    concat += L")";
    Value const ones = Eval(concat.c_str());
    EXPECT_EQ(std::wcslen(ones.AsString()), 5001u);

    // The temporary tree lives until the end of the full statement, so it is still there when
    // StackSize is read.
    EXPECT_EQ(ExprEval(Expr(L"1").get(), nullptr, nullptr).StackSize(), 1u);
    // 3 and 2 are pushed and multiplied into one value, then 1 is pushed on top: never more than
    // two.
    EXPECT_EQ(ExprEval(Expr(L"1 + 2 * 3").get(), nullptr, nullptr).StackSize(), 2u);
    // Here 3 is pushed first and waits below 2 and 1, so the same number of operations needs three
    // slots.
    EXPECT_EQ(ExprEval(Expr(L"1 * 2 + 3").get(), nullptr, nullptr).StackSize(), 3u);
}
