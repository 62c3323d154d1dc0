/*
 * Supplies the defaults for states attached by agents: activation does nothing unless overridden,
 * and an interface request is matched against this class's name before going to AObject.
 */
#include "ClientTraversalState.h"

namespace Grafo::Graphics {

void ClientTraversalState::ActivateItem(Devices::ADrawContext&, TraversalState&, int) {}

const Objects::Name* ClientTraversalState::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ClientTraversalState");
    return name;
}

Objects::AObject* ClientTraversalState::GetInterface(const Objects::Name* name)
{
    return name == ClientTraversalState::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
