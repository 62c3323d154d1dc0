/*
 * Measures how far a point lies from an axis-aligned box by clamping each coordinate into the
 * box's range and summing the squared offsets.
 */
#include "MathUtils.h"

namespace zyl {

double MathUtils::Point2BoxDistance2(const Grafo::vec3<float>& point, const Grafo::Objects::SBox3& box)
{
    // One axis's share: for the range 2 to 5, p = 1 gives 1, p = 3 gives 0 and p = 7 gives 4.
    auto axis = [](float p, float lo, float hi) {
        float c = p;
        if (c < lo)
            c = lo;
        if (c > hi)
            c = hi;
        const float d = c - p;
        return d * d;
    };
    const float sum =
        axis(point.x, box.min.x, box.max.x) + axis(point.y, box.min.y, box.max.y) + axis(point.z, box.min.z, box.max.z);
    return double(sum);
}

} // namespace zyl
