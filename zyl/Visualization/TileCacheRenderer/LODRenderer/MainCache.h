#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BasicStructs.h"
#include "IImage.h"
#include "LRUCache.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileData.h"
#include "TileID.h"
#include "TileLocker.h"
#include "TilePriorityQueue.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectDefinition;
class ITileSource;
class TileModificationManager;
class TileSetRegion;
class TileSourceManager;

// The main-memory tile cache: the tiles of every registered tile set as
// TileData, keyed by TileID, read from their layer's tile source with their
// textures and shared models, which are kept once in two counted stores
// however many tiles use them. The bytes stay under a soft budget: the tiles
// requested least recently go first, never one stamped in the current
// loader state. Whether a tile exists in its source is remembered for the
// 100,000 tiles asked about most recently.
//
// A loader thread of its own fills the cache from the moment it exists: it
// takes the render thread's request state of each frame through the state
// pipe (one sync later), applies the tiles the generator reported as
// written, evicts, and loads the requested tiles one by one in request
// order, passing over tiles the generator holds write-locked.
//
// Threads and locks:
// - the loader thread runs loadTile, addTile, the eviction and the stamping,
//   and (through tile modification) tileHasChanged; while it runs it is the
//   only writer of the tile map, the stores, the priorities, the tile bytes
//   and the loader state, and it takes the cache lock only around inserting
//   and erasing map entries and around its sync with the pipe. It never
//   holds the lock while it reads a tile.
// - the render thread calls getTileData and checkTileExists while it holds
//   lock() (through the request manager) and syncs the pipe under it.
// - every other operation (modified regions, outdated tiles, the forced
//   operations, tileHasChanged from a thread other than the loader) runs on
//   the owner's thread and stops a running loader for its length, starting
//   it again afterwards; a loader stopped on purpose (offline mode, a
//   modification bracket) stays stopped. A LoaderPause brackets a sequence of
//   them so that the loader is stopped once. None of them may be called
//   while the caller holds lock() (stopping the loader takes the lock).
// - the existence answers have their own lock; tile records are shared
//   read-only once added, and only their update state changes (atomically).
class PVVISUALIZATION_EXPORT MainCache {
public:
    // The request state of one frame as the render thread hands it to the
    // loader. Copies share the two lists.
    struct StateInfo {
        // The frame number; the stamp of the tiles' priorities.
        uint64_t frame = 0;
        // The tiles the level-of-detail control held active; may be null.
        std::shared_ptr<std::vector<TileID>> activeTiles;
        // The tiles requested in the frame, in request order, repeats kept;
        // may be null.
        std::shared_ptr<std::vector<TileID>> requestedTiles;
    };
    using StatePipe = ThreadMessenger::LatestStatePipe<StateInfo>;

    class LoaderThread;

    // Stops a running loader thread for its lifetime and starts it again
    // when it ends; does nothing when the loader does not run or when made
    // on the loader thread itself. Nests: an inner pause finds the loader
    // stopped.
    class PVVISUALIZATION_EXPORT LoaderPause {
    public:
        explicit LoaderPause(MainCache& cache);
        ~LoaderPause();
        LoaderPause(const LoaderPause&) = delete;
        LoaderPause& operator=(const LoaderPause&) = delete;

    private:
        MainCache& m_cache;
        bool m_resume = false;
    };

    static constexpr uint64_t ExistenceCapacity = 100000;

    // Registers the state pipe with the messenger and starts the loader.
    // The modification manager may be null.
    MainCache(int64_t byteBudget, std::shared_ptr<TileSourceManager> sources,
              std::shared_ptr<ThreadMessenger> messenger, std::shared_ptr<TileModificationManager> modifications);
    virtual ~MainCache();
    MainCache(const MainCache&) = delete;
    MainCache& operator=(const MainCache&) = delete;

    // The cached data, or empty. No lock: another thread than the loader
    // holds lock() around it while the loader runs.
    std::shared_ptr<const TileData> getTileData(const TileID& tile) const;
    BasicStructs::TileState checkTileExists(const TileID& tile);

