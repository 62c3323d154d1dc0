#pragma once

#include <limits>

#include "Vec.h"

namespace zyl {

// Axis-aligned box given by min and max. The default box is empty: min is
// the largest value of T and max its negation, so the first point added
// sets both.
template <int N, typename T>
struct BBox {
    Vec<N, T> min;
    Vec<N, T> max;

    BBox() : min(std::numeric_limits<T>::max()), max(-std::numeric_limits<T>::max()) {}
    BBox(const Vec<N, T>& lo, const Vec<N, T>& hi) : min(lo), max(hi) {}

    // True while nothing has been added (or min lies beyond max).
    bool isEmpty() const
    {
        for (int i = 0; i < N; ++i)
            if (max[i] < min[i])
                return true;
        return false;
    }

    BBox& grow(const Vec<N, T>& p)
    {
        min = vmin(min, p);
        max = vmax(max, p);
        return *this;
    }

    BBox& grow(const BBox& b)
    {
        min = vmin(min, b.min);
        max = vmax(max, b.max);
        return *this;
    }

    friend bool operator==(const BBox& a, const BBox& b) { return a.min == b.min && a.max == b.max; }
    friend bool operator!=(const BBox& a, const BBox& b) { return !(a == b); }
};

using BBox2d = BBox<2, double>;
using BBox3d = BBox<3, double>;
using BBox2i = BBox<2, int>;
using BBox3f = BBox<3, float>;

} // namespace zyl
