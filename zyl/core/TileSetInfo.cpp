/*
 * Converts between tile keys and plan coordinates for a tile set's grid. GetTileRegion goes from a
 * key to its rectangle, GetIndexRange from a region to the columns and rows that cover it, and the
 * member versions pass in the set's own origin, region and level-0 tile size. These must be filled
 * in first, as a new object has an inverted region and a tile size of 0.
 */
#include "TileSetInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

// Converting a double outside the int range, or a NaN, to int is undefined, so those cases are
// settled before the cast.
int clampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace

TileSetInfo::TileSetInfo()
    : m_type(TileSetType(0))
    , m_layerID(-1)
    , m_region(Vec<3, double>(std::numeric_limits<double>::infinity()),
               Vec<3, double>(-std::numeric_limits<double>::infinity()))
    , m_origin(0.0, 0.0, 0.0)
    , m_tile0Size(0.0)
{
}

TileSetInfo::TileSetInfo(const TileSetInfo&) = default;
TileSetInfo& TileSetInfo::operator=(const TileSetInfo&) = default;
TileSetInfo::~TileSetInfo() = default;

BBox<2, double> TileSetInfo::GetTileRegion(const TileCoords& key, double tile0Size, const Vec<3, double>& origin)
{
    // A tile of size 100 at level 2 has an edge of 25, so column 3 spans x from 75 to 100 when the
    // origin is 0.
    const double s = tile0Size / std::ldexp(1.0, key.level);
    // Each edge from its own index, so neighbours share their edges to the
    // last bit (x0 + s can differ from the next tile's x0 when s is not a
    // round number).
    const double x0 = origin.x + key.column * s;
    const double y0 = origin.y + key.row * s;
    // The addition is done in double, since column + 1 would overflow for the largest int32_t.
    const double x1 = origin.x + (double(key.column) + 1.0) * s;
    const double y1 = origin.y + (double(key.row) + 1.0) * s;
    return BBox<2, double>(Vec<2, double>(std::min(x0, x1), std::min(y0, y1)),
                           Vec<2, double>(std::max(x0, x1), std::max(y0, y1)));
}

BBox<2, double> TileSetInfo::getTileRegion(const TileCoords& key) const
{
    return GetTileRegion(key, m_tile0Size, m_origin);
}

BBox<2, int> TileSetInfo::GetIndexRange(uint64_t level, const Vec<2, double>& origin, const BBox<2, double>& region,
                                        double tile0Size)
{
    // The cap keeps the cast to int in range; the power is already infinite far below level 4096.
    const double k = std::ldexp(1.0, static_cast<int>(std::min<uint64_t>(level, 4096))) / tile0Size;
    const double loX = (region.min.x - origin.x) * k, loY = (region.min.y - origin.y) * k;
    const double hiX = (region.max.x - origin.x) * k, hiY = (region.max.y - origin.y) * k;
    const int firstColumn = clampToInt(std::floor(loX));
    int lastColumn = clampToInt(std::floor(hiX));
    // With tile size 64 at level 1, x from 0 to 64 gives hiX = 2 and the columns 0 to 1, while the
    // same span in y gives the rows 0 to 2. The test hiX > loX keeps a region of zero width on a
    // boundary in its own column.
    if (hiX == std::floor(hiX) && hiX > loX)
        lastColumn = clampToInt(hiX - 1);
    const int firstRow = clampToInt(std::floor(loY));
    const int lastRow = clampToInt(std::floor(hiY));
    return BBox<2, int>(Vec<2, int>(std::min(firstColumn, lastColumn), std::min(firstRow, lastRow)),
                        Vec<2, int>(std::max(firstColumn, lastColumn), std::max(firstRow, lastRow)));
}

BBox<2, int> TileSetInfo::GetIndexRange(uint64_t level, const Vec<3, double>& origin, const BBox<3, double>& region,
                                        double tile0Size)
{
    // Corners given in the wrong order are sorted here, which the 2D version does not do before
    // its boundary test.
    const BBox<2, double> plan(
        Vec<2, double>(std::min(region.min.x, region.max.x), std::min(region.min.y, region.max.y)),
        Vec<2, double>(std::max(region.min.x, region.max.x), std::max(region.min.y, region.max.y)));
    return GetIndexRange(level, Vec<2, double>(origin.x, origin.y), plan, tile0Size);
}

BBox<2, int> TileSetInfo::GetIndexRange(uint64_t level) const
{
    return GetIndexRange(level, m_origin, m_region, m_tile0Size);
}

} // namespace zyl
