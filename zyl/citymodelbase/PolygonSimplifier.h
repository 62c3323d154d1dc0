#pragma once

#include <memory>
#include <vector>

#include "pvcitymodelbase_export.h"

namespace zyl {

class GeometryBuffer;

// Thins polygon geometries to a total vertex budget: repeatedly removes,
// over all polygons together, the vertex whose triangle with its two ring
// neighbours has the smallest weighted area, or a whole ring when its own
// weighted area is smaller.
class PVCITYMODELBASE_EXPORT PolygonSimplifier {
public:
    // weights holds one factor per input geometry. False, output untouched,
    // when the input has no more than maxVertices vertices. Otherwise output
    // gets one entry per input position: unchanged geometries are the same
    // shared objects, changed ones new buffers (heights kept when the input
    // has them), and a geometry whose outer ring was removed stays empty.
    // A closed contour's repeated last point is not a vertex of its ring.
    static bool Simplify(std::vector<std::shared_ptr<GeometryBuffer>>& output,
                         const std::vector<std::shared_ptr<GeometryBuffer>>& input, const std::vector<double>& weights,
                         int maxVertices);

private:
    PolygonSimplifier() = delete;
};

} // namespace zyl
