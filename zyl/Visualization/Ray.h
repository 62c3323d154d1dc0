#pragma once

#include "Vec.h"

namespace zyl {

// A ray: an origin and a direction, which need not be of unit length.
template <int N, typename T>
struct Ray {
    Vec<N, T> origin;
    Vec<N, T> direction;

    Ray() = default;
    Ray(const Vec<N, T>& origin_, const Vec<N, T>& direction_) : origin(origin_), direction(direction_) {}
};

} // namespace zyl
