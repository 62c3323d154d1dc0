#pragma once

#include <mutex>
#include <vector>

#include "ADeviceQuery.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Device queries for reuse: Acquire gives a query that was read and handed
// back (ADeviceQuery::ResultRead), or a new one.
class GRAFO_EXPORT QueryCache {
public:
    QueryCache() = default;
    ~QueryCache();
    QueryCache(const QueryCache&) = delete;
    QueryCache& operator=(const QueryCache&) = delete;

    Objects::AutoPtr<ADeviceQuery> Acquire();
    size_t FreeCount() const;
    void Clear();

private:
    friend class ADeviceQuery;
    void GiveBack(ADeviceQuery* query);

    mutable std::mutex m_mutex;
    std::vector<Objects::AutoPtr<ADeviceQuery>> m_free;
};

} // namespace Grafo::Devices
