/*
 * Moves pictures between Qt and the device. Resource ids enter through AcquireTexture and label
 * texts are painted as pixmaps and enter through IconFromLabel; both routes meet in
 * CreateSimpleTextureFromImage, which settles the byte order the device wants. The way back starts
 * at an icon's texture handle and ends in GetPixels, which copies mapped rows into a QImage.
 * Failures travel up as null pointers or null images.
 */
#include "QtGrafoRenderer.h"

#include "DynamicIcon2D.h"
#include "OverlayLabelImages.h"
#include "PixelIcon2D.h"
#include "WideStrings.h"

#include "ASimpleTexture.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "Formats.h"
#include "ImageData.h"
#include "LODTexture.h"
#include "Name.h"
#include "TextureAttribute.h"
#include "TextureInstance.h"

#include <algorithm>
#include <cstring>

namespace Navora {

using Grafo::Devices::ASimpleTexture;
using Grafo::Devices::ATarget;
using Grafo::Devices::IBaseRaster;
using Grafo::Devices::TextureInstance;
using Grafo::Objects::AutoPtr;

namespace {

constexpr int kFormatRGBA = Grafo::Devices::FORMAT_RGBA8; // bytes R, G, B, A
constexpr int kFormatBGRA = Grafo::Devices::FORMAT_BGRA8; // bytes B, G, R, A

// Hands out the instance with one reference already taken, so whoever receives it owes exactly one
// Release. The AutoPtr in the calling method lets go of the raster on return; from then on the
// raster depends on this instance.
TextureInstance* NewInstance(IBaseRaster* raster)
{
    auto* instance = new TextureInstance(raster);
    instance->AddRef();
    return instance;
}

} // namespace

QtGrafoRenderer::QtGrafoRenderer(Grafo::Devices::AVirtualDevice* device) : GrafoRenderer(device, true) {}

int QtGrafoRenderer::CompatibleTextureFormat() const
{
    // Without a device the answer is only a default: CreateSimpleTextureFromImage gives up before
    // asking, so no texture is ever built from it.
    if (!GetDevice())
        return kFormatRGBA;
    return GetDevice()->Caps().GetCompatibleFormat(Grafo::Devices::FORMAT_RGBA8);
}

TextureInstance* QtGrafoRenderer::AcquireTexture(TextureID id)
{
    const QList<QImage> images = AcquireImages(id);
    if (images.isEmpty())
        return nullptr;
    // A single image becomes a plain texture; the level-of-detail wrapper is made only when there
    // are several sizes to choose from.
    if (images.size() == 1)
        return GenerateTextureFromImage(images.front());
    return GenerateTextureFromImages(images);
}

// Pixels leave here premultiplied by alpha. A red of 200 at alpha 128 becomes 200 * 128 / 255,
// about 100, stored as 0, 0, 100, 128 for a blue-first device and 100, 0, 0, 128 after the swap.
// An empty pointer comes back for a null image or a missing device.
AutoPtr<ASimpleTexture> QtGrafoRenderer::CreateSimpleTextureFromImage(const QImage& image)
{
    if (!GetDevice() || image.isNull())
        return AutoPtr<ASimpleTexture>();
    // Qt keeps 32-bit pixels as blue, green, red, alpha in memory; a device
    // that wants red first gets them swapped.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int format = CompatibleTextureFormat();
    // Any format other than blue-first is treated as red-first, so an override of
    // CompatibleTextureFormat must stay with these two layouts.
    if (format != kFormatBGRA)
        copy = copy.rgbSwapped();
    Grafo::Devices::ImageData data;
    data.width = static_cast<uint32_t>(copy.width());
    data.height = static_cast<uint32_t>(copy.height());
    data.format = static_cast<Grafo::Devices::_EFormat>(format);
    // Rows are packed without padding. A 3 x 2 image has rows of 12 bytes, 24 in all, and its
    // second row starts at byte 12.
    const size_t row = static_cast<size_t>(copy.width()) * 4;
    data.bytes.resize(row * static_cast<size_t>(copy.height()));
    for (int y = 0; y < copy.height(); ++y)
        std::memcpy(data.bytes.data() + row * static_cast<size_t>(y), copy.constScanLine(y), row);
    const Grafo::Devices::TextureAttribute attribute(data.width, data.height, data.format, 1);
    return ASimpleTexture::Create(attribute, &data);
}

TextureInstance* QtGrafoRenderer::GenerateTextureFromImage(const QImage& image)
{
    AutoPtr<ASimpleTexture> texture = CreateSimpleTextureFromImage(image);
    if (!texture)
        return nullptr;
    return NewInstance(texture.get());
}

TextureInstance* QtGrafoRenderer::GenerateTextureFromImages(const QList<QImage>& images)
{
    if (!GetDevice() || images.isEmpty())
        return nullptr;
    AutoPtr<Grafo::Devices::LODTexture> levels(new Grafo::Devices::LODTexture);
    for (const QImage& image : images) {
        // An image that yields no texture is skipped, so the result may have fewer levels than
        // there were images. The level is chosen by the longer edge: a 64 x 32 image counts as 64.
        AutoPtr<ASimpleTexture> texture = CreateSimpleTextureFromImage(image);
        if (texture)
            levels->AddLOD(texture.get(), SizeToLOD(std::max(image.width(), image.height())));
    }
    // When every image failed, the empty wrapper is freed by its AutoPtr and the caller gets null
    // instead of a texture with nothing to draw.
    if (levels->LODCount() == 0)
        return nullptr;
    return NewInstance(levels.get());
}

TextureInstance* QtGrafoRenderer::GenerateTextureFromPixmap(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return nullptr;
    return GenerateTextureFromImage(pixmap.toImage());
}

DynamicIcon2D* QtGrafoRenderer::CreateDynamicIconFromImage(const QImage& image)
{
    TextureInstance* texture = GenerateTextureFromImage(image);
    if (!texture)
        return nullptr;
    DynamicIcon2D* icon = CreateDynamicIcon(texture, false);
    // Gives back the reference that GenerateTextureFromImage returned; without it each label
    // created would leave a texture behind. From here on only the icon side keeps the texture.
    texture->Release();
    return icon;
}

DynamicIcon2D* QtGrafoRenderer::CreateDynamicIconFromPixmap(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return nullptr;
    return CreateDynamicIconFromImage(pixmap.toImage());
}

DynamicIcon2D* QtGrafoRenderer::IconFromLabel(const QPixmap& pixmap)
{
    // The one exit for all the label methods, so a painter that returns a null pixmap leads to a
    // null icon in each of them.
    return CreateDynamicIconFromPixmap(pixmap);
}

DynamicIcon2D* QtGrafoRenderer::CreateTextLabel(const wchar_t* text, float pixelSize, int width, int height)
{
    return IconFromLabel(OverlayLabelImages::PaintTextLabelImage(ToQString(text), pixelSize, width, height));
}

DynamicIcon2D* QtGrafoRenderer::CreateTooltip(const wchar_t* text)
{
    return IconFromLabel(OverlayLabelImages::PaintTooltipImage(ToQString(text)));
}

DynamicIcon2D* QtGrafoRenderer::CreateTooltipHUD(const wchar_t* text)
{
    return IconFromLabel(OverlayLabelImages::PaintTooltipHudImage(ToQString(text)));
}

DynamicIcon2D* QtGrafoRenderer::CreateMessageHUD(const wchar_t* text)
{
    return IconFromLabel(OverlayLabelImages::PaintMessageHudImage(ToQString(text)));
}

DynamicIcon2D* QtGrafoRenderer::CreatePivotLabel(const wchar_t* text)
{
    return IconFromLabel(OverlayLabelImages::PaintPivotLabelImage(ToQString(text)));
}

DynamicIcon2D* QtGrafoRenderer::CreateMiniWheelLabel(const wchar_t* text)
{
    return IconFromLabel(OverlayLabelImages::PaintMiniWheelLabelImage(ToQString(text)));
}

DynamicIcon2D* QtGrafoRenderer::CreateUCSMenuLabel(const wchar_t* text, const wchar_t* badge, bool highlighted,
                                                   int width)
{
    // Multiplying before dividing keeps the integer result close: a width of 125 gives 1125 / 10 =
    // 112, where 125 / 10 * 9 would give 108.
    return IconFromLabel(
        OverlayLabelImages::PaintUCSMenuLabelImage(ToQString(text), ToQString(badge), highlighted, width * 9 / 10));
}

PixelIcon2D* QtGrafoRenderer::CreateImageData(TextureID id)
{
    // Only the first image is used, the largest by the contract of AcquireImages. Unlike the
    // textures, these pixels carry straight alpha, not premultiplied.
    const QList<QImage> images = AcquireImages(id);
    if (images.isEmpty())
        return nullptr;
    // ARGB32 is blue, green, red, alpha in memory: the hit maps' byte order.
    const QImage image = images.front().convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(image.width()) * image.height() * 4);
    const size_t row = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + row * static_cast<size_t>(y), image.constScanLine(y), row);
    auto* icon = new PixelIcon2D(image.width(), image.height(), pixels.data(), PixelIcon2D::kFormatBGRA);
    icon->SetSize(image.width(), image.height());
    return icon;
}

