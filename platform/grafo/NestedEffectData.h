#pragma once

#include "AObject.h"
#include "AutoPtr.h"
#include "EffectInstance.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class IRenderEffect;

// Effect data of an instance of an effect that draws through another effect
// (a compiled variant): an instance of that other effect, which receives the
// translated values.
class GRAFO_EXPORT NestedEffectData : public Objects::AObject {
public:
    // Makes a new instance of the effect (none for null).
    explicit NestedEffectData(IRenderEffect* effect);

    EffectInstance* Instance() const { return m_instance.get(); }
    IRenderEffect* Effect() const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // With a clone of the nested instance.
    Objects::AObject* Clone() const override;

private:
    NestedEffectData() = default;
    Objects::AutoPtr<EffectInstance> m_instance;
};

} // namespace Grafo::Devices
