/*
 * Draws a rectangle as two nodes, outline and fill, that share one vertex buffer holding the unit
 * square. The corners are not stored: they are derived from the gizmo's position and size, so
 * moving or stretching the rectangle never touches the vertices. Colour goes straight to the two
 * effect instances, which exist only if the context had a device at construction.
 */
#include "RectGizmo.h"

#include <algorithm>

#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "GeometryNode.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "IndexBufferBuilder.h"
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

// A node drawing the unit square's vertices with the indices as the
// primitive, with an instance of a new flat-colour effect.
AutoPtr<GG::GeometryNode> SquareNode(GD::AVirtualDevice& device, const AutoPtr<GD::AVertexBuffer>& vertices,
                                     int primitive, const std::vector<uint32_t>& indices,
                                     ZYLSolidEffectInstance*& instance)
{
    // The caller gets a raw pointer that owns nothing; the returned node keeps the instance alive.
    // The cast gives null for any other instance type, which SetColor checks for.
    GD::IndexBufferBuilder builder(uint32_t(indices.size()));
    builder.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    AutoPtr<GD::SimpleMesh> mesh(
        new GD::SimpleMesh(primitive, vertices, builder.ToIndexBuffer(&device, true),
                           Grafo::Objects::SBox3(Grafo::vec3<float>(0, 0, 0), Grafo::vec3<float>(1, 1, 0))));
    AutoPtr<ZYLSolidEffect> effect(new ZYLSolidEffect(device, false));
    AutoPtr<GD::EffectInstance> made(effect->NewInstance());
    instance = dynamic_cast<ZYLSolidEffectInstance*>(made.get());
    return AutoPtr<GG::GeometryNode>(new GG::GeometryNode(mesh.get(), made.get()));
}

} // namespace

RectGizmo::RectGizmo(GrafoGraphicsContext* context) : AGizmo2D(context)
{
    GD::AVirtualDevice* device = context ? context->Device() : nullptr;
    if (device) {
        // The unit square, stretched onto the rectangle by the world matrix.
        const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        GD::VertexBufferBuilder builder(4, device->Caches().Formats().Acquire(GD::VF_POSITION));
        builder.SetPositions(0, 4, square);
        const AutoPtr<GD::AVertexBuffer> vertices = builder.ToVertexBuffer(device);
        // Five indices make the strip's four edges; the repeated 0 closes the loop.
        const AutoPtr<GG::GeometryNode> outline =
            SquareNode(*device, vertices, GD::PRIMITIVE_LINESTRIP, {0, 1, 2, 3, 0}, m_outline);
        // Both windings, so that the fill shows whichever sign the size has.
        const AutoPtr<GG::GeometryNode> fill =
            SquareNode(*device, vertices, GD::PRIMITIVE_TRIANGLELIST, {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3}, m_fill);
        GetGroupNode()->AddChild(outline.get());
        GetGroupNode()->AddChild(fill.get());
    }
    // Pushes the default colour into the new instances, which know nothing of m_colour until now.
    // Without a device both pointers are null and only the member is set.
    SetColor(m_colour);
    OnGeomChanged();
}

RectGizmo::~RectGizmo() = default;

void RectGizmo::SetColor(const Vec<4, float>& colour)
{
    m_colour = colour;
    const Grafo::vec3<float> rgb(colour.x, colour.y, colour.z);
    if (m_outline)
        m_outline->Color(rgb);
    if (m_fill) {
        m_fill->Color(rgb);
        // The fourth component is transparency, so it is inverted: 0.2 gives opacity 0.8, and 0 an
        // opaque fill. The outline takes no opacity from it.
        m_fill->Opacity(1.f - colour.w);
    }
}

Vec<2, float> RectGizmo::PositionStart() const
{
    const Vec<3, float> p = Position();
    return Vec<2, float>(p.x, p.y);
}

void RectGizmo::SetPositionStart(const Vec<2, float>& start)
{
    SetPosition(Vec<3, float>(start.x, start.y, 0.f));
}

Vec<2, float> RectGizmo::PositionEnd() const
{
    const Vec<3, float> p = Position(), s = Size();
    return Vec<2, float>(p.x + s.x, p.y + s.y);
}

void RectGizmo::SetPositionEnd(const Vec<2, float>& end)
{
    // The size is measured from the current start, so set the start first: start (10, 20) and end
    // (6, 26) store the size (-4, 6). A later SetPositionStart would carry this end along with it.
    const Vec<3, float> p = Position();
    SetSize(Vec<3, float>(end.x - p.x, end.y - p.y, 0.f - p.z));
}

bool RectGizmo::Hit(const Vec<2, float>& p) const
{
    // A negative size puts the end before the start, hence min and max on both axes. Corners (10,
    // 20) and (6, 26) accept x from 6 to 10 and y from 20 to 26, borders included.
    const Vec<2, float> s = PositionStart(), e = PositionEnd();
    return std::min(s.x, e.x) <= p.x && p.x <= std::max(s.x, e.x) && std::min(s.y, e.y) <= p.y &&
           p.y <= std::max(s.y, e.y);
}

} // namespace zyl
