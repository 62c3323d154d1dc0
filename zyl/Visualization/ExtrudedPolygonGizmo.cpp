/*
 * Keeps an editable list of points and turns it into two scene nodes, a filled prism and its wire
 * outline. Each edit of the list ends in RebuildNode, which detaches the old nodes, calls the
 * virtual CreateGeometryNodes and attaches what that leaves in m_fill and m_outline.
 * CreateGeometryNodes lays out vertices and indices, with Triangulate supplying the top face, and
 * SetNodes turns them into meshes with colours. A subclass can replace the layout step and still
 * use SetNodes, but both members must be up to date or null when it returns.
 */
#include "ExtrudedPolygonGizmo.h"

#include <algorithm>
#include <limits>

#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "GeometryNode.h"
#include "GrafoGeometryUtil.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "IndexBufferBuilder.h"
#include "ObjectInfoManager.h"
#include "SBox3.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;

namespace {

// (b - a) x (c - a): positive when a, b, c turn left.
float Cross(const Vec<2, float>& a, const Vec<2, float>& b, const Vec<2, float>& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// p inside the counter-clockwise triangle a, b, c or on its border.
bool InsideOrOn(const Vec<2, float>& a, const Vec<2, float>& b, const Vec<2, float>& c, const Vec<2, float>& p)
{
    // Points on the border count as inside, so a vertex that merely touches a candidate ear blocks
    // it.
    return Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f && Cross(a, b, p) >= 0.f;
}

// The primitive type decides how the indices are read, which lets the fill and the outline share
// one vertex buffer.
AutoPtr<GD::SimpleMesh> MeshOf(GD::AVirtualDevice& device, int primitive, const AutoPtr<GD::AVertexBuffer>& vertices,
                               const std::vector<uint32_t>& indices, const Grafo::Objects::SBox3& box)
{
    GD::IndexBufferBuilder builder(uint32_t(indices.size()));
    builder.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    return AutoPtr<GD::SimpleMesh>(new GD::SimpleMesh(primitive, vertices, builder.ToIndexBuffer(&device, true), box));
}

AutoPtr<GG::GeometryNode> SolidNode(GD::AVirtualDevice& device, GD::SimpleMesh* mesh, const Grafo::vec3<float>& colour,
                                    float opacity)
{
    AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(device, false));
    AutoPtr<GD::EffectInstance> made(effect->NewInstance());
    // If the instance is of another type, the node is still made, but without this colour and
    // opacity.
    if (auto* solid = dynamic_cast<ZYLSolidEffectInstance*>(made.get())) {
        solid->Opacity(opacity);
        solid->Color(colour);
    }
    return AutoPtr<GG::GeometryNode>(new GG::GeometryNode(mesh, made.get()));
}

} // namespace

ExtrudedPolygonGizmo::ExtrudedPolygonGizmo(GrafoGraphicsContext* context, double base, double top)
    : AGizmo3D(context, Vec<3, float>(0, 0, 0), false)
    , m_base(base)
    , m_top(top)
{
    OnGeomChanged();
}

ExtrudedPolygonGizmo::~ExtrudedPolygonGizmo() = default;

void ExtrudedPolygonGizmo::AppendControlPoint(const Point& p)
{
    const size_t n = m_points.size();
    // Compares the two stored points, not p: while the list ends in B, B any new point is dropped,
    // until UpdateControlPoint moves the last one away.
    if (n >= 2 && m_points[n - 1] == m_points[n - 2])
        return;
    m_points.push_back(p);
    RebuildNode();
}

void ExtrudedPolygonGizmo::RemoveLastControlPoint()
{
    if (m_points.size() < 2)
        return;
    // A, B, C becomes A, C. The size check above keeps end() - 2 inside the list.
    m_points.erase(m_points.end() - 2);
    RebuildNode();
}

void ExtrudedPolygonGizmo::RemoveShape()
{
    m_points.clear();
    RebuildNode();
}

