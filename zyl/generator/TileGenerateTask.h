#pragma once

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BBox.h"
#include "BVHCacheEntry.h"
#include "IWorkerTask.h"
#include "TileCoords.h"
#include "TileLocker.h"
#include "TileSetInfo.h"
#include "pvgenerator_export.h"

namespace zyl {

class TerrainLODCreator;
class TileGenerator;
class ViewSync;

// A composed tile made ahead of its children: composed ground and building
// tiles depend on the city data alone, so those of the top levels are made
// early, into a folder of their own, while the leaves are still being made.
// The composed request takes the files into the tile cache once the
// children are done, instead of making the tile then, at the end of the
// run, on one thread. The folder goes with the last owner unless its files
// were taken.
//
// Two threads: the worker that makes it (finish) and the one that runs the
// composed request (take).
class PVGENERATOR_EXPORT ComposedAhead {
public:
    // Its folder of its own is "<cacheFolder>/.ahead/<name>", made for it
    // (makeRoot) and removed with it.
    ComposedAhead(std::wstring cacheFolder, const std::wstring& name);
    ~ComposedAhead();
    ComposedAhead(const ComposedAhead&) = delete;
    ComposedAhead& operator=(const ComposedAhead&) = delete;

    const std::wstring& root() const { return m_root; }
    // Makes the folder as the cache's own (TileCacheFileUtil::
    // OwnCacheFolder); false when it cannot be had.
    bool makeRoot() const;

    // The tile was made (with its box) or not; wakes take.
    void finish(bool made, const BBox<3, double>& box);

    // Waits for finish. When the tile was made, moves the files of its
    // folder beside tileFile (the tile's file in the cache folder; the tile
    // file itself last) and gives its box: true. False when it was not made
    // or a file could not be moved.
    bool take(const TileCoords& tile, const std::wstring& tileFile, BBox<3, double>& box);

private:
    std::wstring m_cacheFolder, m_name, m_root;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_made = false;
    bool m_taken = false;
    // The level and row folder of a tile taken, which the take left empty.
    std::wstring m_takenFrom;
    BBox<3, double> m_box;
};

// Everything that must be written at one tile of the quadtree: one request
// per tile set that needs a file there. The task runs once on a worker
// thread while it holds the tile's exclusive lock and the locks of its
// requests; it writes each tile (a generated leaf or composed tile, an
// empty tile or a ground level-of-detail tile) and reports each one to the
// view synchronisation object, so that the renderer reloads it. The locks
// are let go at the end of run, before the task object dies.
class PVGENERATOR_EXPORT TileGenerateTask : public IWorkerTask {
public:
    // One generation job for one tile of one tile set.
    struct Request {
        std::shared_ptr<const TileSetInfo> tileSet;
        // A leaf of full detail, or a composed tile above existing children.
        bool isLeaf = false;
        TileSetInfo::GeneratorLOD lod = TileSetInfo::GeneratorLOD1;
        // The tile set of the ground under this one; empty when none.
        std::shared_ptr<const TileSetInfo> groundTileSet;
        // A shared lock on a coarser ground tile covering this tile; empty
        // when the ground tile at this tile itself is used.
        std::shared_ptr<TileLocker::Lock> groundLock;
        // Set only for composed tiles of the ground tile set.
        std::shared_ptr<TerrainLODCreator> terrainLOD;
        std::array<std::shared_ptr<TileLocker::Lock>, 4> childLocks;
        // A composed tile made ahead, to be taken instead of made.
        std::shared_ptr<ComposedAhead> ahead;
    };

    TileGenerateTask(const TileCoords& tile, const std::shared_ptr<const TileGenerator>& generator,
                     const std::shared_ptr<GroundBVHCache>& groundBVHCache,
                     const std::shared_ptr<TileLocker::Lock>& tileLock, const std::vector<Request>& requests,
                     const std::shared_ptr<ViewSync>& viewSync);
    ~TileGenerateTask() override;

    // Processes the requests in order; a request that fails ends the run.
    // Nothing leaves this function: a failure is logged.
    void run(int32_t workerIndex) override;

private:
    bool generateTile(int workerIndex, const Request& request);
    bool generateEmptyTile(const Request& request);
    bool generateGroundLODTile(int workerIndex, const Request& request);
    bool dispatch(int workerIndex, const Request& request);
    // The hierarchy of the ground tile under request: the one this task
    // read already, else the cache's, else read from the tile's file.
    BVHCacheEntry groundOf(const Request& request);

    std::shared_ptr<const TileGenerator> m_generator;
    std::shared_ptr<GroundBVHCache> m_groundBVHCache;
    std::vector<Request> m_requests;
    TileCoords m_tile;
    std::shared_ptr<ViewSync> m_viewSync;
    std::shared_ptr<TileLocker::Lock> m_tileLock;
    // The tile sets whose tile this task has written so far.
    std::vector<const TileSetInfo*> m_written;
    // The ground hierarchy this task read last, and its ground tile.
    TileCoords m_groundTile;
    std::optional<BVHCacheEntry> m_ground;
};

} // namespace zyl
