/*
 * Keeps a texture's pixels in main memory until it is bound, then moves them to GL, and reads them
 * back on request. Create checks the data and shrinks it to the device's limit; BindForSampling
 * uploads when m_dirty is set and pixels are present; Map and GetPixels bring them back through
 * ReadBackLocked, and Unmap marks them for another upload. Methods that touch GL take the
 * ContextLock first and m_mutex second, and new ones must keep that order or risk a deadlock.
 */
#include "ASimpleTexture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "ContextLock.h"
#include "GLFormat.h"
#include "GLFunctions.h"
#include "GLRuntime.h"
#include "ObjModel.h"

namespace Grafo::Devices {

using detail::GL;

namespace {

GLenum FaceTarget(uint32_t faces, uint32_t face)
{
    // GL numbers the six cube faces in a row as +X, -X, +Y, -Y, +Z, -Z, so face 3 is -Y.
    return faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

// Shared by all textures; 0 means that no device has told its limit yet.
std::atomic<uint32_t> g_deviceSide{0};

// One level of 8-bit, four-channel pixels halved: each pixel the rounded
// mean of the 2 x 2 it stands for (an odd last row or column stands alone).
std::vector<uint8_t> Halved(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t& newWidth,
                            uint32_t& newHeight)
{
    newWidth = std::max(1u, width / 2);
    newHeight = std::max(1u, height / 2);
    std::vector<uint8_t> out(size_t(newWidth) * newHeight * 4);
    for (uint32_t y = 0; y < newHeight; ++y) {
        // With a height of 1 both rows clamp to 0, so the one row is counted twice and the mean
        // stays right. Columns work the same way.
        const uint32_t y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (uint32_t x = 0; x < newWidth; ++x) {
            const uint32_t x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < 4; ++c) {
                const unsigned sum =
                    pixels[(size_t(y0) * width + x0) * 4 + c] + pixels[(size_t(y0) * width + x1) * 4 + c] +
                    pixels[(size_t(y1) * width + x0) * 4 + c] + pixels[(size_t(y1) * width + x1) * 4 + c];
                // Adding 2 rounds to nearest: 1, 2, 3 and 4 sum to 10 and give 3. Four times 255
                // gives 1022 / 4 = 255, so the byte cannot overflow.
                out[(size_t(y) * newWidth + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
        }
    }
    return out;
}

} // namespace

uint32_t ASimpleTexture::DeviceSide()
{
    return g_deviceSide.load();
}

void ASimpleTexture::TellDeviceSide(uint32_t side)
{
    uint32_t known = g_deviceSide.load();
    // A failed exchange reloads known, and the test runs again against the new value. Telling
    // 16384, 8192 and 16384 in turn leaves 8192; a side of 0 is ignored.
    while (side > 0 && (known == 0 || side < known) && !g_deviceSide.compare_exchange_weak(known, side)) {}
}

bool ASimpleTexture::FitToSide(ImageData& data, uint32_t side)
{
    if (side == 0 || (data.width <= side && data.height <= side))
        return true;
    if (data.mipLevels > 1) {
        uint32_t drop = 0;
        // For 8192 x 1024 and a side of 2048, two levels are dropped and 2048 x 256 becomes the
        // top. The last level is never dropped, so a short chain may still be too large.
        while (drop + 1 < data.mipLevels &&
               (FormatInfo::LevelSide(data.width, drop) > side || FormatInfo::LevelSide(data.height, drop) > side))
            ++drop;
        ImageData fitted;
        fitted.width = FormatInfo::LevelSide(data.width, drop);
        fitted.height = FormatInfo::LevelSide(data.height, drop);
        fitted.format = data.format;
        fitted.mipLevels = data.mipLevels - drop;
        fitted.faces = data.faces;
        // data has not been touched yet, so the caller keeps the full image on failure.
        if (fitted.width > side || fitted.height > side)
            return false;
        const uint64_t faceBytes = fitted.FaceBytes();
        fitted.bytes.resize(size_t(faceBytes * fitted.faces));
        // One copy per face is enough because a face's levels lie one after another, largest
        // first, so the kept levels are the tail of the face.
        for (uint32_t face = 0; face < data.faces; ++face)
            std::memcpy(fitted.bytes.data() + faceBytes * face, data.bytes.data() + data.LevelOffset(face, drop),
                        size_t(faceBytes));
        data = std::move(fitted);
        return true;
    }
    // Halved averages single bytes, four to a pixel. The order of red and blue makes no difference
    // to it, but other layouts cannot go through it.
    if (data.format != FORMAT_RGBA8 && data.format != FORMAT_BGRA8)
        return false;
    std::vector<std::vector<uint8_t>> faces(data.faces);
    uint32_t width = data.width, height = data.height;
    for (uint32_t face = 0; face < data.faces; ++face) {
        std::vector<uint8_t> pixels(data.bytes.begin() + long(data.LevelOffset(face, 0)),
                                    data.bytes.begin() + long(data.LevelOffset(face, 0) + data.FaceBytes()));
        uint32_t w = data.width, h = data.height;
        while (w > side || h > side)
            pixels = Halved(pixels.data(), w, h, w, h);
        faces[face] = std::move(pixels);
        width = w;
        height = h;
    }
    // Changed only after the loop over the faces, since LevelOffset and FaceBytes must describe
    // the old layout while faces are still being cut out.
    data.width = width;
    data.height = height;
    data.bytes.clear();
    for (const std::vector<uint8_t>& face : faces)
        data.bytes.insert(data.bytes.end(), face.begin(), face.end());
    return true;
}

Objects::AutoPtr<ASimpleTexture> ASimpleTexture::Create(const TextureAttribute& attribute, const ImageData* data)
{
    ImageData d;
    d.width = attribute.width;
    d.height = attribute.height;
    d.format = attribute.format;
    // A mip count of 0 asks for the full chain, and data passed along must then hold that full
    // chain too.
    d.mipLevels =
        attribute.mipLevels ? attribute.mipLevels : FormatInfo::FullMipCount(attribute.width, attribute.height);
    d.faces = attribute.cube ? 6 : 1;
    if (data) {
        if (data->width != d.width || data->height != d.height || data->format != d.format ||
            data->mipLevels != d.mipLevels || data->faces != d.faces) {
            Objects::ObjModel::Warning(L"Texture data does not match its description");
            return nullptr;
        }
        d.bytes = data->bytes;
    } else if (d.width > 0 && d.height > 0 && FormatInfo::IsKnown(d.format) && d.mipLevels <= 32) {
        d.bytes.assign(d.ExpectedBytes(), 0);
    }
    return Create(std::move(d));
}

Objects::AutoPtr<ASimpleTexture> ASimpleTexture::Create(ImageData data)
{
    if (!data.IsValid()) {
        Objects::ObjModel::Warning(L"Invalid texture description or data");
        return nullptr;
    }
    // When fitting fails there is only a warning, and the texture is still made at its full size.
    // While DeviceSide is 0 nothing is shrunk.
    if (!FitToSide(data, DeviceSide()))
        Objects::ObjModel::Warning(L"A texture of " + std::to_wstring(data.width) + L" x " +
                                   std::to_wstring(data.height) +
                                   L" pixels is larger than the graphics device takes (" +
                                   std::to_wstring(DeviceSide()) + L") and cannot be made smaller");
    Objects::AutoPtr<ASimpleTexture> t(new ASimpleTexture);
    // Taken after the fitting, which may have changed the sizes and the level count.
    t->m_width = data.width;
    t->m_height = data.height;
    t->m_format = data.format;
    t->m_mipLevels = data.mipLevels;
    t->m_faces = data.faces;
    t->m_pixels = std::move(data);
    t->m_dirty = true;
    return t;
}

ASimpleTexture::~ASimpleTexture()
{
    // Any thread may drop the last reference, so the GL texture is left to GLRuntime instead of
    // being deleted here.
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::Texture, m_texture);
}

ImageData ASimpleTexture::Describe() const
{
    ImageData d;
    d.width = m_width;
    d.height = m_height;
    d.format = m_format;
    d.mipLevels = m_mipLevels;
    d.faces = m_faces;
    return d;
}

// The caller holds the ContextLock and m_mutex, and m_pixels must contain all faces and levels.
// The texture is left bound on the active unit.
bool ASimpleTexture::UploadLocked()
{
    const auto& gl = GL();
    const auto f = detail::GLFormatOf(m_format);
    const GLenum target = m_faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Empties errors left by earlier GL calls, so that the check at the end speaks for this upload
    // alone.
    while (gl.GetError() != GL_NO_ERROR) {}
    if (!m_texture) {
        gl.GenTextures(1, &m_texture);
        gl.BindTexture(target, m_texture);
        gl.TexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // GL expects a chain down to 1 x 1 by default; without this limit a shorter chain would be
        // incomplete and could not be sampled with mip filters.
        gl.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, m_mipLevels - 1);
        gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, m_mipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        gl.BindTexture(target, m_texture);
    }
    // Rows are stored without padding. At GL's default alignment of 4, a row of 6 bytes would be
    // read as 8 and the image would shear.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (uint32_t face = 0; face < m_faces; ++face)
        for (uint32_t level = 0; level < m_mipLevels; ++level) {
            const uint32_t w = FormatInfo::LevelSide(m_width, level), h = FormatInfo::LevelSide(m_height, level);
            const uint8_t* p = m_pixels.bytes.data() + m_pixels.LevelOffset(face, level);
            if (f.compressed)
                gl.CompressedTexImage2D(FaceTarget(m_faces, face), level, f.internalFormat, w, h, 0,
                                        GLsizei(FormatInfo::LevelBytes(m_format, w, h)), p);
            else
                gl.TexImage2D(FaceTarget(m_faces, face), level, f.internalFormat, w, h, 0, f.format, f.type, p);
        }
    if (gl.GetError() != GL_NO_ERROR) {
        Objects::ObjModel::Warning(L"Texture upload failed", m_sourceName);
        // The pixels and the dirty flag are kept, so the next bind tries again.
        return false;
    }
    // The device copy is authoritative from now on.
    m_pixels = ImageData();
    m_dirty = false;
    return true;
}

// The caller holds the ContextLock and m_mutex. Pixels in memory win over the GL copy, as they may
// hold edits not yet uploaded; false means there is neither.
bool ASimpleTexture::ReadBackLocked()
{
    if (!m_pixels.bytes.empty() || !m_texture)
        return !m_pixels.bytes.empty();
    const auto& gl = GL();
    const auto f = detail::GLFormatOf(m_format);
    ImageData d = Describe();
    d.bytes.resize(d.ExpectedBytes());
    gl.BindTexture(m_faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, m_texture);
    // Matches the tight rows that LevelOffset counts on; padded rows would run into the next
    // level.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (uint32_t face = 0; face < m_faces; ++face)
        for (uint32_t level = 0; level < m_mipLevels; ++level) {
            uint8_t* p = d.bytes.data() + d.LevelOffset(face, level);
            if (f.compressed)
                gl.GetCompressedTexImage(FaceTarget(m_faces, face), level, p);
            else
                gl.GetTexImage(FaceTarget(m_faces, face), level, f.format, f.type, p);
        }
    // m_dirty is left alone: pixels that were only read match the device and need no new upload.
    m_pixels = std::move(d);
    return true;
}

bool ASimpleTexture::Map(uint32_t face, uint32_t level, MappedRaster& out)
{
    if (face >= m_faces || level >= m_mipLevels)
        return false;
    ContextLock lock;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!ReadBackLocked())
        return false;
    const uint32_t w = FormatInfo::LevelSide(m_width, level), h = FormatInfo::LevelSide(m_height, level);
    // Points into m_pixels and outlives the lock taken here. An upload empties m_pixels, so the
    // pointer must not be used after one.
    out.data = m_pixels.bytes.data() + m_pixels.LevelOffset(face, level);
    out.rowPitch = FormatInfo::RowPitch(m_format, w);
    out.width = w;
    out.height = h;
    return true;
}

void ASimpleTexture::Unmap()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The next bind sends all faces and levels again, not just the one that was mapped.
    m_dirty = true;
}

bool ASimpleTexture::GetPixels(ImageData& out)
{
    ContextLock lock;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!ReadBackLocked())
        return false;
    out = m_pixels;
    return true;
}

bool ASimpleTexture::BindForSampling(int unit)
{
    ContextLock lock;
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto& gl = GL();
    // Comes before the upload because UploadLocked binds to the active unit and would otherwise
    // replace the texture of another one.
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    // After a read-back with no Unmap, pixels are present but not dirty, and the existing GL
    // texture is used as it is.
    if (m_dirty && !m_pixels.bytes.empty() && !UploadLocked())
        return false;
    gl.BindTexture(m_faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, m_texture);
    return m_texture != 0;
}

const Objects::Name* ASimpleTexture::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ASimpleTexture");
    return name;
}

Objects::AObject* ASimpleTexture::GetInterface(const Objects::Name* name)
{
    return name == ASimpleTexture::ClassName() ? this : IBaseRaster::GetInterface(name);
}

} // namespace Grafo::Devices
