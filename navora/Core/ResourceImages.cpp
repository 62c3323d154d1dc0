/*
 * Reads the library's images from the Qt resources by the name of their texture id and hands them
 * out in one fixed byte layout. CreateImageData builds a hit map on top of Load and passes its
 * failure on as null.
 */
#include "ResourceImages.h"

#include "PixelIcon2D.h"
#include "TextureNames.h"

#include <QImage>
#include <QString>

#include <cstring>

namespace Navora {

bool ResourceImages::Load(TextureID id, int& width, int& height, std::vector<std::uint8_t>& bgra)
{
    const char* name = TextureNames::Name(id);
    if (!name)
        return false;
    QImage image(QStringLiteral(":/navora/textures/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    // An id with a name but no readable image ends here, with the outputs untouched.
    if (image.isNull())
        return false;
    // ARGB32 is blue, green, red, alpha in memory on little-endian machines,
    // the byte order of the hit maps.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "hit maps are read as little-endian ARGB32");
    image = image.convertToFormat(QImage::Format_ARGB32);
    width = image.width();
    height = image.height();
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    bgra.resize(row * static_cast<std::size_t>(height));
    // Copying row by row packs the result at width * 4, whatever stride QImage keeps.
    for (int y = 0; y < height; ++y)
        std::memcpy(bgra.data() + row * static_cast<std::size_t>(y), image.constScanLine(y), row);
    return true;
}

PixelIcon2D* ResourceImages::CreateImageData(TextureID id)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    if (!Load(id, width, height, pixels))
        return nullptr;
    auto* icon = new PixelIcon2D(width, height, pixels.data(), PixelIcon2D::kFormatBGRA);
    icon->SetSize(width, height);
    return icon;
}

} // namespace Navora
