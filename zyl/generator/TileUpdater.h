#pragma once

#include <array>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BVHCacheEntry.h"
#include "TileCoords.h"
#include "TileGenerateTask.h"
#include "TileLocker.h"
#include "TileSetInfo.h"
#include "pvgenerator_export.h"

namespace zyl {

class SplitCriterion;
class TerrainLODCreator;
class TileGenerator;
class ViewSync;
class WorkerPool;

// Takes every decision about one tile of the quadtree, in every registered
// tile set at once: nothing more below it, split it (null tile, visit the
// children), write an empty tile, or generate it (a leaf from the city data,
// or a composed tile from its four children). The generation requests of one
// tile go as one TileGenerateTask to the worker pool, with the tile locks
// the decisions took; tile locks are only tried here, never waited for.
//
// The split criterion of the tile sets that need a leaf at a tile is asked
// on free workers of the pool, all at once, before the decisions take the
// answers in tile-set order; without a free worker the decision asks it on
// its own thread. An answer stays until its decision takes it, and all go
// when the tile sets, the level of detail or the model may have changed
// (forgetSplitAnswers).
//
// One thread at a time: the tile cache updater's thread, or an edit
// transaction's thread while that thread is parked. No lock of its own.
class PVGENERATOR_EXPORT TileUpdater {
public:
    enum TSState : int32_t { Finished = 0, Descend = 1, Pending = 2 };
    enum GroundTileState : int32_t {
        GroundLeaf = 0,
        GroundAncestor = 1,
        GroundBelow = 2,
        GroundNull = 3,
        GroundBusy = 4
    };

    static constexpr int NoTileSet = -1;
    static constexpr size_t GroundCacheCapacity = 20;
    // The composed ground and building tiles of the levels above this one
    // are made ahead, as soon as their tile is split (see ComposedAhead).
    static constexpr int AheadLevels = 4;

    // One registered tile set. Copies share the pointed-to objects.
    struct TileSetData {
        std::shared_ptr<const TileSetInfo> tileSet;
        int groundTileSet = NoTileSet;
        std::shared_ptr<TerrainLODCreator> terrainLOD;
        std::shared_ptr<SplitCriterion> splitCriterion;
    };

    // Without a pool, tasks run on the calling thread (one WARN line).
    explicit TileUpdater(const std::shared_ptr<WorkerPool>& workerPool);

    void setTileSets(const std::vector<TileSetData>& tileSets)
    {
        m_tileSets = tileSets;
        m_gridsOpened = false;
        forgetSplitAnswers();
    }
    const std::vector<TileSetData>& tileSets() const { return m_tileSets; }
    std::shared_ptr<const TileSetInfo> getTileSet(int index) const;
    void setGeneratorLOD(TileSetInfo::GeneratorLOD lod)
    {
        m_generatorLOD = lod;
        forgetSplitAnswers();
    }
    TileSetInfo::GeneratorLOD generatorLOD() const { return m_generatorLOD; }
    void setTileGenerator(const std::shared_ptr<TileGenerator>& generator) { m_tileGenerator = generator; }
    void setViewSync(const std::shared_ptr<ViewSync>& viewSync) { m_viewSync = viewSync; }
    const std::shared_ptr<ViewSync>& viewSync() const { return m_viewSync; }
    void clearGroundBVHCache();
    const std::shared_ptr<GroundBVHCache>& groundBVHCache() const { return m_groundBVHCache; }

