// The draw tool as a user drives it in framework-demo: --draw Buildings makes
// it the active tool, clicks on the terrain add the corners of a polygon and
// a double-click finishes it; the model then holds one more markup and one
// more building whose corners are the clicked points.

#include "ViewToolRun.h"

#include <QFile>
#include <QString>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using viewtest::Display;
using viewtest::Program;
using viewtest::RunTool;

// One square building of 20 by 20 m, given in the model's own EPSG:32632. Its ring repeats the
// first corner at the end, as GeoJSON polygons must. It ends at x 500420, so the sketch clicked
// from x 500430 onwards does not touch it.
const char* DrawnBuildings = R"({"type": "FeatureCollection",
 "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}},
 "features": [
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500400, 5500400], [500420, 5500400], [500420, 5500420], [500400, 5500420], [500400, 5500400]]]}}
 ]})";

// Gives the number of rows in a table, or -1 when the query cannot be prepared or stepped, so that
// a missing table is told apart from an empty one. The table name is pasted into the SQL because
// SQLite cannot bind identifiers; pass fixed names only.
long long Count(sqlite3* db, const char* table)
{
    sqlite3_stmt* statement = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM \"") + table + "\"";
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        n = sqlite3_column_int64(statement, 0);
    // Also reached when the prepare failed: the statement is then null, which sqlite3_finalize
    // accepts as a no-op.
    sqlite3_finalize(statement);
    return n;
}

} // namespace

TEST(DrawTool, ClicksInFrameworkDemoDrawABuilding)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    QFile json(home + "/buildings.geojson");
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(DrawnBuildings);
    json.close();
    const QString city = Program("plenvia-city");
    QString log;
    ASSERT_EQ(RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Draw"}, &log), 0)
        << log.toStdString();
    // The demonstration elevation grid: the terrain the clicks land on.
    ASSERT_EQ(RunTool(city, home, {"demo-data", home + "/data"}, &log), 0) << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif"}, &log), 0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home,
                      {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"}, &log),
              0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"generate", home + "/city.sqlite"}, &log), 0) << log.toStdString();

    // The counts before drawing are taken after generate, so that rows written by the import and
    // the generation are not mistaken for the sketch. The connection is closed before
    // framework-demo opens the same file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home + "/city.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    const long long markups = Count(db, "Markups"), buildings = Count(db, "Buildings");
    sqlite3_close(db);
    // A failed count of -1 must stop the test here: otherwise markups + 1 would be 0, and an empty
    // table would pass the comparison at the end.
    ASSERT_GE(markups, 0);
    ASSERT_EQ(buildings, 1);

    // Three clicks and the double-click go round a rectangle 20 m wide (500430 to 500450) and 15 m
    // deep (5500390 to 5500405). The double-click gives the fourth corner as well as the end of
    // the sketch.
    const QStringList arguments = {"--open",
                                   home + "/city.sqlite",
                                   "--show",
                                   "--frames",
                                   "40",
                                   "--camera",
                                   "500430,5500300,250,500430,5500410,0",
                                   "--draw",
                                   "Buildings",
                                   "--click",
                                   "500430,5500390",
                                   "--click",
                                   "500450,5500390",
                                   "--click",
                                   "500450,5500405",
                                   "--double-click",
                                   "500430,5500405"};
    QString out;
    ASSERT_EQ(RunTool(Program("framework-demo"), home, arguments, &out, Display::Own), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Draw tool:")) << out.toStdString();
    // The finished sketch is selected (through its markup) after the
    // double-click, the last gesture.
    const int last = out.lastIndexOf("Selected features:");
    // lastIndexOf gives -1 when the text is absent, and the cut below would then start from a
    // meaningless position.
    ASSERT_GE(last, 0) << out.toStdString();
    // Looks only at the rest of that one line; a "none" reported earlier in the run, before the
    // sketch was finished, does not count.
    EXPECT_FALSE(out.mid(last, out.indexOf('\n', last) - last).contains("none")) << out.toStdString();

    // Read back from the file once the demo's process has ended, so the rows counted are those it
    // really stored. Exactly one more of each is expected: a sketch saved twice fails as well as
    // one not saved.
    ASSERT_EQ(sqlite3_open((home + "/city.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(Count(db, "Markups"), markups + 1) << out.toStdString();
    EXPECT_EQ(Count(db, "Buildings"), buildings + 1) << out.toStdString();
    sqlite3_close(db);
}
