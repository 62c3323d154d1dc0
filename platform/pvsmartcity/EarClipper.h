#pragma once

#include <cstdint>
#include <vector>

#include "Vec.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

// Triangulates one simple polygon in plan by ear clipping. The polygon is
// walked counter-clockwise whatever its winding (its signed area, taken
// about a reference point, decides), and every triangle comes out
// counter-clockwise. A corner is an ear when it turns left or runs straight
// and no other remaining point lies inside its triangle or on its border.
// When no ear is found for two rounds of the remaining points (a polygon
// that crosses itself, repeated points) the triangles found so far are the
// result: callers compare their count with n - 2. Stateless.
class PVSMARTCITY_EXPORT EarClipper {
public:
    // points: the ring without its closing repeat; reference: a point near
    // the polygon (such as its box's minimum) that keeps the area sum's
    // products small. Appends index triples into points.
    static void Triangulate(const std::vector<zyl::Vec<2, double>>& points, const zyl::Vec<2, double>& reference,
                            std::vector<uint32_t>& triangles);
};

} // namespace SmartCity
