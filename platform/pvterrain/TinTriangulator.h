#pragma once

#include "OvixFile.h"

#include "Vec.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zyl {

// The constrained Delaunay triangulation (in x and y) of points with the
// given segments kept as edges, over CGAL. Points that coincide in plan
// become one vertex (one of their heights stays); where two segments cross,
// a vertex is made at the crossing, its height between those of the two
// segments there. Every input coordinate must be finite.
class TinTriangulator {
public:
    using Segment = std::pair<uint32_t, uint32_t>;

    // Replaces mesh by the triangulation of the points; its triangles are
    // counter-clockwise in plan and cover the convex hull of the points (none
    // when the points lie on one line). segments index points.
    static void Triangulate(const std::vector<Vec<3, double>>& points, const std::vector<Segment>& segments,
                            TinMesh& mesh);
};

} // namespace zyl
