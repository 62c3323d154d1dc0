#pragma once

#include <cstdint>

#include "bvh_primitive_intersector.h"
#include "pvcore_export.h"

namespace vexa {

class bvh;
struct triangle_block;

// Two-sided ray-triangle test over its own copy of the triangles (corner and
// two edges each); out = (t, u, v). Given a hierarchy at construction, it
// stores the triangles in the order of that hierarchy's query list (its
// primitive list, each leaf's run within as few blocks of four as it fits
// in), so that a query of that hierarchy reads each leaf's triangles from
// one contiguous run, four at a time, without a virtual call per primitive. Queries of
// other hierarchies, or of that one after a new build or restore, still get
// the same answers through the primitive numbers. Read-only after
// construction: queries may share it across threads.
class PVCORE_EXPORT bvh_triangle_intersector : public bvh_primitive_intersector {
public:
    // vertices: three floats (x, y, z) at the start of each vertex, stride
    // bytes apart; triangles: three vertex numbers each, all naming vertices
    // (the caller's guarantee).
    bvh_triangle_intersector(const void* vertices, int32_t stride, const int32_t* triangles, int32_t count,
                             const bvh* order = nullptr);
    ~bvh_triangle_intersector() override;
    bvh_triangle_intersector(const bvh_triangle_intersector&) = delete;
    bvh_triangle_intersector& operator=(const bvh_triangle_intersector&) = delete;

    // Final: the hierarchy's fast path tests these triangles itself, so a
    // derived class cannot change what a hit is.
    bool intersect(uint32_t primitive, const bvh_ray& ray, float* out) const final;
    const bvh_triangle_intersector* as_triangles() const final { return this; }

    int32_t count() const { return m_count; }

private:
    friend class bvh;

    // Storage place of a primitive (its block is place / 4, its lane place % 4).
    int32_t place(uint32_t primitive) const { return m_place ? m_place[primitive] : static_cast<int32_t>(primitive); }
    // True when the triangles lie in h's current primitive-list order.
    bool ordered_for(const bvh& h) const;

    triangle_block* m_blocks = nullptr;
    int32_t* m_place = nullptr; // null: place = primitive number
    int32_t m_count = 0;
    const bvh* m_order = nullptr;
    uint64_t m_orderList = 0; // the list version of m_order when copied
};

} // namespace vexa
