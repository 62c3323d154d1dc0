#pragma once

#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A ray for hit tests; the direction need not be unit length, distances are
// in units of it.
struct PVNAVORAUI_EXPORT PickRay {
    Vector3 origin;
    Vector3 direction;

    PickRay() = default;
    PickRay(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_) {}

    // Hits in front of the origin only. On a miss distance is the largest
    // double.
    bool IntersectTriangle(const Vector3& a, const Vector3& b, const Vector3& c, double& distance) const;
    // Triangles (c0, c1, c2) then (c2, c3, c0).
    bool IntersectQuad(const Vector3 quad[4], double& distance) const;
};

} // namespace Navora
