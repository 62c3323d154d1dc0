#pragma once

#include "VariantEffect.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// The layer's built-in unlit effect of vertex colours (D3DCOLOR, location
// 2) times an opacity ("Opacity", 0 to 1); output premultiplied. Variants:
// clip planes.
class GRAFO_EXPORT VertexColorEffect : public VariantEffect {
public:
    enum ParameterIndex { OpacityID = 0 };

    explicit VertexColorEffect(AVirtualDevice* device, bool flag = false);
    VertexColorEffect(AVirtualDevice& device, bool flag) : VertexColorEffect(&device, flag) {}

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    unsigned Key(const ADrawContext* context, const EffectInstance& instance) const override;
    Objects::AutoPtr<IRenderEffect> CompileVariant(unsigned key) override;
    void Translate(const EffectInstance& from, EffectInstance& to, bool all) override;
};

} // namespace Grafo::Devices
