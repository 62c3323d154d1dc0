/*
 * Gives the pick settings their run-time class identity; class names are interned, so comparing
 * pointers is enough to match them.
 */
#include "SelectionContext.h"

namespace Grafo::Devices {

const Objects::Name* SelectionContext::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"SelectionContext");
    return name;
}

Objects::AObject* SelectionContext::GetInterface(const Objects::Name* name)
{
    return name == SelectionContext::ClassName() ? this : AObject::GetInterface(name);
}

} // namespace Grafo::Devices
