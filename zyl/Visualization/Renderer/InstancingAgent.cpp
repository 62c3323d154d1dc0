/*
 * Chooses, node by node during a traversal, which effect instance overrides the node's own. Visit
 * looks at the mesh of the node being rendered and sets the override on the draw context, then
 * lets the traversal go on. Copies and clones hold counted references to the same two instances,
 * so a change made to an instance shows in every clone.
 */
#include "InstancingAgent.h"

#include "ADrawContext.h"
#include "EffectInstance.h"
#include "GeometryNode.h"
#include "InstancedMesh.h"
#include "TraversalState.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

InstancingAgent::InstancingAgent(GD::EffectInstance* effect, GD::EffectInstance* instancedEffect)
    : m_effect(effect)
    , m_instancedEffect(instancedEffect)
{
}

InstancingAgent::InstancingAgent(const InstancingAgent& other)
    : AAgent(other)
    , m_effect(other.m_effect)
    , m_instancedEffect(other.m_instancedEffect)
{
}

InstancingAgent& InstancingAgent::operator=(const InstancingAgent& other)
{
    m_effect = other.m_effect;
    m_instancedEffect = other.m_instancedEffect;
    return *this;
}

InstancingAgent::~InstancingAgent() = default;

int InstancingAgent::Visit(GD::ADrawContext& context, GG::TraversalState* state, Grafo::Objects::IWorldIterator**)
{
    // Without a state, or with a render node that is not a geometry node, the result is null and
    // the plain effect is used.
    auto* node = state ? dynamic_cast<GG::GeometryNode*>(state->RenderNode()) : nullptr;
    const bool instanced = node && dynamic_cast<GD::InstancedMesh*>(node->RenderGeometry());
    // The override is set on every visit, even to null, because the context would otherwise still
    // carry the choice made for the previous node.
    context.SetOverrideEffectInstance(instanced ? m_instancedEffect.get() : m_effect.get());
    return GG::AGENT_CONTINUE;
}

Grafo::Objects::AObject* InstancingAgent::Clone() const
{
    return new InstancingAgent(*this);
}

const Grafo::Objects::Name* InstancingAgent::ClassName() const
{
    static const Grafo::Objects::Name* name = Grafo::Objects::Intern(L"zyl::InstancingAgent");
    return name;
}

Grafo::Objects::AObject* InstancingAgent::GetInterface(const Grafo::Objects::Name* name)
{
    // Comparing pointers is enough because interned names are unique per text.
    return name == InstancingAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace zyl
