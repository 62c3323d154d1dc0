/*
 * Keeps render nodes in a shared, copy-on-write vector, so a walker reads its snapshot without a
 * lock while other threads change the list. Changes go through Writable under the mutex, or swap
 * in a new vector as Clear does, and both drop the cached bounds. Bounds, NewIterator and Items
 * start from the current vector and hold a reference to it, which is what forces the next change
 * to copy.
 */
#include "ARenderList.h"

#include <algorithm>

namespace Grafo::Graphics {

namespace {

// Reset goes back to the start of the same snapshot, so later changes to the list stay unseen.
// Next gives null at the end, and its pointers are held only by the snapshot.
class SnapshotIterator : public Objects::IWorldIterator {
public:
    explicit SnapshotIterator(ARenderList::Snapshot items) : m_items(std::move(items)) {}
    ARenderNode* Next() override { return m_next < m_items->size() ? (*m_items)[m_next++].get() : nullptr; }
    void Reset() override { m_next = 0; }

private:
    ARenderList::Snapshot m_items;
    size_t m_next = 0;
};

} // namespace

ARenderList::ARenderList(Objects::AObject*, bool) : m_items(std::make_shared<NodeVector>()) {}

ARenderList::~ARenderList() = default;

ARenderList::NodeVector& ARenderList::Writable()
{
    // A count above 1 means a snapshot is out. New ones are made only under the mutex, so a count
    // of 1 cannot rise during the change.
    if (m_items.use_count() > 1)
        m_items = std::make_shared<NodeVector>(*m_items);
    m_boundsValid = false;
    return *m_items;
}

void ARenderList::Add(ARenderNode* node)
{
    if (!node)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Writable().emplace_back(node);
}

void ARenderList::Insert(int index, ARenderNode* node)
{
    if (!node)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    NodeVector& items = Writable();
    // Index -3 becomes 0, and 9 in a list of four becomes 4, the end.
    const size_t at = size_t(std::clamp(index, 0, int(items.size())));
    items.insert(items.begin() + std::ptrdiff_t(at), Objects::AutoPtr<ARenderNode>(node));
}

bool ARenderList::Remove(ARenderNode* node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_items->begin(), m_items->end(), [node](const auto& n) { return n.get() == node; });
    if (it == m_items->end())
        return false;
    // Kept as an offset because Writable may swap in a copy, and the iterator would still point
    // into the old vector. Searching first spares a copy when the node is absent.
    const auto offset = it - m_items->begin();
    NodeVector& items = Writable();
    items.erase(items.begin() + offset);
    return true;
}

bool ARenderList::Contains(ARenderNode* node) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_items->begin(), m_items->end(), [node](const auto& n) { return n.get() == node; });
}

void ARenderList::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new vector, not clear(), leaves the nodes of snapshots in place.
    m_items = std::make_shared<NodeVector>();
    m_boundsValid = false;
}

void ARenderList::Apply(const std::vector<Objects::AutoPtr<ARenderNode>>& add,
                        const std::vector<Objects::AutoPtr<ARenderNode>>& remove)
{
    if (add.empty() && remove.empty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    NodeVector& items = Writable();
    // Removals go first: with [A, B, A], removing A and adding A gives [B, A, A]. Each entry takes
    // out one match at most.
    for (const auto& node : remove) {
        auto it = std::find(items.begin(), items.end(), node);
        if (it != items.end())
            items.erase(it);
    }
    for (const auto& node : add)
        if (node)
            items.push_back(node);
}

ARenderList::Snapshot ARenderList::Items() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items;
}

ARenderList* ARenderList::NoCullingItems()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_noCulling)
        m_noCulling = new ARenderList;
    return m_noCulling.get();
}

void ARenderList::SetNoCullingItems(ARenderList* list)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_noCulling = list;
}

int ARenderList::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The second list locks its own mutex while this one is held, so lists must not refer to each
    // other in a ring.
    return int(m_items->size()) + (m_noCulling ? m_noCulling->Count() : 0);
}

Objects::SBox3 ARenderList::Bounds(double)
{
    Snapshot items;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_boundsValid)
            return m_bounds;
        items = m_items;
    }
    Objects::SBox3 box;
    for (const auto& node : *items)
        box.IncludeBox(node->WorldBox());
    std::lock_guard<std::mutex> lock(m_mutex);
    // The snapshot held here makes any change replace m_items, so equal pointers mean the same
    // entries. Otherwise the box is returned but not cached.
    if (items == m_items) {
        m_bounds = box;
        m_boundsValid = true;
    }
    return box;
}

void ARenderList::UpdateNode(ARenderNode* node, int)
{
    if (node)
        node->SetFlags(ARenderNode::BOX_VALID, false);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boundsValid = false;
}

Objects::AutoPtr<Objects::IWorldIterator> ARenderList::NewIterator()
{
    return Objects::AutoPtr<Objects::IWorldIterator>(new SnapshotIterator(Items()));
}

const Objects::Name* ARenderList::ClassName() const
{
    static const Objects::Name* name = Objects::Intern(L"ARenderList");
    return name;
}

Objects::AObject* ARenderList::GetInterface(const Objects::Name* name)
{
    return name == ARenderList::ClassName() ? this : Objects::IWorld::GetInterface(name);
}

} // namespace Grafo::Graphics
