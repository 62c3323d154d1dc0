/*
 * Does the parent and child arithmetic of tile keys on a grid mirrored about zero. The three
 * helpers work on a single index and must agree, so that a child's parent is the tile it came
 * from; the methods apply them to row and column alike.
 */
#include "TileCoords.h"

namespace zyl {

namespace {

// Arithmetic shift right: floor division by 2^bits, also for negatives.
int32_t floorShift(int32_t v, int bits)
{
    // Shifting a 32-bit value by 32 or more is undefined, so the result is given directly.
    if (bits >= 31)
        return v < 0 ? -1 : 0;
    // For v = -3 and one bit, ~(2 >> 1) gives -2.
    return v >= 0 ? (v >> bits) : ~((~v) >> bits);
}

int32_t child(int32_t i, int half)
{
    // Index -2 has the children -3 (half 0) and -4 (half 1).
    return i >= 0 ? 2 * i + half : 2 * i + 1 - half;
}

int half(int32_t i)
{
    return i >= 0 ? (i & 1) : 1 - (i & 1);
}

} // namespace

const TileCoords& TileCoords::InvalidTileCoords()
{
    static const TileCoords invalid(-1, 0, 0);
    return invalid;
}

TileCoords TileCoords::getParent() const
{
    if (level <= 0)
        return InvalidTileCoords();
    return TileCoords(level - 1, floorShift(row, 1), floorShift(column, 1));
}

TileCoords TileCoords::getParentAtLevel(int target) const
{
    if (!isValid() || target > level || target < 0)
        return InvalidTileCoords();
    const int bits = level - target;
    return TileCoords(target, floorShift(row, bits), floorShift(column, bits));
}

TileCoords TileCoords::getChild(int rowHalf, int columnHalf) const
{
    if (!isValid())
        return InvalidTileCoords();
    return TileCoords(level + 1, child(row, rowHalf), child(column, columnHalf));
}

TileCoords TileCoords::getChild(int index) const
{
    return getChild(index / 2, index % 2);
}

int TileCoords::getChildIndex() const
{
    // A level-0 tile has no parent, so it counts as child 0.
    if (level == 0)
        return 0;
    return 2 * half(row) + half(column);
}

bool TileCoords::isSubTileOf(const TileCoords& other) const
{
    if (level < other.level)
        return false;
    if (level == other.level)
        return row == other.row && column == other.column;
    return getParentAtLevel(other.level) == other;
}

} // namespace zyl
