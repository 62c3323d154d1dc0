#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AutoPtr.h"
#include "Formats.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "TextureAtlasUtil.h"
#include "mat4.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ASimpleTexture;
class ATarget;
class AVertexBuffer;
class AVirtualDevice;
class VertexFormat;
struct MappedRaster;
} // namespace Grafo::Devices

namespace zyl {

// Moves pixels between the program's images and the graphics layer's
// textures and targets: format mapping, uploads with or without mip levels,
// read-back, image files through the layer's image handler, cube maps and
// their DDS files, texture atlas coordinates and compression sizes.
//
// Probing and loading files may run on any thread; one process-wide lock
// serialises them into the image handler. Uploads, read-back and saving use
// the device as their callers hold it (under the DrawLock).
class PVVISUALIZATION_EXPORT GrafoImageUtil {
public:
    // Which 32-bit channel order loaded images get: 0 blue-green-red-alpha
    // (image format 1), 1 red-green-blue-alpha (image format 0).
    enum DirectXMode { DX9 = 0, DX10 = 1 };

    // The six face image paths of a cube map: +x, -x, +y, -y, +z, -z.
    struct CubeMapPlaneImages {
        std::wstring faces[6];
    };

    // RGBA 46, BGRA 52, DXT1 6, DXT5 13; none otherwise (0 and image 5).
    static Grafo::Devices::_EFormat GetGrafoFormat(IImage::Format format);
    static IImage::Format GetImageFormat(Grafo::Devices::_EFormat format);

    // At least 4 and a multiple of 4.
    static bool SuitableForCompression(int side);
    static bool SuitableForCompression(const ImageUtil::Size& size);
    // Each side up to the next power of two, at least 4.
    static void AdjustSize(ImageUtil::Size& size);
    static uint32_t ComputeImageMemorySize(const ImageUtil::Size& size, IImage::Format format, bool withMipmaps);

    // The pixel size of an image file without loading it (DDS files from
    // their header); false for an empty path, an unreadable file or 0 x 0.
    static bool GetImageSize(ImageUtil::Size& size, const std::wstring& path);
    // Loads a file into an image of the format (one level); empty on failure
    // with a WARN "failed to load image: " line.
    static IImagePtr LoadImageW(const std::wstring& path, IImage::Format format);
    // Loads a DDS file or another image in the channel order of the mode.
    static IImagePtr LoadImageW(const std::wstring& path, DirectXMode mode);

    // A one-level texture of the image.
    static Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture>
    GetGrafoTexture(const IImagePtr& image, Grafo::Devices::AVirtualDevice& device);
    // A texture from packed levels (level i follows level i - 1, each a
    // quarter of its size). Levels whose integer-halved row count or row
    // length reaches 0 hold no data; the texture ends at the last level
    // written, so none is left undefined.
    static Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture>
    UploadMipmapTexture(Grafo::Devices::AVirtualDevice& device, int width, int height, int mipLevels,
                        Grafo::Devices::_EFormat format, const void* data);
    static Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture>
    UploadMipmapTexture(Grafo::Devices::AVirtualDevice& device, const IImageConstPtr& image);

    // A new image of mapped pixels; empty for formats without an image
    // partner.
    static IImagePtr TextureReadBack(const Grafo::Devices::MappedRaster& raster, Grafo::Devices::_EFormat format,
                                     int width, int height);
    static IImagePtr TextureReadBack(Grafo::Devices::ATarget* target);
    static IImagePtr TextureReadBack(Grafo::Devices::ASimpleTexture* texture);

    // A resized copy (uncompressed images).
    static IImagePtr ResizeRastix(const IImagePtr& image, const ImageUtil::Size& size);

    // A cube texture from six faces of one size and format; ok false and an
    // empty texture otherwise.
    static Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture>
    CreateCubeMap(const CubeMapPlaneImages& images, Grafo::Devices::AVirtualDevice* device, bool& ok);
    // Builds the cube map and stores it as a DDS file at the path as given.
    // The file is written to a temporary beside it and renamed over it, so
    // a failed write leaves any earlier file intact. With overwrite false an
    // existing file is kept and false returned.
    static bool createAndStoreCubeMapAsDDS(const CubeMapPlaneImages& images, Grafo::Devices::AVirtualDevice* device,
                                           const std::wstring& path, bool overwrite);
    // Saves colour target targetIndex of the device to an image file.
    static bool SaveImage(const std::wstring& path, Grafo::Devices::AVirtualDevice* device, int targetIndex);

    // Maps (u, v, 1) in 0..1 onto the centres of the region's first and
    // last texels in an atlas of the given size.
    static void Region2TexCoordMatrix(Grafo::mat4<float>& m, const TextureAtlasUtil::Region& region,
                                      unsigned atlasWidth, unsigned atlasHeight);
    // Copies vertices and remaps their first texture coordinate into the
    // region; the destination has the source layout.
    static void TransformTexCoords(const Grafo::Devices::VertexFormat& format,
                                   const Grafo::Devices::VertexFormat& targetFormat, unsigned vertexCount,
                                   const float* src, float* dst, const TextureAtlasUtil::Region& region,
                                   unsigned atlasWidth, unsigned atlasHeight);
    // A new buffer with each vertex's first texture coordinate multiplied
    // by the matrix (row vector (u, v, 1)).
    static Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>
    TransformTexCoords(Grafo::Devices::AVertexBuffer& buffer, const Grafo::mat4<float>& matrix);
};

} // namespace zyl
