#pragma once

#include "bvh_primitive_iterator.h"

namespace vexa {

// Boxes of triangles given as three int32 vertex numbers each, over vertices
// that start with three floats (x, y, z) and lie stride bytes apart. The
// caller guarantees that every vertex number names a vertex.
class PVCORE_EXPORT simple_primitive_iterator : public bvh_primitive_iterator {
public:
    simple_primitive_iterator(const void* vertices, int32_t stride, const int32_t* triangles, int32_t count);

    void box(int32_t primitive, bvh_box& out) const override;
    int32_t count() const override;

private:
    const unsigned char* m_vertices;
    int32_t m_stride;
    const int32_t* m_triangles;
    int32_t m_count;
};

} // namespace vexa
