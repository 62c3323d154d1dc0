#pragma once

namespace zyl {
namespace SelectionUtil {

// The region shapes of the spatial selection tools. Any other value makes
// no region.
enum SpatialShape : int {
    Polygon = 1,
    Rectangle = 2,
    Circle = 3,
};

} // namespace SelectionUtil
} // namespace zyl
