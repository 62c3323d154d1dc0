/*
 * Checks that mapping expressions become JavaScript that computes the right values. With QtScript
 * available, the tests add mappings to a translator, evaluate the script it returns and call its
 * Process function on a source and an empty target object, then look at the target's properties.
 * Names and texts that hold script code must come through as plain data. The last test needs no
 * script engine: it checks that unreadable expressions are refused, counted and left out.
 */
#include "VexaToJsTranslator.h"

#include "StringConvert.h"
#include "UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#ifdef PVDATA_HAVE_QTSCRIPT
#include <QCoreApplication>
#include <QScriptEngine>
#include <QScriptValue>
#endif

using zyl::VexaToJsTranslator;

#ifdef PVDATA_HAVE_QTSCRIPT
namespace {

QString Q(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

// QtScript needs an application object; one for the whole test program.
void EnsureApplication()
{
    // QCoreApplication keeps referring to argc and argv for as long as it exists, so these are
    // static and not locals of the call.
    static int argc = 1;
    static char name[] = "pvdata_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs Process(src, dst) of the script over one source row and gives dst.
QScriptValue RunMapping(QScriptEngine& engine, const std::wstring& script, const QScriptValue& src)
{
    // Evaluating the script defines the global function Process; the call below runs it. Script
    // objects are shared by reference, so what the script sets on dst is visible in the returned
    // value.
    engine.evaluate(Q(script));
    EXPECT_FALSE(engine.hasUncaughtException()) << engine.uncaughtException().toString().toStdString();
    QScriptValue dst = engine.newObject();
    engine.globalObject().property("Process").call(QScriptValue(), QScriptValueList() << src << dst);
    EXPECT_FALSE(engine.hasUncaughtException()) << engine.uncaughtException().toString().toStdString();
    return dst;
}

} // namespace

TEST(PvdataTranslator, ExpressionTableRunsInQtScript)
{
    EnsureApplication();
    QScriptEngine engine;
    QScriptValue src = engine.newObject();
    src.setProperty("h", 10);
    src.setProperty("w", 4);
    src.setProperty("name", "Town Hall");
    src.setProperty("kind", "civic");
    src.setProperty("with blank", 7);
    src.setProperty("it's", "quote");

    struct Case {
        const wchar_t* expression;
        int unit;
        QScriptValue expected;
    };
    // With h = 10 and w = 4, feet give 10 * 0.3048 = 3.048, and ROUND(w / 3) takes 1.33 to 1. In
    // the quoted text '' becomes one quote, while both backslashes stay.
    const Case cases[] = {
        {L"h", 12, QScriptValue(10)},
        {L"h + w * 2", 12, QScriptValue(18)},
        {L"(h + w) * 2", 12, QScriptValue(28)},
        {L"-h / 4", 12, QScriptValue(-2.5)},
        // Units are zyl::Unit codes: lengths to metres, speeds to metres per second.
        {L"h", zyl::Feet, QScriptValue(3.048)},
        {L"h", zyl::Centimeters, QScriptValue(0.1)},
        {L"h", zyl::Millimeters, QScriptValue(0.01)},
        {L"h", zyl::Meters, QScriptValue(10)},
        {L"h", zyl::Yards, QScriptValue(9.144)},
        {L"h", zyl::KilometersPerHour, QScriptValue(10 / 3.6)},
        {L"h", zyl::Undefined, QScriptValue(10)},
        {L"IF(h > 5, 'tall', 'low')", 12, QScriptValue("tall")},
        {L"IF(h > 5 AND kind = 'civic', h * 2, 0)", zyl::Meters, QScriptValue(20)},
        {L"IF(NOT (h <> 10) OR w = 1, 'yes', 'no')", 12, QScriptValue("yes")},
        {L"CONCAT(name, ' (', kind, ')')", 12, QScriptValue("Town Hall (civic)")},
        {L"UPPER(kind)", 5, QScriptValue("CIVIC")},
        {L"\"with blank\" + 1", 12, QScriptValue(8)},
        {L"\"it's\"", 12, QScriptValue("quote")},
        {L"'a''b\"c\\\\d'", 12, QScriptValue("a'b\"c\\\\d")},
        {L"ABS(-2.5e1)", 12, QScriptValue(25)},
        {L"ROUND(w / 3)", 12, QScriptValue(1)},
    };
    // The cases share one script as p0, p1 and so on, so a single expression that breaks the
    // syntax fails the whole run.
    VexaToJsTranslator translator(nullptr, L"Buildings");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_TRUE(translator.AddMapping(L"p" + std::to_wstring(i), cases[i].expression, cases[i].unit))
            << zyl::W2A_SLOW(cases[i].expression);
    const std::wstring script = translator.GetResult();
    QScriptValue dst = RunMapping(engine, script, src);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(zyl::W2A_SLOW(cases[i].expression));
        const QScriptValue got = dst.property(QString("p%1").arg(i));
        // Numbers get a tolerance since values such as 10 / 3.6 are not exact. A missing property
        // turns into NaN, which fails the comparison too.
        if (cases[i].expected.isNumber())
            EXPECT_NEAR(cases[i].expected.toNumber(), got.toNumber(), 1e-12) << zyl::W2A_SLOW(script);
        else
            EXPECT_EQ(cases[i].expected.toString().toStdString(), got.toString().toStdString());
    }
}

TEST(PvdataTranslator, HostileNamesStayNames)
{
    // Each text carries an assignment to hacked that could run if it reached the script unescaped.
    // U+2028 and the newline both end a line in JavaScript and would break a string literal.
    const std::wstring hostile = L"x\"]; hacked = 1; //";
    const std::wstring hostileProperty = L"y\"] = 0; hacked = 2; dst[\"z";
    const std::wstring lineBreak = L"a\u2028b\nhacked = 3";
    EnsureApplication();
    QScriptEngine engine;
    QScriptValue src = engine.newObject();
    src.setProperty(Q(hostile), 42);
    src.setProperty(Q(lineBreak), 5);
    VexaToJsTranslator translator(nullptr, L"*/ hacked = 4; /*\n");
    // As a quoted identifier of the expression syntax ("" for a quote).
    std::wstring quoted = L"\"";
    // Inner quotes are doubled, so x"] is written as x""].
    for (wchar_t c : hostile) {
        quoted += c;
        if (c == L'"')
            quoted += L'"';
    }
    quoted += L"\"";
    ASSERT_TRUE(translator.AddMapping(hostileProperty, quoted, 12));
    ASSERT_TRUE(translator.AddMapping(L"text", L"'\"); hacked = 5; (\"'", 12));
    ASSERT_TRUE(translator.AddMapping(L"broken", L"\"" + lineBreak + L"\"", 12));
    QScriptValue dst = RunMapping(engine, translator.GetResult(), src);
    // Assigning to an undeclared name creates a property of the global object, so its absence
    // shows that none of the assignments ran.
    EXPECT_FALSE(engine.globalObject().property("hacked").isValid()) << zyl::W2A_SLOW(translator.GetResult());
    EXPECT_EQ(42, dst.property(Q(hostileProperty)).toInt32());
    EXPECT_EQ("\"); hacked = 5; (\"", dst.property("text").toString().toStdString());
    EXPECT_EQ(5, dst.property("broken").toInt32());
}
#endif

TEST(PvdataTranslator, UnreadableExpressionsAreLeftOut)
{
    VexaToJsTranslator translator(nullptr, L"Trees");
    for (const wchar_t* bad : {L"", L"h +", L"(h", L"'open", L"FOO(h)", L"IF(a, b)", L"h ; drop", L"1..2", L"#"})
        EXPECT_FALSE(translator.AddMapping(L"p", bad, 12)) << zyl::W2A_SLOW(bad);
    // One error is counted for each of the nine refused expressions.
    EXPECT_EQ(9, translator.ErrorCount());
    // The brackets balance around a plain 1, so it is the depth of 1000 that has to make this
    // fail.
    std::wstring deep(1000, L'(');
    deep += L"1" + std::wstring(1000, L')');
    EXPECT_FALSE(translator.AddMapping(L"p", deep, 12)) << "nesting is bounded";
    EXPECT_EQ(std::wstring::npos, translator.GetResult().find(L"dst["));
}
