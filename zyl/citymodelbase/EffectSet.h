#pragma once

#include <set>

#include "EffectDefinition.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Hands out one stored copy per distinct effect definition (equal under
// EffectDefinition::operator<), so that meshes with equal materials hold the
// same pointer and can be grouped by pointer identity. The stored copies are
// never changed or removed and live as long as the set. Not synchronised:
// one thread at a time.
class PVCITYMODELBASE_EXPORT EffectSet {
public:
    EffectSet();
    virtual ~EffectSet();
    EffectSet(const EffectSet&) = delete;
    EffectSet& operator=(const EffectSet&) = delete;

    // The stored definition equal to definition; a new copy of it when there is none.
    const EffectDefinition* RegisterEffect(const EffectDefinition& definition);

private:
    struct Less {
        bool operator()(const EffectDefinition* a, const EffectDefinition* b) const
        {
            if (a == b || !b)
                return false;
            return !a || *a < *b;
        }
    };
    std::set<EffectDefinition*, Less> m_effects;
};

} // namespace zyl
