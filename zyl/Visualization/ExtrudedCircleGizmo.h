#pragma once

#include "ExtrudedPolygonGizmo.h"

namespace zyl {

// An extruded circle given by its centre and a point on its rim, drawn as
// a polygon of a segment count that is a multiple of 4 (symmetric in both
// axes, exact at the four axis points), with a top fan around the centre.
// GUI thread only.
class PVVISUALIZATION_EXPORT ExtrudedCircleGizmo : public ExtrudedPolygonGizmo {
public:
    static constexpr size_t DefaultSegments = 64;

    ExtrudedCircleGizmo(GrafoGraphicsContext* context, double base, double top);
    // A circle of the centre and radius at once (the rim point stays the
    // origin).
    ExtrudedCircleGizmo(GrafoGraphicsContext* context, double base, double top, const Point& centre, float radius);
    ~ExtrudedCircleGizmo() override;

    // The centre first, then the rim point (the radius follows it).
    void AppendControlPoint(const Point& p) override;
    // With both points: the circle shrinks to its rim point as the new
    // centre (the point that followed the pointer).
    void RemoveLastControlPoint() override;
    void RemoveShape() override;
    // 0 moves the centre (and the polygon with it), 1 sets the rim point.
    void UpdateControlPoint(size_t index, const Point& p) override;
    size_t ControlPointCount() const override { return m_defined; }

    Point Midpoint() const { return m_centre; }
    float Radius() const { return m_radius; }
    size_t SegmentCount() const { return m_segments; }
    // Stores the count (raised to a multiple of 4 at the next build) and
    // builds the circle again.
    void SetSegementNumber(size_t segments);

protected:
    void CreateGeometryNodes() override;

private:
    void UpdateCircle();

    size_t m_defined = 0;
    size_t m_segments = DefaultSegments;
    float m_radius = 0.f;
    Point m_centre;
    Point m_rim;
};

} // namespace zyl