    // The generator wrote the tile again: the cached version is marked
    // Changed and dropped; a null tile (empty) leaves a placeholder, a
    // cached tile is read again at once with reload; the tile is recorded as
    // existing and, with childrenGone, its four children as not existing.
    void tileHasChanged(const TileID& tile, bool reload, bool childrenGone, bool empty);
    // Marks the layer's cached tiles in the region (all with null) Outdated.
    void tilesModified(const int64_t& layerID, const TileSetRegion* region);
    // Drops the Outdated tiles but those in keep (the tiles a scene shows:
    // kept, and not read again, until the generator reports their newer
    // versions; null: none).
    void clearOutdatedTiles(const std::set<TileID>* keep = nullptr);
    // Drops the layer's cached tiles and existence answers in the region
    // (all with null); the priorities stay.
    void forceClearRegion(const int64_t& layerID, const TileSetRegion* region);
    // The cached data unless it is Changed; otherwise the tile is read now
    // (the result may be empty; a placeholder is cached then).
    std::shared_ptr<const TileData> forceGetTileData(const TileID& tile);
    // The layer's root tiles; tiles unchanged when the layer has no source.
    void forceGetRootTiles(const int64_t& layerID, std::vector<TileID>& tiles);

    // Reads one tile with its textures, shared models, spatial indexes and
    // workload, without adding it. Without a lock the call takes the tile's
    // read lock itself and waits for it.
    std::shared_ptr<TileData> loadTile(const TileID& tile, const std::shared_ptr<TileLocker::Lock>& lock);
    // Stores a tile (a placeholder for empty data) and counts its bytes and
    // shared resources.
    void addTile(const TileID& tile, const std::shared_ptr<const TileData>& data);

    void lock();
    void unlock();

    bool isRunning() const { return m_running.load(); }
    void startThread();
    // Stops loading and waits for the loader thread to end: at most one tile
    // load (an idle pause ends at once).
    void stopThread();
    std::shared_ptr<StatePipe> getLatestStatePipe() const { return m_pipe; }

    // Accounting, for the owner's diagnostics and tests: the byte total of
    // the tiles, textures and shared models, and the stores.
    int64_t totalBytes() const;
    int64_t byteBudget() const { return m_byteBudget; }
    size_t tileCount() const;
    const TextureStore& textureStore() const { return *m_textures; }
    const ModelStore& modelStore() const { return *m_models; }

private:
    friend class LoaderThread;
    friend class LoaderPause;

    // The loader loop.
    void operator()();
    // One pass of it; false when the loop is to end.
    bool loaderPass();
    void updatePriorities();
    void cleanup();
    bool workloadExceeded() const;
    void removeTileResources(const std::shared_ptr<const TileData>& data);
    void resolveFileRefs(TileData& data, ITileSource& source);
    void resolveSharedTextureID(EffectDefinition& material, ITileSource& source,
                                std::map<std::wstring, std::shared_ptr<const IImage>>& seen) const;
    void eraseTile(const TileID& tile);
    // Starts the thread; resetState gives it a fresh loader state.
    void launch(bool resetState);
    bool onLoaderThread() const;

    std::shared_ptr<TileSourceManager> m_sources;
    std::shared_ptr<TextureStore> m_textures;
    std::shared_ptr<ModelStore> m_models;
    int64_t m_tileBytes = 0;
    int64_t m_byteBudget;
    TilePriorityQueue m_priorities;
    std::map<TileID, std::shared_ptr<const TileData>> m_tiles;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_mutex;
    // Wakes the loader's idle pause when the loader is stopped.
    std::condition_variable m_wake;
    std::unique_ptr<LoaderThread> m_loader;
    std::shared_ptr<ThreadMessenger> m_messenger;
    std::shared_ptr<TileModificationManager> m_modifications;
    StateInfo m_state;
    std::shared_ptr<StatePipe> m_pipe;
    uint32_t m_nextRequest = 0;
    LRUCache<TileID, bool> m_existence{ExistenceCapacity};
};

} // namespace zyl
