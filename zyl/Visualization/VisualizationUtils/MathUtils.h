#pragma once

#include "SBox3.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace zyl {

// Angle conversions and the point-to-box distance of level-of-detail and
// camera code. Stateless.
class PVVISUALIZATION_EXPORT MathUtils {
public:
    static constexpr double Pi = 3.141592653589793;
    static double Deg2rad(double degrees) { return degrees * 0.017453292519943295; }
    static double Rad2deg(double radians) { return radians * 57.29577951308232; }
    // Squared distance from the point to the nearest point of the box, 0
    // inside or on it; single-precision arithmetic widened at the end. An
    // empty box is used as its corners stand.
    static double Point2BoxDistance2(const Grafo::vec3<float>& point, const Grafo::Objects::SBox3& box);
};

} // namespace zyl
