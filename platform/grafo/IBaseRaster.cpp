/*
 * Gives rasters their interned class name and answers interface queries by pointer comparison;
 * other names go on to AObject.
 */
#include "IBaseRaster.h"

namespace Grafo::Devices {

const Objects::Name* IBaseRaster::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"IBaseRaster");
    return name;
}

Objects::AObject* IBaseRaster::GetInterface(const Objects::Name* name)
{
    static const Objects::Name* own = Objects::Intern(L"IBaseRaster");
    return name == own ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
