#pragma once

#include <vector>

#include "AObject.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// How a scheme's lights are split into drawing passes: each set lists
// indices into the scheme's fragment instances and four fields whose
// meaning belongs to the effect that made the list.
class GRAFO_EXPORT LightSetList : public Objects::AObject {
public:
    struct LightSet {
        int fields[4] = {0, 0, 0, 0};
        std::vector<int> indices;
    };

    int Count() const { return int(m_sets.size()); }
    LightSet& Set(int i) { return m_sets[size_t(i)]; }
    const LightSet& Set(int i) const { return m_sets[size_t(i)]; }
    LightSet& Add(int f0, int f1, int f2, int f3);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    std::vector<LightSet> m_sets;
};

} // namespace Grafo::Devices
