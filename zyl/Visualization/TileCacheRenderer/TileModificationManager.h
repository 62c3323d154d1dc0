#pragma once

#include <memory>
#include <set>

#include "TileCoords.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace zyl {

class MainCache;
class TileSourceManager;
class ViewSync;
struct TileData;

// Applies the tiles that the generator reports as written (queued in the
// view synchronisation) to the renderer's caches: every change of a
// registered tile set tells the main-memory cache that the tile changed, so
// that it marks its copy Changed, drops it and reads it again when it is
// next requested. Given a GPU side and a set of coordinates, the changed
// tiles among those coordinates are also read again and uploaded before the
// call returns.
//
// Called by the loader thread in every pass of its loop (no GPU side), and
// by the renderer on the render thread when it is told of modified tiles.
// The queue is taken under the view synchronisation's change lock, so two
// callers each take distinct changes; the manager keeps no state between
// calls. Copies share the two collaborators.
class PVVISUALIZATION_EXPORT TileModificationManager {
public:
    // What an immediate refresh needs of the GPU tile cache (the render
    // thread's cache of uploaded tiles): one upload at a time, continued in
    // slices until it completes.
    class GpuRefresh {
    public:
        virtual bool tileUploadInProgress() const = 0;
        // One slice of the running upload; true when the tile is complete.
        virtual bool continueAddTile() = 0;
        virtual bool hasTile(const TileID& tile) const = 0;
        virtual void removeTile(const TileID& tile) = 0;
        // Begins an upload; no upload may be in progress.
        virtual void startAddTile(const TileID& tile, const std::shared_ptr<const TileData>& data) = 0;

    protected:
        ~GpuRefresh() = default;
    };

    TileModificationManager(const std::shared_ptr<ViewSync>& viewSync,
                            const std::shared_ptr<TileSourceManager>& tileSources);

    // Takes every queued change and applies it in queue order; changes of
    // tile sets that are not registered are dropped. With a GPU side (then
    // refreshNow must be given too) a changed tile whose coordinates are in
    // refreshNow (any layer) is reloaded at once and replaces the GPU's copy.
    void processTileChanges(MainCache& cache, const std::set<TileCoords>* refreshNow, GpuRefresh* gpu);

private:
    // Finishes the GPU upload in progress, if any.
    static void FinishUpload(GpuRefresh& gpu);

    std::shared_ptr<ViewSync> m_viewSync;
    std::shared_ptr<TileSourceManager> m_tileSources;
};

} // namespace zyl
