/*
 * Wraps an instance of another effect, made at construction or cloned with the data, and finds the
 * effect through that instance instead of storing it twice.
 */
#include "NestedEffectData.h"

#include "IRenderEffect.h"

namespace Grafo::Devices {

NestedEffectData::NestedEffectData(IRenderEffect* effect)
{
    if (effect)
        m_instance = effect->NewInstance();
}

IRenderEffect* NestedEffectData::Effect() const
{
    return m_instance ? m_instance->Effect() : nullptr;
}

const Objects::Name* NestedEffectData::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"NestedEffectData");
    return name;
}

Objects::AObject* NestedEffectData::GetInterface(const Objects::Name* name)
{
    return name == NestedEffectData::ClassName() ? this : Objects::AObject::GetInterface(name);
}

Objects::AObject* NestedEffectData::Clone() const
{
    // The private default constructor leaves the instance empty, so no fresh one is made just to
    // be replaced by the clone. Without a nested instance the copy has none either.
    auto* copy = new NestedEffectData;
    if (m_instance)
        copy->m_instance = dynamic_cast<EffectInstance*>(m_instance->Clone());
    return copy;
}

} // namespace Grafo::Devices
