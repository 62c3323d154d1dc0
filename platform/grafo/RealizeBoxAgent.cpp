/*
 * Asks the state of each visit for its world box and lets the traversal go on.
 */
#include "RealizeBoxAgent.h"

#include "TraversalState.h"

namespace Grafo::Graphics {

int RealizeBoxAgent::Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator**)
{
    (void)context;
    // No result is used: the call is made for its effect on the state. A null state is passed
    // over.
    if (state)
        state->WorldBox();
    return AGENT_CONTINUE;
}

const Objects::Name* RealizeBoxAgent::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"RealizeBoxAgent");
    return name;
}

Objects::AObject* RealizeBoxAgent::GetInterface(const Objects::Name* name)
{
    return name == RealizeBoxAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace Grafo::Graphics
