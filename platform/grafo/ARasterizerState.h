#pragma once

#include "ARenderState.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class AVirtualDevice;

enum EFillMode : int { FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum ECullMode : int { CULL_NONE = 1, CULL_FRONT = 2, CULL_BACK = 3 };

// Fill and cull modes by Direct3D 10's numbers. As in Direct3D, a triangle
// whose corners run clockwise on screen faces the viewer unless
// FrontCounterClockwise is set.
//
// ColorInterpolationEnable is not fixed-function state in OpenGL 3.3: effects
// read it and choose flat shading when it is off.
class GRAFO_EXPORT ARasterizerState : public ARenderState {
public:
    explicit ARasterizerState(AVirtualDevice* device = nullptr);

    Kind StateKind() const override { return Rasterizer; }
    const Objects::Name* StateName() const override;
    void Apply() const override;

    int FillMode() const { return m_fill; }
    void SetFillMode(int mode) { m_fill = mode; }
    int CullMode() const { return m_cull; }
    void SetCullMode(int mode) { m_cull = mode; }
    bool FrontCounterClockwise() const { return m_frontCounterClockwise; }
    void SetFrontCounterClockwise(bool on) { m_frontCounterClockwise = on; }
    int DepthBias() const { return m_depthBias; }
    void SetDepthBias(int bias) { m_depthBias = bias; }
    float SlopeScaledDepthBias() const { return m_slopeBias; }
    void SetSlopeScaledDepthBias(float bias) { m_slopeBias = bias; }
    bool ScissorEnable() const { return m_scissor; }
    void SetScissorEnable(bool on) { m_scissor = on; }
    bool MultisampleEnable() const { return m_multisample; }
    void SetMultisampleEnable(bool on) { m_multisample = on; }
    bool ColorInterpolationEnable() const { return m_colourInterpolation; }
    void SetColorInterpolationEnable(bool on) { m_colourInterpolation = on; }

    Objects::AObject* Clone() const override;

    // The draw calls tell whether the camera they draw with mirrors the
    // scene (ADrawContext::MirroredView); the front face of the state in
    // use is then the other winding on screen. Needs the current context.
    static void SetMirroredView(bool mirrored);

private:
    int m_fill = FILL_SOLID;
    int m_cull = CULL_BACK;
    bool m_frontCounterClockwise = false;
    int m_depthBias = 0;
    float m_slopeBias = 0;
    bool m_scissor = false;
    bool m_multisample = false;
    bool m_colourInterpolation = true;
};

} // namespace Grafo::Devices
