/*
 * Collects node additions and removals in two lists under one mutex and hands them to the render
 * list in a single Apply. AddNode and RemoveNode touch just the lists; the world changes when
 * SyncChanges runs. Queued nodes are held by AutoPtr meanwhile.
 */
#include "StandardObjectManager.h"

#include <algorithm>

#include "ARenderList.h"
#include "ObjModel.h"

namespace Grafo::Graphics {

StandardObjectManager::StandardObjectManager(Objects::IWorld* world) : m_world(world)
{
    // Without a world the manager makes a render list of its own, so SyncChanges has a target.
    if (!m_world)
        m_world = new ARenderList;
}

void StandardObjectManager::AddNode(ARenderNode* node)
{
    if (!node)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A waiting removal of the same node is dropped before the addition is queued.
    auto it = std::find(m_remove.begin(), m_remove.end(), Objects::AutoPtr<ARenderNode>(node));
    if (it != m_remove.end())
        m_remove.erase(it);
    m_add.emplace_back(node);
}

void StandardObjectManager::RemoveNode(ARenderNode* node)
{
    if (!node)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_add.begin(), m_add.end(), Objects::AutoPtr<ARenderNode>(node));
    if (it != m_add.end()) {
        m_add.erase(it);
        return;
    }
    m_remove.emplace_back(node);
}

size_t StandardObjectManager::SyncChanges()
{
    // Swapping the lists out keeps the lock short: Apply runs unlocked, and nodes queued meanwhile
    // wait for the next call.
    std::vector<Objects::AutoPtr<ARenderNode>> add, remove;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        add.swap(m_add);
        remove.swap(m_remove);
    }
    if (add.empty() && remove.empty())
        return 0;
    auto* list = dynamic_cast<ARenderList*>(m_world.get());
    // The queues were emptied above, so these changes are not retried.
    if (!list) {
        Objects::ObjModel::Warning(L"The object manager's world is not a render list; changes dropped");
        return 0;
    }
    list->Apply(add, remove);
    return add.size() + remove.size();
}

size_t StandardObjectManager::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_add.size() + m_remove.size();
}

const Objects::Name* StandardObjectManager::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"StandardObjectManager");
    return name;
}

Objects::AObject* StandardObjectManager::GetInterface(const Objects::Name* name)
{
    return name == StandardObjectManager::ClassName() ? this : Objects::AObject::GetInterface(name);
}

} // namespace Grafo::Graphics
