// The compiled programs: emission order, opcodes, operands, column flags,
// the function table, argument counts and refusals.

#include "ExprTestUtil.h"

#include <VexaDateTimeValue.h>
#include <VexaGeometryValue.h>
#include <VexaIdentifier.h>
#include <VexaSpatialCondition.h>
#include <VexaStringValue.h>
#include <VexaUnaryExpression.h>

#include <gtest/gtest.h>

using namespace exprtest;
using vexa::ExprEval;
using vexa::OpRec;
using vexa::Value;

namespace {

// A readable program: "op operand; ..." with operands as their text forms.
template <class Tree>
std::string Program(Tree const& tree, vexa::TableDef const* schema = nullptr, bool* used = nullptr)
{
    // The constructor does the compiling, so a tree that can't be compiled fails here, before any
    // text is built. The used array is passed straight through and may be null.
    ExprEval eval(tree.get(), schema, used);
    std::string out;
    for (uint64_t i = 0; i < eval.Count(); ++i) {
        OpRec const& r = eval.Program()[i];
        if (!out.empty())
            out += "; ";
        out += std::to_string(r.opcode);
        Value const& v = r.operand;
        // A null operand prints the bare opcode. An operation without an operand and a pushed NULL
        // literal therefore look alike in form: the literal NULL is just "1".
        if (v.IsNull())
            continue;
        out += " ";
        // Blobs are shown by length only, since their bytes have no readable form. The type number
        // is taken from the low three bits.
        if ((v.Type() & 7) == Value::TypeBlob) {
            out += "blob" + std::to_string(v.BlobLen());
            continue;
        }
        // Copying wide characters one by one into a narrow string is exact for ASCII only, so the
        // expected programs must stick to ASCII operands.
        std::wstring const text = v.AsString();
        out += std::string(text.begin(), text.end());
    }
    return out;
}

} // namespace

TEST(ExprCompiler, WorkedExampleCompilesRightOperandFirst)
{
    vexa::TableDef const def = Schema();
    // B < 2 AND A = 1 with A at 0 and B at 1: A = 1 first, then B < 2, then AND.
    EXPECT_EQ(Program(Filter(L"B < 2 AND A = 1"), &def), "1 1; 3 0; 34; 1 2; 3 1; 30; 20");
    // The right side of the OR comes out whole before the left: push 2, fetch B, compare with 32,
    // negate with 36. Then A = 1 follows, and 21 joins the two results.
    EXPECT_EQ(Program(Filter(L"A = 1 OR NOT B > 2"), &def), "1 2; 3 1; 32; 36; 1 1; 3 0; 34; 21");
}

