// The dialogs on the demonstration city through framework-demo: snapshots
// (the view drawn again off screen at the asked size and written through
// Qt's image writers, JPEG and PNG), the model thumbnail at 100 x 100, View >
// Snapshot through its dialog under the proposed name, and File > Save As
// through its dialog, both confirmed by a timer. The model is made by
// plenvia-city (demo-data, create, import, generate).

#include "ViewToolRun.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using viewtest::Program;
using viewtest::RunTool;

// Read back as a reader of the file finds it: its format and picture.
QImage ReadBack(const QString& file, QByteArray* format = nullptr)
{
    QImageReader reader(file);
    if (format)
        *format = reader.format();
    return reader.read();
}

// A picture of the city, not one colour: many coarse colours, light and dark.
bool ShowsSomething(const QImage& image)
{
    QSet<int> colours;
    int darkest = 255, lightest = 0;
    const int step = std::max(1, image.width() / 64);
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step) {
            const QColor c = image.pixelColor(x, y);
            colours.insert((c.red() / 32) * 64 + (c.green() / 32) * 8 + c.blue() / 32);
            darkest = std::min(darkest, qGray(c.rgb()));
            lightest = std::max(lightest, qGray(c.rgb()));
        }
    return colours.size() >= 8 && lightest - darkest >= 60;
}

} // namespace

// One run of framework-demo makes every capture (the city is made once;
// each capture is checked in its own section).
TEST(SnapshotView, CapturesAndACopyOfTheDemonstrationCity)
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
    // An earlier snapshot in the documents folder: the dialog proposes the
    // next number.
    ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
    QFile earlier(home + "/Documents/snapshot.jpg");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    QString out;
    ASSERT_EQ(RunTool(Program("framework-demo"), home,
                      {"--open",
                       home + "/city.sqlite",
                       "--select",
                       "FeatId < 0",
                       "--show",
                       "--frames",
                       "40",
                       "--snapshot",
                       home + "/city.jpg",
                       "1000x750",
                       "--snapshot",
                       home + "/big.png",
                       "4096x4096",
                       "--snapshot",
                       home + "/odd.png",
                       "641x480",
                       "--snapshot",
                       home + "/even.png",
                       "640x480",
                       "--snapshot",
                       home + "/unknown.xyz",
                       "64x48",
                       "--thumbnail",
                       "--snapshot-dialog"},
                      &out),
              0)
        << out.toStdString();

    {
        SCOPED_TRACE("a JPEG of the asked size");
        EXPECT_TRUE(out.contains("Snapshot:                    " + home + "/city.jpg 1000x750 written"))
            << out.toStdString();
        QByteArray format;
        const QImage image = ReadBack(home + "/city.jpg", &format);
        EXPECT_EQ(format, QByteArray("jpeg"));
        EXPECT_EQ(image.size(), QSize(1000, 750));
        EXPECT_TRUE(ShowsSomething(image));
        // The home view looks north over the city: the sky is at the top.
        const QColor top = image.pixelColor(500, 3);
        EXPECT_GT(top.blue(), top.red()) << top.name().toStdString();
    }
    {
        SCOPED_TRACE("the largest size");
        QByteArray format;
        const QImage image = ReadBack(home + "/big.png", &format);
        EXPECT_EQ(format, QByteArray("png"));
        EXPECT_EQ(image.size(), QSize(4096, 4096));
        EXPECT_TRUE(ShowsSomething(image));
    }
    {
        SCOPED_TRACE("the rows of an odd width line up");
        const QImage odd = ReadBack(home + "/odd.png");
        const QImage even = ReadBack(home + "/even.png");
        ASSERT_EQ(odd.size(), QSize(641, 480));
        ASSERT_EQ(even.size(), QSize(640, 480));
        EXPECT_TRUE(ShowsSomething(odd));
        // One more column moves the picture by half a pixel at most; rows
        // read with a wrong stride would shear it further on every row.
        double difference = 0;
        int samples = 0;
        for (int y = 0; y < 480; y += 3)
            for (int x = 8; x < 632; x += 3) {
                const QColor a = odd.pixelColor(x, y), b = even.pixelColor(x, y);
                difference +=
                    std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
                ++samples;
            }
        EXPECT_LT(difference / samples, 24.0);
        // The bottom rows too: a shear grows downwards.
        double bottom = 0;
        for (int x = 8; x < 632; ++x) {
            const QColor a = odd.pixelColor(x, 470), b = even.pixelColor(x, 470);
            bottom += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
        EXPECT_LT(bottom / 624, 40.0);
    }
    {
        SCOPED_TRACE("an unknown extension writes nothing when silent");
        EXPECT_TRUE(out.contains(home + "/unknown.xyz 64x48 missing")) << out.toStdString();
        EXPECT_FALSE(QFile::exists(home + "/unknown.xyz"));
    }
    {
        SCOPED_TRACE("the model thumbnail");
        EXPECT_TRUE(out.contains("Thumbnail.png written")) << out.toStdString();
        QByteArray format;
        const QImage image = ReadBack(home + "/city.files/Thumbnail.png", &format);
        EXPECT_EQ(format, QByteArray("png"));
        EXPECT_EQ(image.size(), QSize(100, 100));
        EXPECT_TRUE(ShowsSomething(image));
    }
    {
        SCOPED_TRACE("File > Save As through its dialog");
        QString saved;
        ASSERT_EQ(RunTool(Program("framework-demo"), home,
                          {"--open", home + "/city.sqlite", "--save-as-dialog", home + "/copies/new", "Demo Copy"},
                          &saved),
                  0)
            << saved.toStdString();
        // The dialog proposed the model's own folder; the missing folder was
        // made after the disk-space question.
        EXPECT_TRUE(saved.contains("Save-as dialog proposes:     " + home + "\n")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("Save-as dialog asks:         Saving this model requires ")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("Copy:                        Demo Copy")) << saved.toStdString();
        EXPECT_TRUE(QFileInfo::exists(home + "/copies/new/Demo Copy.sqlite"));
        EXPECT_TRUE(QFileInfo(home + "/copies/new/Demo Copy.files").isDir());
    }
    {
        SCOPED_TRACE("View > Snapshot through its dialog");
        const QString file = home + "/Documents/snapshot (1).jpg";
        EXPECT_TRUE(out.contains("Snapshot dialog:             " + file + " written")) << out.toStdString();
        const QImage image = ReadBack(file);
        EXPECT_EQ(image.size(), QSize(800, 600));
        EXPECT_TRUE(ShowsSomething(image));
    }
}
