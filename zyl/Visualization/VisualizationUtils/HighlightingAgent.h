#pragma once

#include <memory>

#include "AAgent.h"
#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class EffectInstance;
}

namespace zyl {

class ObjectInfoManager;

// The render agent of the highlight mask and the ID buffer: it draws every
// registered tile mesh and gizmo with the effect the object info manager
// keeps for it in this pass, and leaves everything else out. The
// fixed-effect form draws every geometry node with one of two effects (plain
// or instanced meshes); the ID buffer picker uses it for worlds without
// tiles. The effect of a gizmo's group node reaches the nodes below it
// through a traversal state of the agent's own.
class PVVISUALIZATION_EXPORT HighlightingAgent : public Grafo::Graphics::AAgent {
public:
    enum TargetUsage { Highlighting = 0, IDBuffer = 1 };

    HighlightingAgent(const std::shared_ptr<ObjectInfoManager>& manager, TargetUsage usage);
    HighlightingAgent(Grafo::Devices::EffectInstance* plainEffect, Grafo::Devices::EffectInstance* instancedEffect);

    int Visit(Grafo::Devices::ADrawContext& context, Grafo::Graphics::TraversalState* state,
              Grafo::Objects::IWorldIterator** iterator) override;

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;
    Grafo::Objects::AObject* Clone() const override;

    // The interface name of the agent's traversal state.
    static const Grafo::Objects::Name* IDTagStateName();

protected:
    HighlightingAgent(const HighlightingAgent& other);
    ~HighlightingAgent() override;

private:
    std::shared_ptr<ObjectInfoManager> m_manager;
    TargetUsage m_usage = Highlighting;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_plain;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_instanced;
};

} // namespace zyl
