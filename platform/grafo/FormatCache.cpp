/*
 * Creates a vertex format on the first request for its code and hands out the same object until
 * Clear.
 */
#include "FormatCache.h"

namespace Grafo::Devices {

Objects::AutoPtr<VertexFormat> FormatCache::Acquire(uint32_t code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new code gets a null entry here, filled under the same lock.
    Objects::AutoPtr<VertexFormat>& f = m_formats[code];
    if (!f)
        f = new VertexFormat(code);
    return f;
}

size_t FormatCache::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_formats.size();
}

void FormatCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_formats.clear();
}

} // namespace Grafo::Devices
