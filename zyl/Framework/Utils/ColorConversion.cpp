/*
 * Repacks colours and pictures between Qt's classes, packed integers, Color4B and IImage by moving
 * 8-bit channels to the place each layout gives them. The functions share no state, so they can be
 * called in any order. Conversions out of QColor test for an invalid colour before reading its
 * channels, and Color4B2QColor maps the empty colour back. The two picture conversions walk
 * four-byte pixels row by row: one picks the byte positions from the source's format, the other
 * writes blue first.
 */
#include "Utils/ColorConversion.h"

#include "ImageUtil.h"
#include "wexception.h"

#include <cstring>

namespace zyl {

void ColorConversion::ARGB2QColor(unsigned int argb, QColor& color)
{
    // For example, 0x80FF4000 gives red 255, green 64, blue 0 and alpha 128.
    color.setRgb(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int((argb >> 24) & 0xFF));
}

unsigned int ColorConversion::QColor2ARGB(const QColor& color)
{
    // An invalid QColor still reports black with alpha 255, so without this test it would come out
    // as 0xFF000000. A valid, fully transparent black also packs to 0; the two cannot be told
    // apart afterwards.
    if (!color.isValid())
        return 0;
    return (unsigned(color.alpha()) << 24) | (unsigned(color.red()) << 16) | (unsigned(color.green()) << 8) |
           unsigned(color.blue());
}

void ColorConversion::RGBA2QColor(unsigned int rgba, QColor& color)
{
    color.setRgb(int((rgba >> 24) & 0xFF), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF), int(rgba & 0xFF));
}

unsigned int ColorConversion::QColor2RGBA(const QColor& color)
{
    if (!color.isValid())
        return 0;
    return (unsigned(color.red()) << 24) | (unsigned(color.green()) << 16) | (unsigned(color.blue()) << 8) |
           unsigned(color.alpha());
}

void ColorConversion::QColor2Color4B(const QColor& color, Color4B& out)
{
    if (!color.isValid()) {
        out = Color4B();
        return;
    }
    out = Color4B(static_cast<unsigned char>(color.red()), static_cast<unsigned char>(color.green()),
                  static_cast<unsigned char>(color.blue()), static_cast<unsigned char>(color.alpha()));
}

Color4B ColorConversion::QColor2Color4B(const QColor& color)
{
    Color4B out;
    QColor2Color4B(color, out);
    return out;
}

void ColorConversion::Color4B2QColor(const Color4B& in, QColor& color)
{
    if (in.isNone()) {
        color = QColor();
        return;
    }
    color.setRgb(in.r, in.g, in.b, in.a);
}

QImage ColorConversion::ConvertToQImage(const std::shared_ptr<const IImage>& image)
{
    if (!image)
        return QImage();
    // Green and alpha sit at bytes 1 and 3 in both accepted formats, so only red and blue need a
    // variable position.
    int redByte = 0;
    int blueByte = 2;
    switch (image->format()) {
    case IImage::RGBA: break;
    case IImage::BGRA:
        redByte = 2;
        blueByte = 0;
        break;
    default: throw wexception(L"IImage format not supported");
    }
    const int width = int(image->width());
    const int height = int(image->height());
    QImage out(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const unsigned char* pixel = image->lineData(uint64_t(y), 0);
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Composing the word by shifts keeps it independent of the machine's byte order: RGBA
            // bytes 10 20 30 FF (hex) become 0xFF102030.
            target[x] =
                (QRgb(pixel[3]) << 24) | (QRgb(pixel[redByte]) << 16) | (QRgb(pixel[1]) << 8) | QRgb(pixel[blueByte]);
        }
    }
    return out;
}

std::shared_ptr<IImage> ColorConversion::ConvertToZylImage(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    std::shared_ptr<IImage> out = ImageUtil::CreateImage(uint64_t(width), uint64_t(height), IImage::BGRA, 1);
    // Each thread writes rows of its own and only reads the picture.
#pragma omp parallel for schedule(static) if (int64_t(width) * height >= ImageUtil::ThreadsFromPixels)
    for (int y = 0; y < height; ++y) {
        unsigned char* row = out->lineData(uint64_t(y), 0);
        for (int x = 0; x < width; ++x) {
            const QRgb argb = image.pixel(x, y);
            unsigned char* pixel = row + 4 * x;
            pixel[0] = static_cast<unsigned char>(qBlue(argb));
            pixel[1] = static_cast<unsigned char>(qGreen(argb));
            pixel[2] = static_cast<unsigned char>(qRed(argb));
            pixel[3] = static_cast<unsigned char>(qAlpha(argb));
        }
    }
    return out;
}

} // namespace zyl
