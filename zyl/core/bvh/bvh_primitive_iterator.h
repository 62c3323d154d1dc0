#pragma once

#include "bvh_types.h"
#include "pvcore_export.h"

namespace vexa {

// Source of primitive boxes while a hierarchy is built.
class PVCORE_EXPORT bvh_primitive_iterator {
public:
    virtual ~bvh_primitive_iterator();
    virtual void box(int32_t primitive, bvh_box& out) const = 0;
    virtual int32_t count() const = 0;
};

} // namespace vexa
