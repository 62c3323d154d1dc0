#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "BasicStructs.h"
#include "MainCache.h"
#include "SBox3.h"
#include "TileID.h"
#include "TileSetInfo.h"
#include "pvvisualization_export.h"

namespace zyl {

class GPUCache;
class TileSetRegion;
struct TileRenderData;

// The render thread's front to the tile caches: it answers from the GPU
// cache, collects the tiles of a frame that the GPU cache lacks or holds in
// an older version in the frame's request list, answers whether tiles
// exist, starts the GPU upload of loaded tiles one at a time, and at the end
// of the frame hands the frame number, the active tiles and the request
// list to the main-memory cache's loader thread through its state pipe. The
// loader sees a frame's requests one frame later.
//
// In offline mode (video export) the loader is stopped and requested tiles
// are read and uploaded at once on the calling thread.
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

    // Begins a frame: an empty request list, no active tiles, no touched
    // tiles.
    void newFrame(const uint64_t& frame);

    // What the GPU cache holds for the tile (may be empty or an older
    // version: the caller shows what there is); a tile missing there or not
    // Current is requested. Offline: forceGetTile.
    std::shared_ptr<TileRenderData> getTile(const TileID& tile);
    // The same, reading and uploading the tile at once when the GPU cache
    // has no usable version (an Outdated one counts as usable).
    std::shared_ptr<TileRenderData> forceGetTile(const TileID& tile);

    // The main-memory cache's answer; an Unknown tile is requested (offline:
    // read at once, Exists when data came back, else NotExists).
    BasicStructs::TileState checkTileExists(const TileID& tile);
    // Whether any of the four children exists: the first child that exists
    // or is Unknown decides (later children are not asked), NotExists after
    // four NotExists.
    BasicStructs::TileState checkChildrenExist(const TileID& tile);

    // Starts at most one GPU upload: the first requested tile of the frame
    // that main memory holds and whose uploaded version (if any) is another
    // record. Call under lock() (or with the loader stopped).
    void uploadNextTile();
    // One time slice of a running upload; false when none runs.
    bool continueUpload();
    // Uploads main memory's version of a tile the GPU cache holds again,
    // at once (a running upload is finished first).
    void reuploadTile(const TileID& tile);

    // The level-of-detail control's active tiles of the frame; the GPU cache
    // stamps them and every tile touched through getTile with the frame.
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

    // The tile's box: the bounds of its uploaded geometry when it has some,
    // else its square in its own tile set's geometry from height 0 to
    // min(1000, 100 x the root tile size). False when the tile lies outside
    // its tile set.
    bool getTileBox(const TileID& tile, Grafo::Objects::SBox3& box) const;

    // Keeps the tile set's description, for the tile boxes of its layer
    // (by the description's layer ID) and as the one added last.
    void setTileSetInfo(const TileSetInfo& info);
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
    // Completes the GPU cache's running upload.
    void finishUpload();

    std::shared_ptr<MainCache> m_mainCache;
    std::shared_ptr<GPUCache> m_gpuCache;
    uint64_t m_frame = 0;
    std::shared_ptr<std::vector<TileID>> m_activeTiles;
    std::shared_ptr<std::vector<TileID>> m_requestedTiles;
    std::vector<TileID> m_touchedTiles;
    std::shared_ptr<MainCache::StatePipe> m_pipe;
    TileSetInfo m_tileSetInfo;
    // Every layer's own description (boxes are computed per layer).
    std::map<int64_t, TileSetInfo> m_layerInfos;
    int m_maxUploadedLevel = 0;
    bool m_offline = false;
};

} // namespace zyl
