// Click and rubber-band selection in the document view, as a user makes
// them: a model of three buildings of known ids (made by plenvia-city from
// a GeoJSON file written here) is shown by framework-demo, whose gestures go
// through the view's navigation and window selection tools; the selected
// features are read after each gesture.

#include "ViewToolRun.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using viewtest::Display;
using viewtest::Program;
using viewtest::RunTool;

// Three 20 m squares along x at y 5000000..5000020: buildings 1 (x from
// 500000), 2 (x from 500040, right behind 1 seen from the west) and 3 (x
// from 500100), 20 m high; building 1 has a link, and 1 and 3 are made
// siblings.
const char* SelectableBuildings = R"({"type": "FeatureCollection",
 "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}},
 "features": [
  {"type": "Feature", "properties": {"height": 20, "Link": "https://example.org/building/%FeatId%?roof=%RoofHeight%"},
   "geometry": {"type": "Polygon", "coordinates":
    [[[500000, 5000000], [500020, 5000000], [500020, 5000020], [500000, 5000020], [500000, 5000000]]]}},
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500040, 5000000], [500060, 5000000], [500060, 5000020], [500040, 5000020], [500040, 5000000]]]}},
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500100, 5000000], [500120, 5000000], [500120, 5000020], [500100, 5000020], [500100, 5000000]]]}}
 ]})";

struct Gesture {
    const char* option;
    const char* values;
    std::set<long long> selected; // feature ids afterwards
};

