/*
 * Holds depth and stencil settings that reach OpenGL when Apply() is called. Comparisons are
 * stored by number, unchecked, and pass through ToGL() at that point.
 */
#pragma once

#include "ARenderState.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Comparison functions by Direct3D 10's numbers.
enum EComparison : int {
    COMPARISON_NEVER = 1,
    COMPARISON_LESS = 2,
    COMPARISON_EQUAL = 3,
    COMPARISON_LESS_EQUAL = 4,
    COMPARISON_GREATER = 5,
    COMPARISON_NOT_EQUAL = 6,
    COMPARISON_GREATER_EQUAL = 7,
    COMPARISON_ALWAYS = 8,
};

// Depth test, depth writes and a simple stencil test.
class GRAFO_EXPORT ADepthStencilState : public ARenderState {
public:
    ADepthStencilState() = default;

    Kind StateKind() const override { return DepthStencil; }
    const Objects::Name* StateName() const override;
    void Apply() const override;

    bool DepthEnable() const { return m_depthEnable; }
    void SetDepthEnable(bool on) { m_depthEnable = on; }
    bool DepthWrite() const { return m_depthWrite; }
    void SetDepthWrite(bool on) { m_depthWrite = on; }
    int DepthFunc() const { return m_depthFunc; }
    void SetDepthFunc(int comparison) { m_depthFunc = comparison; }
    bool StencilEnable() const { return m_stencilEnable; }
    // Sets the four stencil values together. OpenGL applies the mask to both the reference and the
    // stored value before comparing them: reference 0x13 with mask 0x0F compares as 3.
    void SetStencil(bool on, int comparison, int reference, unsigned mask)
    {
        m_stencilEnable = on;
        m_stencilFunc = comparison;
        m_stencilRef = reference;
        m_stencilMask = mask;
    }

    // The OpenGL comparison of a Direct3D comparison number.
    static unsigned ToGL(int comparison);

    Objects::AObject* Clone() const override;

private:
    // By default the nearer fragment wins: depth 0.4 passes against a stored 0.5 and replaces it,
    // while an equal depth fails.
    bool m_depthEnable = true;
    bool m_depthWrite = true;
    int m_depthFunc = COMPARISON_LESS;
    bool m_stencilEnable = false;
    int m_stencilFunc = COMPARISON_ALWAYS;
    int m_stencilRef = 0;
    unsigned m_stencilMask = 0xFF;
};

} // namespace Grafo::Devices
