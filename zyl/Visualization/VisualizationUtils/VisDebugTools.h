#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TileCoords.h"
#include "TileID.h"
#include "TileSetInfo.h"
#include "pvvisualization_export.h"

namespace zyl {

class ViewInfo;

// Debugging aids of the tile renderer: the scene dump, the camera and the
// rendered tiles as a small text file "sceneDump.txt" in a tile cache
// folder, so that a rendering situation can be looked at again.
class PVVISUALIZATION_EXPORT VisDebugTools {
public:
    struct PVVISUALIZATION_EXPORT SceneDumpTile {
        TileCoords coords;
        int32_t type = 0; // TileSetInfo::TileSetType of the tile's set
    };

    // The dump in memory. The file holds, one item a line, numbers
    // separated by one blank:
    //   position x y z     (6 significant digits)
    //   direction x y z
    //   n                  (tile count)
    //   type level row column   (n lines)
    struct PVVISUALIZATION_EXPORT SceneDump {
        std::wstring folder; // kept in memory only
        float position[3];
        float direction[3];
        std::vector<SceneDumpTile> tiles;

        SceneDump();
        // Replaces the file through a temporary and a rename, so a reader
        // never sees half a dump; WARN "failed to dump tile list" when it
        // cannot be written. True when written.
        bool save(const std::wstring& path) const;
        // Appends the file's tiles; WARN "Failed to load scene dump" and no
        // change when it cannot be opened. True when opened.
        bool load(const std::wstring& path);
    };

    // Dumps the camera of the view info and the rendered tiles (in their
    // order) whose layer has a tile set type, to folder + "/sceneDump.txt",
    // and says where on the standard wide error stream. The scene manager of
    // the tile cache runtime passes its rendered tiles.
    static void DumpSceneState(const std::wstring& folder, const std::vector<TileID>& renderedTiles,
                               const ViewInfo& viewInfo, std::map<int64_t, TileSetInfo::TileSetType> types);
};

} // namespace zyl
