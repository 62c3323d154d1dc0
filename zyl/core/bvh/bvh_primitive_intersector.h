#pragma once

#include "bvh_types.h"
#include "pvcore_export.h"

namespace vexa {

class bvh_triangle_intersector;

// Tests a ray against one primitive. On a hit, out receives the distance t
// first and then two values of the implementation's choosing (barycentric
// coordinates for triangles). It decides alone whether a hit lies within its
// own distance limit; the hierarchy keeps only hits closer than its best.
// Queries may run on several threads: implementations must be safe to share.
// Primitive numbers come from stored data: an implementation checks them
// against its own primitive count.
class PVCORE_EXPORT bvh_primitive_intersector {
public:
    virtual ~bvh_primitive_intersector();
    virtual bool intersect(uint32_t primitive, const bvh_ray& ray, float* out) const = 0;
    // This as a triangle intersector, whose triangles a hierarchy's query
    // tests itself; null for any other intersector. One virtual call per
    // query instead of a dynamic_cast.
    virtual const bvh_triangle_intersector* as_triangles() const { return nullptr; }
};

} // namespace vexa
