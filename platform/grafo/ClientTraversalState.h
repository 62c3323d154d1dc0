#pragma once

#include "AObject.h"
#include "grafo_export.h"

namespace Grafo::Devices {
class ADrawContext;
}

namespace Grafo::Graphics {

class TraversalState;

// State an agent attaches to a node's traversal state; the traversal states
// of everything below the node inherit it. Found by the name it answers
// (its ClassName, usually).
class GRAFO_EXPORT ClientTraversalState : public Objects::AObject {
public:
    // A new state equal to this one.
    virtual ClientTraversalState* CloneState() const = 0;
    // A new state of the same kind in its initial form.
    virtual ClientTraversalState* CreateState() const = 0;
    // Takes over the values of another state of the same kind.
    virtual void CopyState(const ClientTraversalState& other) = 0;
    virtual void ResetState() = 0;
    // Called before item i of a state that holds this one is drawn.
    virtual void ActivateItem(Devices::ADrawContext& context, TraversalState& state, int item);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
};

} // namespace Grafo::Graphics
