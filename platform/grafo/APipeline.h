#pragma once

#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "IWorld.h"
#include "ListOfAgents.h"
#include "TraversalState.h"
#include "grafo_export.h"

namespace Grafo::Devices {
class ADrawContext;
}

namespace Grafo::Graphics {

// Runs a list of agents over a world: BeginPass of every agent, then a
// depth-first walk, then EndPass. At each node the agents visit its
// traversal state in their order; the first that leaves the node out ends
// the visit (and for a group, its subtree is not walked). A group's world is
// walked after its own visit, with its matrix applied.
//
// Each node starts with the override instance the context had when the run
// began, so an agent's override holds for that node only. The walk works on
// snapshots of the worlds: nodes added or removed meanwhile (on any thread)
// take effect at the next run, and removed nodes stay alive until the walk
// has passed them.
class GRAFO_EXPORT APipeline : public Objects::AObject {
public:
    APipeline() = default;

    // Takes the list (the pipeline holds it from now on).
    void Agents(ListOfAgents* agents) { m_agents = agents; }
    ListOfAgents* Agents() const { return m_agents.get(); }

    // state: the root's state (null: a fresh one). Call on the drawing
    // thread; takes the ContextLock.
    void Run(Devices::ADrawContext& context, TraversalState* state, Objects::IWorld* world);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    void Walk(Devices::ADrawContext& context, Objects::IWorld* world, const TraversalState& parent, size_t depth);
    void VisitNode(Devices::ADrawContext& context, ARenderNode* node, const TraversalState& parent, size_t depth,
                   bool noCulling);
    TraversalState* StateAt(size_t depth);

    Objects::AutoPtr<ListOfAgents> m_agents;
    std::vector<AAgent*> m_running;
    std::vector<Objects::AutoPtr<TraversalState>> m_states;
    Objects::AutoPtr<Objects::AObject> m_baseOverride;
};

} // namespace Grafo::Graphics
