// The placement tool as a user drives it in framework-demo: --place makes
// it the active tool for a 3D model file (here a part of the city exported
// by plenvia-city as a binary glTF ".ybx"), the wheel with Control, Shift
// and Alt scales, raises and turns the preview, and a double click drops it
// and prints the placement written into its configuration; Escape cancels
// and writes nothing.

#include "ViewToolRun.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using viewtest::Display;
using viewtest::Program;
using viewtest::RunTool;

} // namespace

TEST(ModelPlacementTool, WheelAndDoubleClickInFrameworkDemoPlaceAModel)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    const QString city = Program("plenvia-city");
    QString log;
    ASSERT_EQ(RunTool(city, home, {"demo-data", home + "/data"}, &log), 0) << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Place"}, &log), 0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif"}, &log), 0)
        << log.toStdString();
    ASSERT_EQ(RunTool(city, home, {"generate", home + "/city.sqlite"}, &log), 0) << log.toStdString();
    ASSERT_EQ(
        RunTool(city, home,
                {"export", home + "/city.sqlite", home + "/block.ybx", "--extent", "500400,5500400,500440,5500440"},
                &log),
        0)
        << log.toStdString();

    const QStringList common = {
        "--open",  home + "/city.sqlite", "--show", "--frames", "40", "--camera", "500450,5500200,450,500450,5500420,0",
        "--place", home + "/block.ybx"};
    QString out;
    ASSERT_EQ(RunTool(Program("framework-demo"), home,
                      common + QStringList{"--wheel", "500450,5500400,360,ctrl", "--wheel", "500450,5500400,240,shift",
                                           "--wheel", "500450,5500400,2700,alt", "--double-click", "500450,5500400"},
                      &out, Display::Own),
              0)
        << out.toStdString();
    EXPECT_TRUE(out.contains("Placement tool:              1 model file(s)")) << out.toStdString();
    // Scaled once by 1.2 (whatever the delta), raised by two notches, turned
    // a quarter; the system of the model's database and the anchor "lower
    // left front".
    const QRegularExpression placed("Placed: +block\\.ybx at ([0-9.]+) ([0-9.]+) (-?[0-9.]+) offset 1\\.000 rotation "
                                    "-90\\.000 scale 1\\.200 1\\.200 "
                                    "1\\.200 system UTM84-32N anchor 3");
    const QRegularExpressionMatch match = placed.match(out);
    ASSERT_TRUE(match.hasMatch()) << out.toStdString();
    // Dropped on the terrain near the point clicked (the click aims at
    // height 0, the hill is higher: the ray meets it short of the point).
    EXPECT_NEAR(match.captured(1).toDouble(), 500450, 5);
    EXPECT_GT(match.captured(2).toDouble(), 5500200);
    EXPECT_LT(match.captured(2).toDouble(), 5500410);

    ASSERT_EQ(RunTool(Program("framework-demo"), home, common + QStringList{"--key", "escape"}, &out, Display::Own), 0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Placement: +cancelled"))) << out.toStdString();
    EXPECT_FALSE(out.contains("Placed:")) << out.toStdString();
}
