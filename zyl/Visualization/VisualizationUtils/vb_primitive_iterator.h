#pragma once

#include <cstdint>

#include "AutoPtr.h"
#include "bvh/bvh_primitive_iterator.h"
#include "bvh/bvh_types.h"
#include "pvvisualization_export.h"
#include "vb_triangle_buffers.h"

namespace zyl {

// The triangles of a model's device buffers (vb_triangle_buffers) as the
// primitives of a bounding-volume hierarchy. Both buffers stay locked for
// reading while the iterator lives, so it lives for one build, on one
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
    vb_triangle_buffers m_triangles;
};

} // namespace zyl