// The model of the three buildings in home/city.sqlite.
void MakeModel(const QString& home)
{
    QFile json(home + "/buildings.geojson");
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(SelectableBuildings);
    json.close();
    const QString city = Program("plenvia-city");
    QString log;
    ASSERT_EQ(RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Three"}, &log), 0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home,
                      {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"}, &log),
              0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"generate", home + "/city.sqlite"}, &log), 0) << log.toStdString();
    // Buildings 1 and 3 become siblings: made in the model (data source
    // "-1") with one external id.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home + "/city.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc =
        sqlite3_exec(db, "UPDATE Buildings SET ExternalID = 'pair', DataSourceID = '-1' WHERE FeatId IN (1, 3)",
                     nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// framework-demo on the model with the gestures; its output.
QString RunDemo(const QString& home, const QStringList& gestures)
{
    // A screenshot run also keeps the program's questions away.
    QStringList arguments = {"--open", home + "/city.sqlite", "--select",        "FeatId < 0", "--show", "--frames",
                             "40",     "--screenshot",        home + "/shot.png"};
    arguments << gestures;
    QString out;
    EXPECT_EQ(RunTool(Program("framework-demo"), home, arguments, &out, Display::Own), 0) << out.toStdString();
    return out;
}

TEST(SelectionTools, ClicksAndRubberBandsSelectTheBuildingsUnderThem)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    MakeModel(home);
    if (HasFatalFailure())
        return;

    // Building centres and an empty place between 2 and 3.
    const Gesture gestures[] = {
        {"--camera", "500060,4999990,300,500060,5000010,0", {}},
        {"--click", "500010,5000010", {1}},
        {"--click", "500010,5000010", {1, 3}},      // a second click adds its sibling
        {"--click", "500010,5000010", {1}},         // now not the only one: it alone
        {"--click", "500050,5000010,ctrl", {1, 2}}, // Control adds
        {"--click", "500010,5000010,ctrl", {2}},    // and toggles out
        {"--click", "500080,5000010,ctrl", {2}},    // Control on empty ground changes nothing
        {"--click", "500080,5000010", {}},          // a plain click there clears
        {"--click", "500110,5000010", {3}},
        {"--key", "escape", {}},
        // The rubber band over 1 and 2 in all four directions.
        {"--drag", "499990,4999990,500070,5000030", {1, 2}},
        {"--drag", "500070,5000030,499990,4999990", {1, 2}},
        {"--drag", "499990,5000030,500070,4999990", {1, 2}},
        {"--drag", "500070,4999990,499990,5000030", {1, 2}},
        // With Control: the symmetric difference (2 out, 3 in, 1 stays).
        {"--drag", "500030,4999990,500130,5000030,ctrl", {1, 3}},
        {"--drag", "500030,4999990,500130,5000030,ctrl", {1, 2}},
        // Escape during a Control drag: nothing changes.
        {"--escape-drag", "500090,4999990,500130,5000030,ctrl", {1, 2}},
        // Without Control the press has cleared the selection already.
        {"--escape-drag", "500090,4999990,500130,5000030", {}},
        // Buildings made unselectable are skipped by clicks and bands.
        {"--selectable", "Buildings,off", {}},
        {"--click", "500010,5000010", {}},
        {"--drag", "499990,4999990,500070,5000030", {}},
        {"--selectable", "Buildings,on", {}},
        // From the west at mid height 1 hides 2: a band over both finds 1.
        {"--camera", "499800,5000010,10,500200,5000010,10", {}},
        {"--drag", "499990,4999985,500070,5000035", {1}},
    };
    QStringList arguments;
    for (const Gesture& g : gestures)
        arguments << g.option << g.values;
    const QString out = RunDemo(home, arguments);

    const QRegularExpression line(QStringLiteral("^Selected features: +(.*)$"), QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = line.globalMatch(out);
    std::vector<std::set<long long>> seen;
    std::set<int> classes;
    while (it.hasNext()) {
        const QString text = it.next().captured(1).trimmed();
        std::set<long long> ids;
        if (text != QLatin1String("none"))
            for (const QString& pair : text.split(QLatin1Char(' '))) {
                classes.insert(pair.section(QLatin1Char(':'), 0, 0).toInt());
                ids.insert(pair.section(QLatin1Char(':'), 1, 1).toLongLong());
            }
        seen.push_back(ids);
    }
    ASSERT_EQ(seen.size(), std::size(gestures)) << out.toStdString();
    for (size_t i = 0; i < seen.size(); ++i) {
        if (std::string(gestures[i].option) == "--camera" || std::string(gestures[i].option) == "--selectable")
            continue;
        EXPECT_EQ(seen[i], gestures[i].selected) << i << ": " << gestures[i].option << " " << gestures[i].values;
    }
    EXPECT_EQ(classes.size(), 1u) << "all of one class (the buildings)";
}

// Resting the pointer highlights the building and shows the hover tooltip, a right click pins one, links
// show the hand cursor and open on a double click (the filled values
// percent-encoded), and the look-at tool flies to the clicked building.
TEST(SelectionTools, TooltipsLinksAndLookAt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    MakeModel(home);
    if (HasFatalFailure())
        return;
    // A double click that opens no link flies the camera there, so the
    // camera is put back before each following gesture.
    const char* camera = "500060,4999990,300,500060,5000010,0";
    const QString out = RunDemo(
        home, {"--camera",       camera,           "--hover",   "500010,5000010", "--right-click",  "500050,5000010",
               "--double-click", "500010,5000010", "--camera",  camera,           "--links",        "on",
               "--double-click", "500050,5000010", "--camera",  camera,           "--double-click", "500010,5000010",
               "--camera",       camera,           "--look-at", "500110,5000010"});
    auto after = [&out](const QString& gesture) {
        const int at = out.indexOf(QStringLiteral("Gesture:                     ") + gesture);
        const int before = out.lastIndexOf(QStringLiteral("Gesture:"), at - 1);
        return at < 0 ? QString() : out.mid(before < 0 ? 0 : before, at - (before < 0 ? 0 : before));
    };
    const QRegularExpression tooltip(QStringLiteral("Tooltip: +\\d+:(\\d+) appearance (\\d)"));
    QRegularExpressionMatch m = tooltip.match(after("hover 500010,5000010"));
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_EQ(m.captured(1), "1");
    EXPECT_EQ(m.captured(2), "1") << "the balloon that follows hovering";
    const QRegularExpression mouseOver(QStringLiteral("Mouse over: +\\d+:(\\d+)\\n"));
    m = mouseOver.match(after("hover 500010,5000010"));
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_EQ(m.captured(1), "1") << "highlighted under the pointer";
    m = tooltip.match(after("right-click 500050,5000010"));
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_EQ(m.captured(1), "2");
    EXPECT_EQ(m.captured(2), "2") << "pinned";
    // Links off: no hand, nothing opened.
    const QString off = after("double-click 500010,5000010");
    EXPECT_TRUE(off.contains("Cursor:                      arrow")) << off.toStdString();
    EXPECT_FALSE(off.contains("Opened link:")) << off.toStdString();
    // Links on: building 2 has none, building 1 opens with its values.
    EXPECT_FALSE(after("double-click 500050,5000010").contains("Opened link:")) << out.toStdString();
    const int lastClick = out.lastIndexOf("Gesture:                     double-click 500010,5000010");
    const QString on =
        out.mid(out.lastIndexOf("Gesture:", lastClick - 1), lastClick - out.lastIndexOf("Gesture:", lastClick - 1));
    EXPECT_TRUE(on.contains("Cursor:                      hand")) << on.toStdString();
    EXPECT_TRUE(on.contains("Opened link:                 https://example.org/building/1?roof=20")) << on.toStdString();
    // The look-at flight ends over building 3.
    const QRegularExpression middle(QStringLiteral("Middle of the view: +([0-9.]+) ([0-9.]+)"));
    m = middle.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_GE(m.captured(1).toDouble(), 500100.0);
    EXPECT_LE(m.captured(1).toDouble(), 500120.0);
    EXPECT_GE(m.captured(2).toDouble(), 5000000.0);
    EXPECT_LE(m.captured(2).toDouble(), 5000020.0);
}

} // namespace
