#pragma once

#include "AAgent.h"
#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class EffectInstance;
}

namespace zyl {

// A render agent that makes every visited node draw with one of two effect
// instances: instancedEffect for a geometry node whose mesh is drawn
// instanced, effect for everything else. Either may be null, which lifts the
// override for that node. Registered as a prototype in the class factory, it
// is cloned by the pipelines; clones share the two instances. Used on the
// drawing thread only.
class PVVISUALIZATION_EXPORT InstancingAgent : public Grafo::Graphics::AAgent {
public:
    InstancingAgent(Grafo::Devices::EffectInstance* effect, Grafo::Devices::EffectInstance* instancedEffect);
    InstancingAgent(const InstancingAgent& other);
    InstancingAgent& operator=(const InstancingAgent& other);

    int Visit(Grafo::Devices::ADrawContext& context, Grafo::Graphics::TraversalState* state,
              Grafo::Objects::IWorldIterator** iterator) override;
    Grafo::Objects::AObject* Clone() const override;

    Grafo::Devices::EffectInstance* effect() const { return m_effect.get(); }
    Grafo::Devices::EffectInstance* instancedEffect() const { return m_instancedEffect.get(); }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~InstancingAgent() override;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_effect;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_instancedEffect;
};

} // namespace zyl
