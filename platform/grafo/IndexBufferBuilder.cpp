/*
 * Gathers 32-bit indices in main memory, then creates an index buffer from them, narrowing to 16
 * bits on request.
 */
#include "IndexBufferBuilder.h"

#include "ObjModel.h"

namespace Grafo::Devices {

IndexBufferBuilder::IndexBufferBuilder(uint32_t count) : m_indices(count, 0) {}

bool IndexBufferBuilder::SetIndices(int, uint32_t start, uint32_t n, const uint32_t* indices, int64_t baseVertex)
{
    // Subtracting avoids the wrap that start + n could have: with 10 indices, start 8 and n 3, 3 >
    // 2 fails.
    if (!indices || start > m_indices.size() || n > m_indices.size() - start)
        return false;
    // Checks every result before the first write, so a failure leaves the stored indices
    // untouched.
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t v = int64_t(indices[i]) + baseVertex;
        if (v < 0 || v > int64_t(UINT32_MAX))
            return false;
    }
    for (uint32_t i = 0; i < n; ++i)
        m_indices[start + i] = uint32_t(int64_t(indices[i]) + baseVertex);
    return true;
}

Objects::AutoPtr<AIndexBuffer> IndexBufferBuilder::ToIndexBuffer(AVirtualDevice*, bool shortIndices, int, int,
                                                                 int) const
{
    if (!shortIndices)
        return AIndexBuffer::Create(uint32_t(m_indices.size()), false, m_indices.data());
    std::vector<uint16_t> narrow(m_indices.size());
    for (size_t i = 0; i < m_indices.size(); ++i) {
        // 65535 still fits; 65536 would be cut to 0 by the cast below.
        if (m_indices[i] > 0xFFFF) {
            Objects::ObjModel::Warning(L"Index does not fit in 16 bits");
            return nullptr;
        }
        narrow[i] = uint16_t(m_indices[i]);
    }
    return AIndexBuffer::Create(uint32_t(narrow.size()), true, narrow.data());
}

} // namespace Grafo::Devices
