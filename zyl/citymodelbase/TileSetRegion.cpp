#include "TileSetRegion.h"

#include <cmath>
#include <limits>

#include "TileSetInfo.h"

namespace zyl {

namespace {

// An empty box would come back from the index range as the whole int range
// (its ends swapped), and a NaN corner as index 0: neither is a real area.
bool isUsableBox(const BBox<2, double>& b)
{
    for (int i = 0; i < 2; ++i) {
        if (std::isnan(b.min[i]) || std::isnan(b.max[i]))
            return false;
        if (b.max[i] < b.min[i])
            return false;
    }
    return true;
}

} // namespace

TileSetRegion::TileSetRegion(const Vec<2, double>& origin, double tile0Size, IEnumeration<BBox<2, double>>& boxes)
    : m_origin(origin)
    , m_tile0Size(tile0Size)
{
    BBox<2, double> box(Vec<2, double>(std::numeric_limits<double>::infinity()),
                        Vec<2, double>(-std::numeric_limits<double>::infinity()));
    while (boxes.next(box))
        m_boxes.push_back(box);
}

TileSetRegion::TileSetRegion(const TileSetRegion&) = default;
TileSetRegion& TileSetRegion::operator=(const TileSetRegion&) = default;
TileSetRegion::~TileSetRegion() = default;

bool TileSetRegion::intersects(const TileCoords& tile) const
{
    if (!tile.isValid())
        return false;
    if (!std::isfinite(m_tile0Size) || m_tile0Size <= 0.0)
        return false;
    for (const BBox<2, double>& b : m_boxes) {
        if (!isUsableBox(b))
            continue;
        const BBox<2, int> range =
            TileSetInfo::GetIndexRange(static_cast<uint64_t>(tile.level), m_origin, b, m_tile0Size);
        if (range.min.x <= tile.column && tile.column <= range.max.x && range.min.y <= tile.row &&
            tile.row <= range.max.y)
            return true;
    }
    return false;
}

} // namespace zyl
