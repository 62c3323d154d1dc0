/*
 * Hands out one shared sampler state per filter and address pair, made on first request.
 */
#include "SamplerStateCache.h"

namespace Grafo::Devices {

Objects::AutoPtr<ASamplerState> SamplerStateCache::Acquire(int filter, int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indexing inserts a null entry for a new pair. It is filled under the same lock, so two
    // threads cannot make two states.
    Objects::AutoPtr<ASamplerState>& s = m_states[{filter, address}];
    if (!s) {
        s = new ASamplerState;
        s->SetFilter(filter);
        s->SetAddressU(address);
        s->SetAddressV(address);
        s->SetAddressW(address);
    }
    return s;
}

size_t SamplerStateCache::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_states.size();
}

void SamplerStateCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states.clear();
}

} // namespace Grafo::Devices
