#include "ASimpleTexture.h"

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
    return faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

} // namespace

Objects::AutoPtr<ASimpleTexture> ASimpleTexture::Create(const TextureAttribute& attribute, const ImageData* data)
{
    ImageData d;
    d.width = attribute.width;
    d.height = attribute.height;
    d.format = attribute.format;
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
    Objects::AutoPtr<ASimpleTexture> t(new ASimpleTexture);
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

bool ASimpleTexture::UploadLocked()
{
    const auto& gl = GL();
    const auto f = detail::GLFormatOf(m_format);
    const GLenum target = m_faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    while (gl.GetError() != GL_NO_ERROR) {}
    if (!m_texture) {
        gl.GenTextures(1, &m_texture);
        gl.BindTexture(target, m_texture);
        gl.TexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        gl.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, m_mipLevels - 1);
        gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, m_mipLevels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        gl.BindTexture(target, m_texture);
    }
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
        return false;
    }
    // The device copy is authoritative from now on.
    m_pixels = ImageData();
    m_dirty = false;
    return true;
}

bool ASimpleTexture::ReadBackLocked()
{
    if (!m_pixels.bytes.empty() || !m_texture)
        return !m_pixels.bytes.empty();
    const auto& gl = GL();
    const auto f = detail::GLFormatOf(m_format);
    ImageData d = Describe();
    d.bytes.resize(d.ExpectedBytes());
    gl.BindTexture(m_faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, m_texture);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (uint32_t face = 0; face < m_faces; ++face)
        for (uint32_t level = 0; level < m_mipLevels; ++level) {
            uint8_t* p = d.bytes.data() + d.LevelOffset(face, level);
            if (f.compressed)
                gl.GetCompressedTexImage(FaceTarget(m_faces, face), level, p);
            else
                gl.GetTexImage(FaceTarget(m_faces, face), level, f.format, f.type, p);
        }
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
    out.data = m_pixels.bytes.data() + m_pixels.LevelOffset(face, level);
    out.rowPitch = FormatInfo::RowPitch(m_format, w);
    out.width = w;
    out.height = h;
    return true;
}

void ASimpleTexture::Unmap()
{
    std::lock_guard<std::mutex> guard(m_mutex);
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
    gl.ActiveTexture(GL_TEXTURE0 + unit);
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
