#pragma once

#include "AAgent.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Realises the world box of every visited node (its box in world space,
// which the culling agents test).
class GRAFO_EXPORT RealizeBoxAgent : public AAgent {
public:
    RealizeBoxAgent() = default;
    int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator** iterator) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new RealizeBoxAgent(*this); }

protected:
    RealizeBoxAgent(const RealizeBoxAgent& other) = default;
};

} // namespace Grafo::Graphics
