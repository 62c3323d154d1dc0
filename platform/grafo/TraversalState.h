#pragma once

#include <vector>

#include "ADevMatrix.h"
#include "ARenderNode.h"
#include "AutoPtr.h"
#include "ClientTraversalState.h"
#include "IRenderItem.h"
#include "SBox3.h"
#include "grafo_export.h"

namespace Grafo::Devices {
class ADrawContext;
class EffectInstance;
}

namespace Grafo::Graphics {

// What a traversal knows about the node it visits: the node, its world
// matrix (all matrices above it applied), its box in world space once
// realised, the render items still to draw, and the client states attached
// here or inherited from above. Agents read and change it.
class GRAFO_EXPORT TraversalState : public Objects::AObject {
public:
    // A new state below parent (null: a root state): it inherits the
    // parent's node, matrix, box and client states, and starts without
    // items.
    static TraversalState* NewTraversalState(const TraversalState* parent = nullptr);

    ARenderNode* RenderNode() const { return m_node; }
    const Objects::ADevMatrix& WorldMatrix() const { return m_world; }
    bool WorldIsIdentity() const { return m_identity; }

    // The node's box in world space, computed on first request.
    const Objects::SBox3& WorldBox();
    bool NoCulling() const { return m_noCulling; }

    std::vector<Objects::AutoPtr<Devices::IRenderItem>>& RenderItems() { return m_items; }
    int ItemCount() const { return int(m_items.size()); }
    Devices::IRenderItem* Item(int i) const { return i >= 0 && i < ItemCount() ? m_items[size_t(i)].get() : nullptr; }
    void AddItem(Devices::IRenderItem* item);
    void ClearItems() { m_items.clear(); }

    // Attaches a client state (replacing one of the same class); the states
    // below this one inherit it.
    void Attach(ClientTraversalState* state);
    // The attached or inherited client state answering that name, or null.
    ClientTraversalState* ClientState(const Objects::Name* name) const;
    ClientTraversalState* ClientState(const wchar_t* name) const { return ClientState(Objects::Intern(name)); }

    // The override instance captured with a deferred state (null: none).
    Devices::EffectInstance* OverrideInstance() const;
    void OverrideInstance(Devices::EffectInstance* instance);

    // Prepares the context for drawing item i: the world matrix, then the
    // client states.
    void ActivateItem(Devices::ADrawContext& context, int item);

    // Makes this the state of node below parent (traversals reuse states).
    void Enter(ARenderNode* node, const TraversalState& parent, bool noCulling);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    TraversalState() = default;
    ~TraversalState() override;

private:
    Objects::AutoPtr<ARenderNode> m_nodeRef;
    ARenderNode* m_node = nullptr;
    Objects::ADevMatrix m_world;
    bool m_identity = true;
    Objects::ADevMatrix m_parent;
    bool m_parentIdentity = true;
    bool m_noCulling = false;
    bool m_boxRealised = false;
    Objects::SBox3 m_box;
    std::vector<Objects::AutoPtr<Devices::IRenderItem>> m_items;
    std::vector<Objects::AutoPtr<ClientTraversalState>> m_clients;
    Objects::AutoPtr<Objects::AObject> m_override;
};

} // namespace Grafo::Graphics
