#pragma once

#include <functional>
#include <vector>

#include "ARenderEffect.h"
#include "AutoPtr.h"
#include "ParameterValues.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class TextureInstance;
}

namespace zyl {

// Animated water: water surfaces of the city styles and, with the water
// mask, the water areas of terrain impostors. Two variants of one effect
// file are loaded at construction, without and with alpha testing; each draw
// uses the one matching the draw context. The time ("gTimer"), the wave
// normal map ("NormalTexture", "waves2.dds") and the environment texture
// ("gEnvTexture") are the variants' own values, shared by every instance.
//
// Without a loaded variant (a device without the water file) the effect
// draws nothing and asks for no vertex format.
class PVVISUALIZATION_EXPORT ZYLWaterEffect : public Grafo::Devices::ARenderEffect {
public:
    // Positions of the names in a variant's index vector.
    enum ValueSlot { ImpostorTexture, WaterMask, Sampler, NormalTexture, Timer, EnvTexture, SlotCount };
    static const wchar_t* const* ValueNames();

    ZYLWaterEffect(Grafo::Devices::AVirtualDevice& device, bool useWaterMask);

    void setTimer(float time);
    void setEnvTexture(Grafo::Devices::TextureInstance* texture);

    Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat>
    RequiredVertexFormat(const Grafo::Devices::EffectInstance* instance) override;
    Grafo::Devices::EffectInstance* NewInstance() override;
    bool Activate(Grafo::Devices::ADrawContext& context, bool force) override;
    void Terminate() override;
    void Update(Grafo::Devices::ADrawContext& context, const Grafo::Devices::EffectInstance& instance) override;
    unsigned GetPassCount(Grafo::Devices::ADrawContext& context) override;
    bool ActivatePass(Grafo::Devices::ADrawContext& context, unsigned pass) override;

    // Variant 0 plain, 1 with alpha test (null when not loaded).
    Grafo::Devices::IRenderEffect* variant(int i) const { return m_variants[i].get(); }
    const std::vector<int>& variantIndices(int i) const { return m_variantIndices[i]; }
    Grafo::Devices::IRenderEffect* current() const { return m_current.get(); }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~ZYLWaterEffect() override;

private:
    void SetOnVariants(int slot, const std::function<void(Grafo::Devices::ParameterValues&, int)>& set);

    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> m_variants[2];
    std::vector<int> m_variantIndices[2];
    Grafo::Objects::AutoPtr<Grafo::Devices::IRenderEffect> m_current;
    std::vector<int> m_currentIndices;
    bool m_currentActive = false;
    // Each variant's own values: an instance per variant holding the
    // effect-wide time, normal map and environment texture.
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_shared[2];
};

} // namespace zyl
