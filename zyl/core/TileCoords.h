#pragma once

#include <cstdint>

#include "pvcore_export.h"

namespace zyl {

// Key of one tile of a tile set's quadtree: level (0 coarsest, negative =
// the invalid key), row along y and column along x at that level. Indices
// may be negative; the quadtree is mirrored about zero, so child 0 is always
// the one nearer to zero (i >= 0: children 2i, 2i + 1; i < 0: 2i + 1, 2i).
struct PVCORE_EXPORT TileCoords {
    int32_t level;
    int32_t row;
    int32_t column;

    TileCoords(int level = -1, int row = 0, int column = 0) : level(level), row(row), column(column) {}

    bool isValid() const { return level >= 0; }
    static const TileCoords& InvalidTileCoords();

    bool operator==(const TileCoords& o) const { return level == o.level && row == o.row && column == o.column; }
    bool operator!=(const TileCoords& o) const { return !(*this == o); }
    // Row, then column, then level: one place's levels sit side by side.
    bool operator<(const TileCoords& o) const
    {
        if (row != o.row)
            return row < o.row;
        if (column != o.column)
            return column < o.column;
        return level < o.level;
    }
    bool operator>(const TileCoords& o) const { return o < *this; }

    TileCoords getParent() const;
    TileCoords getParentAtLevel(int target) const;
    TileCoords getChild(int rowHalf, int columnHalf) const;
    // 0..3 as (row half, column half): (0,0), (0,1), (1,0), (1,1).
    TileCoords getChild(int index) const;
    static int ChildIndex(int rowHalf, int columnHalf) { return 2 * rowHalf + columnHalf; }
    int getChildIndex() const;
    // True for the key itself and for every finer key inside it.
    bool isSubTileOf(const TileCoords& other) const;
};

} // namespace zyl
