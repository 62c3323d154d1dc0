/*
 * Tells from a light's type and direction whether it can light anything.
 */
#include "BasicLightProperties.h"

namespace Grafo::Devices {

bool BasicLightProperties::IsDegenerate() const
{
    switch (m_type) {
    case LIGHT_POINT: return false;
    case LIGHT_SPOT:
    // The negated test also catches a NaN length. For {0, 0, 0} the length is 0, 0 > 0 is false,
    // and the light is degenerate.
    case LIGHT_DIRECTIONAL: return !(Length(m_direction) > 0.0f);
    default: return true;
    }
}

const Objects::Name* BasicLightProperties::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"BasicLightProperties");
    return name;
}

Objects::AObject* BasicLightProperties::GetInterface(const Objects::Name* name)
{
    return name == BasicLightProperties::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Devices
