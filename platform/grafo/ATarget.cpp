/*
 * Makes the GL storage behind a render target and hands its pixels to samplers and to memory. A
 * single-sample target lives in a texture; a multisampled one lives in a renderbuffer, and
 * ResolvedTexture copies it into a companion texture made on first need. Sampling and read-back
 * both go through ResolvedTexture, and Map is a ReadBack into the target's own staging block. The
 * m_resolved flag ties these together: MarkWritten clears it and a resolve sets it. ReadBack and
 * BindForSampling take the context lock that ResolvedTexture needs.
 */
#include "ATarget.h"

#include <algorithm>

#include "ContextLock.h"
#include "GLFormat.h"
#include "GLFunctions.h"
#include "GLRuntime.h"
#include "ObjModel.h"

namespace Grafo::Devices {

using detail::GL;
using detail::GLFormatOf;

namespace {

// A framebuffer made for one operation and deleted with the scope.
struct ScratchFramebuffer {
    GLuint name = 0;
    ScratchFramebuffer() { GL().GenFramebuffers(1, &name); }
    ~ScratchFramebuffer() { GL().DeleteFramebuffers(1, &name); }
};

// A one-level texture of the target's size and format, sampled nearest, as
// the target itself or as the resolve copy of a multisampled target.
GLuint NewSingleSampleTexture(const detail::GLFormat& f, GLsizei width, GLsizei height)
{
    const auto& gl = GL();
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, width, height, 0, f.format, f.type, nullptr);
    // Only level 0 exists. Without this cap, a sampler object with a mipmapping filter would find
    // the texture incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

GLenum AttachmentOf(bool depth)
{
    return depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
}

// Restores the framebuffer bindings of the device around a scratch use.
struct FramebufferBindingGuard {
    GLint draw = 0, read = 0;
    FramebufferBindingGuard()
    {
        GL().GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        GL().GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    }
    ~FramebufferBindingGuard()
    {
        GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        GL().BindFramebuffer(GL_READ_FRAMEBUFFER, read);
    }
};

} // namespace

Objects::AutoPtr<ATarget> ATarget::Create(const Desc& desc)
{
    if (!detail::GLRuntime::Started()) {
        Objects::ObjModel::Warning(L"Cannot create a render target without a device");
        return nullptr;
    }
    if (desc.width == 0 || desc.height == 0 || !FormatInfo::IsKnown(desc.format) ||
        FormatInfo::IsCompressed(desc.format)) {
        Objects::ObjModel::Warning(L"Invalid render target description");
        return nullptr;
    }
    ContextLock lock;
    GLint maxSize = 0, maxSamples = 0;
    GL().GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GL().GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Both kinds of storage are held to the renderbuffer size limit. With a GL_MAX_SAMPLES of 8, a
    // request for 16 samples ends here, before any GL object is made.
    if (desc.width > GLuint(maxSize) || desc.height > GLuint(maxSize) || desc.samples > maxSamples) {
        Objects::ObjModel::Warning(L"Render target exceeds the device's limits");
        return nullptr;
    }
    // The AutoPtr owns the target before Allocate runs, so on failure the destructor gives up
    // whatever storage was already made.
    Objects::AutoPtr<ATarget> target(new ATarget(desc));
    if (!target->Allocate()) {
        Objects::ObjModel::Warning(L"Render target could not be allocated");
        return nullptr;
    }
    return target;
}

ATarget::ATarget(const Desc& desc) : m_desc(desc) {}

ATarget::~ATarget()
{
    // The last reference may go on a thread without the GL context, so the names are handed to the
    // runtime instead of being deleted here. A multisampled target that has been resolved owns
    // both objects.
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::Texture, m_texture);
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::Renderbuffer, m_renderbuffer);
}

bool ATarget::IsDepthStencil() const
{
    return FormatInfo::IsDepth(m_desc.format);
}

bool ATarget::Allocate()
{
    const auto f = GLFormatOf(m_desc.format);
    const auto& gl = GL();
    // Drains errors left by earlier GL calls, so that the check at the end reports only on this
    // allocation.
    while (gl.GetError() != GL_NO_ERROR) {}
    if (IsMultisampled()) {
        gl.GenRenderbuffers(1, &m_renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, m_desc.samples, f.internalFormat, m_desc.width,
                                          m_desc.height);
        // For example, a request for 3 samples that the driver raises to 4 makes Allocate return
        // false.
        GLint actual = 0;
        gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actual);
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        // A driver may round a sample count up; callers compare counts, so
        // only exact counts are made.
        if (actual != m_desc.samples)
            return false;
    } else {
        m_texture = NewSingleSampleTexture(f, GLsizei(m_desc.width), GLsizei(m_desc.height));
        m_resolved = true;
    }
    return gl.GetError() == GL_NO_ERROR;
}

