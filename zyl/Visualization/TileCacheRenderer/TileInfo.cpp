/*
 * Derives a tile's local box from its key. The constructor filters keys that the tile set cannot
 * hold, leaving box as its default built it, and passes the set's size, region and origin on to
 * ComputeTileBBox. That static function checks only the key's validity, so a direct caller also
 * gets a box for a tile beyond the index range.
 */
#include "TileInfo.h"

#include <algorithm>
#include <cmath>

#include "TileSetInfo.h"
#include "ZYL2Grafo.h"

namespace zyl {

TileInfo::TileInfo(const TileSetInfo& tileSet, const TileCoords& tile, float lowestHeight, float highestHeight)
{
    if (!tile.isValid())
        return;
    const BBox<2, int> range = tileSet.GetIndexRange(uint64_t(tile.level));
    // Both ends of the range are inclusive.
    if (tile.column < range.min.x || tile.column > range.max.x || tile.row < range.min.y || tile.row > range.max.y)
        return;
    box = ComputeTileBBox(tile, float(tileSet.m_tile0Size), tileSet.m_region, tileSet.m_origin, lowestHeight,
                          highestHeight);
}

Grafo::Objects::SBox3 TileInfo::ComputeTileBBox(const TileCoords& tile, float rootTileSize,
                                                const BBox<3, double>& region, const Vec<3, double>& origin,
                                                float lowestHeight, float highestHeight)
{
    if (!tile.isValid())
        return Grafo::Objects::SBox3();
    // ldexp halves the edge once per level: a root edge of 1024 at level 3 gives 128, so column 2
    // spans 256 to 384 before clamping.
    const float size = std::ldexp(rootTileSize, -tile.level);
    Grafo::vec3<float> lo(float(tile.column) * size, float(tile.row) * size, lowestHeight);
    Grafo::vec3<float> hi(float(tile.column) * size + size, float(tile.row) * size + size, highestHeight);

    // Subtract in double, then narrow: large world coordinates narrowed first would lose the
    // digits that the small difference needs.
    const Grafo::vec3<float> regionMin = ZYL2Grafo::Vec3dToFloat3(region.min - origin);
    const Grafo::vec3<float> regionMax = ZYL2Grafo::Vec3dToFloat3(region.max - origin);
    // min after max: an inverted region clamps to its maximum.
    const auto clamp = [](float value, float low, float high) { return std::min(std::max(value, low), high); };
    lo.x = clamp(lo.x, regionMin.x, regionMax.x);
    lo.y = clamp(lo.y, regionMin.y, regionMax.y);
    hi.x = clamp(hi.x, regionMin.x, regionMax.x);
    hi.y = clamp(hi.y, regionMin.y, regionMax.y);
    return Grafo::Objects::SBox3(lo, hi);
}

} // namespace zyl
