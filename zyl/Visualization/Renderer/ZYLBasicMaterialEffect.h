#pragma once

#include <memory>

#include "SpecializedRenderEffect.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class GraphicScheme;
class LightSetList;
} // namespace Grafo::Devices

namespace zyl {

class ZYLBasicMaterialEffectInstance;

// The program's lit material: emissive, ambient, diffuse and specular
// colour, glossiness, opacity, a base texture, an environment reflection and
// clipping by texture coordinates. Its effect file is compiled on demand
// into variants, one per key of macro bits (see the bit constants); before
// each draw the instance's key picks the variant and the instance's values
// are translated into the variant's own instance.
class PVVISUALIZATION_EXPORT ZYLBasicMaterialEffect : public SpecializedRenderEffect {
public:
    // Parameter indices.
    static constexpr int EmissiveColorID = 0;
    static constexpr int AmbientColorID = 1;
    static constexpr int DiffuseColorID = 2;
    static constexpr int DiffuseColorSourceID = 3;
    static constexpr int SpecularColorID = 4;
    static constexpr int GlossinessID = 5;
    static constexpr int OpacityID = 6;
    static constexpr int BaseTextureID = 7;
    static constexpr int BaseTextureAlphaFlagID = 8;
    static constexpr int BaseTextureBlendModeID = 9;
    static constexpr int EnvironmentTextureID = 10;
    static constexpr int ReflectionBlendID = 11;
    static constexpr int TwoSidedLightingFlagID = 12;
    static constexpr int InstancedFlagID = 13;
    static constexpr int UVClipEnableID = 14;
    static constexpr int UVClipTransformID = 15;
    static constexpr int UseIBLFlagID = 16;
    static constexpr int VertexColorAlphaFlagID = 17;

    // Key bits; bit i turns on macro i of MacroNames().
    enum KeyBit : unsigned {
        EXTRA_LIGHTS = 1u << 0,
        SPECULAR = 1u << 1,
        LOCAL_VIEWER = 1u << 2,
        DIFFUSE_VERTEX_COLORS = 1u << 3,
        DIFFUSE_EXTRA_COLOR = 1u << 4,
        BASE_TEXTURE = 1u << 5,
        BASE_TEXTURE_INVERT = 1u << 6,
        DECAL_TEXTURE_MODE = 1u << 7,
        REFLECTION = 1u << 8,
        SHADOW = 1u << 9,
        TWO_SIDED_LIGHTING = 1u << 10,
        COMPUTE_FOG = 1u << 11,
        NO_COLOR_INTERPOLATION = 1u << 12,
        CLIPPING = 1u << 13,
        ALPHA_TEST = 1u << 14,
        LIGHT_DIRECTIONAL_SINGLE = 1u << 15,
        LIGHT_DIRECTIONAL_MULTIPLE = 1u << 16,
        LIGHT_POINT_SINGLE = 1u << 17,
        LIGHT_POINT_MULTIPLE = 1u << 18,
        LIGHT_SPOT_SINGLE = 1u << 19,
        LIGHT_SPOT_MULTIPLE = 1u << 20,
        INSTANCED = 1u << 21,
        DEPTH_PRIORITY = 1u << 22,
        UV_CLIP = 1u << 23,
        USE_IBL = 1u << 24,
        WEIGHTED_AVERAGE = 1u << 25,
        DEPTH_PEELING_INIT = 1u << 26,
        DEPTH_PEELING_PEEL = 1u << 27,
        UNLIT_SCALE = 1u << 28, // no macro
    };
    static constexpr unsigned MacroCount = 28;
    static const char* const* MacroNames();
    // The effect file for a device API ("VirtualDeviceDx10", "VirtualDeviceDx9";
    // empty for any other).
    static std::wstring FileForApi(const Grafo::Objects::Name* api);

    ZYLBasicMaterialEffect(Grafo::Devices::AVirtualDevice& device, bool extraLights);

    static int NetObjectCount();

    Grafo::Devices::EffectInstance* NewInstance() override;
    void Update(Grafo::Devices::ADrawContext& context, const Grafo::Devices::EffectInstance& instance) override;
    Grafo::Devices::LightSetList* CreateLightSets(Grafo::Devices::GraphicScheme* scheme) override;

    bool extraLights() const { return m_extraLights; }
    unsigned maxLights() const { return m_extraLights ? 32u : 8u; }
    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~ZYLBasicMaterialEffect() override;

private:
    bool FormatKey(const Grafo::Devices::EffectInstance& instance, unsigned& key) const override;
    void TranslateValues(const ZYLBasicMaterialEffectInstance& instance, Grafo::Devices::EffectInstance& target,
                         bool all);

    bool m_extraLights;
};

} // namespace zyl
