#pragma once

#include "Icon2D.h"
#include "Vector2.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <vector>

namespace Navora {

// An image of coloured regions that a widget reads as a hit map; never
// drawn. The image covers the icon's box, its first row at the box's top
// edge. The icon owns a copy of the pixels: 4 bytes a pixel, rows top first.
class PVNAVORAUI_EXPORT PixelIcon2D : public Icon2D {
public:
    // Bytes blue, green, red, alpha; any other format is red, green, blue,
    // alpha.
    static constexpr int kFormatBGRA = 1;

    // Copies width x height x 4 bytes when both sizes are above 0 and pixels
    // are given, else holds no image.
    PixelIcon2D(int width, int height, const std::uint8_t* pixels, int pixelFormat);
    ~PixelIcon2D() override;

    int GetImageWidth() const { return imageWidth; }
    int GetImageHeight() const { return imageHeight; }
    // Null when the icon holds no image.
    const std::uint8_t* GetPixels() const { return buffer.empty() ? nullptr : buffer.data(); }
    int GetPixelFormat() const { return pixelFormat; }

    // The colour (0..1 each) of the image pixel under an overlay point.
    // False outside the image (the right and top edges are outside), for a
    // pixel whose alpha byte is 0, or without an image. Constant time, no
    // allocation: the tracking menu bisects region edges with it.
    bool GetColorAt(const Vector2& point, double& red, double& green, double& blue) const;

private:
    int imageWidth = 0;
    int imageHeight = 0;
    int pixelFormat = 0;
    std::vector<std::uint8_t> buffer;
};

} // namespace Navora
