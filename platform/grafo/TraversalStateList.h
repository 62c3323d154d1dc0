#pragma once

#include <vector>

#include "AObject.h"
#include "AutoPtr.h"
#include "TraversalState.h"
#include "grafo_export.h"

namespace Grafo::Devices {
class ADrawContext;
}

namespace Grafo::Graphics {

// Traversal states set aside to be drawn later (the transparent items of a
// pass). Draw draws them back to front: farthest box centre along the view
// direction first, states without a box in the order they came.
class GRAFO_EXPORT TraversalStateList : public Objects::AObject {
public:
    void Add(TraversalState* state);
    int Count() const { return int(m_states.size()); }
    TraversalState* State(int i) const { return i >= 0 && i < Count() ? m_states[size_t(i)].get() : nullptr; }
    void Clear() { m_states.clear(); }
    // Draws every item of every state with the state's override instance,
    // else the context's, else the item's own.
    void Draw(Devices::ADrawContext& context);

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    std::vector<Objects::AutoPtr<TraversalState>> m_states;
};

} // namespace Grafo::Graphics
