/*
 * A typed view of the parameter values held by the EffectInstance base: each property is a getter
 * and setter pair of the same name, told apart by the argument, over one slot of
 * BasicMaterialEffect::ParameterIndex. The class adds no data of its own, so the defaulted copy
 * that Clone uses leaves all copying to the base. A new property needs an index in that enum as
 * well as the pair here.
 */
#pragma once

#include "BasicMaterialEffect.h"
#include "EffectInstance.h"
#include "TextureInstance.h"
#include "Vectors.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The settings of a BasicMaterialEffect. Setters refuse values out of
// range silently (colours 0 to 1, emissive not below 0, opacity 0 to 1,
// glossiness not below 0).
class GRAFO_EXPORT BasicMaterialEffectInstance : public EffectInstance {
public:
    BasicMaterialEffectInstance(BasicMaterialEffect* effect, unsigned serial);

    vec3<float> EmissiveColor() const { return Values().AsFloat3(BasicMaterialEffect::EmissiveColorID); }
    void EmissiveColor(const vec3<float>& c);
    vec3<float> AmbientColor() const { return Values().AsFloat3(BasicMaterialEffect::AmbientColorID); }
    void AmbientColor(const vec3<float>& c);
    // The slot's type is fixed by the accessor used, so getter and setter must name the same index
    // and the same As function.
    vec3<float> DiffuseColor() const { return Values().AsFloat3(BasicMaterialEffect::DiffuseColorID); }
    void DiffuseColor(const vec3<float>& c);
    vec3<float> SpecularColor() const { return Values().AsFloat3(BasicMaterialEffect::SpecularColorID); }
    void SpecularColor(const vec3<float>& c);
    float Glossiness() const { return Values().AsFloat(BasicMaterialEffect::GlossinessID); }
    void Glossiness(float g);
    float Opacity() const { return Values().AsFloat(BasicMaterialEffect::OpacityID); }
    void Opacity(float o);
    TextureInstance* BaseTexture() const { return Values().AsTexture(BasicMaterialEffect::BaseTextureID); }
    // Stored unchecked. Null is a valid value, which IsTransparent reads as having no base
    // texture.
    void BaseTexture(TextureInstance* t) { Values().AsTexture(BasicMaterialEffect::BaseTextureID, t); }
    bool BaseTextureAlphaFlag() const { return Values().AsBool(BasicMaterialEffect::BaseTextureAlphaFlagID); }
    void BaseTextureAlphaFlag(bool on) { Values().AsBool(BasicMaterialEffect::BaseTextureAlphaFlagID, on); }
    int BaseTextureBlendMode() const { return Values().AsInt(BasicMaterialEffect::BaseTextureBlendModeID); }
    // Any integer is accepted here, unlike the range-checked setters.
    void BaseTextureBlendMode(int mode) { Values().AsInt(BasicMaterialEffect::BaseTextureBlendModeID, mode); }

    // Opacity below 1, a base texture whose alpha counts, or the explicit
    // flag.
    bool IsTransparent(const ADrawContext& context) const override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override;

protected:
    BasicMaterialEffectInstance(const BasicMaterialEffectInstance& other) = default;
    // Protected, so outside code can neither delete an instance directly nor create one on the
    // stack.
    ~BasicMaterialEffectInstance() override = default;
};

} // namespace Grafo::Devices
