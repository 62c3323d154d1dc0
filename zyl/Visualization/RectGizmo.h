#pragma once

#include "AGizmo2D.h"

namespace zyl {

class ZYLSolidEffectInstance;

// The rubber-band rectangle of a drag selection in the view: a translucent
// fill with a solid outline in the 2D overlay. Its position is the first
// corner and its size the vector to the second corner (view pixels; the
// size may be negative). It handles no events. GUI thread only.
class PVVISUALIZATION_EXPORT RectGizmo : public AGizmo2D {
public:
    explicit RectGizmo(GrafoGraphicsContext* context);
    ~RectGizmo() override;

    // Red, green and blue of fill and outline; the fourth component is the
    // fill's transparency (opacity 1 - a).
    Vec<4, float> Color() const { return m_colour; }
    // Stored as given; the effects ignore components outside 0 to 1 and
    // keep what they drew.
    void SetColor(const Vec<4, float>& colour);
    Vec<2, float> PositionStart() const;
    // Moves the first corner; the size stays, so the second corner moves too.
    void SetPositionStart(const Vec<2, float>& start);
    Vec<2, float> PositionEnd() const;
    void SetPositionEnd(const Vec<2, float>& end);
    // Inside the rectangle or on its border, whichever the corners' order.
    bool Hit(const Vec<2, float>& p) const;

private:
    Vec<4, float> m_colour{0.f, 0.f, 0.f, 0.5f};
    ZYLSolidEffectInstance* m_fill = nullptr;    // held by the fill node
    ZYLSolidEffectInstance* m_outline = nullptr; // held by the outline node
};

} // namespace zyl
