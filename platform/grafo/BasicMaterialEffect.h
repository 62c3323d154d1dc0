#pragma once

#include "VariantEffect.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The layer's built-in lit material: emissive, ambient, diffuse and
// specular colours, glossiness, opacity and a base texture (modulated, or
// blended over the diffuse colour in decal mode, blend mode 1), lit by the
// lights of the context's graphic scheme (up to 8; directional, point and
// spot lights all as point or directional sources). Without lights the
// colour is emissive + diffuse (unshaded). Output is premultiplied by the
// opacity, for BlendMultOver.
//
// Variants: base texture, decal mode, specular and clip planes.
class GRAFO_EXPORT BasicMaterialEffect : public VariantEffect {
public:
    enum ParameterIndex {
        EmissiveColorID = 0,
        AmbientColorID,
        DiffuseColorID,
        SpecularColorID,
        GlossinessID,
        OpacityID,
        BaseTextureID,
        BaseTextureAlphaFlagID,
        BaseTextureBlendModeID,
        ParameterCount
    };
    enum VariantBit : unsigned { BIT_BASE_TEXTURE = 1, BIT_DECAL = 2, BIT_SPECULAR = 4, BIT_CLIPPING = 8 };

    explicit BasicMaterialEffect(AVirtualDevice* device, bool extraLights = false);
    BasicMaterialEffect(AVirtualDevice& device, bool extraLights) : BasicMaterialEffect(&device, extraLights) {}

    EffectInstance* NewInstance() override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    unsigned Key(const ADrawContext* context, const EffectInstance& instance) const override;
    Objects::AutoPtr<IRenderEffect> CompileVariant(unsigned key) override;
    void Translate(const EffectInstance& from, EffectInstance& to, bool all) override;
};

} // namespace Grafo::Devices
