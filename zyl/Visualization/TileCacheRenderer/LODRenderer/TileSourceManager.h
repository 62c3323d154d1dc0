#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "pvvisualization_export.h"

namespace zyl {

class ITileSource;
class TileSetInfo;

// The registry of one tile cache renderer's tile sources: per layer (one
// tile set) the source that delivers its tiles and the description of the
// set, both under the layer ID that the description carries.
//
// The GUI thread registers and removes entries while the loader thread and
// the tile modification looks them up; one mutex serialises every
// operation. Results are shared pointers, so a source removed here stays
// alive while a loader still uses it.
class PVVISUALIZATION_EXPORT TileSourceManager {
public:
    TileSourceManager() = default;
    TileSourceManager(const TileSourceManager&) = delete;
    TileSourceManager& operator=(const TileSourceManager&) = delete;

    // Stores the source and its description under the description's layer
    // ID, replacing an earlier registration under that ID; returns the ID.
    // The description must not be empty.
    int64_t registerTileSource(const std::shared_ptr<ITileSource>& source,
                               const std::shared_ptr<const TileSetInfo>& tileSet);

    // The layer ID whose registered description is this very object (by
    // pointer, not by contents), the smallest such ID; InvalidLayerID()
    // when there is none.
    int64_t findTileSource(const std::shared_ptr<const TileSetInfo>& tileSet) const;

    // The registered source or description; an empty pointer and a
    // warning when the ID is not registered.
    std::shared_ptr<ITileSource> getTileSource(const int64_t& layerID) const;
    std::shared_ptr<const TileSetInfo> getTileSetInfo(const int64_t& layerID) const;

    // Removes the ID's source and description; a warning when the ID is
    // not registered.
    void unregisterTileSource(const int64_t& layerID);

private:
    // Both maps always hold the same keys.
    std::map<int64_t, std::shared_ptr<ITileSource>> m_tileSources;
    std::map<int64_t, std::shared_ptr<const TileSetInfo>> m_tileSetInfos;
    mutable std::mutex m_mutex;
};

} // namespace zyl
