#pragma once

#include <vector>

#include "AutoPtr.h"
#include "AVirtualDevice.h"
#include "IRenderEffect.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Base of effects: holds the device, the parameter set, the active flag, the
// instance counter and the texture index map. Its drawing operations do
// nothing (no pass of its own); effects that draw override them, and
// effects that draw through compiled variants call the base first.
class GRAFO_EXPORT ARenderEffect : public IRenderEffect {
public:
    explicit ARenderEffect(AVirtualDevice* device);
    explicit ARenderEffect(AVirtualDevice& device) : ARenderEffect(&device) {}

    AVirtualDevice* Device() const override { return m_device.get(); }
    AParameterSet* Parameters() const override { return m_parameters.get(); }
    // Adds a parameter; its index, or -1 when the name is taken.
    int AddParameter(const Objects::AutoPtr<AParameter>& parameter) { return m_parameters->Add(parameter); }

    Objects::AutoPtr<VertexFormat> RequiredVertexFormat(const EffectInstance* instance) override;
    EffectInstance* NewInstance() override;
    bool Activate(ADrawContext& context, bool force) override;
    void Terminate() override;
    void Update(ADrawContext& context, const EffectInstance& instance) override;
    unsigned GetPassCount(ADrawContext& context) override;
    bool ActivatePass(ADrawContext& context, unsigned pass) override;
    void PassesFinished(ADrawContext& context) override;
    LightSetList* CreateLightSets(GraphicScheme* scheme) override;
    bool IsActive() const override { return m_active; }

    // Gives every texture parameter a unit, in parameter order.
    void InitializeTextureIndexMap();
    int TextureUnit(int parameterIndex) const override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~ARenderEffect() override;
    unsigned NextInstanceSerial() { return m_instanceCounter++; }

private:
    Objects::AutoPtr<AVirtualDevice> m_device;
    Objects::AutoPtr<AParameterSet> m_parameters;
    std::vector<int> m_textureUnits;
    unsigned m_instanceCounter = 0;
    bool m_active = false;
};

} // namespace Grafo::Devices
