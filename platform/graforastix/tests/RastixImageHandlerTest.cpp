// The image handler on its own: sizes, formats, DDS round trips, failures.

#include "GrafoTestSupport.h"

#include "RastixImageHandler.h"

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
