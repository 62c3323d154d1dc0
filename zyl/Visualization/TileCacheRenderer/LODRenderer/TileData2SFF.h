#pragma once

#include <string>

#include "TileDataPathUtil.h"
#include "pvvisualization_export.h"

namespace zyl {

struct TileData;

// Writes an in-memory tile as a compressed SFF tile file that SFF2TileData
// reads back into an equivalent tile: the object identity table (one empty
// mesh per local ID inside its nested object groups, so that reading
// reserves the same local IDs in the same order), then each mesh with its
// material, then the spatial index with one hierarchy per mesh, in mesh
// order. Placements, per-vertex local IDs and boxes are not stored (the
// tiles written here are level-of-detail tiles, whose identity lies in the
// table and their ID textures).
//
// The file appears under its name only when complete (written beside it and
// renamed), so a reader never meets a half-written tile. Runs on the
// generator's threads; the caller holds the tile's write lock.
class PVVISUALIZATION_EXPORT TileData2SFF {
public:
    // visitor (may be null) rewrites each texture path before it is written.
    // Throws std::runtime_error ("Failed to create SFF file.", "Failed to
    // write SFF file.") when the file cannot be written; the target then
    // keeps its former state.
    static void SaveTile(const TileData& tile, const std::wstring& path, TileDataPathUtil::PathResolveVisitor* visitor);
};

} // namespace zyl
