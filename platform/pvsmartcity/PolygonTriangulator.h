#pragma once

#include <cstdint>
#include <vector>

#include "Vec.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

// Triangulates areas in plan: polygons with holes, several polygons at once,
// rings that touch or cross. A point is inside when a ray from it crosses the
// rings an odd number of times (the even-odd rule), so a hole is any ring
// inside another and overlapping parts of two outer rings drop out alike.
// Extra points inside the area become vertices too (to keep triangles no
// larger than a terrain step); those outside change nothing. Stateless.
class PVSMARTCITY_EXPORT PolygonTriangulator {
public:
    using Ring = std::vector<zyl::Vec<2, double>>;

    // Fills vertices and triangles (three indices each, counter-clockwise).
    // Rings need not repeat their first point. Points that are not finite
    // or lie further than 1e15 from the origin on an axis, and rings of
    // fewer than three distinct points, are left out. False when
    // no triangle is left (empty or degenerate input).
    static bool Triangulate(const std::vector<Ring>& rings, const std::vector<zyl::Vec<2, double>>& extraPoints,
                            std::vector<zyl::Vec<2, double>>& vertices, std::vector<uint32_t>& triangles);
};

} // namespace SmartCity
