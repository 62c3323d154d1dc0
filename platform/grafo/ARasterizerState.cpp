#include "ARasterizerState.h"

#include "GLFunctions.h"

namespace Grafo::Devices {

using detail::GL;

namespace {

// The front face of the state applied last and the camera's mirroring, on
// this thread (its current context).
thread_local bool t_frontCounterClockwise = false;
thread_local bool t_mirrored = false;

// Clip space is mirrored in y on the way to OpenGL (row 0 at the top), so
// what is clockwise on screen is counter-clockwise to OpenGL; a mirroring
// camera turns that round once more.
void ApplyFrontFace()
{
    GL().FrontFace(t_frontCounterClockwise != t_mirrored ? GL_CW : GL_CCW);
}

} // namespace

ARasterizerState::ARasterizerState(AVirtualDevice*) {}

const Objects::Name* ARasterizerState::StateName() const
{
    static const Objects::Name* name = Objects::Intern(L"ARasterizerState");
    return name;
}

void ARasterizerState::Apply() const
{
    const auto& gl = GL();
    gl.PolygonMode(GL_FRONT_AND_BACK, m_fill == FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (m_cull == CULL_NONE) {
        gl.Disable(GL_CULL_FACE);
    } else {
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(m_cull == CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    t_frontCounterClockwise = m_frontCounterClockwise;
    ApplyFrontFace();
    if (m_depthBias != 0 || m_slopeBias != 0) {
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_POLYGON_OFFSET_LINE);
        gl.PolygonOffset(m_slopeBias, float(m_depthBias));
    } else {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Disable(GL_POLYGON_OFFSET_LINE);
    }
    if (m_scissor)
        gl.Enable(GL_SCISSOR_TEST);
    else
        gl.Disable(GL_SCISSOR_TEST);
    if (m_multisample)
        gl.Enable(GL_MULTISAMPLE);
    else
        gl.Disable(GL_MULTISAMPLE);
}

Objects::AObject* ARasterizerState::Clone() const
{
    return new ARasterizerState(*this);
}

void ARasterizerState::SetMirroredView(bool mirrored)
{
    if (mirrored == t_mirrored)
        return;
    t_mirrored = mirrored;
    ApplyFrontFace();
}

} // namespace Grafo::Devices
