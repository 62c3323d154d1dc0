#pragma once

#include "pvcoreapi_export.h"

#include "Value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zyl {

// The classification result of a theme: per bucket its palette slot, and
// one bound more than there are buckets. In range mode bucket i covers
// bounds[i] to bounds[i+1]; a value equal to an inner bound belongs to the
// upper bucket. In individual-value mode (the last bound undefined or null)
// bucket i holds exactly bounds[i].
struct PVCOREAPI_EXPORT ThemingBuckets {
    std::vector<uint32_t> paletteIndex;
    std::vector<vexa::Value> bounds;

    ThemingBuckets() : bounds(1) {}

    // n buckets, all slots 0, all n + 1 bounds null.
    void reset(uint32_t n);
    bool individualMode() const;
    // The palette slot of the bucket that holds value, or -1.
    int bucketIndexOf(const vexa::Value& value) const;
};

} // namespace zyl
