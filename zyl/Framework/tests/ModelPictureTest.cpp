// The pictures a model carries, read for the windows within a pixel budget:
// a huge one is refused from its header, a large one decoded scaled, a
// name that is no regular file never opened.
#include "Utils/ModelPicture.h"

#include "LogCapture.h"
#include "PictureFiles.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <chrono>
#include <cstdint>
#include <sys/stat.h>

namespace {

using zyl::ModelPicture;

// Gives false on a failed open or a short write, so the ASSERT around it stops the test before a
// missing input file can pass for a refused picture.
bool Write(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ModelPicture, PicturesAreFittedAndHugeOnesRefusedFromTheirHeader)
{
    plenviatest::ScratchFolder folder("model-picture");
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x40, 0x80, 0xc0));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("wide.png"))));
    ASSERT_TRUE(picture.copy(0, 0, 40, 30).save(QString::fromStdString(folder.file("small.png"))));
    // The file holds a header and no pixels: 20000 x 20000 is 400,000,000 pixels, far above the
    // limit of 67108864, so the size named there is all there is to refuse it by.
    ASSERT_TRUE(Write(folder.file("huge.png"), QByteArray::fromStdString(plenviatest::PngHeader(20000, 20000))));
    ASSERT_TRUE(Write(folder.file("words.png"), "not a picture"));
    // Opening a FIFO for reading waits for a writer, and none comes here; a Read that opened it
    // would hang.
    ASSERT_EQ(0, ::mkfifo(folder.file("pipe.png").c_str(), 0600));

    const QSize fit(100, 100);
    // 40 x 30 already fits into 100 x 100, and a picture that fits is not enlarged.
    EXPECT_EQ(ModelPicture::Read(QString::fromStdString(folder.file("small.png")), fit).size(), QSize(40, 30));
    const QImage wide = ModelPicture::Read(QString::fromStdString(folder.file("wide.png")), fit);
    // The width decides the scale: 100/400 is smaller than 100/200, so 400 x 200 becomes 100 x 50
    // and (50, 25) is its middle.
    EXPECT_EQ(wide.size(), QSize(100, 50));
    EXPECT_EQ(QColor(wide.pixel(50, 25)), QColor(0x40, 0x80, 0xc0));
    EXPECT_FALSE(ModelPicture::Read(QStringLiteral(":/Icons/Common/FeatureClass.png"), fit).isNull())
        << "the program's own resources";

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const auto start = std::chrono::steady_clock::now();
    // The second round meets the same files again, so the counts of 1 below show that a repeated
    // refusal stays silent.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("huge.png")), fit).isNull());
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("pipe.png")), fit).isNull());
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("words.png")), fit).isNull());
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("missing.png")), fit).isNull());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "nothing waited or decoded";
    EXPECT_EQ(1, log.count("A picture of the model is not shown: Image too large: " + folder.file("huge.png") +
                           ": it has 20000 x 20000 pixels, more than the 67108864 (8192 x 8192) a picture may have"))
        << "told once";
    EXPECT_EQ(1, log.count(folder.file("pipe.png") + " is a FIFO, not a regular file")) << "never opened";
    EXPECT_EQ(
        1, log.count("A picture of the model is not shown: Image decompression failed: " + folder.file("words.png")));
    EXPECT_EQ(0, log.count("missing.png")) << "no picture is nothing to tell";
}

} // namespace
