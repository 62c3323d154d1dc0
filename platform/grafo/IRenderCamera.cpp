/*
 * Supplies the camera interface's class name and its lookup by name.
 */
#include "IRenderCamera.h"

namespace Grafo::Devices {

const Objects::Name* IRenderCamera::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"IRenderCamera");
    return name;
}

Objects::AObject* IRenderCamera::GetInterface(const Objects::Name* name)
{
    // Interned once, on the first call; later queries only compare pointers.
    static const Objects::Name* own = Objects::Intern(L"IRenderCamera");
    return name == own ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
