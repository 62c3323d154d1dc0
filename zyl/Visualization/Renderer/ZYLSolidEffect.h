#pragma once

#include <memory>

#include "SpecializedRenderEffect.h"
#include "pvvisualization_export.h"

namespace zyl {

class ZYLSolidEffectInstance;

// The program's unlit effect: a flat colour with an optional texture,
// opacity and decal blending. Built like ZYLBasicMaterialEffect: its effect
// file is compiled into variants by a key of macro bits chosen before each
// draw.
class PVVISUALIZATION_EXPORT ZYLSolidEffect : public SpecializedRenderEffect {
public:
    static constexpr int ColorID = 0;
    static constexpr int OpacityID = 1;
    static constexpr int TextureID = 2;
    static constexpr int TextureAlphaFlagID = 3;
    static constexpr int TextureBlendModeID = 4;
    static constexpr int UseDrawOrderZID = 5;
    static constexpr int InstancedFlagID = 6;

    enum KeyBit : unsigned {
        TEXTURE = 1u << 0,
        DRAW_ORDER_Z = 1u << 1,
        OUTPUT_DEPTH = 1u << 2,
        WEIGHTED_AVERAGE = 1u << 3,
        DEPTH_PEELING_INIT = 1u << 4,
        DEPTH_PEELING_PEEL = 1u << 5,
        ALPHA_TEST = 1u << 6,
        INSTANCED = 1u << 7,
    };
    static constexpr unsigned MacroCount = 8;
    static const char* const* MacroNames();
    static std::wstring FileForApi(const Grafo::Objects::Name* api);

    ZYLSolidEffect(Grafo::Devices::AVirtualDevice& device, bool outputDepth);

    static int NetObjectCount();

    Grafo::Devices::EffectInstance* NewInstance() override;
    void Update(Grafo::Devices::ADrawContext& context, const Grafo::Devices::EffectInstance& instance) override;

    unsigned outputDepthBit() const { return m_outputDepthBit; }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~ZYLSolidEffect() override;

private:
    bool FormatKey(const Grafo::Devices::EffectInstance& instance, unsigned& key) const override;
    void TranslateValues(const ZYLSolidEffectInstance& instance, Grafo::Devices::EffectInstance& target, bool all);

    unsigned m_outputDepthBit;
};

} // namespace zyl
