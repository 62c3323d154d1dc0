/*
 * Checks that colours and pictures keep their values when they pass between Qt types and the zyl
 * ones. Packed words and Color4B are compared with known numbers and then sent back, with the
 * invalid QColor as a case of its own. Pictures are built pixel by pixel, converted and compared
 * by byte position, so a swapped channel shows up. The last test covers the inputs that give no
 * picture: formats that raise an exception and a null image.
 */
#include "Utils/ColorConversion.h"

#include "ImageUtil.h"
#include "wexception.h"

#include <gtest/gtest.h>

#include <cstring>

using CC = zyl::ColorConversion;

TEST(ColorConversion, PackedWords)
{
    const QColor red(255, 0, 0, 255);
    // Opaque red separates the two layouts: ARGB has alpha in the top byte and red below it, RGBA
    // has red on top and alpha in the lowest byte.
    EXPECT_EQ(CC::QColor2ARGB(red), 0xFFFF0000u);
    EXPECT_EQ(CC::QColor2RGBA(red), 0xFF0000FFu);
    // A default QColor is invalid, yet its alpha() reads 255. Packing its components as they are
    // would give 0xFF000000, so the zero expected here needs a check for validity.
    EXPECT_EQ(CC::QColor2ARGB(QColor()), 0u);
    EXPECT_EQ(CC::QColor2RGBA(QColor()), 0u);

    QColor c;
    CC::ARGB2QColor(0x80102030u, c);
    EXPECT_EQ(c.alpha(), 0x80);
    EXPECT_EQ(c.red(), 0x10);
    EXPECT_EQ(c.green(), 0x20);
    EXPECT_EQ(c.blue(), 0x30);
    QColor d;
    // The same components with alpha moved from the top byte to the lowest, so the colour must
    // equal the one read from 0x80102030.
    CC::RGBA2QColor(0x10203080u, d);
    EXPECT_EQ(d, c);
    // Round trips of a few words through both forms.
    for (unsigned word : {0x00000000u, 0xFFFFFFFFu, 0x01020304u, 0x80FF7F00u, 0xDEADBEEFu}) {
        QColor e;
        CC::ARGB2QColor(word, e);
        EXPECT_EQ(CC::QColor2ARGB(e), word) << std::hex << word;
        CC::RGBA2QColor(word, e);
        EXPECT_EQ(CC::QColor2RGBA(e), word) << std::hex << word;
    }
}

TEST(ColorConversion, Color4BAndNoColour)
{
    // Starts at 9 in all components, so one that the conversion left unwritten would show.
    zyl::Color4B out(9, 9, 9, 9);
    CC::QColor2Color4B(QColor(10, 20, 30, 40), out);
    EXPECT_EQ(out, zyl::Color4B(10, 20, 30, 40));
    QColor back;
    CC::Color4B2QColor(out, back);
    EXPECT_EQ(back, QColor(10, 20, 30, 40));

    // The target still holds 10, 20, 30, 40 here; the zeros must be written by this call.
    CC::QColor2Color4B(QColor(), out);
    EXPECT_EQ(out, zyl::Color4B(0, 0, 0, 0));
    // A valid fully transparent black is the no-colour value, which comes
    // back as an invalid colour.
    CC::QColor2Color4B(QColor(0, 0, 0, 0), out);
    EXPECT_EQ(out, zyl::Color4B(0, 0, 0, 0));
    // A valid colour first, so that the invalid result below can come only from the conversion.
    back = QColor(1, 2, 3);
    CC::Color4B2QColor(out, back);
    EXPECT_FALSE(back.isValid());
    // Transparent but not black stays a colour.
    CC::Color4B2QColor(zyl::Color4B(0, 0, 1, 0), back);
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(back.alpha(), 0);
}

namespace {

// A 5 x 3 picture with different alpha, red, green and blue in every pixel.
QImage TestPicture()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    // The formulas stay inside a byte over the whole picture: at x = 4, y = 2 they give red 41,
    // green 42, blue 53 and alpha 55. A larger picture would soon push alpha below zero.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(10 * x + 1, 20 * y + 2, 7 * x + 11 * y + 3, 255 - 30 * x - 40 * y));
    return image;
}

} // namespace

