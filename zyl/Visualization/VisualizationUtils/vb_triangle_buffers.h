#pragma once

#include <cstdint>

#include "AutoPtr.h"

namespace Grafo::Devices {
class AIndexBuffer;
class AVertexBuffer;
} // namespace Grafo::Devices

namespace zyl {

// The triangles of a model's device buffers (a triangle list: triangle i is
// indices 3i, 3i+1, 3i+2; a position is the first three floats of a
// vertex), both buffers locked for reading while it lives. Triangle numbers
// and indices come from files: a corner that is not there, or whose index
// reaches past the vertices, is refused. Used on one thread.
class vb_triangle_buffers {
public:
    vb_triangle_buffers(const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                        const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices);
    ~vb_triangle_buffers();
    vb_triangle_buffers(const vb_triangle_buffers&) = delete;
    vb_triangle_buffers& operator=(const vb_triangle_buffers&) = delete;

    // The whole triangles of the indices.
    uint32_t triangle_count() const { return m_indexCount / 3; }
    // The position of corner k (0 to 2) of a triangle; null when refused.
    const float* corner(uint64_t triangle, uint32_t k) const;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer> m_vertices;
    Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer> m_indices;
    const unsigned char* m_vertexData = nullptr;
    uint32_t m_stride = 0; // in 4-byte units
    uint32_t m_vertexCount = 0;
    const unsigned char* m_indexData = nullptr;
    uint32_t m_indexCount = 0;
    uint32_t m_indexSize = 4;
};

} // namespace zyl
