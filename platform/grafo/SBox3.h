#pragma once

#include <algorithm>
#include <limits>

#include "Vectors.h"

namespace Grafo::Objects {

// An axis-aligned float box that can be empty. The empty box has its minimum
// at +max and its maximum at -max, so including a point or a box needs no
// special case. A box with a NaN corner counts as empty.
struct SBox3 {
    vec3<float> min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    vec3<float> max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                    -std::numeric_limits<float>::max()};

    SBox3() = default;
    SBox3(const vec3<float>& lo, const vec3<float>& hi) : min(lo), max(hi) {}

    static SBox3 Empty() { return SBox3(); }

    bool IsEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    void SetEmpty() { *this = SBox3(); }
    const vec3<float>& Min() const { return min; }
    const vec3<float>& Max() const { return max; }
    vec3<float> Center() const { return (min + max) * 0.5f; }
    // Edge lengths; zero for an empty box.
    vec3<float> Extent() const { return IsEmpty() ? vec3<float>() : max - min; }

    void IncludePoint(const vec3<float>& p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void IncludeBox(const SBox3& b)
    {
        if (b.IsEmpty())
            return;
        IncludePoint(b.min);
        IncludePoint(b.max);
    }
    bool Contains(const vec3<float>& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }

    // Corner i (0 to 7): bit 0 picks the maximum x, bit 1 y, bit 2 z.
    vec3<float> operator[](int i) const
    {
        return {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    }

    friend bool operator==(const SBox3& a, const SBox3& b)
    {
        return (a.IsEmpty() && b.IsEmpty()) || (a.min == b.min && a.max == b.max);
    }
    friend bool operator!=(const SBox3& a, const SBox3& b) { return !(a == b); }
};

} // namespace Grafo::Objects
