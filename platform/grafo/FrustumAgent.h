#pragma once

#include "AAgent.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Leaves out nodes whose world box lies outside the view frustum of the
// draw context (a group: its whole subtree). Nodes without a box (nothing
// known) and nodes that are never culled pass.
class GRAFO_EXPORT FrustumAgent : public AAgent {
public:
    FrustumAgent() = default;
    int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator** iterator) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new FrustumAgent(*this); }

protected:
    FrustumAgent(const FrustumAgent& other) = default;
};

} // namespace Grafo::Graphics