TEST(ExprCompiler, ComparisonAndArithmeticOpcodes)
{
    // Each literal comes before the column it is compared with, which leaves the left operand on
    // top of the stack. In A + B * 2 - 1 = 0 the outer right operands 0 and 1 wait below while B *
    // 2 (13) is computed, then A is added (11), 1 subtracted (12) and 0 compared (34).
    static struct {
        wchar_t const* text;
        char const* program;
    } const cases[] = {
        {L"A = 1", "1 1; 3 0; 34"},
        {L"A <> 1", "1 1; 3 0; 35"},
        {L"A > 1", "1 1; 3 0; 32"},
        {L"A >= 1", "1 1; 3 0; 33"},
        {L"A < 1", "1 1; 3 0; 30"},
        {L"A <= 1", "1 1; 3 0; 31"},
        {L"S LIKE 'a%'", "1 a%; 3 2; 50"},
        {L"A IS NULL", "3 0; 51"},
        {L"A + B * 2 - 1 = 0", "1 0; 1 1; 1 2; 3 1; 13; 3 0; 11; 12; 34"},
        {L"A / 2 = -A", "3 0; 15; 1 2; 3 0; 14; 34"},
    };
    vexa::TableDef const def = Schema();
    for (auto const& c : cases)
        EXPECT_EQ(Program(Filter(c.text), &def), c.program) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(ExprCompiler, LiteralsBecomeValues)
{
    EXPECT_EQ(Program(Expr(L"TRUE")), "1 true");
    // The sign is part of the literal, so no negate operation (15) appears, unlike the -A case
    // above.
    EXPECT_EQ(Program(Expr(L"-7")), "1 -7");
    EXPECT_EQ(Program(Expr(L"2.5")), "1 2.5");
    EXPECT_EQ(Program(Expr(L"'it''s'")), "1 it's");
    EXPECT_EQ(Program(Expr(L"NULL")), "1");
    // 24 bytes are an 8-byte header plus two 8-byte ordinates.
    EXPECT_EQ(Program(Expr(L"GeomFromText('POINT (1 2)')")), "1 blob24");
    // A geometry value that was never given a geometry compiles to a pushed null, not to an error
    // or an empty blob.
    VexaPtr<VexaGeometryValue> noGeometry(VexaGeometryValue::Create());
    EXPECT_EQ(Program(noGeometry), "1");
}

TEST(ExprCompiler, DateTimeLiteralsBecomeTheirTextForms)
{
    VexaPtr<VexaDateTimeValue> date(VexaDateTimeValue::Create(VexaDateTime(2011, 5, 4)));
    EXPECT_EQ(Program(date), "1 2011-05-04");
    VexaPtr<VexaDateTimeValue> both(VexaDateTimeValue::Create(VexaDateTime(2011, 5, 4, 13, 7, 9.5f)));
    EXPECT_EQ(Program(both), "1 2011-05-04T13:07:09.500");
    // Date parts of -1 mean there is no date, so only the time is printed. Seconds carry three
    // decimals, so 9.5 becomes 09.500.
    VexaPtr<VexaDateTimeValue> time(VexaDateTimeValue::Create(VexaDateTime(-1, -1, -1, 13, 7, 9.5f)));
    EXPECT_EQ(Program(time), "1 13:07:09.500");
    EXPECT_EQ(Program(Expr(L"TIME '13:07'")), "1 13:07:00.000");
    // With neither date nor time set, the literal is a null.
    VexaPtr<VexaDateTimeValue> neither(VexaDateTimeValue::Create(VexaDateTime()));
    EXPECT_EQ(Program(neither), "1");
}

TEST(ExprCompiler, IdentifiersAgainstASchemaSetTheirFlagsOnly)
{
    vexa::TableDef const def = Schema();
    // The last flag starts out true to show that compiling only sets flags and does not clear the
    // others. Callers can thus gather the columns of several expressions in one array.
    bool used[4] = {false, false, false, true};
    Program(Filter(L"B > 1"), &def, used);
    EXPECT_FALSE(used[0]);
    EXPECT_TRUE(used[1]);
    EXPECT_FALSE(used[2]);
    EXPECT_TRUE(used[3]); // left as it was

    // Without a schema there is no column index to mark, so the name itself becomes the operand of
    // opcode 2 and the array stays as it was.
    bool untouched[4] = {false, false, false, false};
    EXPECT_EQ(Program(Filter(L"B > 1"), nullptr, untouched), "1 1; 2 B; 32");
    for (bool f : untouched)
        EXPECT_FALSE(f);

    // Column names are matched by exact case: b is not B. With a schema, an unknown name is
    // refused at compile time.
    EXPECT_EQ(CompileError(Filter(L"b > 1"), &def), "Unexpected identifier encountered.");
}

TEST(ExprCompiler, FunctionsResolveCaseInsensitively)
{
    EXPECT_EQ(Program(Expr(L"SQRT(4)")), "1 4; 40 13");
    EXPECT_EQ(Program(Expr(L"Sqrt(4)")), Program(Expr(L"sqrt(4)")));
    EXPECT_EQ(Program(Expr(L"power(2, 3)")), Program(Expr(L"pow(2, 3)")));
    // Arguments are pushed last to first, so the first one is on top when operation 40 runs. Its
    // operand is the number of the function.
    EXPECT_EQ(Program(Expr(L"pow(2, 3)")), "1 3; 1 2; 40 16");
    EXPECT_EQ(Program(Expr(L"currentdate()")), "40 24");
    // The argument count picks the function number: trunc is 26 with one argument and 33 with two,
    // and round is 27 or 34 in the same way.
    EXPECT_EQ(Program(Expr(L"trunc(1.5)")), "1 1.5; 40 26");
    EXPECT_EQ(Program(Expr(L"trunc(1.5, 1)")), "1 1; 1 1.5; 40 33");
    EXPECT_EQ(Program(Expr(L"round(1.5)")), "1 1.5; 40 27");
    EXPECT_EQ(Program(Expr(L"round(1.5, 1)")), "1 1; 1 1.5; 40 34");
    // Functions with a variable argument list also get their argument count, pushed last so that
    // it lies on top: 3 here, 4 for the lookup below.
    EXPECT_EQ(Program(Expr(L"concat(A, B, C)")), "2 C; 2 B; 2 A; 1 3; 40 25");
    EXPECT_EQ(Program(Expr(L"lookup(A, 0, 1, 10)")), "1 10; 1 1; 1 0; 2 A; 1 4; 40 32");
    EXPECT_EQ(CompileError(Expr(L"nosuch(1)"), nullptr), "Unknown function.");
}

TEST(ExprCompiler, ArgumentCountsAreChecked)
{
    // The lookup calls fail because it needs a value and a default, then complete pairs: one
    // argument lacks the default, three leave half a pair.
    static wchar_t const* const wrong[] = {
        L"sqrt()",   L"sqrt(1, 2)", L"pow(1)",    L"trunc(1, 2, 3)",  L"round()", L"random(1)", L"CurrentDate(1)",
        L"if(1, 2)", L"concat()",   L"lookup(1)", L"lookup(1, 2, 3)", L"x(1, 2)", L"mod(1)",    L"atan2(1, 2, 3)"};
    for (wchar_t const* text : wrong) {
        std::string const message = CompileError(Expr(text), nullptr);
        // rfind from position 0 matches only at the very start, so this is a prefix test. A text
        // that compiled would give an empty message and fail here too.
        EXPECT_EQ(message.rfind("Wrong number of arguments for function ", 0), 0u)
            << std::string(text, text + wcslen(text)) << ": " << message;
    }
}

TEST(ExprCompiler, SpatialConditionPushesTheLiteralThenTheRowGeometry)
{
    vexa::TableDef const def = Schema();
    // The trailing operand of 60 is the spatial operation, 4 here and 10 for the envelope test.
    // Column 3 is G.
    EXPECT_EQ(Program(Filter(L"G INTERSECTS GeomFromText('POINT (1 2)')"), &def), "1 blob24; 3 3; 60 4");
    EXPECT_EQ(Program(Filter(L"G ENVELOPEINTERSECTS GeomFromText('POINT (1 2)')"), &def), "1 blob24; 3 3; 60 10");
}

TEST(ExprCompiler, UnsupportedConditionsAreRefused)
{
    vexa::TableDef const def = Schema();
    EXPECT_EQ(CompileError(Filter(L"A IN (1, 2)"), &def), "VexaInCondition not implemented yet for vexa::ExprEval.");
    EXPECT_EQ(CompileError(Filter(L"G WITHINDISTANCE GeomFromText('POINT (1 2)') 5"), &def),
              "VexaDistanceCondition not implemented yet for vexa::ExprEval.");
    // An empty message means the compile succeeded. LIKE is accepted here and throws only when the
    // program is evaluated.
    EXPECT_EQ(CompileError(Filter(L"S LIKE 'x'"), &def), "");
    // Nodes that emit nothing cannot stand where a value is needed.
    EXPECT_EQ(CompileError(Expr(L":p + 1"), nullptr), "Expression not supported by vexa::ExprEval.");
    EXPECT_EQ(CompileError(Expr(L"X'00'"), nullptr), "Expression not supported by vexa::ExprEval.");
}

TEST(ExprCompiler, TreesDeeperThanTheLimitAreRefused)
{
    // Built by hand: deeper than the parser would ever let through.
    VexaPtr<VexaExpression> e(VexaExpression::Parse(L"1"));
    // Each pass wraps the tree in one more negation, so the literal ends up below 5000 unary
    // nodes.
    for (int i = 0; i < 5000; ++i)
        e = VexaPtr<VexaExpression>(VexaUnaryExpression::Create(VexaUnaryOperations_Negate, e.get()));
    EXPECT_EQ(CompileError(e, nullptr), "Expression too deeply nested.");
}
