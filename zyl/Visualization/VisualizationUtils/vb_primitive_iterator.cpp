#include "vb_primitive_iterator.h"

#include <cstring>

namespace zyl {

namespace GD = Grafo::Devices;

vb_primitive_iterator::vb_primitive_iterator(const Grafo::Objects::AutoPtr<GD::AVertexBuffer>& vertices,
                                             const Grafo::Objects::AutoPtr<GD::AIndexBuffer>& indices)
    : m_triangles(vertices, indices)
{
}

vb_primitive_iterator::~vb_primitive_iterator() = default;

int32_t vb_primitive_iterator::count() const
{
    return int32_t(m_triangles.triangle_count());
}

void vb_primitive_iterator::box(int32_t primitive, vexa::bvh_box& out) const
{
    float p[3][3];
    int valid = 0;
    for (uint32_t k = 0; k < 3 && primitive >= 0; ++k) {
        const float* corner = m_triangles.corner(uint64_t(primitive), k);
        if (!corner)
            break;
        std::memcpy(p[valid++], corner, sizeof p[0]);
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