TEST(ColorConversion, PictureToImageAndBackPixelForPixel)
{
    const QImage picture = TestPicture();
    const std::shared_ptr<zyl::IImage> image = CC::ConvertToZylImage(picture);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), zyl::IImage::BGRA);
    EXPECT_EQ(image->width(), 5u);
    EXPECT_EQ(image->height(), 3u);
    EXPECT_EQ(image->mipLevels(), 1u);
    for (int y = 0; y < 3; ++y) {
        // The row pointer is fetched anew for each line, so the test does not depend on how far
        // apart lines lie in memory.
        const unsigned char* row = image->lineData(uint64_t(y), 0);
        for (int x = 0; x < 5; ++x) {
            const QRgb p = picture.pixel(x, y);
            // BGRA is the order of the bytes in memory, blue first. Pixel (1, 1) has red 11, green
            // 22, blue 21 and alpha 185, so its bytes are 21, 22, 11, 185.
            const unsigned char expected[4] = {
                static_cast<unsigned char>(qBlue(p)), static_cast<unsigned char>(qGreen(p)),
                static_cast<unsigned char>(qRed(p)), static_cast<unsigned char>(qAlpha(p))};
            EXPECT_EQ(std::memcmp(row + 4 * x, expected, 4), 0) << x << "," << y;
        }
    }
    const QImage back = CC::ConvertToQImage(image);
    EXPECT_EQ(back.format(), QImage::Format_ARGB32);
    EXPECT_EQ(back, picture);
}

TEST(ColorConversion, EachUncompressedFormatToPicture)
{
    struct Case {
        zyl::IImage::Format format;
        int red, green, blue; // byte positions
    };
    // Alpha is byte 3 in both layouts, so the table gives just the positions of the three colours;
    // the two rows differ in red and blue.
    const Case cases[] = {{zyl::IImage::RGBA, 0, 1, 2}, {zyl::IImage::BGRA, 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(3, 2, c.format, 1);
        for (int y = 0; y < 2; ++y) {
            unsigned char* row = image->lineData(uint64_t(y), 0);
            for (int x = 0; x < 3; ++x) {
                // Pixel (2, 1) gets red 102, green 51, blue 15 and alpha 197. In the BGRA case its
                // bytes are therefore 15, 51, 102, 197.
                row[4 * x + c.red] = static_cast<unsigned char>(100 + x);
                row[4 * x + c.green] = static_cast<unsigned char>(50 + y);
                row[4 * x + c.blue] = static_cast<unsigned char>(7 * x + y);
                row[4 * x + 3] = static_cast<unsigned char>(200 - x - y);
            }
        }
        const QImage picture = CC::ConvertToQImage(image);
        // Stops the test on a wrong size, since the loop below reads pixels by position.
        ASSERT_EQ(picture.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(picture.pixel(x, y), qRgba(100 + x, 50 + y, 7 * x + y, 200 - x - y)) << x << "," << y;
        // And back: the BGRA image has the same colours.
        const QImage again = CC::ConvertToQImage(CC::ConvertToZylImage(picture));
        EXPECT_EQ(again, picture);
    }
}

TEST(ColorConversion, CompressedImageIsRefused)
{
    // Float32 is refused like the two DXT formats, although it is not a compressed one.
    for (zyl::IImage::Format format : {zyl::IImage::DXT1, zyl::IImage::DXT5, zyl::IImage::Float32}) {
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(4, 4, format, 1);
        try {
            CC::ConvertToQImage(image);
            // Reached only when no exception was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "format " << int(format) << " was converted";
        } catch (const zyl::wexception& e) {
            EXPECT_STREQ(e.what(), "IImage format not supported");
        }
    }
    // A null image is not an error: it gives a null picture and no exception.
    EXPECT_TRUE(CC::ConvertToQImage(nullptr).isNull());
}
