#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "AGizmo3D.h"
#include "IDataArray.h"

namespace Grafo::Graphics {
class GeometryNode;
}

namespace zyl {

// A selection region shown as a translucent vertical prism: a polygon of
// control points (scene x and y) extruded from a base height to a top
// height, with filled walls and top and a solid wire outline. Two nodes,
// fill and outline, are built anew whenever the polygon changes; colours and
// heights show from the next rebuild. The last control point is the one
// that follows the pointer. An unregistered 3D gizmo at the origin, so its
// vertices are scene coordinates; it handles no events. GUI thread only.
class PVVISUALIZATION_EXPORT ExtrudedPolygonGizmo : public AGizmo3D {
public:
    using Point = Vec<2, float>;
    using Triangle = std::array<size_t, 3>;

    ExtrudedPolygonGizmo(GrafoGraphicsContext* context, double base, double top);
    ~ExtrudedPolygonGizmo() override;

    // Appends p unless the last two points are equal (a click that did not
    // move the pointer adds no duplicate).
    virtual void AppendControlPoint(const Point& p);
    // Removes the second-to-last point (the pointer's point stays last);
    // nothing with fewer than two points.
    virtual void RemoveLastControlPoint();
    virtual void RemoveShape();
    // Point index becomes p; nothing for an index past the end.
    virtual void UpdateControlPoint(size_t index, const Point& p);
    virtual size_t ControlPointCount() const;
    virtual void SetFillColor(const Vec<4, float>& colour) { m_fillColour = colour; }
    virtual void SetOutlineColor(const Vec<3, float>& colour) { m_outlineColour = colour; }
    virtual std::vector<Point> Polygon() const { return m_points; }
    virtual void SetPolygon(const IDataArray<const Point>& points);
    virtual void SetVerticalExtent(float base, float top);

    // The nodes of the last rebuild (null before the first and while the
    // polygon is empty).
    Grafo::Graphics::GeometryNode* FillNode() const { return m_fill.get(); }
    Grafo::Graphics::GeometryNode* OutlineNode() const { return m_outline.get(); }

    // Ear clipping of a simple polygon (either winding) into index triples,
    // counter-clockwise; with reference the point subtracted before the
    // area is summed. A self-intersecting polygon stops after 2m fruitless
    // tries (m points left) with the triangles found so far.
    static std::vector<Triangle> Triangulate(const std::vector<Point>& points, const Point& reference);

protected:
    // Builds the fill and outline nodes of the current polygon.
    virtual void CreateGeometryNodes();
    // Takes the nodes out of the group, builds them again and adds them,
    // fill first.
    virtual void RebuildNode();
    // As the gizmo does not register, no picked identity is ever its own.
    virtual bool hit(const ObjectInfo& info) const;

    std::vector<Point>& points() { return m_points; }
    // Makes the two nodes from one position list and the fill and outline
    // index lists (triangles, line pairs).
    void SetNodes(const std::vector<float>& positions, const std::vector<uint32_t>& fill,
                  const std::vector<uint32_t>& outline);
    float BaseHeight() const { return float(m_base); }
    float TopHeight() const { return float(m_top); }

private:
    Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode> m_fill;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode> m_outline;
    std::vector<Point> m_points;
    double m_base;
    double m_top;
    Vec<4, float> m_fillColour{0.f, 0.f, 1.f, 0.6f};
    Vec<3, float> m_outlineColour{0.f, 0.f, 0.f};
};

} // namespace zyl
