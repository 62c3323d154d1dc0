// The script geometry: constructors, GeoJSON in and out (rings closed, one
// member written as the single type), measures, and reprojection checked
// against the cs2cs tool with the same codes; geometry columns of rows.

#include "JsTestSupport.h"

#include "JsVexaGeometry.h"
#include "JsVexaRow.h"

#include "ColumnDef.h"
#include "Row.h"
#include "TableDef.h"
#include "Value.h"

#include <QProcess>

#include <memory>

namespace jstest {
namespace {

// A tool's standard output (empty when it is missing or fails).
QString Tool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    // A missing program fails waitForStarted, and a slow or failing one fails the check after it.
    // Each case ends in the same null string, so a caller only has to test isEmpty().
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return QString();
    p.write(input);
    // cs2cs reads coordinates until its input ends. Without this close it would keep waiting, the
    // 30 seconds would run out and the result would be empty.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    // Trimming drops the last line break, so a caller that splits the text by lines gets no empty
    // line at the end.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class GeometryTest : public EngineTest {
protected:
    // Results are compared as script text: a number as "96", a boolean as "true". The scripts put
    // several results into one array and join() it, where null and undefined become empty text.
    QString eval(const QString& script) { return run(script).toString(); }
    QString errors() const { return recorder.errors.join(QLatin1Char('\n')); }
};

// One geometry read and written. in is pasted into the script as an object literal, hence the bare
// keys and single quotes. out is the exact text of JSON.stringify, so the order of the keys and
// the lack of spaces count.
struct GeometryRoundTrip {
    const char* in;
    const char* out;
    const char* facts; // Type, GeometryCount, Is3d
};

TEST_F(GeometryTest, GeoJsonReadsAndWritesEveryKind)
{
    // The facts describe the geometry as read, not as written: the MultiPoint of one position
    // keeps type 4, though it is written as a Point.
    const GeometryRoundTrip cases[] = {
        {"{type:'Point',coordinates:[1,2]}", R"({"type":"Point","coordinates":[1,2]})", "1,1,false"},
        {"{type:'Point',coordinates:[1,2,3]}", R"({"type":"Point","coordinates":[1,2,3]})", "1,1,true"},
        {"{type:'LineString',coordinates:[[0,0],[1,1],[0,0]]}",
         R"({"type":"LineString","coordinates":[[0,0],[1,1],[0,0]]})", "2,1,false"},
        // An open ring reads closed and writes with the first point again.
        {"{type:'Polygon',coordinates:[[[0,0],[10,0],[10,10],[0,10]],[[2,2],[2,4],[4,4],[4,2],[2,2]]]}",
         R"({"type":"Polygon","coordinates":[[[0,0],[10,0],[10,10],[0,10],[0,0]],[[2,2],[2,4],[4,4],[4,2],[2,2]]]})",
         "3,1,false"},
        {"{type:'MultiPoint',coordinates:[[5,6]]}", R"({"type":"Point","coordinates":[5,6]})", "4,1,false"},
        {"{type:'MultiPoint',coordinates:[[5,6],[7,8]]}", R"({"type":"MultiPoint","coordinates":[[5,6],[7,8]]})",
         "4,2,false"},
        {"{type:'MultiLineString',coordinates:[[[0,0,1],[1,0,2]],[[2,2,3],[3,3,4]]]}",
         R"({"type":"MultiLineString","coordinates":[[[0,0,1],[1,0,2]],[[2,2,3],[3,3,4]]]})", "5,2,true"},
        {"{type:'MultiPolygon',coordinates:[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5],[6,6],[5,5]]]]}",
         R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5],[6,6],[5,5]]]]})",
         "6,2,false"},
        // Mixed 2D and 3D positions: 3D, the short one's z unknown.
        {"{type:'LineString',coordinates:[[0,0,1],[1,1]]}",
         R"({"type":"LineString","coordinates":[[0,0,1],[1,1,null]]})", "2,1,true"},
    };
    for (const GeometryRoundTrip& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        // Writing alone: the literal goes through the constructor and straight out again.
        EXPECT_EQ(eval(QStringLiteral("JSON.stringify(new Geometry(%1).ToGeoJSON())").arg(in)),
                  QString::fromUtf8(c.out))
            << c.in;
        // Number() makes a plain number of Type, so that join() writes its digits.
        EXPECT_EQ(
            eval(QStringLiteral("var g = new Geometry(%1); [Number(g.Type), g.GeometryCount, g.Is3d].join()").arg(in)),
            QString::fromUtf8(c.facts))
            << c.in;
        // What was written reads back the same.
        EXPECT_EQ(eval(QStringLiteral("var g = new Geometry(); g.FromGeoJSON(new Geometry(%1).ToGeoJSON());"
                                      "JSON.stringify(g.ToGeoJSON())")
                           .arg(in)),
                  QString::fromUtf8(c.out))
            << c.in;
    }
    // Checked once after the loop: an error raised by one of the cases is still in the recorder
    // here.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(GeometryTest, ConstructorsAndEmptyGeometries)
{
    // ToGeoJSON of an empty geometry gives no object, which join() writes as empty text, hence the
    // comma at the end. An empty geometry reports Is3d as true.
    EXPECT_EQ(
        eval(QStringLiteral("var g = new Geometry(); [g.IsEmpty, g.GeometryCount, g.Is3d, g.ToGeoJSON()].join()")),
        QStringLiteral("true,0,true,"));
    EXPECT_EQ(eval(QStringLiteral("JSON.stringify(new Geometry(new vlmr.Vec2d(1, 2)).ToGeoJSON())")),
              QStringLiteral(R"({"type":"Point","coordinates":[1,2]})"));
    EXPECT_EQ(eval(QStringLiteral("var g = new Geometry(new vlmr.Vec3d(1, 2, 3)); [g.Is3d, g.Type == 1].join()")),
              QStringLiteral("true,true"));
    // A box becomes a polygon. For 4 by 2 the area is 8, the length is the perimeter 2 * (4 + 2) =
    // 12, and the centroid is the middle {2, 1}.
    EXPECT_EQ(eval(QStringLiteral("var b = new Geometry(new vlmr.BBox2d(0, 0, 4, 2));"
                                  "[b.Area2d, b.Length2d, b.BBox2d.ToString(), b.Centroid2d.ToString()].join('|')")),
              QStringLiteral("8|12|[{0, 0} - {4, 2}]|{2, 1}"));
    // Input that makes no geometry raises nothing: a Point without coordinates and a call with two
    // numbers both leave the geometry empty, and FromGeoJSON reports failure by returning false.
    EXPECT_EQ(eval(QStringLiteral("var g = new Geometry({type:'Point'}); var ok = g.FromGeoJSON(5);"
                                  "[g.IsEmpty, ok, new Geometry(1, 2).IsEmpty].join()")),
              QStringLiteral("true,false,true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(GeometryTest, MeasuresAndOperations)
{
    // Outer ring counter-clockwise, hole clockwise: the hole subtracts.
    EXPECT_EQ(eval(QStringLiteral(
                  "var p = new Geometry({type:'Polygon',coordinates:[[[0,0],[10,0],[10,10],[0,10]],"
                  "[[2,2],[2,4],[4,4],[4,2]]]});"
                  "[p.Area2d, p.ContainsPoint2d(new vlmr.Vec2d(1, 1)), p.ContainsPoint2d(new vlmr.Vec2d(3, 3)),"
                  " p.ContainsPoint2d(null)].join()")),
              QStringLiteral("96,true,false,false"));
    // The segments are 5 and 6 long, and moving the line by (1, 1) keeps the sum at 11.
    // Translating by null changes nothing; otherwise the first point would not be [1,1]. The
    // variable l stays in the engine's global object and the steps below go on using it, so their
    // order matters.
    EXPECT_EQ(
        eval(QStringLiteral("var l = new Geometry({type:'LineString',coordinates:[[0,0],[3,4],[3,10]]});"
                            "l.Translate2d(new vlmr.Vec2d(1, 1)); l.Translate2d(null);"
                            "[l.Length2d, JSON.stringify(l.ToGeoJSON().coordinates[0]), l.ToString()].join('|')")),
        QStringLiteral("11|[1,1]|GeomFromText('LINESTRING (1 1, 4 5, 4 11)')"));
    // To3d gives the points the height passed in, read here from the second point, and To2d takes
    // the third dimension away again. The line must be flat again before the steps that follow.
    EXPECT_EQ(eval(QStringLiteral("l.To3d(7); var a = l.Is3d + ',' + l.ToGeoJSON().coordinates[1][2];"
                                  "l.To2d(); a + ',' + l.Is3d")),
              QStringLiteral("true,7,false"));
    // Tessellate adds points along the segments without changing the course: more than the three
    // points of l, but still a length of 11.
    EXPECT_EQ(eval(QStringLiteral("var t = l.Tessellate(1); [t.ToGeoJSON().coordinates.length > 3,"
                                  " Math.round(t.Length2d)].join()")),
              QStringLiteral("true,11"));
    // The buffer of a 4 by 4 square by 1: 16 + 4 * 4 + pi, nearly (the
    // corners are arcs of segments; the result's orientation may turn).
    EXPECT_EQ(eval(QStringLiteral("var b = new Geometry(new vlmr.BBox2d(0, 0, 4, 4)).Buffer2d(1);"
                                  "var a = Math.abs(b.Area2d); [a > 35.1, a < 35.15].join()")),
              QStringLiteral("true,true"));
    // The tolerance of 100 is far larger than the line, so the middle point goes and the two ends
    // stay. A null result would give the text "false" here instead of a script error.
    EXPECT_EQ(eval(QStringLiteral("var g = l.Generalize(100); g !== null && g.ToGeoJSON().coordinates.length")),
              QStringLiteral("2"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// The area is the outer rings' less their holes', however the rings turn:
// a shapefile's clockwise outer ring, a hole turned as its outer ring, the
// engine's buffer.
TEST_F(GeometryTest, AreaIsPositiveWhicheverWayTheRingsTurn)
{
    // geometry is the argument of the constructor as script source; area is the expected number as
    // text, so the result has to be exact.
    struct Case {
        const char* geometry;
        const char* area;
    };
    // Adding up signed ring areas would fail here: the clockwise square would give -100, and the
    // square whose hole turns the same way 100 + 4 = 104 instead of 96. In the MultiPolygon the
    // parts count on their own: 100 + (100 - 4) = 196. A line has the area 0.
    const Case cases[] = {
        {"{type:'Polygon',coordinates:[[[0,0],[10,0],[10,10],[0,10],[0,0]]]}", "100"},
        {"{type:'Polygon',coordinates:[[[0,0],[0,10],[10,10],[10,0],[0,0]]]}", "100"},
        {"{type:'Polygon',coordinates:[[[0,0],[0,10],[10,10],[10,0],[0,0]],[[2,2],[4,2],[4,4],[2,4],[2,2]]]}", "96"},
        {"{type:'Polygon',coordinates:[[[0,0],[10,0],[10,10],[0,10],[0,0]],[[2,2],[4,2],[4,4],[2,4],[2,2]]]}", "96"},
        {"{type:'MultiPolygon',coordinates:[[[[0,0],[10,0],[10,10],[0,10],[0,0]]],"
         "[[[20,0],[20,10],[30,10],[30,0],[20,0]],[[22,2],[22,4],[24,4],[24,2],[22,2]]]]}",
         "196"},
        {"{type:'LineString',coordinates:[[0,0],[10,0]]}", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QStringLiteral("new Geometry(%1).Area2d").arg(QLatin1String(c.geometry))), QLatin1String(c.area))
            << c.geometry;
    // There is no Math.abs here, unlike in the test of the measures: a negative area would fail
    // the first comparison.
    EXPECT_EQ(eval(QStringLiteral("var b = new Geometry(new vlmr.BBox2d(0, 0, 4, 4)).Buffer2d(1);"
                                  "[b.Area2d > 35.1, b.Area2d < 35.15].join()")),
              QStringLiteral("true,true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// What the buffer engine cannot buffer (a distance that is no number, a
// line of one point, no geometry) gives null with the cause, and the run
// goes on.
TEST_F(GeometryTest, ABufferThatCannotBeMadeIsNullWithTheCause)
{
    // Both members are script source, pasted as the constructor's argument and as the distance, so
    // a distance can also be NaN or Infinity.
    struct Case {
        const char* geometry;
        const char* distance;
    };
    const Case cases[] = {
        {"new vlmr.Vec2d(1, 2)", "NaN"},
        {"new vlmr.Vec2d(1, 2)", "Infinity"},
        {"new vlmr.Vec2d(1, 2)", "-Infinity"},
        {"{type:'LineString',coordinates:[[0,0]]}", "1"},
        {"", "1"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as the cases share one expectation.
        SCOPED_TRACE(std::string(c.geometry) + " by " + c.distance);
        // Only the start of LastError is compared, so the wording of the cause after it may
        // change. An exception from Buffer2d would also fail this, since the script would not
        // reach its last expression.
        EXPECT_EQ(eval(QStringLiteral("var b = new Geometry(%1).Buffer2d(%2);"
                                      "[b === null, app.LastError.indexOf('Buffer2d: no buffer of ') == 0].join()")
                           .arg(QLatin1String(c.geometry), QLatin1String(c.distance))),
                  QStringLiteral("true,true"));
    }
    // The counterpart: the same point with a finite distance does give a buffer, so the refusals
    // of the point above are due to the distance. It also shows that the engine still works after
    // the failures.
    EXPECT_EQ(eval(QStringLiteral("new Geometry(new vlmr.Vec2d(1, 2)).Buffer2d(1) !== null")), QStringLiteral("true"));
}

TEST_F(GeometryTest, ReprojectAgreesWithCs2cs)
{
    // Reproject gets the two systems as WKT text while cs2cs gets the codes, so the test also
    // covers the reading of WKT.
    const QString from = Tool(QStringLiteral("gdalsrsinfo"),
                              {QStringLiteral("-o"), QStringLiteral("wkt1"), QStringLiteral("EPSG:25833")});
    const QString to = Tool(QStringLiteral("gdalsrsinfo"),
                            {QStringLiteral("-o"), QStringLiteral("wkt1"), QStringLiteral("EPSG:3857")});
    // Four decimals match the toFixed(4) of the script below, and each input line is one point of
    // its line.
    const QString expected =
        Tool(QStringLiteral("cs2cs"),
             {QStringLiteral("-f"), QStringLiteral("%.4f"), QStringLiteral("EPSG:25833"), QStringLiteral("EPSG:3857")},
             "390000 5820000\n410000 5810000\n");
    // A tool that is missing or failed gives empty text, and the test is then skipped, not failed.
    if (from.isEmpty() || to.isEmpty() || expected.isEmpty())
        GTEST_SKIP() << "gdalsrsinfo and cs2cs are needed";
    // WKT contains quotes and line breaks, so it is handed over as global variables and not pasted
    // into the script's source.
    engine->globalObject().setProperty(QStringLiteral("fromWkt"), from);
    engine->globalObject().setProperty(QStringLiteral("toWkt"), to);
    // The x of the source's first point is appended after the bar: it is still 390000, so
    // Reproject returns a new geometry and leaves l as it was.
    const QString got = eval(QStringLiteral(
        "var l = new Geometry({type:'LineString',coordinates:[[390000,5820000],[410000,5810000]]});"
        "var r = l.Reproject(fromWkt, toWkt);"
        "var c = r.ToGeoJSON().coordinates; c.map(function(p) { return p[0].toFixed(4) + ' ' + p[1].toFixed(4); })"
        ".join('\\n') + '|' + l.ToGeoJSON().coordinates[0][0]"));
    QStringList lines;
    // cs2cs writes x, y and z with tabs and spaces between them. simplified() reduces these to
    // single spaces and mid(0, 2) keeps x and y, the form the script produces.
    for (const QString& line : expected.split(QLatin1Char('\n'))) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        lines << parts.mid(0, 2).join(QLatin1Char(' '));
    }
    EXPECT_EQ(got, lines.join(QLatin1Char('\n')) + QStringLiteral("|390000"));
    // Neither call gives a geometry, so only the comma of join() is left. Reprojecting into the
    // same system therefore does not return a copy.
    EXPECT_EQ(eval(QStringLiteral("[l.Reproject(fromWkt, fromWkt), l.Reproject('', toWkt)].join()")),
              QStringLiteral(","));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// A geometry with a point that has no place in the target system is not
// carried over half: null, with the cause.
TEST_F(GeometryTest, AReprojectionThatFailsOnAPointGivesNull)
{
    // The first point alone could be carried over, but the second, with x at 1e9, cannot, and the
    // whole result is null while l keeps its coordinates. The last part shows a point that works:
    // easting 500000 lies on the zone's central meridian, 9 degrees east, and the longitude comes
    // first.
    EXPECT_EQ(
        eval(QStringLiteral("var l = new Geometry({type:'LineString',coordinates:[[500000,5500000],[1e9,2]]});"
                            "[l.Reproject('EPSG:32632', 'EPSG:4326') === null,"
                            " app.LastError.indexOf('Reproject: this geometry (2 points) cannot be carried') == 0,"
                            " l.ToGeoJSON().coordinates[1][0],"
                            " new Geometry(new vlmr.Vec2d(500000, 5500000)).Reproject('EPSG:32632',"
                            " 'EPSG:4326').ToGeoJSON().coordinates[0].toFixed(3)].join()")),
        QStringLiteral("true,true,1000000000,9.000"));
}

TEST_F(GeometryTest, GeometryColumnsCarryGeometriesBothWays)
{
    // An integer column and a geometry column that takes GeomAll. The script uses the second by
    // its name Shape, the native checks by its index 1.
    vexa::ColumnDef c[2];
    c[0].Initialize(L"Id", vexa::ColumnDef::Int32, 0, vexa::Value(), nullptr);
    c[1].Initialize(L"Shape", vexa::ColumnDef::Geometry, vexa::ColumnDef::GeomAll, vexa::Value(), nullptr);
    vexa::TableDef def;
    def.Initialize(L"Default", L"Shapes", c, 2, 0, 1, 0);
    // The wrapper works on this very record, so what the script assigns can be checked natively
    // below. Locals are destroyed in reverse order: the wrapper, the record, then the definition.
    vexa::Row record(&def);
    vlmr::js::VexaRow row(engine.get(), &record);
    engine->globalObject().setProperty(QStringLiteral("row"), row.scriptObject());
    // Heights and a hole together, so that losing the third dimension or a ring on the way through
    // the column would show.
    const QString polygon = QStringLiteral("{type:'Polygon',coordinates:[[[0,0,1],[10,0,1],[10,10,2],[0,10,2],[0,0,1]],"
                                           "[[2,2,1],[2,4,1],[4,4,1],[4,2,1],[2,2,1]]]}");
    EXPECT_EQ(eval(QStringLiteral("row.Shape = new Geometry(%1); var back = row.Shape;"
                                  "[back.Type == 3, back.Is3d, JSON.stringify(back.ToGeoJSON()) =="
                                  " JSON.stringify(new Geometry(%1).ToGeoJSON())].join()")
                       .arg(polygon)),
              QStringLiteral("true,true,true"));
    // Only the low three bits are compared, so the check does not depend on bits above them.
    EXPECT_EQ((record.Get(1).Type() & 7), int(vexa::Value::TypeBlob));
    // Null empties the column, anything else is refused; a non-blob value
    // reads as an empty geometry.
    run(QStringLiteral("row.Shape = null"));
    EXPECT_TRUE(record.Get(1).IsNull());
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // The refusal raises one script error and leaves the column null. The check that no errors
    // were recorded therefore has to come before this step.
    run(QStringLiteral("row.Shape = 5"));
    EXPECT_EQ(recorder.errors.size(), 1) << errors().toStdString();
    EXPECT_TRUE(record.Get(1).IsNull());
    // Set natively, past the setter, which would refuse a number. Reading must cope with such a
    // value all the same.
    record.Get(1).Reset(int64_t(3));
    EXPECT_EQ(eval(QStringLiteral("row.Shape.IsEmpty")), QStringLiteral("true"));
}

} // namespace
} // namespace jstest
