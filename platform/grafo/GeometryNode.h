#pragma once

#include "ARenderNode.h"
#include "AutoPtr.h"
#include "EffectInstance.h"
#include "RenderItem.h"
#include "SimpleMesh.h"
#include "grafo_export.h"

namespace Grafo::Devices {
class ADrawContext;
}
namespace Grafo::Objects {
class IWorldIterator;
}

namespace Grafo::Graphics {

class TraversalState;

// A node that draws geometry with an effect instance. Its render item
// carries both; the traversal hands the item to the node's traversal state
// and then lets the node realise it (RealizeNode), which subclasses may
// change: the base gives the item the node's clip planes.
class GRAFO_EXPORT GeometryNode : public ARenderNode {
public:
    GeometryNode();
    GeometryNode(Devices::SimpleMesh* geometry, Devices::EffectInstance* effect);

    Devices::SimpleMesh* RenderGeometry() const { return m_item->Geometry(); }
    void RenderGeometry(Devices::SimpleMesh* geometry);
    Devices::EffectInstance* EffectInst() const { return m_item->EffectInst(); }
    void EffectInst(Devices::EffectInstance* effect) { m_item->EffectInst(effect); }
    Devices::RenderItem* RenderItem() const { return m_item.get(); }

    virtual void RealizeNode(Devices::ADrawContext& context, TraversalState& state, Objects::IWorldIterator** iterator);

    Objects::SBox3 LocalBox() override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // Shares geometry and effect instance; a render item of its own.
    Objects::AObject* Clone() const override;

protected:
    GeometryNode(const GeometryNode& other);
    ~GeometryNode() override;

private:
    Objects::AutoPtr<Devices::RenderItem> m_item;
};

} // namespace Grafo::Graphics
