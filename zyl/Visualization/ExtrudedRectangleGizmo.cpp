/*
 * Keeps up to three defining points and derives from them the polygon of the base class. Edits
 * store a point and call UpdateRectangle, which refills the shared points() vector and then
 * rebuilds the node; RemoveShape resets the count and leaves the rest to the base class. m_defined
 * says how many of the stored points count, so leftover values in the others have no effect.
 */
#include "ExtrudedRectangleGizmo.h"

#include <cmath>

namespace zyl {

ExtrudedRectangleGizmo::ExtrudedRectangleGizmo(GrafoGraphicsContext* context, double base, double top)
    : ExtrudedPolygonGizmo(context, base, top)
{
}

ExtrudedRectangleGizmo::ExtrudedRectangleGizmo(GrafoGraphicsContext* context, double base, double top, const Point& p0,
                                               const Point& p1, const Point& p2)
    : ExtrudedPolygonGizmo(context, base, top)
    , m_p0(p0)
    , m_p1(p1)
    , m_p2(p2)
    , m_defined(3)
{
    UpdateRectangle();
}

ExtrudedRectangleGizmo::~ExtrudedRectangleGizmo() = default;

void ExtrudedRectangleGizmo::AppendControlPoint(const Point& p)
{
    if (m_defined == 0) {
        m_p0 = p;
    } else if (m_defined == 1) {
        m_p1 = p;
    } else {
        if (m_p1 == m_p0)
            return;
        m_p2 = p;
    }
    if (m_defined < 3)
        ++m_defined;
    UpdateRectangle();
}

void ExtrudedRectangleGizmo::RemoveLastControlPoint()
{
    const std::vector<Point>& polygon = points();
    if (m_defined < 2 || polygon.size() < m_defined)
        return;
    // With two points polygon[1] is P1; with three the polygon has four corners and polygon[2] is
    // P2. The point must be copied out here, because UpdateRectangle clears the vector that
    // polygon refers to.
    if (m_defined == 2)
        m_p0 = polygon[1];
    else
        m_p1 = polygon[2];
    --m_defined;
    UpdateRectangle();
}

void ExtrudedRectangleGizmo::RemoveShape()
{
    m_defined = 0;
    ExtrudedPolygonGizmo::RemoveShape();
}

void ExtrudedRectangleGizmo::UpdateControlPoint(size_t index, const Point& p)
{
    if (index == 0)
        m_p0 = p;
    else if (index == 1)
        m_p1 = p;
    else if (index == 2)
        m_p2 = p;
    else
        return;
    UpdateRectangle();
}

void ExtrudedRectangleGizmo::UpdateRectangle()
{
    std::vector<Point>& polygon = points();
    polygon.clear();
    if (m_defined >= 1)
        polygon.push_back(m_p0);
    if (m_defined == 2)
        polygon.push_back(m_p1);
    if (m_defined == 3) {
        const Point side = m_p1 - m_p0;
        const float length = std::sqrt(side.x * side.x + side.y * side.y);
        // P1 moved onto P0 has no direction: the sides follow x and y.
        const Point u = length > 0.f ? side / length : Point(1.f, 0.f);
        // v is u turned by 90 degrees; h and k are the signed lengths of the diagonal along the
        // two. P0 (0, 0), P1 (2, 0) and P2 (3, 4) give u (1, 0), v (0, -1), h 3 and k -4, so the
        // other corners are (3, 0) and (0, 4).
        const Point v(u.y, -u.x);
        const Point diagonal = m_p2 - m_p0;
        const float h = diagonal.x * u.x + diagonal.y * u.y;
        const float k = diagonal.x * v.x + diagonal.y * v.y;
        polygon.push_back(m_p0 + h * u);
        polygon.push_back(m_p2);
        polygon.push_back(m_p0 + k * v);
    }
    RebuildNode();
}

} // namespace zyl
