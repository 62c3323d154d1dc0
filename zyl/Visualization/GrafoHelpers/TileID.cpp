#include "TileID.h"

namespace zyl {

namespace {

// floor(v / 2^shift) for signed v: an arithmetic shift rounds toward minus
// infinity, which keeps the quadtree mirrored about zero (row -1 stays -1).
int32_t FloorShift(int32_t v, int shift)
{
    return v >> (shift & 31);
}

// Child coordinate of one axis: offset 0 is the child nearer to zero.
int32_t ChildAxis(int32_t v, int offset)
{
    return v >= 0 ? 2 * v + offset : 2 * v + 1 - offset;
}

} // namespace

TileID TileID::getParent() const
{
    if (coords.level <= 0)
        return TileID(TileCoords(), layer);
    return TileID(TileCoords(coords.level - 1, FloorShift(coords.row, 1), FloorShift(coords.column, 1)), layer);
}

TileID TileID::getChild(int index) const
{
    if (coords.level < 0)
        return TileID(TileCoords(), layer);
    const int a = index / 2;
    const int b = index % 2;
    return TileID(TileCoords(coords.level + 1, ChildAxis(coords.row, a), ChildAxis(coords.column, b)), layer);
}

TileID TileID::getParentAtLevel(int level) const
{
    if (coords.level < 0 || coords.level < level)
        return TileID(TileCoords(), layer);
    const int shift = coords.level - level;
    return TileID(TileCoords(level, FloorShift(coords.row, shift), FloorShift(coords.column, shift)), layer);
}

} // namespace zyl
