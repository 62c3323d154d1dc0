#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BasicStructs.h"
#include "MainCache.h"
#include "TileID.h"
#include "TileSetInfo.h"
#include "pvvisualization_export.h"

namespace zyl {

class GPUCache;
class TileSetRegion;

// The render thread's front to the tile caches: it collects the tiles of a
// frame that are not known yet in the frame's request list, answers whether
// tiles exist, and at the end of the frame hands the frame number, the
// active tiles and the request list to the main-memory cache's loader
// thread through its state pipe. The loader sees a frame's requests one
// frame later.
//
// In offline mode (video export) the loader is stopped and unknown tiles
// are read at once on the calling thread.
//
// Threads: the render (GUI) thread only; lock() and unlock() take the
// main-memory cache's lock around the frame step, except offline.
class PVVISUALIZATION_EXPORT RequestManager {
public:
    // The GPU cache may be empty (nothing is uploaded then).
    RequestManager(std::shared_ptr<MainCache> mainCache, std::shared_ptr<GPUCache> gpuCache);
    virtual ~RequestManager();
    RequestManager(const RequestManager&) = delete;
    RequestManager& operator=(const RequestManager&) = delete;

    // Begins a frame: an empty request list, no active tiles.
    void newFrame(const uint64_t& frame);

    // The main-memory cache's answer; an Unknown tile is requested (offline:
    // read at once, Exists when data came back, else NotExists).
    BasicStructs::TileState checkTileExists(const TileID& tile);
    // Whether any of the four children exists: the first child that exists
    // or is Unknown decides (later children are not asked), NotExists after
    // four NotExists.
    BasicStructs::TileState checkChildrenExist(const TileID& tile);

    // The level-of-detail control's active tiles of the frame.
    void setActiveTiles(const std::shared_ptr<std::vector<TileID>>& tiles);
    // Hands the frame's state to the loader (call under lock()); the
    // request manager keeps no lists until the next newFrame.
    void sendState();

    void lock();
    void unlock();
    void startThread();
    void stopThread();
    bool isRunning() const;
    void forceGetRootTiles(const int64_t& layerID, std::vector<TileID>& tiles);
    // Drops the layer's tiles in the region (all with null) from the caches.
    void clearRegion(const int64_t& layerID, const TileSetRegion* region);

    void setTileSetInfo(const TileSetInfo& info) { m_tileSetInfo = info; }
    TileSetInfo& tileSetInfo() { return m_tileSetInfo; }
    // Only sets the flag: the owner stops and starts the loader itself.
    void setOfflineMode(bool offline) { m_offline = offline; }
    bool offlineMode() const { return m_offline; }
    int maxUploadedLevel() const { return m_maxUploadedLevel; }

    uint64_t frame() const { return m_frame; }
    // The requests of this frame so far (null outside a frame).
    const std::shared_ptr<std::vector<TileID>>& requestedTiles() const { return m_requestedTiles; }

private:
    void request(const TileID& tile);

    std::shared_ptr<MainCache> m_mainCache;
    std::shared_ptr<GPUCache> m_gpuCache;
    uint64_t m_frame = 0;
    std::shared_ptr<std::vector<TileID>> m_activeTiles;
    std::shared_ptr<std::vector<TileID>> m_requestedTiles;
    std::vector<TileID> m_touchedTiles;
    std::shared_ptr<MainCache::StatePipe> m_pipe;
    TileSetInfo m_tileSetInfo;
    int m_maxUploadedLevel = 0;
    bool m_offline = false;
};

} // namespace zyl
