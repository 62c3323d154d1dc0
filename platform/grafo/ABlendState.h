/*
 * Holds blend settings as plain values. The setters do not touch OpenGL, so a change made after
 * Apply() shows only once Apply() runs again.
 */
#pragma once

#include "ARenderState.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Blend factors and operations by Direct3D 10's numbers.
enum EBlend : int {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRC_COLOR = 3,
    BLEND_INV_SRC_COLOR = 4,
    BLEND_SRC_ALPHA = 5,
    BLEND_INV_SRC_ALPHA = 6,
    BLEND_DEST_ALPHA = 7,
    BLEND_INV_DEST_ALPHA = 8,
    BLEND_DEST_COLOR = 9,
    BLEND_INV_DEST_COLOR = 10,
};
enum EBlendOp : int {
    BLEND_OP_ADD = 1,
    BLEND_OP_SUBTRACT = 2,
    BLEND_OP_REV_SUBTRACT = 3,
    BLEND_OP_MIN = 4,
    BLEND_OP_MAX = 5
};

// Blending per render target (8 targets): enable and write mask (bit 1 red,
// 2 green, 4 blue, 8 alpha) per target, one set of factors for all.
class GRAFO_EXPORT ABlendState : public ARenderState {
public:
    static constexpr int MaxTargets = 8;

    ABlendState();

    Kind StateKind() const override { return Blend; }
    const Objects::Name* StateName() const override;
    void Apply() const override;

    bool BlendEnable(int target) const { return m_enable[Clamp(target)]; }
    void SetBlendEnable(int target, bool on) { m_enable[Clamp(target)] = on; }
    int WriteMask(int target) const { return m_writeMask[Clamp(target)]; }
    // Bits beyond the four channels are dropped: 0x1F is kept as 0xF.
    void SetWriteMask(int target, int mask) { m_writeMask[Clamp(target)] = mask & 0xF; }
    void SetColorBlend(int source, int destination, int op)
    {
        m_src = source;
        m_dst = destination;
        m_op = op;
    }
    void SetAlphaBlend(int source, int destination, int op)
    {
        m_srcAlpha = source;
        m_dstAlpha = destination;
        m_opAlpha = op;
    }
    int SrcBlend() const { return m_src; }
    int DestBlend() const { return m_dst; }

    Objects::AObject* Clone() const override;

protected:
    // Moves a target number outside 0 to 7 to the nearest end, which keeps the array accesses in
    // bounds: -1 means target 0, and 9 means target 7.
    static int Clamp(int t) { return t < 0 ? 0 : t >= MaxTargets ? MaxTargets - 1 : t; }

private:
    // These two arrays have no initializers, so the constructor has to fill them.
    bool m_enable[MaxTargets];
    int m_writeMask[MaxTargets];
    // The defaults give source * 1 + destination * 0, so even a target with blending enabled
    // receives the source unchanged.
    int m_src = BLEND_ONE, m_dst = BLEND_ZERO, m_op = BLEND_OP_ADD;
    int m_srcAlpha = BLEND_ONE, m_dstAlpha = BLEND_ZERO, m_opAlpha = BLEND_OP_ADD;
};

} // namespace Grafo::Devices
