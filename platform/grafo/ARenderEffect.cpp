/*
 * Supplies the defaults an effect builds on: an active flag, numbered instances, no passes and a
 * table from parameter index to texture unit. Activate and Terminate only switch the flag. The
 * table reflects the parameter set as it stood when InitializeTextureIndexMap last ran, so run
 * that again after the set changes.
 */
#include "ARenderEffect.h"

#include "EffectInstance.h"

namespace Grafo::Devices {

ARenderEffect::ARenderEffect(AVirtualDevice* device) : m_device(device), m_parameters(new AParameterSet) {}

ARenderEffect::~ARenderEffect() = default;

Objects::AutoPtr<VertexFormat> ARenderEffect::RequiredVertexFormat(const EffectInstance*)
{
    return nullptr;
}

EffectInstance* ARenderEffect::NewInstance()
{
    // Serials count up from 0 separately for each effect.
    return new EffectInstance(this, NextInstanceSerial());
}

bool ARenderEffect::Activate(ADrawContext&, bool)
{
    // True is returned just for the change from inactive to active; a repeated call gives false
    // until Terminate, and the second argument has no influence here.
    if (m_active)
        return false;
    m_active = true;
    return true;
}

void ARenderEffect::Terminate()
{
    m_active = false;
}

void ARenderEffect::Update(ADrawContext&, const EffectInstance&) {}

unsigned ARenderEffect::GetPassCount(ADrawContext&)
{
    return 0;
}

bool ARenderEffect::ActivatePass(ADrawContext&, unsigned)
{
    return true;
}

void ARenderEffect::PassesFinished(ADrawContext&) {}

LightSetList* ARenderEffect::CreateLightSets(GraphicScheme*)
{
    return nullptr;
}

void ARenderEffect::InitializeTextureIndexMap()
{
    // Starts over, so a repeated call renumbers from 0. A float, a texture, a sampler and a
    // texture get -1, 0, -1 and 1.
    m_textureUnits.assign(size_t(m_parameters->Count()), -1);
    int unit = 0;
    for (int i = 0; i < m_parameters->Count(); ++i)
        if (m_parameters->Parameter(i)->IsTexture())
            m_textureUnits[size_t(i)] = unit++;
}

int ARenderEffect::TextureUnit(int parameterIndex) const
{
    // A parameter added after the table was built lies past its end and gives -1, as a non-texture
    // does.
    return parameterIndex >= 0 && parameterIndex < int(m_textureUnits.size()) ? m_textureUnits[size_t(parameterIndex)]
                                                                              : -1;
}

const Objects::Name* ARenderEffect::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ARenderEffect");
    return name;
}

Objects::AObject* ARenderEffect::GetInterface(const Objects::Name* name)
{
    return name == ARenderEffect::ClassName() ? this : IRenderEffect::GetInterface(name);
}

} // namespace Grafo::Devices
