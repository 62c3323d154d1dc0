#pragma once

#include "Renderer.h"
#include "pvnavoraui_export.h"

#include <cstdint>
#include <vector>

namespace Navora {

class PixelIcon2D;

// The library's resource images, compiled in as Qt resources. Renderers load
// their textures and their hit maps (CreateImageData) through it.
class PVNAVORAUI_EXPORT ResourceImages {
public:
    // The image of a texture id as rows top first, 4 bytes a pixel: blue,
    // green, red, alpha (not premultiplied). False for an id without an image.
    static bool Load(TextureID id, int& width, int& height, std::vector<std::uint8_t>& bgra);
    // A new hit map of the image in the blue-green-red-alpha format, sized to
    // the image; null without an image. The caller owns it.
    static PixelIcon2D* CreateImageData(TextureID id);
};

} // namespace Navora
