/*
 * Each node owns one render item that stores its geometry, effect instance and clip planes, so the
 * node itself mostly forwards to it.
 */
#include "GeometryNode.h"

namespace Grafo::Graphics {

GeometryNode::GeometryNode() : m_item(new Devices::RenderItem)
{
    PrefetchTarget(m_item.get());
}

GeometryNode::GeometryNode(Devices::SimpleMesh* geometry, Devices::EffectInstance* effect)
    : m_item(new Devices::RenderItem(geometry, effect))
{
    PrefetchTarget(m_item.get());
}

// The item is cloned and not shared, so giving the copy other geometry leaves the original node as
// it was.
GeometryNode::GeometryNode(const GeometryNode& other)
    : ARenderNode(other)
    , m_item(static_cast<Devices::RenderItem*>(other.m_item->Clone()))
{
    PrefetchTarget(m_item.get());
}

GeometryNode::~GeometryNode() = default;

void GeometryNode::RenderGeometry(Devices::SimpleMesh* geometry)
{
    m_item->Geometry(geometry);
    // The box was that of the former geometry.
    SetFlags(BOX_VALID, false);
}

void GeometryNode::RealizeNode(Devices::ADrawContext&, TraversalState&, Objects::IWorldIterator**)
{
    // The item's own planes are tested too: when the node has none but the item still has two, the
    // empty set must be assigned to remove them.
    if (!ClippingPlanes().empty() || !m_item->ClippingPlanes().empty())
        m_item->ClippingPlanes(ClippingPlanes());
}

Objects::SBox3 GeometryNode::LocalBox()
{
    Devices::SimpleMesh* mesh = m_item->Geometry();
    return mesh ? mesh->BoundingBox() : Objects::SBox3();
}

const Objects::Name* GeometryNode::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"GeometryNode");
    return name;
}

Objects::AObject* GeometryNode::GetInterface(const Objects::Name* name)
{
    // The qualified call avoids the virtual one, which in a subclass would return the subclass's
    // name and so miss this class.
    return name == GeometryNode::ClassName() ? this : ARenderNode::GetInterface(name);
}

Objects::AObject* GeometryNode::Clone() const
{
    return new GeometryNode(*this);
}

} // namespace Grafo::Graphics
