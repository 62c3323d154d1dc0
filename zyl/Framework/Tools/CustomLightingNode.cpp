/*
 * Lights the items below a group node with a scheme of the node's own. The node keeps a client
 * state holding that scheme and gives it out when GetInterface is asked for the handed-down state
 * name. The state's ActivateItem then sets the scheme on the draw context for the item about to be
 * drawn. Node and state each hold their own reference on the scheme.
 */
#include "Tools/CustomLightingNode.h"

#include "ClientTraversalState.h"
#include "GraphicScheme.h"
#include "LocalLighting.h"
#include "Name.h"

namespace zyl {

namespace GG = Grafo::Graphics;
namespace GD = Grafo::Devices;
namespace GO = Grafo::Objects;

namespace {

const GO::Name* StateName()
{
    // Interned once, so that GetInterface can compare names by pointer.
    static const GO::Name* name = GO::Intern(L"zyl::CustomLightingState");
    return name;
}

// The state a lighting node hands down: before each item below the node is
// drawn, the node's scheme becomes the context's local scheme.
class CustomLightingState : public GG::ClientTraversalState {
public:
    explicit CustomLightingState(GD::GraphicScheme* scheme) : m_scheme(scheme) {}

    GG::ClientTraversalState* CloneState() const override { return new CustomLightingState(m_scheme.get()); }
    GG::ClientTraversalState* CreateState() const override { return new CustomLightingState(nullptr); }
    void CopyState(const GG::ClientTraversalState& other) override
    {
        // A state of another kind is ignored and the present scheme stays.
        if (auto* state = dynamic_cast<const CustomLightingState*>(&other))
            m_scheme = state->m_scheme;
    }
    void ResetState() override { m_scheme = nullptr; }
    void ActivateItem(GD::ADrawContext& context, GG::TraversalState&, int) override
    {
        // After ResetState or CreateState there is no scheme, and the context keeps the one it
        // has.
        if (m_scheme)
            GG::SetLocalGraphicScheme(context, m_scheme.get());
    }
    const GO::Name* ClassName() const override { return StateName(); }
    GO::AObject* GetInterface(const GO::Name* name) override
    {
        return name == StateName() ? this : GG::ClientTraversalState::GetInterface(name);
    }

private:
    GO::AutoPtr<GD::GraphicScheme> m_scheme;
};

} // namespace

CustomLightingNode::CustomLightingNode(GD::GraphicScheme* scheme)
    : m_scheme(scheme)
    , m_state(new CustomLightingState(scheme))
{
}

// The copy gets a state object of its own, so changing one node's state through CopyState or
// ResetState leaves the other's alone.
CustomLightingNode::CustomLightingNode(const CustomLightingNode& other)
    : GG::GroupNode(other)
    , m_scheme(other.m_scheme)
    , m_state(new CustomLightingState(other.m_scheme.get()))
{
}

CustomLightingNode::~CustomLightingNode() = default;

const GO::Name* CustomLightingNode::ClassName() const
{
    static const GO::Name* name = GO::Intern(L"zyl::CustomLightingNode");
    return name;
}

GO::AObject* CustomLightingNode::GetInterface(const GO::Name* name)
{
    if (name == CustomLightingNode::ClassName())
        return this;
    if (name == GG::HandedDownStateName())
        return m_state.get();
    return GG::GroupNode::GetInterface(name);
}

GO::AObject* CustomLightingNode::Clone() const
{
    return new CustomLightingNode(*this);
}

} // namespace zyl
