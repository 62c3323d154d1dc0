#pragma once

#include "ExtrudedPolygonGizmo.h"

namespace zyl {

// An extruded rectangle given by three points: a first corner P0, a point
// P1 that gives the direction of one side, and the opposite corner P2. With
// fewer points defined the polygon is those points. GUI thread only.
class PVVISUALIZATION_EXPORT ExtrudedRectangleGizmo : public ExtrudedPolygonGizmo {
public:
    ExtrudedRectangleGizmo(GrafoGraphicsContext* context, double base, double top);
    ExtrudedRectangleGizmo(GrafoGraphicsContext* context, double base, double top, const Point& p0, const Point& p1,
                           const Point& p2);
    ~ExtrudedRectangleGizmo() override;

    // P0, then P1, then P2 (again and again); the third point is refused
    // while P1 equals P0, since the sides would have no direction.
    void AppendControlPoint(const Point& p) override;
    // Drops the point before the pointer's point: the pointer's point
    // takes its place.
    void RemoveLastControlPoint() override;
    void RemoveShape() override;
    // Sets P0, P1 or P2 for the indices 0, 1 or 2; nothing for others.
    void UpdateControlPoint(size_t index, const Point& p) override;
    // The defining points (0 to 3).
    size_t ControlPointCount() const override { return m_defined; }

private:
    // The polygon from the defining points, then the nodes.
    void UpdateRectangle();

    Point m_p0, m_p1, m_p2;
    size_t m_defined = 0;
};

} // namespace zyl
