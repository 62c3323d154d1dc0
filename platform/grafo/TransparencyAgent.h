#pragma once

#include "AAgent.h"
#include "AutoPtr.h"
#include "TraversalStateList.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Sets transparent items aside: every item whose instance (the context's
// override, else its own) is transparent in the context is moved out of the
// node's state into a state of its own in the agent's output
// "TransparencyList" (type 19, a TraversalStateList), with the override in
// force, to be drawn after the opaque items. BeginPass empties the list
// (the list the output holds then, so a caller may put its own there).
class GRAFO_EXPORT TransparencyAgent : public AAgent {
public:
    TransparencyAgent();

    bool BeginPass(Devices::ADrawContext& context, Objects::IWorld* world, bool first) override;
    int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator** iterator) override;
    TraversalStateList* List() const { return m_list.get(); }
    Objects::AObject* GetDeferred() override { return m_list.get(); }

    static const Objects::Name* OutputName();

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // With a list and output of its own.
    Objects::AObject* Clone() const override { return new TransparencyAgent; }

private:
    Objects::AutoPtr<TraversalStateList> m_list;
};

} // namespace Grafo::Graphics
