#pragma once

#include <cstdint>

#include "TileCoords.h"
#include "pvvisualization_export.h"

namespace zyl {

// One tile of one tile set: the tile set's identifier (the layer handed out
// when the set was added to the tile cache runtime, -1 for none) and the
// tile's key inside it. The key of every map and set of the runtime, ordered
// by layer, then row, column and level. A plain value.
struct PVVISUALIZATION_EXPORT TileID {
    int64_t layer;
    TileCoords coords;

    // The invalid tile: layer -1, key (-1, 0, 0).
    TileID() : layer(-1), coords() {}
    TileID(const TileCoords& key, int64_t layerID) : layer(layerID), coords(key) {}

    // Only the key decides; the layer is not looked at.
    bool valid() const { return coords.isValid(); }

    bool operator==(const TileID& o) const { return layer == o.layer && coords == o.coords; }
    bool operator!=(const TileID& o) const { return !(*this == o); }
    bool operator<(const TileID& o) const
    {
        if (layer != o.layer)
            return layer < o.layer;
        return coords < o.coords;
    }
    bool operator>(const TileID& o) const { return o < *this; }

    // Navigation keeps the layer, also when the resulting key is invalid.
    TileID getParent() const;
    // Child 0..3 as (row offset i / 2, column offset i % 2); offset 0 is the
    // child nearer to row (column) 0, on negative axes too.
    TileID getChild(int index) const;
    TileID getParentAtLevel(int level) const;
};

} // namespace zyl