// The buffer behind out must hold width * height * 4 bytes, and width and height must not exceed
// the raster's own. False means nothing was written.
bool QtGrafoRenderer::GetPixels(IBaseRaster* raster, int format, int width, int height, unsigned char* out)
{
    if (!raster || !out)
        return false;
    Grafo::Devices::MappedRaster mapped;
    auto* target = Grafo::Objects::QueryInterface<ATarget>(raster, Grafo::Objects::Intern(L"ATarget"));
    auto* texture = Grafo::Objects::QueryInterface<ASimpleTexture>(raster, Grafo::Objects::Intern(L"ASimpleTexture"));
    bool ok = false;
    if (target)
        ok = target->Map(mapped);
    else if (texture)
        ok = texture->Map(0, 0, mapped);
    bool copied = false;
    // Only the two formats with four bytes per pixel are copied, because the row length below is
    // computed from that size.
    if (ok && mapped.data && (format == kFormatRGBA || format == kFormatBGRA)) {
        const size_t row = static_cast<size_t>(width) * 4;
        const auto* source = static_cast<const unsigned char*>(mapped.data);
        // The mapped rows may be padded, so source and destination advance by different steps.
        // With a width of 100 and a pitch of 512, row 2 is read at byte 1024 and written at byte
        // 800.
        for (int y = 0; y < height; ++y)
            std::memcpy(out + row * static_cast<size_t>(y), source + static_cast<size_t>(mapped.rowPitch) * y, row);
        copied = true;
    }
    if (target)
        target->Unmap();
    else if (texture)
        texture->Unmap();
    return copied;
}

