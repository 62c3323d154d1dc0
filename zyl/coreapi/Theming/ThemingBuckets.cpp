/*
 * Finds the palette slot of a value by a linear scan over the bounds, comparing with nothing but
 * the less-than operator of the value type.
 */
#include "ThemingBuckets.h"

#include <cstddef>

namespace zyl {

namespace {

bool Equal(const vexa::Value& a, const vexa::Value& b)
{
    return !(a < b) && !(b < a);
}

} // namespace

void ThemingBuckets::reset(uint32_t n)
{
    paletteIndex.assign(n, 0);
    bounds.assign(static_cast<size_t>(n) + 1, vexa::Value());
}

bool ThemingBuckets::individualMode() const
{
    return !bounds.empty() && (!bounds.back().IsValid() || bounds.back().IsNull());
}

int ThemingBuckets::bucketIndexOf(const vexa::Value& value) const
{
    const size_t c = bounds.size();
    if (c <= 1)
        return -1;
    const bool individual = individualMode();
    for (size_t i = 0; i + 2 <= c; ++i) {
        if (i >= paletteIndex.size())
            return -1;
        if (individual) {
            if (Equal(value, bounds[i]))
                return static_cast<int>(paletteIndex[i]);
            continue;
        }
        if (!(value < bounds[i]) && !(bounds[i + 1] < value)) {
            // With bounds 0, 10, 20 the value 10 passes the range test at i = 0 but equals the
            // inner bound, so it gets paletteIndex[1]. The last bucket keeps its upper bound, so
            // 20 gets paletteIndex[1] too.
            if (i >= c - 2 || value < bounds[i + 1] || bounds[i + 2] < value)
                return static_cast<int>(paletteIndex[i]);
            return static_cast<int>(paletteIndex[i + 1]);
        }
    }
    return -1;
}

} // namespace zyl
