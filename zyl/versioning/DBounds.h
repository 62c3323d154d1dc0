#pragma once

#include <algorithm>
#include <cfloat>

namespace zyl {

// A 2D box: minimum x, minimum y, maximum x, maximum y. The empty box has
// both minimums at the largest double and both maximums at minus it, so that
// uniting a box with it gives that box.
struct DBounds {
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = -DBL_MAX;
    double maxY = -DBL_MAX;

    void SetEmpty() { *this = DBounds(); }
    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    void Unite(const DBounds& other)
    {
        minX = std::min(minX, other.minX);
        minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX);
        maxY = std::max(maxY, other.maxY);
    }
};

} // namespace zyl
