/*
 * Computes a triangle's box from its three indexed vertices, and holds the out-of-line destructors
 * of the two abstract bases.
 */
#include "simple_primitive_iterator.h"

#include <cstring>

#include "bvh_primitive_intersector.h"

namespace vexa {

bvh_primitive_iterator::~bvh_primitive_iterator() = default;
bvh_primitive_intersector::~bvh_primitive_intersector() = default;

simple_primitive_iterator::simple_primitive_iterator(const void* vertices, int32_t stride, const int32_t* triangles,
                                                     int32_t count)
    : m_vertices(static_cast<const unsigned char*>(vertices))
    , m_stride(stride)
    , m_triangles(triangles)
    , m_count(count)
{
}

void simple_primitive_iterator::box(int32_t primitive, bvh_box& out) const
{
    out = bvh_box::empty();
    for (int k = 0; k < 3; ++k) {
        float p[3];
        // The offset is computed in 64 bits, since vertex number times stride can pass the int32
        // range; memcpy allows a stride that leaves the floats unaligned.
        std::memcpy(p, m_vertices + int64_t(m_triangles[3 * int64_t(primitive) + k]) * m_stride, sizeof p);
        out.extend(p);
    }
}

int32_t simple_primitive_iterator::count() const
{
    return m_count;
}

} // namespace vexa
