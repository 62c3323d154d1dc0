/*
 * Keeps a copy of a four-byte-per-pixel image and finds the colour under a point by scaling the
 * icon's box onto the pixel grid. Unusable constructor arguments leave the buffer empty, and
 * lookups then fail.
 */
#include "PixelIcon2D.h"

#include <cmath>
#include <cstddef>

namespace Navora {

PixelIcon2D::PixelIcon2D(int width, int height, const std::uint8_t* pixels, int format) : pixelFormat(format)
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return;
    imageWidth = width;
    imageHeight = height;
    // Widened before multiplying, since the byte count of a large image can exceed an int.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    buffer.assign(pixels, pixels + bytes);
}

PixelIcon2D::~PixelIcon2D() = default;

bool PixelIcon2D::GetColorAt(const Vector2& point, double& red, double& green, double& blue) const
{
    if (buffer.empty())
        return false;
    const Vector2 lo = box.GetMin();
    const double u = (point.x - lo.x) / (2.0 * box.halfExtent.x);
    const double v = (point.y - lo.y) / (2.0 * box.halfExtent.y);
    const double column = std::floor(u * imageWidth);
    // v grows upwards while rows count from the top: in an image 100 high, v = 0.75 gives row 25.
    const double row = std::floor((1.0 - v) * imageHeight);
    // Compared as doubles so that a far-off point (or a zero box, which gives
    // infinities or no number) never reaches an integer conversion.
    if (!(column >= 0.0 && column < imageWidth && row >= 0.0 && row < imageHeight))
        return false;
    const std::size_t offset =
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(imageWidth) + static_cast<std::size_t>(column)) * 4;
    const std::uint8_t* pixel = buffer.data() + offset;
    // As with the other failures, the colour outputs stay unwritten, so callers must check the
    // result.
    if (pixel[3] == 0)
        return false;
    const bool bgra = pixelFormat == kFormatBGRA;
    red = (bgra ? pixel[2] : pixel[0]) / 255.0;
    green = pixel[1] / 255.0;
    blue = (bgra ? pixel[0] : pixel[2]) / 255.0;
    return true;
}

} // namespace Navora
