#include "vb_primitive_iterator.h"

#include <cstring>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"

namespace zyl {

namespace GD = Grafo::Devices;

vb_primitive_iterator::vb_primitive_iterator(const Grafo::Objects::AutoPtr<GD::AVertexBuffer>& vertices,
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

vb_primitive_iterator::~vb_primitive_iterator()
{
    if (m_vertices && m_vertexData)
        m_vertices->Unlock();
    if (m_indices && m_indexData)
        m_indices->Unlock();
}

int32_t vb_primitive_iterator::count() const
{
    return int32_t(m_indexCount / 3);
}

void vb_primitive_iterator::box(int32_t primitive, vexa::bvh_box& out) const
{
    float p[3][3];
    int valid = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        const uint64_t n = uint64_t(primitive) * 3 + k;
        if (primitive < 0 || n >= m_indexCount)
            break;
        uint32_t index;
        if (m_indexSize == 2) {
            uint16_t v;
            std::memcpy(&v, m_indexData + n * 2, 2);
            index = v;
        } else {
            std::memcpy(&index, m_indexData + n * 4, 4);
        }
        if (index >= m_vertexCount)
            break;
        std::memcpy(p[valid++], m_vertexData + size_t(index) * m_stride * 4, sizeof p[0]);
    }
    if (valid == 3) {
        out = vexa::bvh_box::empty();
        for (const auto& corner : p)
            out.extend(corner);
        return;
    }
    // A triangle that reaches past the vertices is never hit (the
    // intersector refuses it); its box is a point so that it does not widen
    // the hierarchy.
    const float* at = valid > 0 ? p[0] : nullptr;
    const float zero[3] = {0.f, 0.f, 0.f};
    if (!at)
        at = zero;
    out = vexa::bvh_box{{at[0], at[1], at[2], 0.f}, {at[0], at[1], at[2], 0.f}};
}

} // namespace zyl
