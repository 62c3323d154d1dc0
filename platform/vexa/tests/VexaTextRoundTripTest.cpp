// The text form gives every tree back (Parse(ToString(t)) is t), also trees
// that were built, not parsed: functions whose names must be quoted, unary
// minus over literals, whole names with dots. (Literal types that the parser
// never makes, such as Single or Int16, read back as the parser's types.) Numbers are written and read
// the same under any C library locale (a Qt program takes it from the
// environment).

#include "TreeDump.h"
#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaFilter.h"
#include "VexaVgfGeometryFactory.h"
#include "VexaIGeometry.h"
#include "ProcessLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// The printed text parses into the same tree; the message names the text.
void ExpectRoundTrip(VexaExpression* e)
{
    std::wstring const printed = e->ToString();
    try {
        VexaPtr<VexaExpression> back(VexaExpression::Parse(printed.c_str()));
        EXPECT_EQ(TreeDump::Of(back.get()), TreeDump::Of(e)) << TreeDump::Narrow(printed);
    } catch (VexaException* x) {
        ADD_FAILURE() << TreeDump::Narrow(printed) << ": " << TreeDump::Narrow(x->GetExceptionMessage());
        x->Release();
    }
}

void ExpectRoundTrip(VexaFilter* f)
{
    std::wstring const printed = f->ToString();
    try {
        VexaPtr<VexaFilter> back(VexaFilter::Parse(printed.c_str()));
        EXPECT_EQ(TreeDump::Of(back.get()), TreeDump::Of(f)) << TreeDump::Narrow(printed);
    } catch (VexaException* x) {
        ADD_FAILURE() << TreeDump::Narrow(printed) << ": " << TreeDump::Narrow(x->GetExceptionMessage());
        x->Release();
    }
}

VexaPtr<VexaExpression> Call(wchar_t const* name, std::vector<VexaExpression*> args)
{
    return VexaPtr<VexaExpression>(VexaFunction::Create(name, args.data(), static_cast<int>(args.size())));
}

VexaPtr<VexaExpression> Negate(VexaExpression* e)
{
    return VexaPtr<VexaExpression>(VexaUnaryExpression::Create(VexaUnaryOperations_Negate, e));
}

// Sets LC_ALL for one test and puts the old one back.
} // namespace

TEST(VexaTextRoundTrip, FunctionsWhoseNamesArePrintedQuotedParseBack)
{
    VexaPtr<VexaExpression> x(VexaExpression::Parse(L"x"));
    VexaPtr<VexaExpression> one(VexaInt32Value::Create(1));
    // Keywords, non-ASCII letters, blanks and quotes in function names.
    for (wchar_t const* name : {L"Date", L"time", L"AND", L"Gr\u00f6\u00dfe", L"my func", L"a\"b", L"In"}) {
        VexaPtr<VexaExpression> call = Call(name, {x.get(), one.get()});
        ExpectRoundTrip(call.get());
        VexaPtr<VexaExpression> none = Call(name, {});
        ExpectRoundTrip(none.get());
    }
}

TEST(VexaTextRoundTrip, UnaryMinusOverLiteralsKeepsItsShape)
{
    std::vector<VexaPtr<VexaExpression>> operands;
    operands.emplace_back(VexaInt32Value::Create(5));
    operands.emplace_back(VexaInt32Value::Create(-5));
    operands.emplace_back(VexaInt64Value::Create(int64_t(1) << 40));
    operands.emplace_back(VexaDoubleValue::Create(2.5));
    operands.emplace_back(VexaDoubleValue::Create(-0.25));
    operands.emplace_back(VexaDoubleValue::Create(0.0));
    for (auto const& operand : operands) {
        VexaPtr<VexaExpression> negated = Negate(operand.get());
        ExpectRoundTrip(negated.get());
        VexaPtr<VexaExpression> twice = Negate(negated.get());
        ExpectRoundTrip(twice.get());
        // Also as the right operand of a comparison.
        VexaPtr<VexaExpression> a(VexaExpression::Parse(L"a"));
        VexaPtr<VexaFilter> f(
            VexaComparisonCondition::Create(a.get(), VexaComparisonOperations_LessThan, negated.get()));
        ExpectRoundTrip(f.get());
    }
    // What the parser makes of a negative number stays a literal.
    VexaPtr<VexaExpression> literal(VexaExpression::Parse(L"-5"));
    EXPECT_EQ(TreeDump::Of(literal.get()), TreeDump::Of(VexaPtr<VexaExpression>(VexaInt32Value::Create(-5)).get()));
    ExpectRoundTrip(literal.get());
}

