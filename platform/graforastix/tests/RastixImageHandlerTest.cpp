// The image handler on its own: sizes, formats, DDS round trips, failures.

#include "GrafoTestSupport.h"

#include "RastixImageHandler.h"

#include "PictureFiles.h"

#include <fstream>

#include <sys/stat.h>

using namespace grafotest;

TEST(RastixImageHandler, ReportsSizesAndFormats)
{
    TempDir dir;
    QImage q(5, 3, QImage::Format_RGBA8888);
    q.fill(Qt::red);
    ASSERT_TRUE(q.save(QString::fromStdString(dir.path() + "/p.png")));
    RastixImageHandler handler(false);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(handler.GetImageSize(dir.wfile("p.png"), w, h));
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 3u);
    EXPECT_EQ(handler.GetActualFormat(dir.wfile("p.png")), FORMAT_RGBA8);

    ImageData d;
    d.width = 4;
    d.height = 2;
    d.format = FORMAT_BGRA8;
    d.mipLevels = 2;
    // ExpectedBytes is asked only once size, format and level count are set, since it has to count
    // both levels, 4 x 2 and 2 x 1.
    d.bytes.assign(d.ExpectedBytes(), 7);
    std::wstring error;
    ASSERT_TRUE(handler.SaveImage(d, dir.wfile("s.dds"), error));
    ASSERT_TRUE(handler.GetImageSize(dir.wfile("s.dds"), w, h));
    EXPECT_EQ(w, 4u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(handler.GetActualFormat(dir.wfile("s.dds")), FORMAT_BGRA8);
    ImageData back;
    ASSERT_TRUE(handler.LoadImage(dir.wfile("s.dds"), back, error));
    EXPECT_EQ(back.mipLevels, 2u);
    EXPECT_EQ(back.bytes, d.bytes);
    EXPECT_FALSE(handler.LoadImage(dir.wfile("none.png"), back, error));
    EXPECT_FALSE(error.empty());
}

// Every picture file the graphics layer reads goes through the one reader:
// one beyond the picture budget is refused from its header at once, one
// longer than a texture's side (8192) comes scaled down, sizes as loaded,
// and a FIFO of the name is never opened.
TEST(RastixImageHandler, PicturesStayWithinTheBudgetAndATexturesSide)
{
    TempDir dir;
    // The bytes come from PngHeader although the name says .jpg, so the size has to be found from
    // the content. It is 400,000,000 pixels, about six times the budget. The stream is a
    // temporary: it is flushed and closed at the end of this statement, before the handler reads
    // the file.
    std::ofstream(dir.path() + "/huge.jpg", std::ios::binary) << plenviatest::PngHeader(20000, 20000);
    // Only 36,000 pixels, far within the budget, so the side length alone makes this one shrink.
    QImage long_(9000, 4, QImage::Format_RGBA8888);
    long_.fill(QColor(0x40, 0x80, 0xc0));
    ASSERT_TRUE(long_.save(QString::fromStdString(dir.path() + "/long.png")));
    // Opening a FIFO for reading with no writer blocks, so a handler that opened it could hang the
    // test rather than fail it.
    ASSERT_EQ(0, ::mkfifo((dir.path() + "/pipe.png").c_str(), 0600));

    RastixImageHandler handler(false);
    ImageData image;
    std::wstring error;
    EXPECT_FALSE(handler.LoadImage(dir.wfile("huge.jpg"), image, error));
    EXPECT_EQ(error, L"Cannot read image file: Image too large: " + dir.wfile("huge.jpg") +
                         L": it has 20000 x 20000 pixels, more than the 67108864 (8192 x 8192) a picture may have");
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(handler.GetImageSize(dir.wfile("huge.jpg"), w, h));

    ASSERT_TRUE(handler.LoadImage(dir.wfile("long.png"), image, error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(image.width, 8192u);
    // The height shrinks by the same factor and is rounded down: 4 * 8192 / 9000 = 3.64, so 3.
    EXPECT_EQ(image.height, 3u);
    EXPECT_EQ(image.format, FORMAT_RGBA8);
    // One colour over the whole picture survives the scaling unchanged, and its red and blue
    // differ, so swapped channels would show here.
    EXPECT_EQ(image.bytes[0], 0x40);
    EXPECT_EQ(image.bytes[2], 0xc0);
    ASSERT_TRUE(handler.GetImageSize(dir.wfile("long.png"), w, h));
    EXPECT_EQ(w, 8192u);
    EXPECT_EQ(h, 3u);

    EXPECT_FALSE(handler.LoadImage(dir.wfile("pipe.png"), image, error));
    EXPECT_NE(std::wstring::npos, error.find(L"is a FIFO, not a regular file"));
    EXPECT_FALSE(handler.GetImageSize(dir.wfile("pipe.png"), w, h));
    EXPECT_EQ(handler.GetActualFormat(dir.wfile("pipe.png")), FORMAT_UNKNOWN);
}
