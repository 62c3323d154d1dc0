#include "JsTestSupport.h"

#include "BBox2d.h"
#include "Color.h"
#include "Enums.h"
#include "Vec2d.h"

#include <QScriptable>

namespace jstest {

// Takes enum values the way the script classes do.
class EnumTaker : public QObject, public QScriptable {
    Q_OBJECT
public slots:
    int Operation(vlmr::js::Enums::OperationType value) { return value; }
    bool Valid(vlmr::js::Enums::OperationType value) { return vlmr::js::Enums::IsValidEnum(value); }
    vlmr::js::Enums::CatalogType Catalog(int value) { return static_cast<vlmr::js::Enums::CatalogType>(value); }
    vlmr::js::Enums::Unit UnitOf(int value) { return static_cast<vlmr::js::Enums::Unit>(value); }
    // Colour lists cross as arrays; elements of another class arrive as null.
    QString Colors(const QVector<vlmr::js::Color*>& colors)
    {
        QStringList texts;
        for (vlmr::js::Color* c : colors)
            texts << (c ? c->ToString() : QStringLiteral("null"));
        return texts.join(QLatin1Char(';'));
    }
    QVector<vlmr::js::Color*> Palette() { return {new vlmr::js::Color(zyl::Color4B(1, 2, 3, 4)), nullptr}; }
};

namespace {

using vlmr::js::Enums;

// A script and the text of its result.
struct ValueCase {
    const char* script;
    const char* result;
};

class ValueTypes : public EngineTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTypes, ScriptGivesTheExpectedText)
{
    const ValueCase& c = GetParam();
    const QScriptValue result = run(QString::fromUtf8(c.script));
    EXPECT_TRUE(recorder.errors.isEmpty()) << c.script << "\n" << recorder.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.toString().toStdString(), std::string(c.result)) << c.script;
}

INSTANTIATE_TEST_SUITE_P(
    Enums, ValueTypes,
    ::testing::Values(ValueCase{"vlmr.Enums.Intersect", "3"}, ValueCase{"vlmr.Enums.EnvelopeIntersects", "10"},
                      ValueCase{"vlmr.Enums.RestoreDefaults", "134217728"}, ValueCase{"vlmr.Enums.UnitsEnd", "12"},
                      ValueCase{"vlmr.Enums.UndefinedCatalogType", "-1"},
                      ValueCase{"vlmr.Enums.Geometry_MultiCurvePolygon", "13"},
                      ValueCase{"vlmr.Enums.ProtocolFailure", "399"}, ValueCase{"vlmr.Enums.Phys", "3"},
                      ValueCase{"typeof new vlmr.Enums(1, 2, 3)", "object"}));

INSTANTIATE_TEST_SUITE_P(
    Vectors, ValueTypes,
    ::testing::Values(
        ValueCase{"new vlmr.Vec2d().ToString()", "{0, 0}"}, ValueCase{"new vlmr.Vec2d(3).ToString()", "{3, 3}"},
        ValueCase{"new vlmr.Vec2d(1, 2, 3).ToString()", "{1, 2}"},
        ValueCase{"new vlmr.Vec3d(1, 2).ToString()", "{1, 2, 0}"},
        ValueCase{"new vlmr.Vec3d(7).ToString()", "{7, 7, 7}"},
        ValueCase{"new vlmr.Vec3d(1, 2, 3, 4).ToString()", "{1, 2, 3}"}, ValueCase{"new vlmr.Vec2d(3, 4).Length", "5"},
        ValueCase{"new vlmr.Vec3d().Length", "0"}, ValueCase{"new vlmr.Vec3d(2, 3, 6).Length", "7"},
        ValueCase{"new vlmr.Vec2d(1234567.5, 0.5).ToString()", "{1.23457e+06, 0.5}"},
        ValueCase{"new vlmr.Vec2d(-0.000012345, 0.1).ToString()", "{-1.2345e-05, 0.1}"},
        ValueCase{"new vlmr.Vec2d('abc').ToString()", "{nan, nan}"},
        ValueCase{"new vlmr.Vec2d('4', '5').ToString()", "{4, 5}"},
        ValueCase{"var a = new vlmr.Vec2d(1, 2); [a.Add(null), a.Add(5), a.ToString()].join('|')", "||{1, 2}"},
        ValueCase{"var a = new vlmr.Vec2d(1, 2), b = new vlmr.Vec2d(3, 4), c = a.Add(b); c.X = 100;"
                  "[c.ToString(), a.ToString(), b.ToString()].join('|')",
                  "{100, 6}|{1, 2}|{3, 4}"},
        ValueCase{"var a = new vlmr.Vec3d(1, 2, 3), b = new vlmr.Vec3d(4, 5, 6);"
                  "[a.Add(b), a.Sub(b), a.Mul(b), b.Div(a)].map(function (v) { return v.ToString(); }).join('|')",
                  "{5, 7, 9}|{-3, -3, -3}|{4, 10, 18}|{4, 2.5, 2}"},
        ValueCase{"new vlmr.Vec2d(1, 1).Div(new vlmr.Vec2d(0, 2)).ToString()", "{inf, 0.5}"},
        ValueCase{"isNaN(new vlmr.Vec2d(0, 1).Div(new vlmr.Vec2d(0, 1)).X)", "true"},
        ValueCase{"var v = new vlmr.Vec2d(); v.X = Infinity; v.Y = -2.5; v.ToString()", "{inf, -2.5}"},
        ValueCase{"new vlmr.Vec2d(1, 2).Add(new vlmr.Vec3d(1, 2, 3))", "null"}));

