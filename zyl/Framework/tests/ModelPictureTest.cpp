// The pictures a model carries, read for the windows within a pixel budget:
// a huge one is refused from its header, a large one decoded scaled, a
// name that is no regular file never opened.
#include "Utils/ModelPicture.h"

#include "LogCapture.h"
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

uint32_t Crc(const QByteArray& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray Big(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

// The start of a PNG that says it has side x side pixels, up to the first
// bytes of its image data: all a reader looks at before it decodes.
QByteArray PngHeader(uint32_t side)
{
    const QByteArray ihdr = QByteArray("IHDR") + Big(side) + Big(side) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray idat = QByteArray("IDAT") + QByteArray("\x78\x9c", 2);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Big(13) + ihdr + Big(Crc(ihdr)) + Big(2) + idat + Big(Crc(idat));
}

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
    ASSERT_TRUE(Write(folder.file("huge.png"), PngHeader(20000)));
    ASSERT_TRUE(Write(folder.file("words.png"), "not a picture"));
    ASSERT_EQ(0, ::mkfifo(folder.file("pipe.png").c_str(), 0600));

    const QSize fit(100, 100);
    EXPECT_EQ(ModelPicture::Read(QString::fromStdString(folder.file("small.png")), fit).size(), QSize(40, 30));
    const QImage wide = ModelPicture::Read(QString::fromStdString(folder.file("wide.png")), fit);
    EXPECT_EQ(wide.size(), QSize(100, 50));
    EXPECT_EQ(QColor(wide.pixel(50, 25)), QColor(0x40, 0x80, 0xc0));
    EXPECT_FALSE(ModelPicture::Read(QStringLiteral(":/Icons/Common/FeatureClass.png"), fit).isNull())
        << "the program's own resources";

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const auto start = std::chrono::steady_clock::now();
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("huge.png")), fit).isNull());
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("pipe.png")), fit).isNull());
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("words.png")), fit).isNull());
        EXPECT_TRUE(ModelPicture::Read(QString::fromStdString(folder.file("missing.png")), fit).isNull());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "nothing waited or decoded";
    EXPECT_EQ(1, log.count(folder.file("huge.png") + " is not shown: it has 20000 x 20000 pixels, more than the "
                                                     "16777216 a picture of a model may have"))
        << "told once";
    EXPECT_EQ(1, log.count(folder.file("pipe.png") + " is not shown: ")) << "a FIFO, never opened";
    EXPECT_EQ(1, log.count(folder.file("words.png") + " is not shown: it is no picture that can be read"));
    EXPECT_EQ(0, log.count("missing.png")) << "no picture is nothing to tell";
}

} // namespace
