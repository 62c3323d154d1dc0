/*
 * Builds and copies the settings of one effect. A new instance sets up its values from the
 * effect's parameters; a copy shares the effect and serial and takes the rest through CopyFrom.
 */
#include "EffectInstance.h"

#include "IRenderEffect.h"

namespace Grafo::Devices {

EffectInstance::EffectInstance(IRenderEffect* effect, unsigned serial)
    : m_effect(effect)
    , m_serial(serial)
    , m_values(effect ? effect->Parameters() : nullptr)
{
}

EffectInstance::EffectInstance(const EffectInstance& other)
    : Objects::AObject(other)
    , m_effect(other.m_effect)
    , m_serial(other.m_serial)
{
    CopyFrom(other);
}

EffectInstance::~EffectInstance() = default;

void EffectInstance::CopyFrom(const EffectInstance& other)
{
    m_values = other.m_values;
    m_transparent = other.m_transparent;
    // Cloned because a shared object would let a change made through one instance show in the
    // other.
    m_effectData = other.m_effectData ? other.m_effectData->Clone() : nullptr;
}

int EffectInstance::IndexOf(const Objects::Name* name) const
{
    // A missing effect or parameter table gives the same -1 as an unknown name.
    return m_effect && m_effect->Parameters() ? m_effect->Parameters()->IndexOf(name) : -1;
}

bool EffectInstance::IsTransparent(const ADrawContext&) const
{
    return m_transparent;
}

const Objects::Name* EffectInstance::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"EffectInstance");
    return name;
}

Objects::AObject* EffectInstance::GetInterface(const Objects::Name* name)
{
    return name == EffectInstance::ClassName() ? this : Objects::AObject::GetInterface(name);
}

Objects::AObject* EffectInstance::Clone() const
{
    return new EffectInstance(*this);
}

} // namespace Grafo::Devices
