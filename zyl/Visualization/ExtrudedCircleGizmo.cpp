/*
 * Turns a centre and a rim point into a ring of points and shows it as a prism through the base
 * class. The inherited point list is filled with the derived ring; the control points themselves
 * are m_centre and m_rim, and m_defined (0, 1 or 2) tells how many are placed. Most changes go
 * through UpdateCircle, which computes the ring again and calls RebuildNode, which in turn runs
 * CreateGeometryNodes. Moving the centre instead shifts the finished ring and rebuilds the nodes
 * directly.
 */
#include "ExtrudedCircleGizmo.h"

#include <cmath>
#include <limits>

#include "MathUtils.h"

namespace zyl {

namespace {

// Coordinate of a centre that is not placed yet; Midpoint() then returns it.
const float Unset = std::numeric_limits<float>::infinity();

float Distance(const Vec<2, float>& a, const Vec<2, float>& b)
{
    const Vec<2, float> d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

} // namespace

ExtrudedCircleGizmo::ExtrudedCircleGizmo(GrafoGraphicsContext* context, double base, double top)
    : ExtrudedPolygonGizmo(context, base, top)
    , m_centre(Unset, Unset)
{
}

ExtrudedCircleGizmo::ExtrudedCircleGizmo(GrafoGraphicsContext* context, double base, double top, const Point& centre,
                                         float radius)
    : ExtrudedPolygonGizmo(context, base, top)
    , m_defined(2)
    , m_radius(radius)
    , m_centre(centre)
{
    UpdateCircle();
}

ExtrudedCircleGizmo::~ExtrudedCircleGizmo() = default;

void ExtrudedCircleGizmo::AppendControlPoint(const Point& p)
{
    if (m_defined == 0) {
        m_centre = p;
        m_defined = 1;
    } else {
        // Points after the second replace the rim, so m_defined never exceeds 2. Centre (0, 0) and
        // p (3, 4) give radius 5.
        m_rim = p;
        m_radius = Distance(m_centre, p);
        m_defined = 2;
    }
    UpdateCircle();
}

void ExtrudedCircleGizmo::RemoveLastControlPoint()
{
    if (m_defined != 2)
        return;
    m_radius = 0.f;
    m_defined = 1;
    m_centre = m_rim;
    UpdateCircle();
}

void ExtrudedCircleGizmo::RemoveShape()
{
    m_centre = Point(Unset, Unset);
    m_radius = 0.f;
    m_defined = 0;
    UpdateCircle();
}

void ExtrudedCircleGizmo::UpdateControlPoint(size_t index, const Point& p)
{
    if (index == 0) {
        // Taken before m_centre is overwritten. The radius does not change, so shifting the ring
        // is enough.
        const Point offset = p - m_centre;
        m_centre = p;
        for (Point& q : points())
            q += offset;
        RebuildNode();
    } else if (index == 1) {
        points().clear();
        m_rim = p;
        m_radius = Distance(m_centre, p);
        UpdateCircle();
    }
}

void ExtrudedCircleGizmo::SetSegementNumber(size_t segments)
{
    m_segments = segments;
    UpdateCircle();
}

void ExtrudedCircleGizmo::UpdateCircle()
{
    std::vector<Point>& polygon = points();
    polygon.clear();
    if (m_defined == 1) {
        polygon.push_back(m_centre);
    } else if (m_defined == 2) {
        // Rounds up, 65 to 64 + 4 = 68, because the mirroring below needs a whole number of points
        // per quadrant.
        if (m_segments % 4 != 0)
            m_segments = (m_segments & ~size_t(3)) + 4;
        const size_t n = m_segments, q = n / 4;
        polygon.assign(n, m_centre);
        const float cx = m_centre.x, cy = m_centre.y;
        // One quadrant computed, the other three mirrored from it, so the
        // circle is symmetric and exact at the axis points.
        for (size_t i = 0; i < q; ++i) {
            // With n = 8 and q = 2, i = 0 fills slots 0, 4 and 6, i = 1 fills 1, 3, 5 and 7, and
            // slot 2 is set separately.
            const double a = double(i) * 2.0 * MathUtils::Pi / double(n);
            const float x = m_radius * float(std::cos(a)), y = m_radius * float(std::sin(a));
            polygon[i] = Point(cx + x, cy + y);
            polygon[2 * q - i] = Point(cx - x, cy + y);
            polygon[3 * q - i] = Point(cx - y, cy - x);
            // For i = 0 this index would be n, one past the end.
            if (i > 0)
                polygon[4 * q - i] = Point(cx + x, cy - y);
            if (i == q - 1)
                polygon[q] = Point(cx, cy + m_radius);
        }
    }
    RebuildNode();
}

void ExtrudedCircleGizmo::CreateGeometryNodes()
{
    const std::vector<Point>& polygon = points();
    const size_t n = polygon.size();
    if (n == 0) {
        ExtrudedPolygonGizmo::CreateGeometryNodes(); // nothing to show
        return;
    }
    std::vector<float> positions;
    positions.reserve(6 * n + 6);
    for (const float z : {BaseHeight(), TopHeight()})
        for (const Point& p : polygon)
            positions.insert(positions.end(), {p.x, p.y, z});
    for (const float z : {BaseHeight(), TopHeight()})
        positions.insert(positions.end(), {m_centre.x, m_centre.y, z});
    // The centres follow the two rings of n vertices: for n = 64 they are 128 and 129.
    const uint32_t un = uint32_t(n);
    const uint32_t bottomCentre = 2 * un, topCentre = 2 * un + 1;
    std::vector<uint32_t> fill, outline;
    for (uint32_t i = 0; i < un; ++i) {
        const uint32_t j = i + 1 == un ? 0 : i + 1;
        fill.insert(fill.end(), {i, j, un + j, i, un + j, un + i, topCentre, un + j, un + i});
        outline.insert(outline.end(), {i, j, un + i, un + j});
    }
    // The axis line between the centres; unlike the base class, the ring gets no vertical edges.
    outline.insert(outline.end(), {topCentre, bottomCentre});
    SetNodes(positions, fill, outline);
}

} // namespace zyl
