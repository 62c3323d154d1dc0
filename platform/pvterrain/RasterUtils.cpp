/*
 * Does the matrix arithmetic that links raster cells to world coordinates and derives boxes on
 * either side from it. Points are row vectors, so row 0 of a matrix holds the step of one column,
 * row 1 the step of one raster row and row 2 the origin. CalculateCellRegion goes from world to
 * cells through Invert and Apply, while BBox goes the other way through Apply alone.
 */
#include "RasterUtils.h"

#include "SRSTransform.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// Integer division cuts towards zero, so a negative quotient with a remainder is one too high: -5
// / 4 gives -1, and the floor is -2.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

RasterCellBox NoCells()
{
    return RasterCellBox(Vec<2, int64_t>(0, 0), Vec<2, int64_t>(0, 0));
}

} // namespace

Mat3d RasterUtils::Multiply(const Mat3d& a, const Mat3d& b)
{
    Mat3d r(0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

Mat3d RasterUtils::Translation(double x, double y)
{
    // Only the origin row is set; the rest relies on a default matrix being the identity.
    Mat3d t;
    t[2][0] = x;
    t[2][1] = y;
    return t;
}

bool RasterUtils::Invert(const Mat3d& m, Mat3d& inverse)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (det == 0.0 || !std::isfinite(det))
        return false;
    // Built aside so that inverse may be the same object as m, whose entries are read until the
    // last line.
    Mat3d r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    inverse = r;
    return true;
}

Vec<2, double> RasterUtils::Apply(const Mat3d& m, double c, double r)
{
    // With cells of 2 units, rows running down and the origin at (100, 500), cell (3, 4) lies at
    // (100 + 6, 500 - 8) = (106, 492).
    return Vec<2, double>(c * m[0][0] + r * m[1][0] + m[2][0], c * m[0][1] + r * m[1][1] + m[2][1]);
}

BBox<2, double> RasterUtils::BBox(const Mat3d& orientation, const RasterCellBox& cells)
{
    zyl::BBox<2, double> box;
    if (cells.isEmpty())
        return box;
    // max is already the outer edge of the last cell, so nothing is added. All four corners are
    // needed because under a rotation any of them can be the extreme one.
    const double cs[2] = {double(cells.min.x), double(cells.max.x)};
    const double rs[2] = {double(cells.min.y), double(cells.max.y)};
    for (double c : cs)
        for (double r : rs)
            box.grow(Apply(orientation, c, r));
    return box;
}

BBox<2, double> RasterUtils::BBox(const IRasterData& raster)
{
    const Vec<2, int64_t> size = raster.getSize();
    return BBox(raster.getCellOrientation(), RasterCellBox(Vec<2, int64_t>(0, 0), size));
}

Vec<2, double> RasterUtils::CellSize(const Mat3d& m)
{
    return Vec<2, double>(std::hypot(m[0][0], m[0][1]), std::hypot(m[1][0], m[1][1]));
}

RasterCellBox RasterUtils::CalculateCellRegion(const zyl::BBox<2, double>& worldBox, const IRasterData& raster,
                                               int64_t margin, int64_t granularity, bool allowOutside,
                                               const std::shared_ptr<SRSTransform>& transform)
{
    zyl::BBox<2, double> box = worldBox;
    // The negated form also refuses a box with a NaN, for which every comparison is false.
    if (!(box.min.x <= box.max.x && box.min.y <= box.max.y))
        return NoCells();
    if (transform && !transform->Transform(box))
        return NoCells();
    Mat3d toCells;
    if (!RasterUtils::Invert(raster.getCellOrientation(), toCells))
        return NoCells();
    zyl::BBox<2, double> cellBox;
    const double xs[2] = {box.min.x, box.max.x};
    const double ys[2] = {box.min.y, box.max.y};
    for (double x : xs)
        for (double y : ys)
            cellBox.grow(Apply(toCells, x, y));
    // Far beyond any raster: keeps the conversions below in range.
    const double limit = 4.0e15;
    for (int i = 0; i < 2; ++i) {
        // Has to precede the clamp, which would turn an infinity into an ordinary-looking limit.
        if (!std::isfinite(cellBox.min[i]) || !std::isfinite(cellBox.max[i]))
            return NoCells();
        cellBox.min[i] = std::clamp(cellBox.min[i], -limit, limit);
        cellBox.max[i] = std::clamp(cellBox.max[i], -limit, limit);
    }
    const int64_t g = std::max<int64_t>(granularity, 1);
    const Vec<2, int64_t> size = raster.getSize();
    RasterCellBox region;
    for (int i = 0; i < 2; ++i) {
        // The margin goes in before the alignment, and the upper edge is not aligned. Cells 10.3
        // to 20.2 with margin 3 and granularity 8 give 10 - 3 = 7, moved down to 0, and 21 + 3 =
        // 24. Raising a negative lo to 0 keeps the alignment, as 0 is a multiple of any
        // granularity.
        int64_t lo = int64_t(std::floor(cellBox.min[i])) - std::max<int64_t>(margin, 0);
        int64_t hi = int64_t(std::ceil(cellBox.max[i])) + std::max<int64_t>(margin, 0);
        lo = FloorDiv(lo, g) * g;
        if (!allowOutside) {
            lo = std::max<int64_t>(lo, 0);
            hi = std::min<int64_t>(hi, size[i]);
        }
        if (hi <= lo)
            return NoCells();
        region.min[i] = lo;
        region.max[i] = hi;
    }
    return region;
}

} // namespace zyl
