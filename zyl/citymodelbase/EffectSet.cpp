#include "EffectSet.h"

#include <memory>

namespace zyl {

EffectSet::EffectSet() = default;

EffectSet::~EffectSet()
{
    for (EffectDefinition* d : m_effects)
        delete d;
}

const EffectDefinition* EffectSet::RegisterEffect(const EffectDefinition& definition)
{
    // The lookup compares through a pointer to the caller's object; the set
    // never keeps that pointer.
    EffectDefinition* probe = const_cast<EffectDefinition*>(&definition);
    auto it = m_effects.lower_bound(probe);
    if (it != m_effects.end() && !(definition < **it))
        return *it;
    std::unique_ptr<EffectDefinition> copy(new EffectDefinition(definition));
    m_effects.insert(it, copy.get());
    return copy.release();
}

} // namespace zyl
