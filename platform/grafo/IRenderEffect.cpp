/*
 * Supplies the effect interface's class name and its lookup by name.
 */
#include "IRenderEffect.h"

namespace Grafo::Devices {

const Objects::Name* IRenderEffect::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"IRenderEffect");
    return name;
}

Objects::AObject* IRenderEffect::GetInterface(const Objects::Name* name)
{
    // The qualified call ignores overrides, so derived effects still match here.
    return name == IRenderEffect::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