TEST(VexaTextRoundTrip, QuotedNamesWithDotsAreWholeNames)
{
    VexaPtr<VexaFilter> f(VexaFilter::Parse(L"\"dist.m\" > 1 AND Roads.\"a.b\" = 2"));
    std::string const dump = TreeDump::Of(f.get());
    EXPECT_NE(dump.find("[id <dist.m>]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[id <Roads> <a.b>]"), std::string::npos) << dump;
    ExpectRoundTrip(f.get());
    EXPECT_EQ(TreeDump::Narrow(f->ToString()), "\"dist.m\" > 1 AND Roads.\"a.b\" = 2");
}

// Seconds print in plain notation with the fewest decimals that read back:
// a whole 10 or 20 seconds once printed as "1e+01" and could not be read.
TEST(VexaTextRoundTrip, TimeLiteralsKeepTheirSeconds)
{
    for (std::wstring const text : {L"t = TIMESTAMP '2011-05-04 13:07:10'", L"t = TIMESTAMP '2011-05-04 13:07:20'",
                                    L"t = TIMESTAMP '2011-05-04 13:07:59.5'", L"t = TIMESTAMP '2011-05-04 13:07:00'",
                                    L"t = TIMESTAMP '2011-05-04 13:07:05.25'", L"t = TIME '23:59:30'"}) {
        VexaPtr<VexaFilter> f(VexaFilter::Parse(text.c_str()));
        EXPECT_EQ(TreeDump::Narrow(f->ToString()), TreeDump::Narrow(text));
        ExpectRoundTrip(f.get());
    }
}

// Under a locale whose decimal mark is a comma, texts are the same as under
// "C" and read back to the same trees.
TEST(VexaTextRoundTrip, NumbersIgnoreTheProcessLocale)
{
    std::vector<std::wstring> const texts = {
        L"x = 3.5",
        L"x < 0.114 AND y >= -1.0E-7",
        L"x = 1.0E+20 OR x = 123456789.125",
        L"Geometry INTERSECTS GeomFromText('POLYGON ((0.5 0.25, 1.5 0.25, 1.5 2.75, 0.5 0.25))')",
        L"Geometry WITHINDISTANCE GeomFromText('POINT (1.5 2.5)') 12.75",
        L"t = TIMESTAMP '2020-01-02 03:04:05.5'",
    };
    std::vector<std::string> printedC, dumpC;
    for (auto const& t : texts) {
        VexaPtr<VexaFilter> f(VexaFilter::Parse(t.c_str()));
        printedC.push_back(TreeDump::Narrow(f->ToString()));
        dumpC.push_back(TreeDump::Of(f.get()));
    }
    VexaPtr<VexaExpression> single(VexaSingleValue::Create(0.1f));
    std::string const singleC = TreeDump::Narrow(single->ToString());

    // Parsed and printed under the German locale; the trees are dumped
    // under "C" afterwards (the dump itself uses printf).
    std::vector<VexaPtr<VexaFilter>> parsed(texts.size());
    {
        ProcessLocale german;
        if (!german.ok())
            GTEST_SKIP() << "German locale not installed";
        for (size_t i = 0; i < texts.size(); ++i) {
            try {
                parsed[i] = VexaPtr<VexaFilter>(VexaFilter::Parse(texts[i].c_str()));
                EXPECT_EQ(TreeDump::Narrow(parsed[i]->ToString()), printedC[i]);
            } catch (VexaException* x) {
                ADD_FAILURE() << TreeDump::Narrow(texts[i]) << ": " << TreeDump::Narrow(x->GetExceptionMessage());
                x->Release();
            }
        }
        EXPECT_EQ(TreeDump::Narrow(VexaPtr<VexaExpression>(VexaDoubleValue::Create(3.5))->ToString()), "3.5");
        EXPECT_EQ(TreeDump::Narrow(single->ToString()), singleC);
        // Geometry texts (WKT) read and write points with a dot too.
        VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
        try {
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(L"POINT (1.5 2.25)"));
            EXPECT_EQ(TreeDump::Narrow(g->GetText()), "POINT (1.5 2.25)");
        } catch (VexaException* x) {
            ADD_FAILURE() << TreeDump::Narrow(x->GetExceptionMessage());
            x->Release();
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        if (parsed[i])
            EXPECT_EQ(TreeDump::Of(parsed[i].get()), dumpC[i]) << TreeDump::Narrow(texts[i]);
}
