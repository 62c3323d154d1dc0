/*
 * Guards the pointer to the group's world with a mutex and works on a held reference outside it,
 * so another thread may replace the world meanwhile. Changes made through the group clear the box
 * flag.
 */
#include "GroupNode.h"

#include "ARenderList.h"

namespace Grafo::Graphics {

GroupNode::~GroupNode() = default;

// The pointer is not held for the caller; use WorldRef where another thread may replace the world.
Objects::IWorld* GroupNode::World() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_world.get();
}

Objects::AutoPtr<Objects::IWorld> GroupNode::WorldRef() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_world;
}

void GroupNode::World(Objects::IWorld* world)
{
    // Outlives the lock, so a last release, which may destroy a whole tree, happens with the mutex
    // free.
    Objects::AutoPtr<Objects::IWorld> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = m_world;
        m_world = world;
    }
    SetFlags(BOX_VALID, false);
}

bool GroupNode::AddChild(ARenderNode* node)
{
    Objects::AutoPtr<Objects::IWorld> world;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_world)
            m_world = new ARenderList;
        // This reference keeps the world alive once the lock is gone.
        world = m_world;
    }
    auto* list = dynamic_cast<ARenderList*>(world.get());
    if (!list || !node)
        return false;
    list->Add(node);
    SetFlags(BOX_VALID, false);
    return true;
}

bool GroupNode::RemoveChild(ARenderNode* node)
{
    Objects::AutoPtr<Objects::IWorld> world = WorldRef();
    auto* list = dynamic_cast<ARenderList*>(world.get());
    if (!list || !list->Remove(node))
        return false;
    SetFlags(BOX_VALID, false);
    return true;
}

void GroupNode::RecomputeWorldBox()
{
    // Cleared first so that the call below does not reuse the earlier box.
    SetFlags(BOX_VALID, false);
    WorldBox();
}

Objects::SBox3 GroupNode::LocalBox()
{
    Objects::AutoPtr<Objects::IWorld> world = WorldRef();
    // A group without a world has a default box.
    return world ? world->Bounds(0) : Objects::SBox3();
}

const Objects::Name* GroupNode::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"GroupNode");
    return name;
}

Objects::AObject* GroupNode::GetInterface(const Objects::Name* name)
{
    return name == GroupNode::ClassName() ? this : ARenderNode::GetInterface(name);
}

} // namespace Grafo::Graphics
