/*
 * Builds lights from plain values or around an existing properties object; a null pointer gets
 * default properties, so neither constructor leaves a light without them.
 */
#include "LightInstance.h"

namespace Grafo::Devices {

LightInstance::LightInstance(const BasicLightValues& v, bool shadowed)
    : m_properties(new BasicLightProperties(v.type))
    , m_shadowed(shadowed)
{
    m_properties->Diffuse(v.diffuse);
    m_properties->Ambient(v.ambient);
    m_properties->Specular(v.specular);
    m_properties->Direction(v.direction);
}

LightInstance::LightInstance(BasicLightProperties* properties, bool shadowed)
    : m_properties(properties ? properties : new BasicLightProperties)
    , m_shadowed(shadowed)
{
}

const Objects::Name* LightInstance::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"LightInstance");
    return name;
}

// The qualified ClassName() bypasses virtual dispatch, so a subclass with a name of its own still
// answers to this one.
Objects::AObject* LightInstance::GetInterface(const Objects::Name* name)
{
    return name == LightInstance::ClassName() ? this : Objects::AObject::GetInterface(name);
}

Objects::AObject* LightInstance::Clone() const
{
    // The copy gets cloned properties instead of sharing the pointer, so each light can be changed
    // apart.
    return new LightInstance(static_cast<BasicLightProperties*>(m_properties->Clone()), m_shadowed);
}

} // namespace Grafo::Devices
