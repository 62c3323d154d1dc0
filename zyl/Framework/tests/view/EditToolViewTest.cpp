// The edit tool in the document view, as a user drives it: framework-demo
// selects a building of a small model (made by plenvia-city from a GeoJSON
// file written here) with the edit tool and drags its move triad, a rotation
// grip and the scaling arrow with synthetic mouse events; the building's
// footprint, heading and roof height are read back from the database after
// each gesture.

#include "ViewToolRun.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using viewtest::Display;
using viewtest::Program;
using viewtest::RunTool;

// Two 20 m buildings, 20 m high; the first is edited, the second stays.
const char* EditedBuildings = R"({"type": "FeatureCollection",
 "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32632"}},
 "features": [
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500000, 5000000], [500020, 5000000], [500020, 5000020], [500000, 5000020], [500000, 5000000]]]}},
  {"type": "Feature", "properties": {"height": 20}, "geometry": {"type": "Polygon", "coordinates":
    [[[500100, 5000000], [500120, 5000000], [500120, 5000020], [500100, 5000020], [500100, 5000000]]]}}
 ]})";

struct Edited {
    double minX, minY, maxX, maxY, heading, roof;
};

std::vector<Edited> EditedLines(const QString& out)
{
    const QRegularExpression line(QStringLiteral("^Edited feature: +\\d+:1 box (\\S+) (\\S+) (\\S+) (\\S+) heading "
                                                 "(\\S+) roof (\\S+)$"),
                                  QRegularExpression::MultilineOption);
    std::vector<Edited> seen;
    for (QRegularExpressionMatchIterator it = line.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seen.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                        m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble()});
    }
    return seen;
}

} // namespace

TEST(EditTool, BoxGesturesMoveTurnAndScaleTheSelectedBuilding)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    QFile json(home + "/buildings.geojson");
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(EditedBuildings);
    json.close();
    const QString city = Program("plenvia-city");
    QString log;
    ASSERT_EQ(RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Edit"}, &log), 0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home,
                      {"import", home + "/city.sqlite", home + "/buildings.geojson", "--class", "Buildings"}, &log),
              0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"generate", home + "/city.sqlite"}, &log), 0) << log.toStdString();

    const QStringList arguments = {"--open", home + "/city.sqlite", "--select", "FeatId < 0", "--show", "--frames",
                                   "40", "--screenshot", home + "/shot.png", "--camera",
                                   "500060,4999900,150,500060,5000010,0",
                                   // Escape during a move: the preview goes and nothing is written.
                                   "--edit-escape", "500010,5000010,15,0", "--edit-move", "500010,5000010,15,0",
                                   "--edit-rotate", "500025,5000010,60", "--edit-scale", "500025,5000010,40"};
    QString out;
    ASSERT_EQ(RunTool(Program("framework-demo"), home, arguments, &out, Display::Own), 0) << out.toStdString();
    const std::vector<Edited> seen = EditedLines(out);
    ASSERT_EQ(seen.size(), 4u) << out.toStdString();
    // The escaped move showed its preview, and Escape took it away at once.
    EXPECT_TRUE(out.contains(QRegularExpression("Edit preview: +shown\nEdit preview: +none\n"))) << out.toStdString();
    EXPECT_EQ(out.count(QRegularExpression("Edit preview: +shown")), 4) << out.toStdString();
    // Escape: as it was.
    EXPECT_DOUBLE_EQ(seen[0].minX, 500000);
    EXPECT_DOUBLE_EQ(seen[0].maxX, 500020);
    EXPECT_DOUBLE_EQ(seen[0].roof, 20);
    // The move: what the triad showed before the release is written (the
    // pixels of a drag give metres only through the perspective and the
    // terrain under them, so the drag of about 15 m east is checked as a
    // clear move east), the footprint's size kept.
    const QRegularExpressionMatch shownMove =
        QRegularExpression(QStringLiteral("Edit move: +(\\S+) (\\S+)\n")).match(out);
    ASSERT_TRUE(shownMove.hasMatch()) << out.toStdString();
    const double dx = shownMove.captured(1).toDouble(), dy = shownMove.captured(2).toDouble();
    EXPECT_NEAR(seen[1].minX - 500000, dx, 0.02) << out.toStdString();
    EXPECT_NEAR(seen[1].minY - 5000000, dy, 0.02) << out.toStdString();
    EXPECT_GT(dx, 5) << out.toStdString();
    EXPECT_LT(dx, 20) << out.toStdString();
    EXPECT_LT(std::fabs(dy), std::fabs(dx) / 3) << out.toStdString();
    EXPECT_NEAR(seen[1].maxX - seen[1].minX, 20, 1e-6);
    EXPECT_NEAR(std::fmod(seen[1].heading + 360, 90), 0, 1e-6);
    // The turn: 60 pixels to the right are 0.6 radians (34.38 degrees).
    EXPECT_NEAR(std::remainder(seen[2].heading - seen[1].heading, 360.0), 34.38, 0.05) << out.toStdString();
    // The scaling arrow dragged up makes the building taller.
    EXPECT_GT(seen[3].roof, 20.5) << out.toStdString();
}
