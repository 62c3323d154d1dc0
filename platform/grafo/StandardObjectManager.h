#pragma once

#include <mutex>
#include <vector>

#include "ARenderNode.h"
#include "AutoPtr.h"
#include "IWorld.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Queues nodes to enter or leave a world (a render list) from any thread;
// SyncChanges, called by the drawing side once per frame, applies the
// queue in one change. A node added and removed before a synchronisation
// never enters.
class GRAFO_EXPORT StandardObjectManager : public Objects::AObject {
public:
    explicit StandardObjectManager(Objects::IWorld* world);

    Objects::IWorld* World() const { return m_world.get(); }
    void AddNode(ARenderNode* node);
    void RemoveNode(ARenderNode* node);
    // Applies the queued changes; the number of nodes added and removed.
    size_t SyncChanges();
    size_t PendingCount() const;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

private:
    Objects::AutoPtr<Objects::IWorld> m_world;
    mutable std::mutex m_mutex;
    std::vector<Objects::AutoPtr<ARenderNode>> m_add, m_remove;
};

} // namespace Grafo::Graphics
