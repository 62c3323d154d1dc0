#pragma once

#include <map>

#include "ARenderEffect.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Base of effects that draw through compiled variants: before each draw,
// Key picks the variant for the instance and the context, the variant is
// compiled on first use (CompileVariant) and kept, the instance gets nested
// effect data holding an instance of the variant, and Translate writes the
// instance's values into it when they changed. The effect has one current
// variant; drawing instances of different keys switches it.
//
// A variant that cannot be compiled is reported once per key as "Failed to
// update effect." and the item is not drawn (no pass).
class GRAFO_EXPORT VariantEffect : public ARenderEffect {
public:
    explicit VariantEffect(AVirtualDevice* device) : ARenderEffect(device) {}

    Objects::AutoPtr<VertexFormat> RequiredVertexFormat(const EffectInstance* instance) override;
    bool Activate(ADrawContext& context, bool force) override;
    void Terminate() override;
    void Update(ADrawContext& context, const EffectInstance& instance) override;
    unsigned GetPassCount(ADrawContext& context) override;
    bool ActivatePass(ADrawContext& context, unsigned pass) override;
    void PassesFinished(ADrawContext& context) override;

    IRenderEffect* CurrentVariant() const { return m_current.get(); }
    // The variant of a key (compiled when new); null when it does not
    // compile.
    IRenderEffect* Variant(unsigned key);

protected:
    ~VariantEffect() override;
    // context may be null (asked for the vertex format).
    virtual unsigned Key(const ADrawContext* context, const EffectInstance& instance) const = 0;
    virtual Objects::AutoPtr<IRenderEffect> CompileVariant(unsigned key) = 0;
    // Writes the values into the variant's instance (all of them when all).
    virtual void Translate(const EffectInstance& from, EffectInstance& to, bool all) = 0;

private:
    std::map<unsigned, Objects::AutoPtr<IRenderEffect>> m_variants;
    std::map<unsigned, bool> m_failed;
    Objects::AutoPtr<IRenderEffect> m_current;
    bool m_currentActive = false;
};

} // namespace Grafo::Devices
