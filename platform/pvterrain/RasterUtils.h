#pragma once

#include "pvterrain_export.h"

#include "IRasterData.h"

#include <memory>

namespace zyl {

class SRSTransform;

// Cell-to-world matrices (the convention of IRasterData: row vectors, the
// translation in the third row, A then B is A * B) and the regions of
// cells they give. Stateless.
class PVTERRAIN_EXPORT RasterUtils {
public:
    // a * b: the placement a followed by b.
    static Mat3d Multiply(const Mat3d& a, const Mat3d& b);
    // Moves by (x, y).
    static Mat3d Translation(double x, double y);
    // False (and inverse untouched) when the matrix cannot be inverted.
    static bool Invert(const Mat3d& m, Mat3d& inverse);
    // The world point of cell coordinates (c, r).
    static Vec<2, double> Apply(const Mat3d& m, double c, double r);

    // The world box covering the cells of the box (its four corners).
    static zyl::BBox<2, double> BBox(const Mat3d& orientation, const RasterCellBox& cells);
    // The world box of the whole raster.
    static zyl::BBox<2, double> BBox(const IRasterData& raster);
    // The size of one cell in world units along the cell columns and rows.
    static Vec<2, double> CellSize(const Mat3d& orientation);

    // The cells of the raster that cover a world box, given in the raster's
    // coordinate system or, with a transform, in the transform's source
    // system. The region grows by margin cells on every side (so that
    // resampling near the edge finds neighbours), its minimum corner is
    // moved down to a multiple of granularity, and, unless allowOutside is
    // set, it is cut to the raster's cells. A box that misses the raster
    // (or an invalid box or matrix) gives a region of no cells: minimum
    // equal to maximum.
    static RasterCellBox CalculateCellRegion(const zyl::BBox<2, double>& box, const IRasterData& raster, int64_t margin,
                                             int64_t granularity, bool allowOutside,
                                             const std::shared_ptr<SRSTransform>& transform);
};

} // namespace zyl
