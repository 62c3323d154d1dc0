// The document view over the demonstration city, through framework-demo:
// the model is made by plenvia-city (demo-data, create, import, generate),
// opened as a document and drawn in its ZylView on the X display.

#include "ViewToolRun.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using viewtest::Display;
using viewtest::Program;
using viewtest::RunTool;

// The "Frames drawn:" count framework-demo printed, -1 without one. The
// demo stops once the count is reached; an update queued meanwhile may add
// one more frame.
int FramesDrawn(const QString& out)
{
    const QRegularExpressionMatch match = QRegularExpression("Frames drawn:\\s+(\\d+)").match(out);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(DocumentView, TheDemonstrationCityIsDrawnInTheDocumentsView)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    const QString city = Program("plenvia-city");
    ASSERT_EQ(RunTool(city, home, {"demo-data", home + "/data"}), 0);
    ASSERT_EQ(RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Demo City"}), 0);
    ASSERT_EQ(RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif", home + "/data/city.gpkg"}),
              0);
    ASSERT_EQ(RunTool(city, home, {"generate", home + "/city.sqlite"}), 0);

    QString out;
    ASSERT_EQ(RunTool(Program("framework-demo"), home,
                      {"--open", home + "/city.sqlite", "--select", "FeatId < 0", "--show", "--frames", "60",
                       "--screenshot", home + "/shot.png"},
                      &out),
              0)
        << out.toStdString();
    EXPECT_GE(FramesDrawn(out), 60) << out.toStdString();
    EXPECT_TRUE(out.contains("Reelcast written:            true")) << out.toStdString();
    // The cursor over the model has a coordinate.
    EXPECT_TRUE(out.contains("Cursor coordinate:") && !out.contains("Cursor coordinate:           none"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Reelcast read:               true")) << out.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/city.files/Reelcast.xml")) << out.toStdString();
    // A count of frames alone is an unattended run too: the first-start
    // question (still unanswered in this home) is not asked, and the run
    // ends by itself.
    QString again;
    ASSERT_EQ(RunTool(Program("framework-demo"), home, {"--open", home + "/city.sqlite", "--show", "--frames", "30"},
                      &again, Display::Shared, 60000),
              0)
        << again.toStdString();
    EXPECT_GE(FramesDrawn(again), 30) << again.toStdString();
    QImage shot(home + "/shot.png");
    ASSERT_FALSE(shot.isNull());
    ASSERT_GE(shot.width(), 200);
    // The home view looks north over the city from the south: sky at the
    // top, the model below it. Count the colours the data puts there: the
    // terrain (pale, warm), the buildings' walls (near white) and roofs
    // (red-brown), the sky (the model's default sky, blue).
    int sky = 0, terrain = 0, walls = 0, roofs = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > c.red() + 20)
                ++sky;
            else if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++walls;
            else if (c.red() > 120 && c.red() > c.green() + 40 && c.red() > c.blue() + 40)
                ++roofs;
            else if (c.red() > 120 && c.green() > 110 && c.blue() < c.red() - 20)
                ++terrain;
        }
    const int all = (shot.width() / 2) * (shot.height() / 2);
    EXPECT_GT(sky, all / 50) << "sky " << sky;
    EXPECT_GT(terrain, all / 20) << "terrain " << terrain;
    EXPECT_GT(walls, all / 50) << "walls " << walls;
    EXPECT_GT(roofs, all / 100) << "roofs " << roofs;
    // The sky is above the model.
    const QColor top = shot.pixelColor(shot.width() / 2, 2);
    EXPECT_GT(top.blue(), top.red()) << top.name().toStdString();
}

} // namespace
