#pragma once

#include "AGizmo3D.h"

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

// One arrow of the move triad: a shaft (cylinder) and an arrowhead (cone)
// from an origin along its direction, in the colour of its axis. A
// registered 3D gizmo: picking reports its own SelectionID even inside the
// triad's group. The geometry is built once, at construction; a later
// direction or colour is stored only. Handles no events. GUI thread only.
class PVVISUALIZATION_EXPORT AxisGizmo : public AGizmo3D {
public:
    enum AxisType : int { AxisX = 1, AxisY = 2, AxisZ = 3, AxisCustom = 4 };

    static constexpr float ArrowheadRadius = 0.25f;
    static constexpr float ShaftRadius = 0.35f * ArrowheadRadius;
    static constexpr float ShaftLength = 1.8f;
    static constexpr float ArrowheadLength = 0.9f;
    static constexpr int RingCount = 10;

    // The arrow's shaft starts at origin (gizmo coordinates). A type other
    // than the four gives direction (0, 0, 0) and colour (0, 0, 0, 0).
    AxisGizmo(GrafoGraphicsContext* context, AxisType type, const Vec<3, float>& position, const Vec<3, float>& origin);
    // Lets go of the nodes; the base hides and unregisters the gizmo.
    ~AxisGizmo() override;

    virtual AxisType axisType() const { return m_type; }
    // Position plus the direction (not scaled by the shaft length).
    virtual Vec<3, float> handlePosition() const;
    virtual Vec<3, float> axisDirection() const { return m_direction; }
    // Stores the direction and the type it is exactly (AxisCustom for any
    // other); the drawn arrow keeps its direction.
    virtual void setAxisDirection(const Vec<3, float>& direction);
    // True for the identity of this arrow: both nodes built, the gizmo
    // class id and this gizmo's SelectionID.
    virtual bool hit(const ObjectInfo& info) const;

    const Vec<4, float>& color() const { return m_colour; }
    // Stored only: the nodes keep the colour they were built with.
    void setColor(const Vec<4, float>& colour) { m_colour = colour; }

private:
    AxisType m_type;
    Vec<3, float> m_direction;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_shaft;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderNode> m_arrowhead;
    Vec<4, float> m_colour;
};

} // namespace zyl