void ExtrudedPolygonGizmo::UpdateControlPoint(size_t index, const Point& p)
{
    if (index >= m_points.size())
        return;
    m_points[index] = p;
    RebuildNode();
}

size_t ExtrudedPolygonGizmo::ControlPointCount() const
{
    return m_points.size();
}

void ExtrudedPolygonGizmo::SetPolygon(const IDataArray<const Point>& points)
{
    m_points.assign(points.begin(), points.end());
    RebuildNode();
}

void ExtrudedPolygonGizmo::SetVerticalExtent(float base, float top)
{
    m_base = base;
    m_top = top;
}

bool ExtrudedPolygonGizmo::hit(const ObjectInfo& info) const
{
    return m_fill && m_outline && info.classID() == ObjectInfoManager::GizmoClassID && info == SelectionID();
}

void ExtrudedPolygonGizmo::RebuildNode()
{
    // The old nodes must leave the group before CreateGeometryNodes replaces the pointers;
    // afterwards they could no longer be found here and would stay in the group. Either pointer
    // may be null before and after the build.
    GG::GroupNode* group = GetGroupNode();
    if (m_fill)
        group->RemoveChild(m_fill.get());
    if (m_outline)
        group->RemoveChild(m_outline.get());
    CreateGeometryNodes();
    if (m_fill)
        group->AddChild(m_fill.get());
    if (m_outline)
        group->AddChild(m_outline.get());
}

void ExtrudedPolygonGizmo::CreateGeometryNodes()
{
    const size_t n = m_points.size();
    if (n == 0) {
        // An emptied shape shows nothing (not the geometry it had last).
        m_fill = nullptr;
        m_outline = nullptr;
        return;
    }
    // The bottom ring takes vertices 0 to n - 1 and the top ring n to 2n - 1, so the vertex above
    // i is n + i.
    std::vector<float> positions;
    positions.reserve(6 * n);
    for (const float z : {BaseHeight(), TopHeight()})
        for (const Point& p : m_points)
            positions.insert(positions.end(), {p.x, p.y, z});
    const uint32_t un = uint32_t(n);
    std::vector<uint32_t> fill, outline;
    for (uint32_t i = 0; i < un; ++i) {
        // The last point joins back to the first: for n = 4 and i = 3, j is 0 and the wall is (3,
        // 0, 4) and (3, 4, 7).
        const uint32_t j = i + 1 == un ? 0 : i + 1;
        fill.insert(fill.end(), {i, j, un + j, i, un + j, un + i});
        outline.insert(outline.end(), {i, j, un + i, un + j, i, un + i});
    }
    // One or two points have walls and edges but no top face. The bottom stays open for every
    // polygon.
    if (n >= 3) {
        // The lower left corner of the bounds, subtracted in the area sum to keep the float
        // products small. With coordinates near 500000 a product is about 2.5e11, where
        // neighbouring floats are 16384 apart.
        Point reference(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        for (const Point& p : m_points) {
            reference.x = std::min(reference.x, p.x);
            reference.y = std::min(reference.y, p.y);
        }
        for (const Triangle& t : Triangulate(m_points, reference))
            fill.insert(fill.end(), {un + uint32_t(t[0]), un + uint32_t(t[1]), un + uint32_t(t[2])});
    }
    SetNodes(positions, fill, outline);
}

void ExtrudedPolygonGizmo::SetNodes(const std::vector<float>& positions, const std::vector<uint32_t>& fill,
                                    const std::vector<uint32_t>& outline)
{
    // Cleared before the device check, so that without a device both stay null instead of showing
    // an earlier shape.
    m_fill = nullptr;
    m_outline = nullptr;
    GD::AVirtualDevice* device = GC() ? GC()->Device() : nullptr;
    if (!device)
        return;
    const uint32_t count = uint32_t(positions.size() / 3);
    GD::VertexBufferBuilder builder(count, device->Caches().Formats().Acquire(GD::VF_POSITION));
    builder.SetPositions(0, count, positions.data());
    const AutoPtr<GD::AVertexBuffer> vertices = builder.ToVertexBuffer(device);
    Grafo::Objects::SBox3 box;
    for (uint32_t i = 0; i < count; ++i)
        box.IncludePoint(Grafo::vec3<float>(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]));

    // showBackFaces is read while building, so a change of it reaches the prism at the next
    // rebuild.
    AutoPtr<GD::SimpleMesh> fillMesh = MeshOf(*device, GD::PRIMITIVE_TRIANGLELIST, vertices, fill, box);
    // Without back faces drawn by the view, the prism gets them itself, so
    // that it is seen from inside and outside.
    if (!GC()->getVisOptions().showBackFaces)
        GrafoGeometryUtil::AddBackFaces(*fillMesh);
    m_fill = SolidNode(*device, fillMesh.get(), Grafo::vec3<float>(m_fillColour.x, m_fillColour.y, m_fillColour.z),
                       m_fillColour.w);
    AutoPtr<GD::SimpleMesh> outlineMesh = MeshOf(*device, GD::PRIMITIVE_LINELIST, vertices, outline, box);
    m_outline = SolidNode(*device, outlineMesh.get(),
                          Grafo::vec3<float>(m_outlineColour.x, m_outlineColour.y, m_outlineColour.z), 1.f);
}

