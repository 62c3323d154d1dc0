#pragma once

#include <cstdint>

#include "AutoPtr.h"
#include "bvh/bvh_primitive_iterator.h"
#include "bvh/bvh_types.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AIndexBuffer;
class AVertexBuffer;
} // namespace Grafo::Devices

namespace zyl {

// The triangles of a model's device buffers (a triangle list: triangle i is
// indices 3i, 3i+1, 3i+2; a position is the first three floats of a vertex)
// as the primitives of a bounding-volume hierarchy. Both buffers stay locked
// for reading while the iterator lives, so it lives for one build, on one
// thread.
class PVVISUALIZATION_EXPORT vb_primitive_iterator : public vexa::bvh_primitive_iterator {
public:
    vb_primitive_iterator(const Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>& vertices,
                          const Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer>& indices);
    ~vb_primitive_iterator() override;
    vb_primitive_iterator(const vb_primitive_iterator&) = delete;
    vb_primitive_iterator& operator=(const vb_primitive_iterator&) = delete;

    // A triangle with an index beyond the vertices has the zero-size box at
    // its first valid corner (or the origin): it is never hit.
    void box(int32_t primitive, vexa::bvh_box& out) const override;
    int32_t count() const override;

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
