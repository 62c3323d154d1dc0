#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ARenderNode.h"
#include "AutoPtr.h"
#include "IWorld.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// A world that is a list of nodes, plus a second list of nodes that are
// never culled (drawn first; a sky, for example).
//
// Thread-safe: nodes may be added and removed on any thread while another
// walks the list. A walker takes a snapshot (Items, NewIterator), which
// holds the nodes it lists; a change while a snapshot is out copies the
// list, so the walker's nodes stay where they are and alive.
class GRAFO_EXPORT ARenderList : public Objects::IWorld {
public:
    using NodeVector = std::vector<Objects::AutoPtr<ARenderNode>>;
    using Snapshot = std::shared_ptr<const NodeVector>;

    // The owner and the flag of the graphics system's constructor are not
    // used.
    explicit ARenderList(Objects::AObject* owner = nullptr, bool flag = false);

    void Add(ARenderNode* node);
    // Inserts at a position (clamped to the list).
    void Insert(int index, ARenderNode* node);
    // Removes the first entry of the node; false when it is not listed.
    bool Remove(ARenderNode* node);
    bool Contains(ARenderNode* node) const;
    void Clear();
    // Adds and removes many nodes in one change.
    void Apply(const std::vector<Objects::AutoPtr<ARenderNode>>& add,
               const std::vector<Objects::AutoPtr<ARenderNode>>& remove);

    Snapshot Items() const;
    // The nodes that are never culled.
    ARenderList* NoCullingItems();
    ARenderList* NoCullingItemsIfAny() const { return m_noCulling.get(); }
    // Makes list the one of the nodes that are never culled, in place of
    // any there was (a list that walks its nodes in an order of its own,
    // for example). Set it before the list is first walked.
    void SetNoCullingItems(ARenderList* list);

    int Count() const override;
    Objects::SBox3 Bounds(double time) override;
    void UpdateNode(ARenderNode* node, int mode) override;
    Objects::AutoPtr<Objects::IWorldIterator> NewIterator() override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~ARenderList() override;

private:
    // The list to change: copied first when a snapshot is out. Called with
    // the mutex held.
    NodeVector& Writable();

    mutable std::mutex m_mutex;
    std::shared_ptr<NodeVector> m_items;
    bool m_boundsValid = false;
    Objects::SBox3 m_bounds;
    Objects::AutoPtr<ARenderList> m_noCulling;
};

} // namespace Grafo::Graphics
