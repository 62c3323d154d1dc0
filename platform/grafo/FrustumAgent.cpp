/*
 * Culls nodes by testing the world box from the traversal state against the view planes of the
 * draw context, and lets a node pass whenever there is nothing to test.
 */
#include "FrustumAgent.h"

#include "ADrawContext.h"
#include "TraversalState.h"

namespace Grafo::Graphics {

int FrustumAgent::Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator**)
{
    if (!state || state->NoCulling())
        return AGENT_CONTINUE;
    const Objects::SBox3& box = state->WorldBox();
    // An empty box means unknown bounds, not a node of no size, so it mustn't be culled.
    if (box.IsEmpty())
        return AGENT_CONTINUE;
    return context.ViewPlanes().IsOutside(box) ? AGENT_LEAVE_OUT : AGENT_CONTINUE;
}

const Objects::Name* FrustumAgent::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"FrustumAgent");
    return name;
}

Objects::AObject* FrustumAgent::GetInterface(const Objects::Name* name)
{
    return name == FrustumAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace Grafo::Graphics
