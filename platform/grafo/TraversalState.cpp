/*
 * Carries node, matrix, box, render items and client states down a scene traversal, one state per
 * visited node. Enter fills a reused state from its parent's, while NewTraversalState makes a copy
 * that can outlive the walk. WorldBox then computes the box on demand from the parent matrix Enter
 * saved. When drawing, ActivateItem loads the matrix and lets the client states act on the
 * context.
 */
#include "TraversalState.h"

#include "ADrawContext.h"
#include "EffectInstance.h"
#include "LocalLighting.h"

namespace Grafo::Graphics {

TraversalState* TraversalState::NewTraversalState(const TraversalState* parent)
{
    auto* s = new TraversalState;
    if (parent) {
        // The copy takes a counted reference as well as the raw pointer, so the node stays alive
        // after the walker has moved on.
        s->m_nodeRef = parent->m_node;
        s->m_node = parent->m_node;
        s->m_world = parent->m_world;
        s->m_identity = parent->m_identity;
        s->m_parent = parent->m_parent;
        s->m_parentIdentity = parent->m_parentIdentity;
        s->m_noCulling = parent->m_noCulling;
        s->m_boxRealised = parent->m_boxRealised;
        s->m_box = parent->m_box;
        s->m_clients = parent->m_clients;
        s->m_override = parent->m_override;
    }
    return s;
}

TraversalState::~TraversalState() = default;

void TraversalState::Enter(ARenderNode* node, const TraversalState& parent, bool noCulling)
{
    // The walker holds the node through its snapshot; a state kept by
    // somebody else holds it itself.
    m_nodeRef = nullptr;
    m_node = node;
    m_parentIdentity = parent.m_identity;
    // m_parent keeps an old value when the parent is identity, so test m_parentIdentity before
    // reading it.
    if (!m_parentIdentity)
        m_parent = parent.m_world;
    const Objects::SharedMatrix* m = node ? node->WorldMatrix() : nullptr;
    if (m) {
        // With an identity parent the node's matrix is the product already. Otherwise the order of
        // the factors matters: the node's matrix comes first.
        m_world = parent.m_identity ? m->Matrix() : Objects::ADevMatrix::Multiply(m->Matrix(), parent.m_world);
        m_identity = false;
    } else {
        m_world = parent.m_world;
        m_identity = parent.m_identity;
    }
    m_noCulling = noCulling || parent.m_noCulling || (node && (node->Flags() & ARenderNode::NO_CULLING));
    // m_box still holds the previous node's box; clearing the flag makes WorldBox compute it anew.
    m_boxRealised = false;
    m_items.clear();
    if (!parent.m_clients.empty() || !m_clients.empty())
        m_clients = parent.m_clients;
    m_override = nullptr;
}

const Objects::SBox3& TraversalState::WorldBox()
{
    if (!m_boxRealised) {
        if (!m_node) {
            m_box = Objects::SBox3();
        } else {
            // The node's own box is in its parent's space.
            m_box = m_parentIdentity ? m_node->WorldBox() : TransformBox(m_node->WorldBox(), m_parent);
        }
        m_boxRealised = true;
    }
    return m_box;
}

void TraversalState::AddItem(Devices::IRenderItem* item)
{
    if (item)
        m_items.emplace_back(item);
}

void TraversalState::Attach(ClientTraversalState* state)
{
    if (!state)
        return;
    Objects::AutoPtr<ClientTraversalState> hold(state);
    for (auto& c : m_clients)
        if (c->ClassName() == state->ClassName()) {
            // Replacing in place keeps the position in the list, and with it the order in which
            // ActivateItem calls the states.
            c = hold;
            return;
        }
    m_clients.push_back(hold);
}

ClientTraversalState* TraversalState::ClientState(const Objects::Name* name) const
{
    // Searched from the back, so the state attached last wins when several answer the same name.
    for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it)
        if ((*it)->GetInterface(name))
            return it->get();
    return nullptr;
}

Devices::EffectInstance* TraversalState::OverrideInstance() const
{
    return dynamic_cast<Devices::EffectInstance*>(m_override.get());
}

void TraversalState::OverrideInstance(Devices::EffectInstance* instance)
{
    m_override = instance;
}

void TraversalState::ActivateItem(Devices::ADrawContext& context, int item)
{
    context.SetWorld(m_world);
    // A local lighting holds for the items below its group only.
    ClearLocalGraphicScheme(context);
    for (const auto& c : m_clients)
        c->ActivateItem(context, *this, item);
}

const Objects::Name* TraversalState::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"TraversalState");
    return name;
}

Objects::AObject* TraversalState::GetInterface(const Objects::Name* name)
{
    // Names are interned, so comparing pointers is enough. The qualified call bypasses overrides:
    // a derived class still answers to this name.
    return name == TraversalState::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
