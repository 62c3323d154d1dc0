/*
 * Chooses the effect a visited node is drawn with and sets it as the override on the draw context,
 * or drops the node from the pass. Visit tries the sources in a fixed order: the tile's own
 * effect, an effect inherited from a group node above, the node's gizmo effect from the manager,
 * and last the pair of fixed effects. With a manager, a group node gets no override itself; its
 * effect is attached to the traversal state as a client state and found again by interned name
 * when the nodes below are visited.
 */
#include "HighlightingAgent.h"

#include "ADrawContext.h"
#include "ClientTraversalState.h"
#include "EffectInstance.h"
#include "GeometryNode.h"
#include "GrafoNodes.h"
#include "GroupNode.h"
#include "InstancedMesh.h"
#include "ObjModel.h"
#include "ObjectInfoManager.h"
#include "TraversalState.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AObject;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::Intern;
using Grafo::Objects::Name;

namespace {

// Carries the effect of a gizmo's group node down to the nodes below it.
class IDTagTraversalState : public GG::ClientTraversalState {
public:
    explicit IDTagTraversalState(GD::EffectInstance* effect = nullptr) : m_effect(effect) {}

    GD::EffectInstance* effect() const { return m_effect.get(); }

    GG::ClientTraversalState* CloneState() const override { return new IDTagTraversalState(m_effect.get()); }
    GG::ClientTraversalState* CreateState() const override { return new IDTagTraversalState(); }
    // A state of another class is ignored, and the effect held so far stays.
    void CopyState(const GG::ClientTraversalState& other) override
    {
        if (auto* tag = dynamic_cast<const IDTagTraversalState*>(&other))
            m_effect = tag->m_effect;
    }
    void ResetState() override { m_effect = nullptr; }

    const Name* ClassName() const override { return HighlightingAgent::IDTagStateName(); }
    // Answers its own name only: the name is what traversal states look it
    // up by.
    AObject* GetInterface(const Name* name) override
    {
        return name == HighlightingAgent::IDTagStateName() ? this : nullptr;
    }

private:
    AutoPtr<GD::EffectInstance> m_effect;
};

// Also false for a null node or one without render geometry, so such nodes count as plain meshes.
bool IsInstanced(GG::GeometryNode* node)
{
    GD::SimpleMesh* mesh = node ? node->RenderGeometry() : nullptr;
    return mesh && dynamic_cast<GD::InstancedMesh*>(mesh) != nullptr;
}

} // namespace

const Name* HighlightingAgent::IDTagStateName()
{
    static const Name* name = Intern(L"zyl::IDTagTraversalState");
    return name;
}

HighlightingAgent::HighlightingAgent(const std::shared_ptr<ObjectInfoManager>& manager, TargetUsage usage)
    : m_manager(manager)
    , m_usage(usage)
{
}

HighlightingAgent::HighlightingAgent(GD::EffectInstance* plainEffect, GD::EffectInstance* instancedEffect)
    : m_plain(plainEffect)
    , m_instanced(instancedEffect)
{
}

HighlightingAgent::HighlightingAgent(const HighlightingAgent& other)
    : GG::AAgent(other)
    , m_manager(other.m_manager)
    , m_usage(other.m_usage)
    , m_plain(other.m_plain)
    , m_instanced(other.m_instanced)
{
}

HighlightingAgent::~HighlightingAgent() = default;

const Name* HighlightingAgent::ClassName() const
{
    static const Name* name = Intern(L"HighlightingAgent");
    return name;
}

// Compares name pointers, not text, so the name asked for has to come from Intern as well.
AObject* HighlightingAgent::GetInterface(const Name* name)
{
    return name == ClassName() ? this : GG::AAgent::GetInterface(name);
}

AObject* HighlightingAgent::Clone() const
{
    return new HighlightingAgent(*this);
}

int HighlightingAgent::Visit(GD::ADrawContext& context, GG::TraversalState* state, Grafo::Objects::IWorldIterator**)
{
    if (!state)
        return GG::AGENT_LEAVE_OUT;
    GG::ARenderNode* renderNode = state->RenderNode();
    auto* node = renderNode ? dynamic_cast<GG::GeometryNode*>(renderNode) : nullptr;

    // The traversal goes on even when the group has no effect of its own, because nodes below it
    // may still have one.
    if (!node && m_manager && renderNode && dynamic_cast<GG::GroupNode*>(renderNode)) {
        if (GD::EffectInstance* effect = m_manager->getGizmoEffectInstance(renderNode, m_usage)) {
            AutoPtr<IDTagTraversalState> tag(new IDTagTraversalState(effect));
            state->Attach(tag.get());
        }
        return GG::AGENT_CONTINUE;
    }

    // Tested before the inherited tag, so a tile mesh below a gizmo's group keeps its own effect
    // instead of taking the group's.
    if (auto* tileNode = dynamic_cast<TileGeometryNode*>(node)) {
        GD::EffectInstance* effect = m_manager ? m_manager->getEffectInstance(tileNode->tile(), tileNode->shapeNumber(),
                                                                              IsInstanced(node), m_usage)
                                               : (IsInstanced(node) ? m_instanced.get() : m_plain.get());
        if (!effect)
            return GG::AGENT_LEAVE_OUT;
        context.SetOverrideEffectInstance(effect);
        return GG::AGENT_CONTINUE;
    }

    // The static_cast relies on IDTagTraversalState being the class that answers to this name;
    // another class answering to it would break the cast. A tag without an effect, as CreateState
    // and ResetState leave it, falls through to the choices below.
    if (auto* tag = static_cast<IDTagTraversalState*>(state->ClientState(IDTagStateName()))) {
        if (tag->effect()) {
            context.SetOverrideEffectInstance(tag->effect());
            return GG::AGENT_CONTINUE;
        }
    }

    // With a manager the choice ends here: a node without a gizmo effect is left out and does not
    // reach the fixed effects.
    if (m_manager) {
        GD::EffectInstance* effect = renderNode ? m_manager->getGizmoEffectInstance(renderNode, m_usage) : nullptr;
        if (!effect)
            return GG::AGENT_LEAVE_OUT;
        context.SetOverrideEffectInstance(effect);
        return GG::AGENT_CONTINUE;
    }

    // Both effects must be set, even though a node uses just one of them.
    if (!m_plain || !m_instanced)
        return GG::AGENT_LEAVE_OUT;
    context.SetOverrideEffectInstance(IsInstanced(node) ? m_instanced.get() : m_plain.get());
    return GG::AGENT_CONTINUE;
}

} // namespace zyl
