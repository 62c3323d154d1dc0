/*
 * Range-checked writes into the parameter values that the inline getters in the header read back,
 * using the indices of BasicMaterialEffect. A value that fails its check leaves the previous one
 * in place, with no error reported. The transparency answer is worked out afresh from those values
 * on each call, so it needs no refresh after a setter.
 */
#include "BasicMaterialEffectInstance.h"

namespace Grafo::Devices {

namespace {

// NaN fails every comparison, so a colour with a NaN component is refused too. Both ends are
// allowed: (0, 1, 0.5) passes, (0, 1.01, 0.5) does not, and nothing is clamped.
bool InUnit(const vec3<float>& c)
{
    return c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1;
}

} // namespace

BasicMaterialEffectInstance::BasicMaterialEffectInstance(BasicMaterialEffect* effect, unsigned serial)
    : EffectInstance(effect, serial)
{
}

void BasicMaterialEffectInstance::EmissiveColor(const vec3<float>& c)
{
    // No upper limit here, so an emissive colour such as (2, 2, 2) is stored as given.
    if (c.x >= 0 && c.y >= 0 && c.z >= 0)
        Values().AsFloat3(BasicMaterialEffect::EmissiveColorID, c);
}

void BasicMaterialEffectInstance::AmbientColor(const vec3<float>& c)
{
    if (InUnit(c))
        Values().AsFloat3(BasicMaterialEffect::AmbientColorID, c);
}

void BasicMaterialEffectInstance::DiffuseColor(const vec3<float>& c)
{
    if (InUnit(c))
        Values().AsFloat3(BasicMaterialEffect::DiffuseColorID, c);
}

void BasicMaterialEffectInstance::SpecularColor(const vec3<float>& c)
{
    if (InUnit(c))
        Values().AsFloat3(BasicMaterialEffect::SpecularColorID, c);
}

void BasicMaterialEffectInstance::Glossiness(float g)
{
    if (g >= 0)
        Values().AsFloat(BasicMaterialEffect::GlossinessID, g);
}

void BasicMaterialEffectInstance::Opacity(float o)
{
    if (o >= 0 && o <= 1)
        Values().AsFloat(BasicMaterialEffect::OpacityID, o);
}

bool BasicMaterialEffectInstance::IsTransparent(const ADrawContext& context) const
{
    // The alpha flag counts only while a base texture is set; left on without one, it does not
    // make the material transparent.
    return Opacity() < 1.0f || (BaseTexture() && BaseTextureAlphaFlag()) || EffectInstance::IsTransparent(context);
}

const Objects::Name* BasicMaterialEffectInstance::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"BasicMaterialEffectInstance");
    return name;
}

Objects::AObject* BasicMaterialEffectInstance::GetInterface(const Objects::Name* name)
{
    return name == BasicMaterialEffectInstance::ClassName() ? this : EffectInstance::GetInterface(name);
}

Objects::AObject* BasicMaterialEffectInstance::Clone() const
{
    return new BasicMaterialEffectInstance(*this);
}

} // namespace Grafo::Devices
