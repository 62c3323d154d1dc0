#pragma once

#include <array>
#include <memory>
#include <vector>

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

    std::shared_ptr<const TileGenerator> m_generator;
    std::shared_ptr<GroundBVHCache> m_groundBVHCache;
    std::vector<Request> m_requests;
    TileCoords m_tile;
    std::shared_ptr<ViewSync> m_viewSync;
    std::shared_ptr<TileLocker::Lock> m_tileLock;
};

} // namespace zyl