    // Decides the tile in every tile set, given the states its parent
    // produced; states receives this tile's states. True when some tile set
    // must descend. When the tile's shared lock is busy, returns false and
    // leaves states alone.
    bool processTile(std::vector<TSState>& states, const TileCoords& tile, const std::vector<TSState>& parentStates);
    // Whether every tile set was Finished at the last tile processed.
    bool subtreeFinished() const { return m_subtreeDone; }
    // Grows with every file written and every task launched: unchanged over
    // a pass, the pass changed nothing.
    uint64_t actionCount() const { return m_actionCount; }
    // Asks the split criterion at the children of a tile just walked (in
    // the order the walk visits them), for the tile sets that descend to
    // them (states, as processTile gave them) and need a leaf there, on the
    // workers that are free now: the walk's own thread would ask them one
    // after the other while the workers wait for its decisions (the first
    // tiles of a run). Nothing is asked while every worker is busy.
    void askChildSplitsAhead(const std::vector<TileCoords>& children, const std::vector<TSState>& states);
    // The split answers asked ahead that no decision has taken yet.
    size_t splitAnswersWaiting() const { return m_splitAnswers.size(); }
    // Drops the split answers asked ahead (those still being asked finish
    // unread): the model may change before the next decision.
    // Any thread; the deciding thread drops them at its next tile.
    void forgetSplitAnswers() { m_splitEpoch.fetch_add(1); }

private:
    struct TileStep {
        TileCoords tile;
        bool writeLocked = false;
        std::shared_ptr<TileLocker::Lock> tileLock;
        std::vector<TSState> states;
        std::array<std::shared_ptr<TileLocker::Lock>, 4> childLocks;
        std::vector<TileGenerateTask::Request> requests;
        // Tile sets whose null tile this step wrote.
        std::vector<int> split;
    };

    std::wstring getTileFile(int index, const TileCoords& tile) const;
    int getTileState(const TileCoords& tile, int index) const;
    bool tileIsOutside(const TileCoords& tile, int index) const;
    bool acquireReadLock();
    bool acquireWriteLock();
    bool acquireChildTileLocks();
    GroundTileState findGroundTile(std::shared_ptr<TileLocker::Lock>& groundLock, int groundIndex);
    void tryLeafGenerate(int index);
    void tryLODGenerate(int index);
    void continueSubdivision(int index, bool writeNull);
    void writeEmptyTile(int index);
    TileGenerateTask::Request makeRequest(int index, bool leaf, const std::shared_ptr<TileLocker::Lock>& groundLock);
    void launch();
    TileSetInfo::GeneratorLOD composedLOD() const;
    // Makes the composed tiles of the tile sets just split at this tile
    // ahead, on a worker, when the tile is high enough and they are made
    // from the city data.
    void makeAhead();
    // At the first tile of the tile sets with ground that has a tile to
    // make: the model's terrain grids are opened on a free worker while the
    // first tiles are decided. A pass that finds every tile made opens none
    // (a model opened with its tiles made does not read its grids, nor load
    // their library, while its window starts).
    void openGridsAhead();
    // Asks the split criterion of every tile set in leafSets at this tile
    // on free workers; those for which no worker is free are left to the
    // decision.
    void askSplitAhead(const std::vector<int>& leafSets);
    // Asks the criterion at tile for leafSets from the index first on;
    // false when no worker was free for one of them.
    bool askSplits(const TileCoords& tile, const std::vector<int>& leafSets, size_t first);
    // The split criterion's answer for the tile set at this tile: the one
    // asked ahead (waited for while a worker works on it) or one asked now.
    // Throws what the criterion threw.
    bool needsSubdivision(int index, bool& empty);

    // Split and empty, as needsSubdivision gives them.
    using SplitAnswer = std::shared_future<std::pair<bool, bool>>;
    class SplitTask;
    class AheadTask;
    class GridTask;

    TileStep m_step;
    bool m_subtreeDone = false;
    std::vector<TileSetData> m_tileSets;
    std::shared_ptr<ViewSync> m_viewSync;
    std::shared_ptr<TileGenerator> m_tileGenerator;
    std::shared_ptr<GroundBVHCache> m_groundBVHCache;
    std::shared_ptr<WorkerPool> m_workerPool;
    TileSetInfo::GeneratorLOD m_generatorLOD = TileSetInfo::GeneratorLOD1;
    uint64_t m_actionCount = 0;
    // By tile set index and tile; only the deciding thread reads and
    // writes it.
    std::map<std::pair<int, TileCoords>, SplitAnswer> m_splitAnswers;
    std::atomic<uint64_t> m_splitEpoch{0};
    uint64_t m_answersEpoch = 0;
    // Composed tiles being made or made ahead, by tile set index and tile,
    // until their composed request takes them; dropped with the split
    // answers.
    std::map<std::pair<int, TileCoords>, std::shared_ptr<ComposedAhead>> m_ahead;
    bool m_gridsOpened = false;
};

} // namespace zyl
