/*
 * Turns Direct3D-style filter and address numbers into a GL sampler object. Setters only store
 * values and mark them dirty; Bind, under the ContextLock, creates the object if needed, writes
 * all parameters when dirty and attaches it to the unit. Nothing before the first Bind needs a GL
 * context.
 */
#include "ASamplerState.h"

#include <algorithm>

#include "ContextLock.h"
#include "GLFormat.h"
#include "GLFunctions.h"
#include "GLRuntime.h"
#include "ObjModel.h"

#ifndef GL_MIRROR_CLAMP_TO_EDGE
#define GL_MIRROR_CLAMP_TO_EDGE 0x8743
#endif

namespace Grafo::Devices {

using detail::GL;

namespace {

GLint AddressToGL(int mode)
{
    switch (mode) {
    case ADDRESS_WRAP: return GL_REPEAT;
    case ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Mirroring once needs an extension; without it the edge is clamped, which looks the same
    // inside 0 to 1. Unknown modes wrap.
    case ADDRESS_MIRROR_ONCE:
        if (detail::GLRuntime::HasExtension("GL_ARB_texture_mirror_clamp_to_edge") ||
            detail::GLRuntime::HasExtension("GL_EXT_texture_mirror_clamp"))
            return GL_MIRROR_CLAMP_TO_EDGE;
        return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

} // namespace

ASamplerState::~ASamplerState()
{
    // Handed over rather than deleted here, because the last reference may go on a thread that has
    // no current GL context.
    detail::GLRuntime::DeleteLater(detail::GLObjectKind::Sampler, m_sampler);
}

Objects::AutoPtr<ASamplerState> ASamplerState::PointClamp()
{
    Objects::AutoPtr<ASamplerState> s(new ASamplerState);
    s->SetFilter(FILTER_POINT);
    s->SetAddressU(ADDRESS_CLAMP);
    s->SetAddressV(ADDRESS_CLAMP);
    s->SetAddressW(ADDRESS_CLAMP);
    return s;
}

Objects::AutoPtr<ASamplerState> ASamplerState::PointWrap()
{
    Objects::AutoPtr<ASamplerState> s(new ASamplerState);
    s->SetFilter(FILTER_POINT);
    // The addresses are left at their default, which is wrap on all three axes.
    return s;
}

void ASamplerState::Bind(int unit)
{
    ContextLock lock;
    const auto& gl = GL();
    if (!m_sampler)
        gl.GenSamplers(1, &m_sampler);
    if (m_dirty) {
        // Filter 0x14 has bits 0x10 and 0x4 but not 0x1, so it gives GL_LINEAR_MIPMAP_NEAREST for
        // minification and GL_LINEAR for magnification.
        const bool mipLinear = m_filter & 0x1, magLinear = m_filter & 0x4, minLinear = m_filter & 0x10;
        const bool anisotropic = (m_filter & 0x40) != 0;
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER,
                             minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        if (detail::GLRuntime::HasExtension("GL_EXT_texture_filter_anisotropic") ||
            detail::GLRuntime::HasExtension("GL_ARB_texture_filter_anisotropic")) {
            // Starts at 1 so that a failed query still leaves a legal limit.
            GLfloat maximum = 1;
            gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
            // A wish for 16 on a device that takes 8 gives 8. Other filters write 1, which also
            // undoes a higher value from an earlier bind.
            const float wanted = anisotropic ? float(std::max(1, m_maxAnisotropy)) : 1.0f;
            gl.SamplerParameterf(m_sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(wanted, maximum));
        }
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, AddressToGL(m_address[0]));
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, AddressToGL(m_address[1]));
        gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_R, AddressToGL(m_address[2]));
        const GLfloat border[4] = {m_border.x, m_border.y, m_border.z, m_border.w};
        gl.SamplerParameterfv(m_sampler, GL_TEXTURE_BORDER_COLOR, border);
        // Cleared only after all parameters are written; a later setter call brings the whole
        // block back.
        m_dirty = false;
    }
    gl.BindSampler(unit, m_sampler);
}

void ASamplerState::Unbind(int unit)
{
    ContextLock lock;
    GL().BindSampler(unit, 0);
}

const Objects::Name* ASamplerState::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ASamplerState");
    return name;
}

Objects::AObject* ASamplerState::GetInterface(const Objects::Name* name)
{
    return name == ASamplerState::ClassName() ? this : Objects::AObject::GetInterface(name);
}

Objects::AObject* ASamplerState::Clone() const
{
    // m_sampler is not copied: two owners would both hand the same GL object over for deletion.
    // The clone starts dirty and makes its own at its first Bind.
    ASamplerState* s = new ASamplerState;
    s->m_filter = m_filter;
    s->m_maxAnisotropy = m_maxAnisotropy;
    std::copy(m_address, m_address + 3, s->m_address);
    s->m_border = m_border;
    return s;
}

} // namespace Grafo::Devices
