#pragma once

#include <functional>
#include <memory>

#include "ARenderEffect.h"
#include "pvvisualization_export.h"

namespace zyl {

class SpecializedEffectTable;
struct SpecializedEffect;

// A render effect whose effect file is compiled into variants, one per key
// of macro bits (SpecializedEffectTable): before each draw the instance's
// key picks the variant, which this class switches to, activates and draws
// with, and the instance's values are translated into the variant's own
// instance. A subclass makes the table and says what key an instance has
// and how its values translate.
class PVVISUALIZATION_EXPORT SpecializedRenderEffect : public Grafo::Devices::ARenderEffect {
public:
    Grafo::Objects::AutoPtr<Grafo::Devices::VertexFormat>
    RequiredVertexFormat(const Grafo::Devices::EffectInstance* instance) override;
    bool Activate(Grafo::Devices::ADrawContext& context, bool force) override;
    void Terminate() override;
    unsigned GetPassCount(Grafo::Devices::ADrawContext& context) override;
    bool ActivatePass(Grafo::Devices::ADrawContext& context, unsigned pass) override;

    SpecializedEffectTable& table() { return *m_table; }
    // The variant in use (null before the first successful Update).
    SpecializedEffect* current() const { return m_current; }

protected:
    SpecializedRenderEffect(Grafo::Devices::AVirtualDevice& device, std::shared_ptr<SpecializedEffectTable> table);
    ~SpecializedRenderEffect() override;

    // Draws the instance, whose key is given, with that key's variant:
    // switches to it (to none, with a warning, when it does not compile),
    // gives the instance nested data for the variant and, when that is new
    // or the instance's values changed, translates them (translate(target,
    // all): all values, or the changed ones).
    void UpdateVariant(Grafo::Devices::ADrawContext& context, Grafo::Devices::EffectInstance& instance, unsigned key,
                       const std::function<void(Grafo::Devices::EffectInstance& target, bool all)>& translate);

private:
    // The key whose variant gives an instance's vertex format, without the
    // draw context's bits; false for an instance of another effect.
    virtual bool FormatKey(const Grafo::Devices::EffectInstance& instance, unsigned& key) const = 0;
    void SwitchTo(SpecializedEffect* variant, Grafo::Devices::ADrawContext* context);

    // Shared so that a copy (none is made today) could never delete it twice.
    std::shared_ptr<SpecializedEffectTable> m_table;
    SpecializedEffect* m_current = nullptr;
    bool m_currentActive = false;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_defaultInstance;
};

} // namespace zyl