std::vector<ExtrudedPolygonGizmo::Triangle> ExtrudedPolygonGizmo::Triangulate(const std::vector<Point>& points,
                                                                              const Point& reference)
{
    std::vector<Triangle> result;
    const size_t n = points.size();
    if (n < 3)
        return result;
    // Twice the signed area, positive for a counter-clockwise polygon: the square (0, 0), (1, 0),
    // (1, 1), (0, 1) sums to 2.
    float area = 0.f;
    for (size_t p = n - 1, q = 0; q < n; p = q++)
        area += (points[p].x - reference.x) * (points[q].y - reference.y) -
                (points[q].x - reference.x) * (points[p].y - reference.y);
    // The work list walks the polygon counter-clockwise.
    std::vector<size_t> v(n);
    // A clockwise polygon is walked backwards, so the ear test can rely on left turns.
    for (size_t i = 0; i < n; ++i)
        v[i] = area > 0.f ? i : n - 1 - i;

    size_t m = n;
    // Two rounds over the remaining points, granted again after each ear; this ends the loop when
    // no ear is left to find.
    long tries = long(2 * m);
    // Makes the first candidate point 0, between its neighbours m - 1 and 1.
    size_t w = m - 1;
    while (m > 2) {
        if (tries-- <= 0)
            break; // not simple: the triangles found so far
        // After a cut, w already names the point that followed the ear, or m if the ear was last
        // in the list, hence the wrap. The next candidate is the point after that one.
        size_t u = w;
        if (u >= m)
            u = 0;
        w = u + 1;
        if (w >= m)
            w = 0;
        size_t next = w + 1;
        if (next >= m)
            next = 0;
        const Point& a = points[v[u]];
        const Point& b = points[v[w]];
        const Point& c = points[v[next]];
        // A straight corner passes too and is removed with a triangle of zero area.
        bool ear = Cross(a, b, c) >= 0.f;
        for (size_t p = 0; ear && p < m; ++p)
            if (p != u && p != w && p != next && InsideOrOn(a, b, c, points[v[p]]))
                ear = false;
        if (!ear)
            continue;
        // The indices refer to the caller's points, not to the shrinking list. The square above
        // gives (3, 0, 1), then (1, 2, 3); a simple polygon clipped to the end gives n - 2
        // triangles.
        result.push_back(Triangle{v[u], v[w], v[next]});
        v.erase(v.begin() + long(w));
        --m;
        tries = long(2 * m);
    }
    return result;
}

} // namespace zyl
