#include "APipeline.h"

#include "ADrawContext.h"
#include "ARenderList.h"
#include "ContextLock.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "LocalLighting.h"

namespace Grafo::Graphics {

namespace {

constexpr size_t kMaxDepth = 256;

} // namespace

void APipeline::Run(Devices::ADrawContext& context, TraversalState* state, Objects::IWorld* world)
{
    if (!world || !m_agents)
        return;
    Devices::ContextLock lock;
    // The list may be replaced by an agent during the run; it stays alive.
    Objects::AutoPtr<ListOfAgents> agents = m_agents;
    m_running.clear();
    for (int i = 0; i < agents->Count(); ++i)
        m_running.push_back(agents->Agent(i));
    for (AAgent* a : m_running)
        a->BeginPass(context, world, true);
    m_baseOverride = context.OverrideEffectInstance();
    Objects::AutoPtr<TraversalState> root(state ? state : TraversalState::NewTraversalState());
    Walk(context, world, *root, 0);
    for (AAgent* a : m_running)
        a->EndPass(context);
    ClearLocalGraphicScheme(context);
    context.SetOverrideEffectInstance(m_baseOverride.get());
    m_baseOverride = nullptr;
    m_running.clear();
}

TraversalState* APipeline::StateAt(size_t depth)
{
    if (m_states.size() <= depth)
        m_states.resize(depth + 1);
    // A state that somebody kept (an agent took a reference) is left to them.
    if (!m_states[depth] || m_states[depth]->RefCount() > 1)
        m_states[depth] = TraversalState::NewTraversalState();
    return m_states[depth].get();
}

void APipeline::Walk(Devices::ADrawContext& context, Objects::IWorld* world, const TraversalState& parent, size_t depth)
{
    // A world that holds itself (through groups) would never end.
    if (depth > kMaxDepth)
        return;
    // A render list that answers the interface "ARenderList.OwnOrder" walks
    // its nodes in an order of its own (a canvas draws its last node first,
    // so that its first is on top): its iterator is used, for its nodes that
    // are never culled too.
    static const Objects::Name* ownOrder = Objects::Intern(L"ARenderList.OwnOrder");
    auto* list = dynamic_cast<ARenderList*>(world);
    if (list && !list->GetInterface(ownOrder)) {
        if (ARenderList* always = list->NoCullingItemsIfAny()) {
            if (always->GetInterface(ownOrder)) {
                Objects::AutoPtr<Objects::IWorldIterator> it = always->NewIterator();
                while (ARenderNode* node = it ? it->Next() : nullptr)
                    VisitNode(context, node, parent, depth, true);
            } else {
                const ARenderList::Snapshot first = always->Items();
                for (const auto& node : *first)
                    VisitNode(context, node.get(), parent, depth, true);
            }
        }
        const ARenderList::Snapshot items = list->Items();
        const size_t n = items->size();
        for (size_t i = 0; i < n; ++i) {
            // Nodes, their matrices and items live apart on the heap: ask
            // for the next ones while this one is visited.
            if (i + 2 < n)
                __builtin_prefetch((*items)[i + 2].get());
            if (i + 1 < n)
                (*items)[i + 1]->Prefetch();
            VisitNode(context, (*items)[i].get(), parent, depth, false);
        }
        return;
    }
    Objects::AutoPtr<Objects::IWorldIterator> it = world->NewIterator();
    if (!it)
        return;
    while (ARenderNode* node = it->Next())
        VisitNode(context, node, parent, depth, false);
}

void APipeline::VisitNode(Devices::ADrawContext& context, ARenderNode* node, const TraversalState& parent, size_t depth,
                          bool noCulling)
{
    // Deeper levels may reallocate the state table, but the state object
    // stays where it is, held by its entry.
    TraversalState* state = StateAt(depth);
    state->Enter(node, parent, noCulling);
    Objects::IWorldIterator* iterator = nullptr;
    auto* geometry = dynamic_cast<GeometryNode*>(node);
    if (geometry) {
        state->AddItem(geometry->RenderItem());
        geometry->RealizeNode(context, *state, &iterator);
    }
    context.SetOverrideEffectInstance(m_baseOverride.get());
    for (AAgent* a : m_running)
        if (a->Visit(context, state, &iterator) == AGENT_LEAVE_OUT)
            return;
    if (!geometry)
        if (auto* group = dynamic_cast<GroupNode*>(node))
            if (Objects::AutoPtr<Objects::IWorld> below = group->WorldRef()) {
                // A group may hand a client state down to everything below
                // it (a lighting of its own).
                if (auto* handed = dynamic_cast<ClientTraversalState*>(group->GetInterface(HandedDownStateName())))
                    state->Attach(handed);
                Walk(context, below.get(), *state, depth + 1);
            }
}

const Objects::Name* APipeline::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"APipeline");
    return name;
}

Objects::AObject* APipeline::GetInterface(const Objects::Name* name)
{
    return name == APipeline::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