INSTANTIATE_TEST_SUITE_P(
    Boxes, ValueTypes,
    ::testing::Values(
        ValueCase{"var b = new vlmr.BBox2d(); [b.IsValid, b.ToString(), b.Diagonal.ToString(), "
                  "b.Center.ToString()].join('|')",
                  "false|<Invalid BBox2d>|{-inf, -inf}|{nan, nan}"},
        ValueCase{"new vlmr.BBox2d(0, 0, 10, 5).ToString()", "[{0, 0} - {10, 5}]"},
        ValueCase{"var b = new vlmr.BBox2d(10, 5, 0, 0); [b.IsValid, b.Min.ToString(), b.Max.ToString()].join('|')",
                  "false|{10, 5}|{0, 0}"},
        ValueCase{"new vlmr.BBox2d(0, 0, 10).ToString()", "<Invalid BBox2d>"},
        ValueCase{"new vlmr.BBox2d(0, 0, '10', 5).ToString()", "<Invalid BBox2d>"},
        ValueCase{"new vlmr.BBox2d(new vlmr.Vec2d(1, 2), 'skip', new vlmr.Vec2d(3, -1)).ToString()",
                  "[{1, -1} - {3, 2}]"},
        ValueCase{"new vlmr.BBox2d(new vlmr.BBox2d(0, 0, 1, 1), new vlmr.BBox2d(5, 5, 6, 6)).ToString()",
                  "[{0, 0} - {6, 6}]"},
        ValueCase{"new vlmr.BBox3d(0, 0, 0, 1, 1, 1).ToString()", "[{0, 0, 0} - {1, 1, 1}]"},
        ValueCase{"new vlmr.BBox3d(new vlmr.Vec3d(1, 2, 3)).Center.ToString()", "{1, 2, 3}"},
        ValueCase{"new vlmr.BBox3d(0, 0, 0, 2, 4, 6).Diagonal.ToString()", "{2, 4, 6}"},
        ValueCase{"var b = new vlmr.BBox2d(1, 1, 1, 1), p = new vlmr.Vec2d(1, 1);"
                  "[b.IsValid, b.ContainsVec(p), b.Intersects(b), b.Contains(b)].join('|')",
                  "true|true|true|true"},
        ValueCase{"var a = new vlmr.BBox2d(0, 0, 1, 1), b = new vlmr.BBox2d(1, 0, 2, 1);"
                  "[a.Intersects(b), a.Intersection(b).ToString()].join('|')",
                  "true|[{1, 0} - {1, 1}]"},
        ValueCase{"var a = new vlmr.BBox2d(0, 0, 1, 1), b = new vlmr.BBox2d(2, 2, 3, 3), i = a.Intersection(b);"
                  "[a.Intersects(b), i.IsValid, i.Min.ToString(), i.Max.ToString()].join('|')",
                  "false|false|{2, 2}|{1, 1}"},
        ValueCase{"var a = new vlmr.BBox2d(0, 0, 1, 1);"
                  "[a.Add(null).ToString(), a.AddVec(null).ToString(), a.Intersection(null).ToString(),"
                  " a.Contains(null), a.ContainsVec(null), a.Intersects(null)].join('|')",
                  "[{0, 0} - {1, 1}]|[{0, 0} - {1, 1}]|<Invalid BBox2d>|false|false|false"},
        ValueCase{
            "var e = new vlmr.BBox2d();"
            "[e.Contains(e), e.Contains(new vlmr.BBox2d(0, 0, 1, 1)), e.Intersects(e),"
            " e.Add(new vlmr.BBox2d(0, 0, 1, 1)).ToString(), e.AddVec(new vlmr.Vec2d(2, 3)).ToString()].join('|')",
            "false|false|false|[{0, 0} - {1, 1}]|[{2, 3} - {2, 3}]"},
        ValueCase{"var b = new vlmr.BBox2d(0, 0, 1, 1), m = b.Min; m.X = 50; b.ToString()", "[{0, 0} - {1, 1}]"},
        ValueCase{"var b = new vlmr.BBox2d(0, 0, 2, 2);"
                  "[b.Contains(new vlmr.BBox2d(0, 0, 2, 2)), b.Contains(new vlmr.BBox2d(1, 1, 3, 1)),"
                  " b.ContainsVec(new vlmr.Vec2d(NaN, 1)), b.Contains(new vlmr.BBox2d(NaN, 0, 1, 1))].join('|')",
                  "true|false|false|false"},
        ValueCase{"var a = new vlmr.BBox2d(0, NaN, 1, 1);"
                  "[a.IsValid, a.Add(new vlmr.BBox2d(0, 0, 2, 2)).Min.ToString(),"
                  " new vlmr.BBox2d(0, 0, 2, 2).Add(a).Min.ToString()].join('|')",
                  "false|{0, 0}|{0, nan}"},
        ValueCase{
            "var a = new vlmr.BBox2d(0, 0, 2, 2), n = new vlmr.BBox2d(NaN, NaN, NaN, NaN);"
            "[a.Add(n).ToString(), n.Add(a).Min.ToString(), a.AddVec(new vlmr.Vec2d(NaN, 1)).ToString()].join('|')",
            "<Invalid BBox2d>|{0, 0}|<Invalid BBox2d>"}));

