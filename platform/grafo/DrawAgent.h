#pragma once

#include "AAgent.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Draws the render items left in the visited node's state, each with the
// context's override instance when one is set, else its own, and empties
// the list.
class GRAFO_EXPORT DrawAgent : public AAgent {
public:
    DrawAgent() = default;
    int Visit(Devices::ADrawContext& context, TraversalState* state, Objects::IWorldIterator** iterator) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new DrawAgent(*this); }

protected:
    DrawAgent(const DrawAgent& other) = default;
};

} // namespace Grafo::Graphics
