/*
 * Solves for the ray distance and two edge weights with cross products. A quad is two such tests,
 * the second made only when the first misses.
 */
#include "PickRay.h"

#include <cmath>
#include <limits>

namespace Navora {

bool PickRay::IntersectTriangle(const Vector3& a, const Vector3& b, const Vector3& c, double& distance) const
{
    distance = std::numeric_limits<double>::max();
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 s = origin - a;
    const Vector3 p = Vector3::Cross(direction, e2);
    const Vector3 q = Vector3::Cross(s, e1);
    const double det = Vector3::Dot(p, e1);
    // Near zero the ray is parallel to the triangle or the triangle has no area. Either sign
    // passes, so both faces can be hit.
    if (std::fabs(det) < kZeroThreshold)
        return false;
    const double t = Vector3::Dot(q, e2) / det;
    if (!(t > 0.0))
        return false;
    const double u = Vector3::Dot(s, p) / det;
    const double v = Vector3::Dot(direction, q) / det;
    if (u >= 0.0 && v >= 0.0 && u + v <= 1.0) {
        distance = t;
        return true;
    }
    return false;
}

bool PickRay::IntersectQuad(const Vector3 quad[4], double& distance) const
{
    if (IntersectTriangle(quad[0], quad[1], quad[2], distance))
        return true;
    return IntersectTriangle(quad[2], quad[3], quad[0], distance);
}

} // namespace Navora
