#pragma once

#include "Color4B.h"
#include "IImage.h"
#include "pvframework_export.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace zyl {

// Conversions of colours and images between Qt's types and the system's:
// packed 32-bit colours (ARGB: alpha in the top byte, then red, green,
// blue; RGBA: red in the top byte, then green, blue, alpha), Color4B and
// IImage. The colour (0, 0, 0, 0) stands for no colour and matches an
// invalid QColor. ConvertToZylImage fills its rows on OpenMP's threads;
// everything else is plain and callable from any thread.
class PVFRAMEWORK_EXPORT ColorConversion {
public:
    ColorConversion() = delete;

    static void ARGB2QColor(unsigned int argb, QColor& color);
    // 0 for an invalid colour.
    static unsigned int QColor2ARGB(const QColor& color);
    static void RGBA2QColor(unsigned int rgba, QColor& color);
    // 0 for an invalid colour.
    static unsigned int QColor2RGBA(const QColor& color);
    // (0, 0, 0, 0) for an invalid colour.
    static void QColor2Color4B(const QColor& color, Color4B& out);
    static Color4B QColor2Color4B(const QColor& color);
    // An invalid colour for (0, 0, 0, 0).
    static void Color4B2QColor(const Color4B& in, QColor& color);

    // An ARGB32 picture of an RGBA or BGRA image (its first level); a null
    // QImage for a null image. Throws wexception "IImage format not
    // supported" for any other format.
    static QImage ConvertToQImage(const std::shared_ptr<const IImage>& image);
    // A BGRA image of one level with the picture's pixels (0xAARRGGBB words).
    static std::shared_ptr<IImage> ConvertToZylImage(const QImage& image);
};

} // namespace zyl
