/*
 * An agent that never holds a node back: Visit reads none of its arguments and gives the same
 * answer for every node.
 */
#include "LODAgent.h"

#include "TraversalState.h"

namespace Grafo::Graphics {

int LODAgent::Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator**)
{
    (void)context;
    (void)state;
    // Since nothing is read, a null state is fine here.
    return AGENT_CONTINUE;
}

const Objects::Name* LODAgent::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"LODAgent");
    return name;
}

Objects::AObject* LODAgent::GetInterface(const Objects::Name* name)
{
    return name == LODAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace Grafo::Graphics
