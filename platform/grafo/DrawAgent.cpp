/*
 * Draws the render items of a visited node in list order, activating each one just before its draw
 * call, and lets the traversal go on.
 */
#include "DrawAgent.h"

#include "ADrawContext.h"
#include "IRenderItem.h"
#include "TraversalState.h"

namespace Grafo::Graphics {

int DrawAgent::Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator**)
{
    if (!state)
        return AGENT_CONTINUE;
    for (int i = 0; i < state->ItemCount(); ++i) {
        state->ActivateItem(context, i);
        state->Item(i)->Draw(context, 0);
    }
    // Without this, another visit with the same state would draw these items again.
    state->ClearItems();
    return AGENT_CONTINUE;
}

const Objects::Name* DrawAgent::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"DrawAgent");
    return name;
}

Objects::AObject* DrawAgent::GetInterface(const Objects::Name* name)
{
    return name == DrawAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace Grafo::Graphics
