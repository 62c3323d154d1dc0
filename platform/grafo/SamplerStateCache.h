#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "ASamplerState.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Sampler states by (filter, address mode of all three coordinates), one
// shared state per pair. Callers must not change a shared state.
class GRAFO_EXPORT SamplerStateCache {
public:
    Objects::AutoPtr<ASamplerState> Acquire(int filter, int address);
    size_t Count() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<int, int>, Objects::AutoPtr<ASamplerState>> m_states;
};

} // namespace Grafo::Devices
