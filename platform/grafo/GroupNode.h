#pragma once

#include <mutex>

#include "ARenderNode.h"
#include "AutoPtr.h"
#include "IWorld.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// A node that stands for a world of nodes below it (a render list, usually).
// Children may be added and removed on any thread while the group is drawn.
// Traversals descend into the world with the group's matrix applied to
// everything below. Its local box is the world's bounds.
class GRAFO_EXPORT GroupNode : public ARenderNode {
public:
    GroupNode() = default;
    explicit GroupNode(Objects::IWorld* world) : m_world(world) {}

    Objects::IWorld* World() const;
    // The world, held (for walkers: another thread may replace it).
    Objects::AutoPtr<Objects::IWorld> WorldRef() const;
    void World(Objects::IWorld* world);
    // Adds a node to the world, which becomes a new render list when the
    // group has none. False when the world is not a render list.
    bool AddChild(ARenderNode* node);
    bool RemoveChild(ARenderNode* node);

    using ARenderNode::WorldBox;
    // Computes the box again from the world.
    void RecomputeWorldBox();

    // Whether the group is a cell of a spatial subdivision.
    virtual bool IsCell() const { return false; }

    Objects::SBox3 LocalBox() override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // Shares the world.
    Objects::AObject* Clone() const override { return new GroupNode(*this); }

protected:
    GroupNode(const GroupNode& other) : ARenderNode(other), m_world(other.WorldRef()) {}
    ~GroupNode() override;

private:
    // Children may be added on any thread (the first makes the world).
    mutable std::mutex m_mutex;
    Objects::AutoPtr<Objects::IWorld> m_world;
};

} // namespace Grafo::Graphics
