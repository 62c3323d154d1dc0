#pragma once

#include "GrafoRenderer.h"
#include "pvnavoraui_export.h"

#include <QImage>
#include <QList>
#include <QPixmap>

namespace Grafo::Devices {
class ASimpleTexture;
class IBaseRaster;
} // namespace Grafo::Devices

namespace Grafo::Objects {
template <class T>
class AutoPtr;
} // namespace Grafo::Objects

namespace Navora {

// The overlay renderer with everything that needs pictures: resource
// textures from the host's images (several sizes become one texture with a
// level per size), the widgets' text labels painted with Qt, the pixels of
// a resource image, and run-time textures (storyboard thumbnails) read back
// into Qt images. Every texture made here holds premultiplied alpha, as Qt
// paints it. Still abstract: the host's renderer supplies its images,
// strings, cursors, menus and scene. GUI thread only.
class PVNAVORAUI_EXPORT QtGrafoRenderer : public GrafoRenderer {
public:
    PixelIcon2D* CreateImageData(TextureID id) override;
    DynamicIcon2D* CreateTextLabel(const wchar_t* text, float pixelSize, int width, int height) override;
    DynamicIcon2D* CreateTooltip(const wchar_t* text) override;
    DynamicIcon2D* CreateTooltipHUD(const wchar_t* text) override;
    DynamicIcon2D* CreateMessageHUD(const wchar_t* text) override;
    DynamicIcon2D* CreatePivotLabel(const wchar_t* text) override;
    DynamicIcon2D* CreateMiniWheelLabel(const wchar_t* text) override;
    // Painted with 9/10 of the width available.
    DynamicIcon2D* CreateUCSMenuLabel(const wchar_t* text, const wchar_t* badge, bool highlighted, int width) override;

    // The icon's texture as a pixmap, upright; 0 x 0 for a null icon, null
    // when the icon has no texture (any more).
    QPixmap GeneratePixmapFromDynamicIcon(const DynamicIcon2D* icon);

protected:
    explicit QtGrafoRenderer(Grafo::Devices::AVirtualDevice* device);

    // The images of a resource texture, largest first; empty when it has none.
    virtual QList<QImage> AcquireImages(TextureID id) = 0;
    // The texture format the device takes for 8-bit RGBA pixels (46, or 52
    // when it wants blue first).
    virtual int CompatibleTextureFormat() const;

    Grafo::Devices::TextureInstance* AcquireTexture(TextureID id) override;

    QImage GenerateImageFromDynamicIcon(const DynamicIcon2D* icon);
    // Each carries one reference for the caller; null when no texture could
    // be made.
    Grafo::Devices::TextureInstance* GenerateTextureFromImage(const QImage& image);
    Grafo::Devices::TextureInstance* GenerateTextureFromImages(const QList<QImage>& images);
    Grafo::Devices::TextureInstance* GenerateTextureFromPixmap(const QPixmap& pixmap);
    DynamicIcon2D* CreateDynamicIconFromImage(const QImage& image);
    DynamicIcon2D* CreateDynamicIconFromPixmap(const QPixmap& pixmap);
    Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture> CreateSimpleTextureFromImage(const QImage& image);
    // Copies width x 4 bytes per row of a mappable raster (a render target,
    // or level 0 of a simple texture) in format 46 or 52.
    bool GetPixels(Grafo::Devices::IBaseRaster* raster, int format, int width, int height, unsigned char* out);

private:
    DynamicIcon2D* IconFromLabel(const QPixmap& pixmap);
};

} // namespace Navora
