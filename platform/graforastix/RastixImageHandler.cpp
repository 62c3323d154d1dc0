/*
 * Reads, measures and writes picture files for the graphics layer, sending names that end in .dds
 * down one path and the others through the general picture code. The public calls take the
 * handler's mutex, and LoadDDS and SaveDDS run under the lock their caller already holds, so they
 * must not lock again. A load fills a local ImageData and moves it to the caller only when
 * complete, so a failed load leaves the caller's image as it was. Cube maps are treated as one
 * header followed by six equally long faces, each holding its own mip levels.
 */
#include "RastixImageHandler.h"

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fstream>

#include <QImage>
#include <QImageReader>
#include <QString>

#include "AtomicFile.h"
#include "DDSFileUtil.h"
#include "File.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "ModelFile.h"
#include "ObjModel.h"
#include "StringUtils.h"
#include "TzPictureBudget.h"
#include "wexception.h"

namespace Grafo::Devices {

namespace {

// Four magic bytes plus the 124-byte header; the surface data begins here. The header offsets used
// further down (12, 16, 108, 112) count from the start of the file, magic included.
constexpr size_t DDSHeaderBytes = 128;

// Every side a texture may have: the picture budget's side, which the
// graphics devices of the layer take (a device that takes less scales the
// texture down as it uploads it).
zyl::ImageUtil::Size TextureFit()
{
    return zyl::ImageUtil::Size(tezora::TzPictureBudget::Side, tezora::TzPictureBudget::Side);
}

bool IsDDS(const std::wstring& path)
{
    // Without this check, size() - 4 would wrap on a short name and substr would throw.
    if (path.size() < 4)
        return false;
    std::wstring ext = path.substr(path.size() - 4);
    for (auto& c : ext)
        c = wchar_t(std::towlower(c));
    return ext == L".dds";
}

_EFormat FromCore(zyl::IImage::Format f)
{
    switch (f) {
    case zyl::IImage::RGBA: return FORMAT_RGBA8;
    case zyl::IImage::BGRA: return FORMAT_BGRA8;
    case zyl::IImage::DXT1: return FORMAT_DXT1;
    case zyl::IImage::DXT5: return FORMAT_DXT5;
    case zyl::IImage::Float32: return FORMAT_R32F;
    default: return FORMAT_UNKNOWN;
    }
}

// Narrower than FromCore: FORMAT_R32F has no case here, so a float image can be loaded from a DDS
// file but SaveDDS refuses it.
zyl::IImage::Format ToCore(_EFormat f)
{
    switch (f) {
    case FORMAT_RGBA8: return zyl::IImage::RGBA;
    case FORMAT_BGRA8: return zyl::IImage::BGRA;
    case FORMAT_DXT1: return zyl::IImage::DXT1;
    case FORMAT_DXT5: return zyl::IImage::DXT5;
    default: return zyl::IImage::Unknown;
    }
}

QString ToQString(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

// One face of a DDS file as an image of the core, checked by the core's DDS
// reader (its header followed by that face's levels).
zyl::IImagePtr LoadFace(const std::vector<unsigned char>& file, uint64_t faceBytes, uint32_t face)
{
    // With 8-byte faces, face 2 is copied from offset 128 + 16 = 144 into a buffer of 136 bytes.
    // The caller must have checked that the file holds that face, since the copy itself checks
    // nothing.
    std::vector<unsigned char> one(DDSHeaderBytes + faceBytes);
    std::memcpy(one.data(), file.data(), DDSHeaderBytes);
    std::memcpy(one.data() + DDSHeaderBytes, file.data() + DDSHeaderBytes + faceBytes * face, faceBytes);
    return zyl::DDSFileUtil::LoadTextureFromBuffer(one.data(), one.size());
}

} // namespace

RastixImageHandler::RastixImageHandler(bool warnOnFailure) : m_warn(warnOnFailure) {}

bool RastixImageHandler::GetImageSize(const std::wstring& path, uint32_t& width, uint32_t& height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a regular file: a FIFO of the name would stall the reader.
    if (zyl::ModelFile::Look(zyl::StringUtils::WString2Utf8String(path)) != zyl::ModelFile::Status::Read)
        return false;
    if (IsDDS(path)) {
        std::ifstream in(zyl::StringUtils::WString2Utf8String(path), std::ios::binary);
        unsigned char header[DDSHeaderBytes];
        // The extension alone chose this path, so the magic is checked before the header fields
        // are believed.
        if (!in.read(reinterpret_cast<char*>(header), DDSHeaderBytes) || std::memcmp(header, "DDS ", 4) != 0)
            return false;
        // Little-endian read. Each byte is widened to uint32_t first, because a byte of 0x80 or
        // more shifted by 24 as an int would reach the sign bit.
        auto get32 = [&header](int o) {
            return uint32_t(header[o]) | uint32_t(header[o + 1]) << 8 | uint32_t(header[o + 2]) << 16 |
                   uint32_t(header[o + 3]) << 24;
        };
        height = get32(12);
        width = get32(16);
        return width > 0 && height > 0;
    }
    QImageReader reader(ToQString(path));
    const QSize size = reader.size();
    // An invalid QSize has negative sides; testing it first keeps them from turning into huge
    // unsigned numbers in the budget check.
    if (!size.isValid() || !tezora::TzPictureBudget::Holds(uint64_t(size.width()), uint64_t(size.height())))
        return false;
    // The size LoadImage gives.
    const zyl::ImageUtil::Size fitted =
        zyl::ImageUtil::FittedSize(zyl::ImageUtil::Size(uint64_t(size.width()), uint64_t(size.height())), TextureFit());
    width = uint32_t(fitted.width);
    height = uint32_t(fitted.height);
    return true;
}

_EFormat RastixImageHandler::GetActualFormat(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (zyl::ModelFile::Look(zyl::StringUtils::WString2Utf8String(path)) != zyl::ModelFile::Status::Read)
        return FORMAT_UNKNOWN;
    if (IsDDS(path))
        return FromCore(zyl::DDSFileUtil::GetFormat(path));
    QImageReader reader(ToQString(path));
    // LoadImage converts every picture that is not DDS to RGBA, so that is the format reported,
    // whatever the file stores.
    return reader.canRead() ? FORMAT_RGBA8 : FORMAT_UNKNOWN;
}

bool RastixImageHandler::LoadImage(const std::wstring& path, ImageData& image, std::wstring& error)
{
    bool ok = false;
    {
        // The lock ends with this block, before the warning below: the mutex is not recursive, so
        // an error handler that called back into this object would otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (IsDDS(path)) {
            ok = LoadDDS(path, image, error);
        } else {
            // Through the one reader of picture files: a regular file only,
            // within the picture budget, no side beyond a texture's.
            try {
                const zyl::IImagePtr loaded = zyl::ImageUtil::Load(path, zyl::IImage::RGBA, TextureFit());
                ImageData d;
                d.width = uint32_t(loaded->width());
                d.height = uint32_t(loaded->height());
                d.format = FORMAT_RGBA8;
                const size_t row = size_t(d.width) * 4;
                d.bytes.resize(row * d.height);
                // Copied row by row through lineData, so the result is tightly packed even if the
                // source rows are not adjacent.
                for (uint32_t y = 0; y < d.height; ++y)
                    std::memcpy(d.bytes.data() + row * y, loaded->lineData(y, 0), row);
                image = std::move(d);
                ok = true;
            } catch (const zyl::wexception& e) {
                error = L"Cannot read image file: " + std::wstring(e.message());
            } catch (const std::exception&) {
                error = L"Cannot read image file: " + path;
            }
        }
    }
    if (!ok && m_warn)
        Objects::ObjModel::Warning(error);
    return ok;
}

bool RastixImageHandler::LoadDDS(const std::wstring& path, ImageData& image, std::wstring& error)
{
    try {
        std::vector<unsigned char> file;
        std::string kind;
        if (zyl::ModelFile::Look(zyl::StringUtils::WString2Utf8String(path), &kind) ==
            zyl::ModelFile::Status::NotRegular) {
            error = L"Cannot read DDS file: " + path + L" " + zyl::StringUtils::Utf8String2WString(kind);
            return false;
        }
        // The size check also protects the later reads of header bytes and the subtraction of
        // DDSHeaderBytes, which would wrap on a shorter file.
        if (!zyl::File::ReadBytes(path, file) || file.size() < DDSHeaderBytes) {
            error = L"Cannot read DDS file: " + path;
            return false;
        }
        // The first surface tells sizes, format and levels; the core reader
        // checks the header against the data.
        zyl::IImagePtr first = zyl::DDSFileUtil::LoadTextureFromBuffer(file.data(), file.size());
        ImageData d;
        d.width = uint32_t(first->width());
        d.height = uint32_t(first->height());
        d.format = FromCore(first->format());
        d.mipLevels = uint32_t(first->mipLevels());
        // Only the low 16 bits are needed: 0x200 marks a cube map and 0xFC00 holds one bit for
        // each of the six faces.
        const uint32_t caps2 = uint32_t(file[112]) | uint32_t(file[113]) << 8;
        d.faces = (caps2 & 0x200) ? 6 : 1;
        const uint64_t faceBytes = first->sizeInBytes();
        // The two sizes come from separate calculations, one by the core and one by ImageData.
        // They must agree, because faceBytes is both the length of the copies below and the step
        // from face to face.
        if (d.format == FORMAT_UNKNOWN || faceBytes != d.FaceBytes()) {
            error = L"DDS file has an unsupported layout: " + path;
            return false;
        }
        if (d.faces == 6) {
            if (d.width != d.height || (caps2 & 0xFC00) != 0xFC00) {
                error = L"DDS cube map must have six square faces: " + path;
                return false;
            }
            // Dividing avoids an overflow that multiplying faceBytes by 6 could bring. With 8-byte
            // faces a file of 175 bytes leaves 47, and 47 / 6 = 7 is too little; 176 bytes are
            // just enough.
            if ((file.size() - DDSHeaderBytes) / 6 < faceBytes) {
                error = L"DDS cube map is truncated: " + path;
                return false;
            }
        }
        d.bytes.resize(d.ExpectedBytes());
        std::memcpy(d.bytes.data(), first->lineData(0, 0), faceBytes);
        // Face 0 is already in place from the first surface. Each further face goes through the
        // core reader, and an exception from it drops the whole image, not just that face.
        for (uint32_t face = 1; face < d.faces; ++face) {
            zyl::IImagePtr f = LoadFace(file, faceBytes, face);
            std::memcpy(d.bytes.data() + faceBytes * face, f->lineData(0, 0), faceBytes);
        }
        image = std::move(d);
        return true;
    } catch (const zyl::wexception& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = L"Cannot read DDS file: " + path;
    }
    return false;
}

bool RastixImageHandler::SaveImage(const ImageData& image, const std::wstring& path, std::wstring& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before anything else, since the code after it reads the bytes by the sizes and
    // format the image claims.
    if (!image.IsValid()) {
        error = L"Invalid image";
        return false;
    }
    if (IsDDS(path))
        return SaveDDS(image, path, error);
    if (image.faces != 1 || (image.format != FORMAT_RGBA8 && image.format != FORMAT_BGRA8)) {
        error = L"Only plain RGBA or BGRA images can be saved in this format: " + path;
        return false;
    }
    // QImage wraps these bytes without copying them, so the image must outlive q. Format_ARGB32 is
    // a 32-bit word per pixel, which lies in memory as B, G, R, A on a little-endian machine.
    QImage q(reinterpret_cast<const uchar*>(image.bytes.data()), int(image.width), int(image.height),
             int(image.width * 4), image.format == FORMAT_RGBA8 ? QImage::Format_RGBA8888 : QImage::Format_ARGB32);
    if (!q.save(ToQString(path))) {
        error = L"Cannot write image file: " + path;
        return false;
    }
    return true;
}

bool RastixImageHandler::SaveDDS(const ImageData& image, const std::wstring& path, std::wstring& error)
{
    const zyl::IImage::Format format = ToCore(image.format);
    if (format == zyl::IImage::Unknown) {
        error = L"Format cannot be saved as DDS: " + path;
        return false;
    }
    try {
        const uint64_t faceBytes = image.FaceBytes();
        zyl::IImagePtr first = zyl::ImageUtil::CreateImage(image.width, image.height, format, image.mipLevels);
        // The copy below writes a whole face with its levels in one go, so the core's buffer must
        // have exactly that size.
        if (first->sizeInBytes() != faceBytes) {
            error = L"DDS layout mismatch: " + path;
            return false;
        }
        std::memcpy(first->lineData(0, 0), image.bytes.data(), faceBytes);
        if (image.faces == 1) {
            zyl::DDSFileUtil::SaveTexture(first, path);
            return true;
        }
        // A cube map: the core's header with the cube flags, then the faces.
        std::vector<unsigned char> out;
        zyl::DDSFileUtil::SaveTextureToMemory(out, first);
        out[108] |= 0x08;     // complex surface
        // 0xFE in the second byte is 0xFE00 in the field: 0x200 for the cube map plus 0xFC00 for
        // the faces, the same bits LoadDDS tests.
        out[112 + 1] |= 0xFE; // cube map with all six faces
        // SaveTextureToMemory has already written face 0 after the header, so only the bytes from
        // the second face on are appended.
        out.insert(out.end(), image.bytes.begin() + long(faceBytes), image.bytes.end());
        zyl::AtomicFile file;
        // The order matters: commit is reached only after open and write have both succeeded.
        if (!file.open(zyl::StringUtils::WString2Utf8String(path)) || !file.write(out.data(), out.size()) ||
            !file.commit()) {
            error = L"Failed to save DDS file: " + path;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // The graphics layer takes a reason, never an exception.
        error = zyl::ExceptionMessage(e);
    }
    return false;
}

} // namespace Grafo::Devices
