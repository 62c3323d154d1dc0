/*
 * Answers interface queries for a render state by class name or by the state's own StateName, and
 * passes other names on to AObject.
 */
#include "ARenderState.h"

namespace Grafo::Devices {

const Objects::Name* ARenderState::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ARenderState");
    return name;
}

Objects::AObject* ARenderState::GetInterface(const Objects::Name* name)
{
    static const Objects::Name* own = Objects::Intern(L"ARenderState");
    if (name == own || name == StateName())
        return this;
    return Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