INSTANTIATE_TEST_SUITE_P(
    Colors, ValueTypes,
    ::testing::Values(ValueCase{"[new vlmr.Color(), new vlmr.Color(255), new vlmr.Color(1, 2)].map(function (c) { "
                                "return c.ToString(); }).join('|')",
                                "<Empty Color>|<Empty Color>|<Empty Color>"},
                      ValueCase{"new vlmr.Color(0, 0, 0).ToString()", "{0, 0, 0, 255}"},
                      ValueCase{"new vlmr.Color(0, 0, 0, 0).ToString()", "<Empty Color>"},
                      ValueCase{"new vlmr.Color(256, -1, 127.9, 1000).ToString()", "{0, 255, 127, 232}"},
                      ValueCase{"new vlmr.Color(255.9, NaN, Infinity, 1e300).ToString()", "{255, 0, 0, 0}"},
                      ValueCase{"var c = new vlmr.Color(1, 2, 3); c.R = 300; c.G = -1; [c.R, c.G, c.B, c.A].join(',')",
                                "44,255,3,255"},
                      ValueCase{"var c = new vlmr.Color(0, 0, 0); c.A = 0; c.ToString()", "<Empty Color>"},
                      ValueCase{"new vlmr.Color(10, 20, 30, 40, 50).ToString()", "{10, 20, 30, 40}"}));

TEST(EnumsTest, IsValidEnumRanges)
{
    EXPECT_TRUE(Enums::IsValidEnum(static_cast<Enums::GeometryType>(8)));
    EXPECT_TRUE(Enums::IsValidEnum(static_cast<Enums::GeometryType>(9)));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::GeometryType>(14)));
    EXPECT_FALSE(Enums::IsValidEnum(Enums::Undefined));
    EXPECT_TRUE(Enums::IsValidEnum(Enums::SpeedUnitsBegin));
    EXPECT_TRUE(Enums::IsValidEnum(Enums::UndefinedCatalogType));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::CatalogType>(-2)));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::CatalogType>(13)));
    EXPECT_TRUE(Enums::IsValidEnum(static_cast<Enums::MessageBoxButton>(1025)));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::MessageBoxButton>(134217729)));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::FileOptions>(0)));
    EXPECT_TRUE(Enums::IsValidEnum(Enums::OverwriteExisting));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::FileOptions>(65)));
    EXPECT_TRUE(Enums::IsValidEnum(static_cast<Enums::NetworkError>(250)));
    EXPECT_FALSE(Enums::IsValidEnum(static_cast<Enums::OperationType>(-1)));
    EXPECT_EQ(Enums::UndefinedValue(), -1);
    EXPECT_EQ(Enums::staticMetaObject.enumeratorCount(), 17);
}

TEST_F(EngineTest, EnumValuesCrossAsUnsignedNumbersAndNonNumbersBecomeMinusOne)
{
    EnumTaker taker;
    engine->globalObject().setProperty(QStringLiteral("taker"), engine->newQObject(&taker));
    const QScriptValue result = run(QStringLiteral(
        "[taker.Operation('Add'), taker.Valid('Add'), taker.Operation(1.9), taker.Operation(-1), taker.Valid(-1),"
        " taker.Operation(NaN), taker.Operation(vlmr.Enums.Intersect), taker.Catalog(-1), "
        "taker.UnitOf(12)].join(',')"));
    EXPECT_EQ(result.toString(), QStringLiteral("-1,false,1,-1,false,0,3,4294967295,12"));
}

TEST_F(EngineTest, ColourListsCrossAsArrays)
{
    EnumTaker taker;
    engine->globalObject().setProperty(QStringLiteral("taker"), engine->newQObject(&taker));
    EXPECT_EQ(run(QStringLiteral("taker.Colors([new vlmr.Color(1, 2, 3), new vlmr.Vec2d(), 5])")).toString(),
              QStringLiteral("{1, 2, 3, 255};null;null"));
    EXPECT_EQ(run(QStringLiteral("var p = taker.Palette(); [p.length, p[0].ToString(), p[1]].join('|')")).toString(),
              QStringLiteral("2|{1, 2, 3, 4}|"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace jstest

#include "ValueTypesTest.moc"
