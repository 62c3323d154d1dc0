// The storyboard's bookmark import in the document view of the
// demonstration city (made by plenvia-city in EPSG:32632), through
// framework-demo --bookmarks: the naturalearth cities of python3-geopandas
// (243 points in WGS 84) become one camera-path sequence after the
// confirmation of a large file; the countries (polygons) make none.

#include "ViewToolRun.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using viewtest::Program;
using viewtest::RunTool;

QString NaturalEarth(const char* name)
{
    return QStringLiteral("/usr/lib/python3/dist-packages/geopandas/datasets/%1/%1.shp").arg(QLatin1String(name));
}

TEST(BookmarkImportView, CitiesBecomeACameraPathOfTheDemonstrationCity)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(QFileInfo::exists(NaturalEarth("naturalearth_cities"))) << "python3-geopandas is not installed";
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
                      {"--open", home + "/city.sqlite", "--show", "--frames", "20", "--bookmarks",
                       NaturalEarth("naturalearth_cities"), "--bookmarks-screenshot", home + "/dialog.png",
                       "--bookmarks", NaturalEarth("naturalearth_lowres")},
                      &out),
              0)
        << out.toStdString();
    EXPECT_TRUE(out.contains("Message:                     Selected file contains more than 100 Points. Do you want "
                             "to continue?"))
        << out.toStdString();
    // Every city that the model's zone can hold gives a key frame.
    const QRegularExpressionMatch made =
        QRegularExpression("Bookmarks:\\s+sequence naturalearth_cities, camera path, (\\d+) key frames").match(out);
    ASSERT_TRUE(made.hasMatch()) << out.toStdString();
    EXPECT_GT(made.captured(1).toInt(), 200);
    EXPECT_LE(made.captured(1).toInt(), 243);
    // The polygons: the message, no sequence.
    EXPECT_TRUE(out.contains("Camera Path could not be created. Selected file does not contain Point geometry."))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Bookmarks:                   no sequence")) << out.toStdString();
    const QImage dialog(home + "/dialog.png");
    EXPECT_FALSE(dialog.isNull());
    EXPECT_GE(dialog.height(), 600);
}

} // namespace
