/*
 * Reads the limits of the current OpenGL context into members and answers later questions from
 * them. Measure has to run first, with the context current; the other methods then make no GL
 * calls. Sample counts come from trial allocations, while the formats that can be rendered to are
 * a fixed list that does not depend on the device.
 */
#include "ADeviceCaps.h"

#include <algorithm>

#include "ASimpleTexture.h"

#include "GLFormat.h"
#include "GLFunctions.h"
#include "GLRuntime.h"

namespace Grafo::Devices {

using detail::GL;

// Before Measure the list is empty, so even a count of 1 gives false.
bool ADeviceCaps::SupportsSampleCount(int count) const
{
    for (const auto& d : m_multiSample)
        if (d.count == count)
            return true;
    return false;
}

bool ADeviceCaps::CanRenderTo(_EFormat format) const
{
    switch (format) {
    case FORMAT_RGBA8:
    case FORMAT_BGRA8:
    case FORMAT_R32F:
    case FORMAT_R32UI:
    case FORMAT_RGBA16F:
    case FORMAT_SHADOWMAP:
    case FORMAT_D24S8: return true;
    default: return false;
    }
}

_EFormat ADeviceCaps::GetCompatibleFormat(_EFormat format) const
{
    if (CanRenderTo(format))
        return format;
    // DXT1 and DXT5 are block-compressed and cannot be rendered to, so plain RGBA8 takes their
    // place; other formats outside the list get no substitute.
    if (format == FORMAT_DXT1 || format == FORMAT_DXT5)
        return FORMAT_RGBA8;
    return FORMAT_UNKNOWN;
}

void ADeviceCaps::Measure()
{
    const auto& gl = GL();
    m_glVersion = detail::GLRuntime::Version();
    m_glRenderer = detail::GLRuntime::Renderer();
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    ASimpleTexture::TellDeviceSide(uint32_t(std::max(m_maxTextureSize, 0)));
    m_s3tc = detail::GLRuntime::HasExtension("GL_EXT_texture_compression_s3tc");
    if (detail::GLRuntime::HasExtension("GL_EXT_texture_filter_anisotropic") ||
        detail::GLRuntime::HasExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat a = 1;
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
        m_maxAnisotropy = int(a);
    }
    if (detail::GLRuntime::HasExtension("GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        gl.GetIntegerv(0x9047 /* GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, &kib);
        // Widened before multiplying: 4194304 KiB is 4294967296 bytes, more than a 32-bit int
        // holds.
        m_dedicatedVideoMemory = kib > 0 ? int64_t(kib) * 1024 : -1;
    }
    // Drivers may round a sample count up; only counts made exactly are
    // offered, so a caller's choice is what it gets.
    m_multiSample.assign(1, MultiSampleDescription());
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLuint rb = 0;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    // Tries powers of two only: a maximum of 8 tests 2, 4 and 8, a maximum of 6 tests 2 and 4.
    for (int n = 2; n <= maxSamples; n *= 2) {
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, 4, 4);
        GLint actual = 0;
        gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actual);
        if (actual == n)
            m_multiSample.push_back({n, 0});
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.DeleteRenderbuffers(1, &rb);
    // Drops errors raised by the probing so that a later GetError does not report them.
    while (gl.GetError() != GL_NO_ERROR) {}
}

} // namespace Grafo::Devices
