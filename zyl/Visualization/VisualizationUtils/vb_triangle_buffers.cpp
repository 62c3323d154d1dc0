/*
 * Gives checked access to corner positions of a triangle list in device buffers. The constructor
 * locks the buffers and notes their sizes, corner() goes from triangle to index to vertex address,
 * and the destructor unlocks. A buffer that is absent or gives no data counts as having zero
 * elements, so corner() then refuses.
 */
#include "vb_triangle_buffers.h"

#include <cstring>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"

namespace zyl {

namespace GD = Grafo::Devices;

vb_triangle_buffers::vb_triangle_buffers(const Grafo::Objects::AutoPtr<GD::AVertexBuffer>& vertices,
                                         const Grafo::Objects::AutoPtr<GD::AIndexBuffer>& indices)
    : m_vertices(vertices)
    , m_indices(indices)
{
    if (m_vertices) {
        m_vertexData = static_cast<const unsigned char*>(m_vertices->Lock(0, 0, GD::LOCK_READONLY));
        m_stride = m_vertices->Stride() / 4;
        m_vertexCount = m_vertexData ? m_vertices->VertexCount() : 0;
    }
    if (m_indices) {
        m_indexData = static_cast<const unsigned char*>(m_indices->Lock(0, 0, GD::LOCK_READONLY));
        m_indexCount = m_indexData ? m_indices->IndexCount() : 0;
        m_indexSize = m_indices->IndexBytes();
    }
}

vb_triangle_buffers::~vb_triangle_buffers()
{
    // Unlocks just what Lock() returned data for, which keeps the calls paired.
    if (m_vertices && m_vertexData)
        m_vertices->Unlock();
    if (m_indices && m_indexData)
        m_indices->Unlock();
}

const float* vb_triangle_buffers::corner(uint64_t triangle, uint32_t k) const
{
    // Corner 1 of triangle 2 reads index number 7.
    const uint64_t n = triangle * 3 + k;
    if (k > 2 || n >= m_indexCount)
        return nullptr;
    uint32_t index;
    // An index size other than 2 is read as 4 bytes.
    if (m_indexSize == 2) {
        uint16_t v;
        std::memcpy(&v, m_indexData + n * 2, 2);
        index = v;
    } else {
        std::memcpy(&index, m_indexData + n * 4, 4);
    }
    if (index >= m_vertexCount)
        return nullptr;
    return reinterpret_cast<const float*>(m_vertexData + size_t(index) * m_stride * 4);
}

} // namespace zyl
