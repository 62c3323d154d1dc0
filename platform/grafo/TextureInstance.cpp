/*
 * Gives the texture instance its interned class name and answers interface requests for it,
 * passing others to AObject.
 */
#include "TextureInstance.h"

namespace Grafo::Devices {

const Objects::Name* TextureInstance::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"TextureInstance");
    return name;
}

Objects::AObject* TextureInstance::GetInterface(const Objects::Name* name)
{
    return name == TextureInstance::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
