#pragma once

#include <cstdint>

#include "AObject.h"
#include "AutoPtr.h"
#include "SBox3.h"
#include "grafo_export.h"

namespace Grafo::Graphics {
class ARenderNode;
}

namespace Grafo::Objects {

// Walks the nodes of a world. An iterator works on the nodes the world held
// when the iterator was made and keeps them alive, so nodes may be added or
// removed (on any thread) while it walks.
class GRAFO_EXPORT IWorldIterator : public AObject {
public:
    // The next node, or null at the end.
    virtual Graphics::ARenderNode* Next() = 0;
    virtual void Reset() = 0;

    const Name* ClassName() const override;
    AObject* GetInterface(const Name* name) override;
};

// A set of render nodes that traversals walk.
class GRAFO_EXPORT IWorld : public AObject {
public:
    virtual int Count() const = 0;
    // The box of all nodes in the world's space (time: unused).
    virtual SBox3 Bounds(double time) = 0;
    // Tells the world that a node changed (its box must be computed anew);
    // mode 2 is the one the callers use.
    virtual void UpdateNode(Graphics::ARenderNode* node, int mode) = 0;
    virtual AutoPtr<IWorldIterator> NewIterator() = 0;

    const Name* ClassName() const override;
    AObject* GetInterface(const Name* name) override;
};

} // namespace Grafo::Objects
