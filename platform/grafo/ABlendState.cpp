/*
 * Turns blend settings kept as Direct3D numbers into OpenGL state. Apply() sets the enable flag
 * and write mask target by target, then one set of factors and operations, which Factor() and Op()
 * translate at that moment.
 */
#include "ABlendState.h"

#include "GLFunctions.h"

namespace Grafo::Devices {

using detail::GL;

namespace {

GLenum Factor(int f)
{
    switch (f) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DEST_COLOR: return GL_DST_COLOR;
    case BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    // An unlisted number acts as BLEND_ONE.
    default: return GL_ONE;
    }
}

GLenum Op(int op)
{
    switch (op) {
    case BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLEND_OP_MIN: return GL_MIN;
    case BLEND_OP_MAX: return GL_MAX;
    // Takes BLEND_OP_ADD as well as unlisted numbers.
    default: return GL_FUNC_ADD;
    }
}

} // namespace

ABlendState::ABlendState()
{
    for (int i = 0; i < MaxTargets; ++i) {
        m_enable[i] = false;
        m_writeMask[i] = 0xF;
    }
}

const Objects::Name* ABlendState::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ABlendState");
    return name;
}

void ABlendState::Apply() const
{
    const auto& gl = GL();
    for (int i = 0; i < MaxTargets; ++i) {
        if (m_enable[i])
            gl.Enablei(GL_BLEND, i);
        else
            gl.Disablei(GL_BLEND, i);
        // A mask of 5 writes red and blue: bits 1 and 4 are set, 2 and 8 are not.
        gl.ColorMaski(i, (m_writeMask[i] & 1) != 0, (m_writeMask[i] & 2) != 0, (m_writeMask[i] & 4) != 0,
                      (m_writeMask[i] & 8) != 0);
    }
    // The calls without an index set all draw buffers at once.
    gl.BlendFuncSeparate(Factor(m_src), Factor(m_dst), Factor(m_srcAlpha), Factor(m_dstAlpha));
    gl.BlendEquationSeparate(Op(m_op), Op(m_opAlpha));
}

Objects::AObject* ABlendState::Clone() const
{
    // The clone starts from the defaults, so a new field has to be copied here by hand.
    ABlendState* s = new ABlendState;
    for (int i = 0; i < MaxTargets; ++i) {
        s->m_enable[i] = m_enable[i];
        s->m_writeMask[i] = m_writeMask[i];
    }
    s->SetColorBlend(m_src, m_dst, m_op);
    s->SetAlphaBlend(m_srcAlpha, m_dstAlpha, m_opAlpha);
    return s;
}

} // namespace Grafo::Devices
