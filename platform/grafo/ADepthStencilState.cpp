/*
 * Translates depth and stencil settings into OpenGL calls when Apply() runs. Both tests are
 * switched explicitly on or off, so nothing an earlier state enabled lingers.
 */
#include "ADepthStencilState.h"

#include "GLFunctions.h"

namespace Grafo::Devices {

using detail::GL;

unsigned ADepthStencilState::ToGL(int comparison)
{
    switch (comparison) {
    case COMPARISON_NEVER: return GL_NEVER;
    case COMPARISON_LESS: return GL_LESS;
    case COMPARISON_EQUAL: return GL_EQUAL;
    case COMPARISON_LESS_EQUAL: return GL_LEQUAL;
    case COMPARISON_GREATER: return GL_GREATER;
    case COMPARISON_NOT_EQUAL: return GL_NOTEQUAL;
    case COMPARISON_GREATER_EQUAL: return GL_GEQUAL;
    // Covers COMPARISON_ALWAYS and numbers outside the enumeration.
    default: return GL_ALWAYS;
    }
}

const Objects::Name* ADepthStencilState::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ADepthStencilState");
    return name;
}

void ADepthStencilState::Apply() const
{
    const auto& gl = GL();
    // As in Direct3D, turning the depth test off also stops depth writes.
    if (m_depthEnable)
        gl.Enable(GL_DEPTH_TEST);
    else
        gl.Disable(GL_DEPTH_TEST);
    gl.DepthFunc(ToGL(m_depthFunc));
    gl.DepthMask(m_depthWrite ? GL_TRUE : GL_FALSE);
    if (m_stencilEnable) {
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFunc(ToGL(m_stencilFunc), m_stencilRef, m_stencilMask);
        // The test only reads the stencil buffer: whether a fragment passes or fails, the stored
        // value stays.
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        gl.Disable(GL_STENCIL_TEST);
    }
}

Objects::AObject* ADepthStencilState::Clone() const
{
    // The copy constructor takes over every field, so a new plain field needs no change here.
    return new ADepthStencilState(*this);
}

} // namespace Grafo::Devices
