/*
 * Moves pictures between files, IImage objects in memory and textures or render targets of the
 * graphics layer, and maps texture coordinates into atlas regions. A file is decoded by the
 * layer's image handler or by DDSFileUtil, copied row by row into an IImage, converted if another
 * format was asked for, and then uploaded. Format support is limited to the four formats that both
 * enumerations share; the unknown value marks the rest and makes the loading and upload functions
 * return null. The only shared state is the mutex around image handler calls. It is not recursive,
 * so a function must release it before it calls another one that takes it.
 */
#include "GrafoImageUtil.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "ASimpleTexture.h"
#include "ATarget.h"
#include "AVertexBuffer.h"
#include "AVirtualDevice.h"
#include "DDSFileUtil.h"
#include "Enumerators.h"
#include "File.h"
#include "IImageHandler.h"
#include "ImageData.h"
#include "Log.h"
#include "SoftCheck.h"
#include "StringUtils.h"
#include "Sys.h"
#include "VertexFormat.h"
#include "wexception.h"

namespace zyl {

namespace GD = Grafo::Devices;

namespace {

// Serialises the calls into the layer's image handler that probe and load.
std::mutex& ImageLibraryLock()
{
    // The mutex is never destroyed, so code that still runs during static destruction can lock it.
    // The language makes the first initialisation thread safe.
    static std::mutex* m = new std::mutex; // lives until the process ends
    return *m;
}

bool EndsWithDds(const std::wstring& path)
{
    // Shorter paths are turned away first, because size() - 3 would wrap around for them. The tail
    // is folded to lower case, so "A.DDS" matches as well.
    if (path.size() < 3)
        return false;
    std::wstring tail = path.substr(path.size() - 3);
    for (wchar_t& c : tail)
        c = wchar_t(std::towlower(c));
    return tail == L"dds";
}

uint32_t ReadLE32(const unsigned char* p)
{
    // Each byte is widened to uint32_t before the shift, so that a top byte of 0x80 or more is not
    // shifted into the sign bit of an int. The bytes 00 04 00 00 give 1024.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies rows between two pitches; the smaller pitch per row.
void CopyRows(unsigned char* dst, uint64_t dstPitch, const unsigned char* src, uint64_t srcPitch, uint64_t rows)
{
    // Equal pitches allow one block copy, row padding included. Otherwise only the bytes common to
    // both rows are copied: from a pitch of 1200 into one of 1280, each row gets 1200 bytes and
    // the last 80 stay as they were. For compressed formats a row is a row of blocks.
    if (dstPitch == srcPitch) {
        std::memcpy(dst, src, size_t(dstPitch * rows));
        return;
    }
    const uint64_t n = std::min(dstPitch, srcPitch);
    for (uint64_t r = 0; r < rows; ++r)
        std::memcpy(dst + r * dstPitch, src + r * srcPitch, size_t(n));
}

// Adds up the byte sizes of the mipmap levels that ImageUtil::CreateMipmapSizes hands to it. The
// size comes from bits per pixel alone, so small compressed levels are not rounded up to whole
// blocks.
class SizeSum : public IEnumerate<ImageUtil::Size> {
public:
    explicit SizeSum(IImage::Format f) : m_format(f) {}
    bool operator()(const ImageUtil::Size& s) override
    {
        m_total += IImage::BitsPerPixel(m_format) * s.height * s.width / 8;
        return true;
    }
    uint64_t total() const { return m_total; }

private:
    IImage::Format m_format;
    uint64_t m_total = 0;
};

} // namespace

// Inverse of GetImageFormat for the four shared formats. A format added to one switch has to be
// added to the other, or images could be loaded but not uploaded, or the reverse.
GD::_EFormat GrafoImageUtil::GetGrafoFormat(IImage::Format format)
{
    switch (format) {
    case IImage::RGBA: return GD::FORMAT_RGBA8;
    case IImage::BGRA: return GD::FORMAT_BGRA8;
    case IImage::DXT1: return GD::FORMAT_DXT1;
    case IImage::DXT5: return GD::FORMAT_DXT5;
    default: return GD::FORMAT_UNKNOWN;
    }
}

IImage::Format GrafoImageUtil::GetImageFormat(GD::_EFormat format)
{
    switch (format) {
    case GD::FORMAT_RGBA8: return IImage::RGBA;
    case GD::FORMAT_BGRA8: return IImage::BGRA;
    case GD::FORMAT_DXT1: return IImage::DXT1;
    case GD::FORMAT_DXT5: return IImage::DXT5;
    default: return IImage::Unknown;
    }
}

// Block compression works on blocks of 4 by 4 pixels. A side of 12 passes although it is not a
// power of two; 0, 2 and 10 do not.
bool GrafoImageUtil::SuitableForCompression(int side)
{
    return side >= 4 && side % 4 == 0;
}

bool GrafoImageUtil::SuitableForCompression(const ImageUtil::Size& size)
{
    // The range checks come first, so the casts to int run only on values that fit.
    return size.width <= uint64_t(INT32_MAX) && size.height <= uint64_t(INT32_MAX) &&
           SuitableForCompression(int(size.width)) && SuitableForCompression(int(size.height));
}

// Raises each side to the next power of two, with 4 as the smallest result: 0 and 3 become 4, 5
// becomes 8, 100 becomes 128, and 128 stays.
void GrafoImageUtil::AdjustSize(ImageUtil::Size& size)
{
    auto adjust = [](uint64_t side) {
        uint64_t p = 1;
        while (p < side)
            p *= 2;
        return p < 5 ? uint64_t(4) : p;
    };
    size.width = adjust(size.width);
    size.height = adjust(size.height);
}

uint32_t GrafoImageUtil::ComputeImageMemorySize(const ImageUtil::Size& size, IImage::Format format, bool withMipmaps)
{
    // Multiplies before it divides by 8, so that formats with less than one byte per pixel do not
    // round down to nothing. The result has 32 bits and can express only sizes below 4 GiB.
    if (!withMipmaps)
        return uint32_t(IImage::BitsPerPixel(format) * size.height * size.width / 8);
    SizeSum sum(format);
    ImageUtil::CreateMipmapSizes(sum, size, false, false);
    return uint32_t(sum.total());
}

bool GrafoImageUtil::GetImageSize(ImageUtil::Size& size, const std::wstring& path)
{
    // The size is cleared first, so a failed read or probe leaves zeros, and the final test turns
    // these into false.
    size = ImageUtil::Size(0, 0);
    if (path.empty())
        return false;
    if (EndsWithDds(path)) {
        // The size is read straight from the start of the DDS file, height at byte 12 and width at
        // byte 16, without the image handler and so without its lock. Twenty bytes are just enough
        // to reach the end of the width.
        std::ifstream in(StringUtils::WString2Utf8String(path), std::ios::binary);
        unsigned char header[20];
        if (in && in.read(reinterpret_cast<char*>(header), sizeof header) && in.gcount() == 20) {
            size.width = ReadLE32(header + 16);
            size.height = ReadLE32(header + 12);
        }
    } else {
        uint32_t w = 0, h = 0;
        std::lock_guard<std::mutex> lock(ImageLibraryLock());
        if (GD::Sys::ImageHandler().GetImageSize(path, w, h)) {
            size.width = w;
            size.height = h;
        }
    }
    return size.width != 0 && size.height != 0;
}

// Null stands for every failure, and standard exceptions are caught and logged here. Passing
// IImage::Unknown as the format keeps whatever layout the handler decoded.
IImagePtr GrafoImageUtil::LoadImageW(const std::wstring& path, IImage::Format format)
{
    try {
        GD::ImageData d;
        std::wstring error;
        {
            // The lock covers the decoding only; copying and converting work on local data and can
            // run in parallel on several threads.
            std::lock_guard<std::mutex> lock(ImageLibraryLock());
            if (!GD::Sys::ImageHandler().LoadImage(path, d, error))
                return {};
        }
        if (d.width == 0 || d.height == 0 || d.bytes.empty())
            return {};
        const IImage::Format loaded = GetImageFormat(d.format);
        if (loaded == IImage::Unknown)
            return {};
        IImagePtr image = ImageUtil::CreateImage(d.width, d.height, loaded, 1);
        // The decoded bytes are read with the layer's own pitch for this format and width, while
        // the image may use another one, hence the copy through CopyRows.
        const uint64_t pitch = GD::FormatInfo::RowPitch(d.format, d.width);
        CopyRows(image->lineData(0, 0), image->rowPitch(), d.bytes.data(), pitch, IImage::LineCount(d.height, loaded));
        if (loaded == format || format == IImage::Unknown)
            return image;
        // The handler gives each file in its own layout; bring it into the
        // layout asked for.
        IImageConstPtr converted;
        // The order of the tests matters: the two uncompressed layouts differ only in the red and
        // blue channels and are swapped directly, then comes any compressed target. Among the four
        // mapped formats, only a compressed source with an uncompressed target is left for the
        // last branch.
        if ((loaded == IImage::RGBA && format == IImage::BGRA) || (loaded == IImage::BGRA && format == IImage::RGBA))
            converted = ImageUtil::SwizzleRBChannels(image);
        else if (IImage::IsCompressed(format))
            converted = ImageUtil::CompressImage(image, format);
        else
            converted = ImageUtil::DecompressImage(image, format);
        if (!converted)
            return {};
        return std::const_pointer_cast<IImage>(converted);
    } catch (const std::exception&) {
        ZYL_LOG_WARN(L"failed to load image: " << path);
        return {};
    }
}

// Chooses the channel order for the graphics interface: BGRA for DX9, RGBA for DX10. Compressed
// pictures keep their format.
IImagePtr GrafoImageUtil::LoadImageW(const std::wstring& path, DirectXMode mode)
{
    if (File::GetExtensionName(path, true) == L".dds") {
        try {
            IImagePtr image = DDSFileUtil::LoadTexture(path);
            if (!image)
                return {};
            // DDSFileUtil has no mode parameter, so its result is corrected afterwards. Red and
            // blue are swapped only when the order is the opposite of what the mode needs.
            if ((image->format() == IImage::RGBA && mode == DX9) || (image->format() == IImage::BGRA && mode == DX10))
                return std::const_pointer_cast<IImage>(ImageUtil::SwizzleRBChannels(image));
            return image;
        } catch (const std::exception&) {
            return {};
        }
    }
    IImage::Format actual = IImage::Unknown;
    try {
        // The lock ends with this try block. The LoadImageW call at the end takes the same mutex
        // again and would deadlock if it were still held here.
        std::lock_guard<std::mutex> lock(ImageLibraryLock());
        actual = GetImageFormat(GD::Sys::ImageHandler().GetActualFormat(path));
    } catch (const std::exception&) {
        return {};
    }
    IImage::Format load = actual;
    // A DXT1 or DXT5 file is requested as it is. A BGRA file in DX10 mode is requested as RGBA and
    // swapped after decoding. An unknown format is also requested in the mode's order, and the
    // other overload rejects it if the decoded format is still not mapped.
    if (actual == IImage::RGBA || actual == IImage::Unknown || actual == IImage::BGRA)
        load = mode == DX9 ? IImage::BGRA : IImage::RGBA;
    return LoadImageW(path, load);
}

Grafo::Objects::AutoPtr<GD::ASimpleTexture> GrafoImageUtil::GetGrafoTexture(const IImagePtr& image,
                                                                            GD::AVirtualDevice& device)
{
    if (!image)
        return {};
    const GD::_EFormat source = GetGrafoFormat(image->format());
    const GD::_EFormat format = device.Caps().GetCompatibleFormat(source, 8, 1, 0);
    // The bytes are copied without conversion, so a substitute format offered by the device is
    // refused rather than filled with data of the wrong layout.
    if (format == GD::FORMAT_UNKNOWN || format != source)
        return {};
    GD::ImageData d;
    d.width = uint32_t(image->width());
    d.height = uint32_t(image->height());
    d.format = format;
    d.mipLevels = 1;
    // FaceBytes works from the fields set above, so those assignments have to come first. Only the
    // first level of the image is copied.
    d.bytes.resize(size_t(d.FaceBytes()));
    CopyRows(d.bytes.data(), GD::FormatInfo::RowPitch(format, d.width), image->lineData(0, 0), image->rowPitch(),
             IImage::LineCount(image->height(), image->format()));
    return GD::ASimpleTexture::Create(std::move(d));
}

// Expects data to hold the levels one after another without gaps, largest first, each a quarter
// the size of the one before. A level count of 0 is treated as 1.
Grafo::Objects::AutoPtr<GD::ASimpleTexture> GrafoImageUtil::UploadMipmapTexture(GD::AVirtualDevice& device, int width,
                                                                                int height, int mipLevels,
                                                                                GD::_EFormat format, const void* data)
{
    if (width < 0 || height < 0 || mipLevels < 0) {
        ZYL_SOFT_WARNING(L"width>=0 && height>=0 && mipLevel>=0", L"invalid width, height, or mipLevel");
        return {};
    }
    const IImage::Format imageFormat = GetImageFormat(format);
    if (imageFormat == IImage::Unknown) {
        ZYL_LOG_WARN(L"unknown texture format");
        return {};
    }
    const uint64_t r0 = IImage::RowPitch(uint64_t(width), uint64_t(height), imageFormat);
    const uint64_t n0 = IImage::LineCount(uint64_t(height), imageFormat);
    const uint64_t s0 = r0 * n0;
    // Levels with a whole row of data; integer halving ends the chain
    // before the block-padded tail of a compressed image.
    const int asked = std::max(mipLevels, 1);
    // For a 16 by 16 DXT1 image, a row of blocks has 32 bytes and there are 4 such rows. With 5
    // levels asked for, the rows go 4, 2, 1 and then 0, so written ends at 3 and the 2 by 2 and 1
    // by 1 levels are left out of the texture.
    int written = 1;
    while (written < asked && (r0 >> written) > 0 && (n0 >> written) > 0)
        ++written;

    GD::TextureAttribute attribute(uint32_t(width), uint32_t(height), format, uint32_t(written));
    Grafo::Objects::AutoPtr<GD::ASimpleTexture> texture = GD::ASimpleTexture::Create(attribute);
    if (!texture) {
        ZYL_SOFT_WARNING(L"false", L"texture upload failed");
        return {};
    }
    const auto* src = static_cast<const unsigned char*>(data);
    uint64_t offset = 0;
    uint64_t levelSize = s0;
    for (int i = 0; i < written; ++i) {
        const uint64_t rowLength = r0 >> i;
        const uint64_t rows = n0 >> i;
        GD::MappedRaster mapped;
        // A level that can't be mapped is reported and skipped; the remaining levels are still
        // filled and the texture is still returned.
        if (!texture->Map(0, uint32_t(i), mapped) || !mapped.data) {
            ZYL_SOFT_WARNING(L"targetPointer!=NULL", L"mipmap upload failed. Couldn't map subtexture.");
        } else {
            // The mapped level may have fewer rows than the source, so the smaller count keeps the
            // copy inside the mapped memory.
            const uint64_t targetRows = IImage::LineCount(mapped.height, imageFormat);
            CopyRows(static_cast<unsigned char*>(mapped.data), mapped.rowPitch, src + offset, rowLength,
                     std::min(rows, targetRows));
            texture->Unmap();
        }
        // Advances even after a failed map, so that the next level still reads from its own place.
        // In the 16 by 16 DXT1 case the levels start at bytes 0, 128 and 160.
        offset += levelSize;
        levelSize /= 4;
    }
    return texture;
}

Grafo::Objects::AutoPtr<GD::ASimpleTexture> GrafoImageUtil::UploadMipmapTexture(GD::AVirtualDevice& device,
                                                                                const IImageConstPtr& image)
{
    // A null image returns quietly, while an image in an unmapped format goes on to the other
    // overload, which logs it.
    if (!image)
        return {};
    return UploadMipmapTexture(device, int(image->width()), int(image->height()), int(image->mipLevels()),
                               GetGrafoFormat(image->format()), image->lineData(0, 0));
}

// Makes a copy that owns its pixels, so the caller may unmap the raster once this returns. The
// raster has to stay mapped until then.
IImagePtr GrafoImageUtil::TextureReadBack(const GD::MappedRaster& raster, GD::_EFormat format, int width, int height)
{
    const IImage::Format imageFormat = GetImageFormat(format);
    if (imageFormat == IImage::Unknown || !raster.data || width <= 0 || height <= 0)
        return {};
    IImagePtr image = ImageUtil::CreateImage(uint64_t(width), uint64_t(height), imageFormat, 1);
    // A row pitch of 0 in the raster is taken to mean that its rows lie as tightly as those of the
    // new image.
    CopyRows(image->lineData(0, 0), image->rowPitch(), static_cast<const unsigned char*>(raster.data),
             raster.rowPitch ? raster.rowPitch : image->rowPitch(), IImage::LineCount(uint64_t(height), imageFormat));
    return image;
}

IImagePtr GrafoImageUtil::TextureReadBack(GD::ATarget* target)
{
    if (!target)
        return {};
    GD::MappedRaster mapped;
    if (!target->Map(mapped))
        return {};
    // The result may be null for an unmapped format; it is kept in a variable so that the target
    // is unmapped in that case too.
    IImagePtr image = TextureReadBack(mapped, target->Format(), int(target->Width()), int(target->Height()));
    target->Unmap();
    return image;
}

IImagePtr GrafoImageUtil::TextureReadBack(GD::ASimpleTexture* texture)
{
    if (!texture)
        return {};
    GD::MappedRaster mapped;
    // Reads level 0 only; smaller levels of the texture are not copied.
    if (!texture->Map(0, 0, mapped))
        return {};
    IImagePtr image = TextureReadBack(mapped, texture->Format(), int(texture->Width()), int(texture->Height()));
    texture->Unmap();
    return image;
}

IImagePtr GrafoImageUtil::ResizeRastix(const IImagePtr& image, const ImageUtil::Size& size)
{
    // Compressed images are refused, since resizing needs single pixels; they have to be
    // decompressed first.
    if (!image || image->isCompressed())
        return {};
    IImageConstPtr resized = ImageUtil::Resize(image, size, false);
    if (!resized)
        return {};
    // The pixels are copied into a new one-level image because the resized one is const and the
    // caller gets a writable image. The single memcpy relies on both having the same format and
    // row layout.
    IImagePtr out = ImageUtil::CreateImage(size.width, size.height, image->format(), 1);
    std::memcpy(out->lineData(0, 0), resized->lineData(0, 0),
                size_t(IImage::SizeInBytes(size.width, size.height, image->format(), 1)));
    return out;
}

// Either all six faces load and agree, or the result is null. ok is cleared first and set only
// once the texture exists.
Grafo::Objects::AutoPtr<GD::ASimpleTexture> GrafoImageUtil::CreateCubeMap(const CubeMapPlaneImages& images,
                                                                          GD::AVirtualDevice* device, bool& ok)
{
    ok = false;
    const DirectXMode mode = DX10; // the device is a Direct3D 10 style device
    IImagePtr faces[6];
    for (int i = 0; i < 6; ++i) {
        faces[i] = LoadImageW(images.faces[i], mode);
        if (!faces[i])
            return {};
        // The faces share one size and one format in the texture, so each is compared with the
        // first. A set that mixes DXT1 and RGBA files is refused here.
        if (i > 0 && (faces[i]->width() != faces[0]->width() || faces[i]->height() != faces[0]->height() ||
                      faces[i]->format() != faces[0]->format()))
            return {};
    }
    GD::ImageData d;
    d.width = uint32_t(faces[0]->width());
    d.height = uint32_t(faces[0]->height());
    d.format = GetGrafoFormat(faces[0]->format());
    d.mipLevels = 1;
    d.faces = 6;
    const uint64_t faceBytes = d.FaceBytes();
    // Each face is copied below as one block, which is right only if the layer and IImage count
    // the same number of bytes for it.
    if (d.format == GD::FORMAT_UNKNOWN || faceBytes != IImage::SizeInBytes(d.width, d.height, faces[0]->format(), 1))
        return {};
    d.bytes.resize(size_t(faceBytes * 6));
    // Faces are stored back to back in the order of images.faces. For 512 by 512 RGBA a face has
    // 1048576 bytes, so face 2 starts at byte 2097152.
    for (int i = 0; i < 6; ++i)
        std::memcpy(d.bytes.data() + i * faceBytes, faces[i]->lineData(0, 0), size_t(faceBytes));
    Grafo::Objects::AutoPtr<GD::ASimpleTexture> texture = GD::ASimpleTexture::Create(std::move(d));
    if (!texture)
        return {};
    ok = true;
    return texture;
}

bool GrafoImageUtil::createAndStoreCubeMapAsDDS(const CubeMapPlaneImages& images, GD::AVirtualDevice* device,
                                                const std::wstring& path, bool overwrite)
{
    bool ok = false;
    // Has to run before the lock below is taken, because it loads the faces through LoadImageW,
    // which locks the same mutex.
    Grafo::Objects::AutoPtr<GD::ASimpleTexture> cube = CreateCubeMap(images, device, ok);
    if (!ok || !cube)
        return false;
    if (!overwrite && File::Exists(path))
        return false;
    GD::ImageData pixels;
    if (!cube->GetPixels(pixels))
        return false;
    // The path is kept as given. The image handler writes DDS cube maps to
    // a temporary beside the target and renames it over the target.
    std::wstring error;
    std::lock_guard<std::mutex> lock(ImageLibraryLock());
    if (!GD::Sys::ImageHandler().SaveImage(pixels, path, error)) {
        ZYL_LOG_WARN(L"failed to store cube map: " << error);
        return false;
    }
    return true;
}

bool GrafoImageUtil::SaveImage(const std::wstring& path, GD::AVirtualDevice* device, int targetIndex)
{
    if (!device || targetIndex < 0 || targetIndex >= device->RenderTargetCount())
        return false;
    GD::ATarget* target = device->RenderTarget(targetIndex);
    if (!target)
        return false;
    GD::ImageData d;
    uint32_t pitch = 0;
    // The pixels are fetched before the lock is taken, so other threads can use the image handler
    // during the read back.
    if (!target->ReadBack(d.bytes, pitch))
        return false;
    d.width = target->Width();
    d.height = target->Height();
    d.format = target->Format();
    std::wstring error;
    std::lock_guard<std::mutex> lock(ImageLibraryLock());
    return GD::Sys::ImageHandler().SaveImage(d, path, error);
}

// Maps 0 to the centre of the region's first texel and 1 to the centre of its last, so that linear
// filtering at the edges does not blend in neighbouring atlas regions. With x = 64, width = 32 and
// W = 256, u = 0 gives 64.5 / 256 and u = 1 gives 95.5 / 256. The offsets are in row 2, for
// coordinates multiplied from the left as (u, v, 1).
void GrafoImageUtil::Region2TexCoordMatrix(Grafo::mat4<float>& m, const TextureAtlasUtil::Region& region, unsigned W,
                                           unsigned H)
{
    m = Grafo::mat4<float>();
    m(0, 0) = (float(region.width) - 1.f) / float(W);
    m(1, 1) = (float(region.height) - 1.f) / float(H);
    m(2, 0) = (float(region.x) + 0.5f) / float(W);
    m(2, 1) = (float(region.y) + 0.5f) / float(H);
    m(2, 2) = 1.f;
}

// Copies all vertices and then rewrites texture set 0 in the copy. dst keeps the layout of format,
// needs room for vertexCount whole vertices and must not overlap src, because of the memcpy.
void GrafoImageUtil::TransformTexCoords(const GD::VertexFormat& format, const GD::VertexFormat&, unsigned vertexCount,
                                        const float* src, float* dst, const TextureAtlasUtil::Region& region,
                                        unsigned W, unsigned H)
{
    const uint32_t strideFloats = format.Stride(0) / 4;
    std::memcpy(dst, src, size_t(vertexCount) * strideFloats * sizeof(float));
    const GD::VertexField* uv = format.Find(GD::USAGE_TEXCOORD, 0);
    if (!uv)
        return;
    // The field offset is in bytes and the vertices are addressed as floats: byte 24 is float 6.
    const uint32_t at = uv->offset / 4;
    // The same scale and offset as in Region2TexCoordMatrix; the two have to stay in step, or
    // geometry moved by one would not match geometry moved by the other.
    const float su = (float(region.width) - 1.f) / float(W), ou = (float(region.x) + 0.5f) / float(W);
    const float sv = (float(region.height) - 1.f) / float(H), ov = (float(region.y) + 0.5f) / float(H);
    for (unsigned i = 0; i < vertexCount; ++i) {
        float* v = dst + size_t(i) * strideFloats + at;
        v[0] = v[0] * su + ou;
        v[1] = v[1] * sv + ov;
    }
}

// Leaves the source buffer as it is and returns a changed copy with its own clone of the format. A
// buffer without texture set 0 comes back as a plain copy.
Grafo::Objects::AutoPtr<GD::AVertexBuffer> GrafoImageUtil::TransformTexCoords(GD::AVertexBuffer& buffer,
                                                                              const Grafo::mat4<float>& m)
{
    const GD::VertexFormat* format = buffer.Format();
    if (!format)
        return {};
    const void* source = buffer.Lock();
    if (!source)
        return {};
    Grafo::Objects::AutoPtr<GD::VertexFormat> copyFormat(static_cast<GD::VertexFormat*>(format->Clone()));
    Grafo::Objects::AutoPtr<GD::AVertexBuffer> out =
        GD::AVertexBuffer::Create(copyFormat, buffer.VertexCount(), source, buffer.Stream());
    buffer.Unlock();
    if (!out)
        return {};
    const GD::VertexField* uv = copyFormat->Find(GD::USAGE_TEXCOORD, 0);
    if (!uv)
        return out;
    auto* bytes = static_cast<unsigned char*>(out->Lock());
    if (!bytes)
        return out;
    for (uint32_t i = 0; i < out->VertexCount(); ++i) {
        float* v = reinterpret_cast<float*>(bytes + size_t(i) * out->Stride() + uv->offset);
        // Both coordinates are read before either is written, since each result depends on both
        // old values.
        const float u = v[0], w = v[1];
        // The offset may be in row 2, as Region2TexCoordMatrix writes it, or in row 3, where a 4
        // by 4 matrix for row vectors has its translation. Both are added, so a matrix should use
        // only one of them.
        v[0] = u * m(0, 0) + w * m(1, 0) + m(2, 0) + m(3, 0);
        v[1] = u * m(0, 1) + w * m(1, 1) + m(2, 1) + m(3, 1);
    }
    out->Unlock();
    return out;
}

} // namespace zyl