uint32_t ATarget::ResolvedTexture()
{
    if (!IsMultisampled())
        return m_texture;
    // A 4-sample target that is sampled twice is blitted once: the first call sets m_resolved and
    // the second returns here. After MarkWritten the next call blits again into the same texture.
    if (m_resolved && m_texture)
        return m_texture;
    const auto& gl = GL();
    const auto f = GLFormatOf(m_desc.format);
    if (!m_texture) {
        m_texture = NewSingleSampleTexture(f, GLsizei(m_desc.width), GLsizei(m_desc.height));
    }
    // Declared before the scratch framebuffers so that it is destroyed after them. Deleting a
    // bound framebuffer resets that binding to 0, and the guard then puts the device's bindings
    // back.
    FramebufferBindingGuard guard;
    ScratchFramebuffer from, to;
    const GLenum attachment = AttachmentOf(f.depth);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from.name);
    gl.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, attachment, GL_RENDERBUFFER, m_renderbuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to.name);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, m_texture, 0);
    const GLbitfield mask = f.depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
    // The blit averages or picks samples as the driver does for a resolve. Source and destination
    // rectangles must have the same size for a multisampled source, and depth and stencil may only
    // be blitted with GL_NEAREST.
    gl.BlitFramebuffer(0, 0, m_desc.width, m_desc.height, 0, 0, m_desc.width, m_desc.height, mask, GL_NEAREST);
    m_resolved = true;
    return m_texture;
}

bool ATarget::ReadBack(std::vector<uint8_t>& pixels, uint32_t& rowPitch)
{
    ContextLock lock;
    const auto& gl = GL();
    const auto f = GLFormatOf(m_desc.format);
    const GLuint texture = ResolvedTexture();
    if (!texture)
        return false;
    rowPitch = FormatInfo::RowPitch(m_desc.format, m_desc.width);
    // The product is formed in size_t: 32768 rows of 131072 bytes are 4294967296 bytes, which
    // would wrap to 0 in 32 bits.
    pixels.resize(size_t(rowPitch) * m_desc.height);
    FramebufferBindingGuard guard;
    ScratchFramebuffer read;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, read.name);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, AttachmentOf(f.depth), GL_TEXTURE_2D, texture, 0);
    if (!f.depth)
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    // GL pads rows to 4 bytes by default, so a 5-byte row would take 8 and no longer match
    // rowPitch.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Depth is returned as one float per pixel; the stencil part is not read.
    if (f.depth)
        gl.ReadPixels(0, 0, m_desc.width, m_desc.height, GL_DEPTH_COMPONENT, GL_FLOAT, pixels.data());
    else
        gl.ReadPixels(0, 0, m_desc.width, m_desc.height, f.format, f.type, pixels.data());
    return gl.GetError() == GL_NO_ERROR;
}

bool ATarget::Map(MappedRaster& out)
{
    uint32_t pitch = 0;
    if (!ReadBack(m_staging, pitch))
        return false;
    // The pointer leads into m_staging, so it is lost when Unmap frees the block or another Map
    // resizes it.
    out.data = m_staging.data();
    out.rowPitch = pitch;
    out.width = m_desc.width;
    out.height = m_desc.height;
    return true;
}

void ATarget::Unmap()
{
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<uint8_t>().swap(m_staging);
}

bool ATarget::BindForSampling(int unit)
{
    ContextLock lock;
    // The unit first: the first resolve of a multisampled target makes its
    // companion texture through the active unit, which must not be the unit
    // an earlier parameter of the same draw was bound to.
    GL().ActiveTexture(GL_TEXTURE0 + unit);
    const GLuint texture = ResolvedTexture();
    if (!texture)
        return false;
    // Binding comes after the resolve because making the companion texture leaves texture 0 bound
    // on this unit.
    GL().BindTexture(GL_TEXTURE_2D, texture);
    return true;
}

const Objects::Name* ATarget::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ATarget");
    return name;
}

Objects::AObject* ATarget::GetInterface(const Objects::Name* name)
{
    // Names are interned, so comparing pointers is enough. The qualified ClassName call skips
    // virtual dispatch, so an object of a derived class still answers to this name.
    return name == ATarget::ClassName() ? this : IBaseRaster::GetInterface(name);
}

} // namespace Grafo::Devices
