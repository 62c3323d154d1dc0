#pragma once

#include "BBox.h"
#include "SBox3.h"
#include "TileCoords.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace zyl {

class TileSetInfo;

// The bounding box of one tile in the float box type of the graphics layer,
// in the local frame of its tile set (the grid's origin at zero). Defined
// when the box is not empty. A plain value.
struct PVVISUALIZATION_EXPORT TileInfo {
    Grafo::Objects::SBox3 box;

    // Undefined: the empty box.
    TileInfo() = default;
    // The tile's square between the two heights, clamped to the tile set's
    // region; undefined when the tile lies outside the tile set's index
    // range at its level (or its key is invalid).
    TileInfo(const TileSetInfo& tileSet, const TileCoords& tile, float lowestHeight, float highestHeight);

    static TileInfo Undefined() { return TileInfo(); }
    bool isDefined() const { return !box.IsEmpty(); }

    // The tile's square (edge rootTileSize / 2^level; x from the column, y
    // from the row, relative to origin) from lowestHeight to highestHeight,
    // with x and y clamped into the region moved by -origin (the region's
    // maximum wins when the region is inverted; the heights are not
    // clamped). A tile beside the region gives a box of zero width on the
    // region's edge. Single precision throughout, except the region's
    // shift; an invalid key gives the empty box.
    static Grafo::Objects::SBox3 ComputeTileBBox(const TileCoords& tile, float rootTileSize,
                                                 const BBox<3, double>& region, const Vec<3, double>& origin,
                                                 float lowestHeight, float highestHeight);
};

} // namespace zyl
