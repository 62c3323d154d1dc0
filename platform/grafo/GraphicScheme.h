#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "LightInstance.h"
#include "LightSetList.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The lighting of a scene: an ordered list of fragment instances, of which
// the lights (LightInstance) light the effects that read lights; whether
// objects receive shadows; the transparency mode (0 plain, 1 weighted
// average, 2 and 3 depth peeling). Shadowed lights come first, then the
// others ("native"), in the order they were added.
//
// CompositeKey changes whenever the list changes, so light sets cached under
// it stay valid until then. Changing a light's properties does not change
// the key (a headlight moves every frame); ChangeStamp counts both, for the
// uploads of light values.
class GRAFO_EXPORT GraphicScheme : public Objects::AObject {
public:
    GraphicScheme();

    void AddInstance(Objects::AObject* instance);
    bool RemoveInstance(Objects::AObject* instance);
    int FragmentInstanceCount() const { return int(m_instances.size()); }
    Objects::AObject* FragmentInstance(int i) const;

    // The i-th light, in fragment order; null outside.
    LightInstance* Light(int i) const;
    int LightCount() const;
    int ShadowedLightStart() const { return 0; }
    int ShadowedLightCount() const;
    int NativeLightStart() const { return ShadowedLightCount(); }
    int NativeLightCount() const { return LightCount() - ShadowedLightCount(); }

    bool ReceiveShadows() const { return m_receiveShadows; }
    void ReceiveShadows(bool on) { m_receiveShadows = on; }
    int TransparencyMode() const { return m_transparencyMode; }
    void TransparencyMode(int mode) { m_transparencyMode = mode; }

    uint64_t CompositeKey() const { return m_key; }

    // Light sets kept per (key, family name); null when none were added.
    LightSetList* QueryLightSets(uint64_t key, const Objects::Name* family) const;
    void AddLightSets(uint64_t key, const Objects::Name* family, LightSetList* sets);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    void Changed();

    std::vector<Objects::AutoPtr<Objects::AObject>> m_instances;
    bool m_receiveShadows = false;
    int m_transparencyMode = 0;
    uint64_t m_key;
    std::map<std::pair<uint64_t, const Objects::Name*>, Objects::AutoPtr<LightSetList>> m_lightSets;
};

} // namespace Grafo::Devices