QImage QtGrafoRenderer::GenerateImageFromDynamicIcon(const DynamicIcon2D* icon)
{
    if (!icon)
        return QImage();
    // The icon holds a handle, not the texture itself, so the lookup can come back empty and the
    // result is then a null image.
    TextureInstance* texture = LookupDynamicTexture(icon->textureHandle);
    if (!texture || !texture->TheTexture())
        return QImage();
    IBaseRaster* raster = texture->TheTexture();
    // Accepts the same two raster kinds that GetPixels can map, and turns others away before an
    // image is allocated.
    const bool readable =
        Grafo::Objects::QueryInterface<ATarget>(raster, Grafo::Objects::Intern(L"ATarget")) ||
        (Grafo::Objects::QueryInterface<ASimpleTexture>(raster, Grafo::Objects::Intern(L"ASimpleTexture")) &&
         raster->MipLevels() >= 1);
    if (!readable)
        return QImage();
    const int width = static_cast<int>(raster->Width());
    const int height = static_cast<int>(raster->Height());
    const int format = raster->Format();
    // Four bytes per pixel leave no padding at the end of a QImage row, so GetPixels can fill the
    // image as one packed block.
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull() || !GetPixels(raster, format, width, height, image.bits()))
        return QImage();
    // Rows come top first, as the image wants them; only a red-first raster
    // needs its bytes put in Qt's order.
    return format == kFormatRGBA ? image.rgbSwapped() : image;
}

QPixmap QtGrafoRenderer::GeneratePixmapFromDynamicIcon(const DynamicIcon2D* icon)
{
    if (!icon)
        return QPixmap(0, 0);
    return QPixmap::fromImage(GenerateImageFromDynamicIcon(icon));
}

} // namespace Navora
