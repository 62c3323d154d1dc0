#pragma once

#include "AObject.h"
#include "AParameterSet.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {
class ADrawContext;
}
namespace Grafo::Objects {
class IWorld;
class IWorldIterator;
}

namespace Grafo::Graphics {

class TraversalState;

// What an agent answers for a visited node.
enum EAgentControl : int {
    AGENT_CONTINUE = 1,  // go on: the next agents see the node, and a group's world is visited
    AGENT_LEAVE_OUT = 2, // the node (and what lies below it) is left out of the pass
};

// A step of a pipeline: during a traversal each agent in turn visits every
// node (its traversal state), and may change what is drawn and how, draw,
// or leave the node out. Agents are made by cloning the prototypes that the
// class factory keeps under their names.
class GRAFO_EXPORT AAgent : public Objects::AObject {
public:
    AAgent();

    // Before a traversal; the result is not used by the pipeline.
    virtual bool BeginPass(Devices::ADrawContext& context, Objects::IWorld* world, bool first);
    virtual int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator** iterator);
    virtual void EndPass(Devices::ADrawContext& context);
    // What the agent deferred during the pass (null: nothing).
    virtual Objects::AObject* GetDeferred();

    // The agent's outputs (a transparency list, for example).
    Devices::AParameterSet* Outputs() const { return m_outputs.get(); }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    // Copies get outputs of their own (empty).
    AAgent(const AAgent& other);
    ~AAgent() override;

private:
    Objects::AutoPtr<Devices::AParameterSet> m_outputs;
};

} // namespace Grafo::Graphics
