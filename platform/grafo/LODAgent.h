#pragma once

#include "AAgent.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// The level-of-detail step of the standard lists. Scene nodes of this layer
// carry one level each, so it lets every node pass; it is kept so that
// agent lists can name it and callers can remove it.
class GRAFO_EXPORT LODAgent : public AAgent {
public:
    LODAgent() = default;
    int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator** iterator) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new LODAgent(*this); }

protected:
    LODAgent(const LODAgent& other) = default;
};

} // namespace Grafo::Graphics
