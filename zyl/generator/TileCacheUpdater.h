#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ITileCacheUpdater.h"
#include "TileCoords.h"
#include "TileGenerator.h"
#include "TileSetInfo.h"
#include "TileUpdater.h"
#include "Vec.h"
#include "pvgenerator_export.h"

namespace Grafo {
namespace Devices {
class AVirtualDevice;
}
} // namespace Grafo

namespace zyl {

class EffectManager;
class GenerationContext;
class Progress;
class SRSTransform;
class TileCacheLock;
class TileSetRegion;
class UpdateTraversal;
class ViewSync;
class WorkerPool;

// The process-wide producer of the tile cache: one background update thread
// walks the quadtrees of the registered tile sets in view order and launches
// generation tasks on the worker pool. A pass that finds the whole cache
// made (every task joined) marks it complete (TileCacheStamp); an edit
// transaction takes the mark away before it clears a tile.
//
// Everything that changes what the generator works on (tile sets, view,
// level of detail, edit transactions, imports) happens while the update
// thread is parked: callers pause it (a counted, nestable pause that waits
// for the thread's acknowledgement) and resume it afterwards.
//
// Threads: the GUI thread (registration, settings, forced updates), an
// import's thread (pause and resume), an edit transaction's thread, the
// update thread, and indirectly the workers. state, the acknowledgement, the
// progress and the forced report are atomics that carry the handshakes; the
// mutex serves only the timed waits and their wake-ups. The registration
// members are written only while the update thread is parked, and callers of
// the changing operations take turns (one at a time).
class PVGENERATOR_EXPORT TileCacheUpdater : public api::ITileCacheUpdater {
public:
    enum UpdateState : int32_t { Running = 0, Paused = 1, Stopping = 2, Forced = 3 };

    // The instance, made (with its update thread running) at the first call
    // and after a ShutDown.
    static TileCacheUpdater& Instance();
    // The instance when there is one (none is made).
    static TileCacheUpdater* Existing();
    // Deletes the instance; nothing when there is none.
    static void ShutDown();
    // The worker pool size of an instance made later; 0 (never set) takes
    // the number of hardware threads.
    static void SetMaxGenerationThreadCount(int count);
    // The value last set (0 when never set).
    static int MaxGenerationThreadCount();

    virtual ~TileCacheUpdater();
    TileCacheUpdater(const TileCacheUpdater&) = delete;
    TileCacheUpdater& operator=(const TileCacheUpdater&) = delete;

    void startUpdateThread();
    void stopUpdateThread();
    // Nested: only the outermost pause parks the thread and waits for it;
    // with joinWorkers it then waits for every running generation task.
    void pauseUpdateThread(bool joinWorkers) override;
    // The last resume (count 0 or less) lets the thread run again.
    void resumeUpdateThread() override;
    // Begins a new pass from the root and waits, reporting "Batch generating
    // tiles...", until the pass has ended or the report is interrupted.
    // On the thread of a Qt application the wait runs a local event loop,
    // so the user interface stays alive and can cancel; elsewhere it waits
    // on a condition. Tasks of the pass may still be writing when it
    // returns (see waitForCompletePass). False when it was cancelled.
    bool forceUpdate();
    // Waits until the update thread ends a pass that found the whole cache
    // complete and every task joined, a pass that began after this call;
    // false when timeout passed first. For callers that need finished files.
    bool waitForCompletePass(std::chrono::milliseconds timeout);
    // Why the run of the registered tile sets stopped: the first write of
    // the cache that failed (a full disk), or the reason given to
    // stopGeneration; empty while it runs. forceUpdate and
    // waitForCompletePass then return false; registering tile sets again
    // starts a new run.
    std::wstring writeFailure() const;
    // The tiles of this run that could not be made (each got an empty tile)
    // and the first one's reason.
    TileGenerator::TileFailures tileFailures() const;
    // What keeps this run's tiles from being whole, as the user is told it:
    // "the generation stopped: WHY" (writeFailure), else the tile failures'
    // text; empty without either.
    std::wstring runProblem() const;
    // Stops the run from any thread (an interrupt): the running tasks stop
    // at their next check and nothing more is generated, as after a failed
    // write (nothing is logged).
    void stopGeneration(const std::wstring& why);
    // Walk cycles of the tile tree the update thread has begun so far: a
    // thread that waits while nothing can change adds a few a second, one
    // that spins thousands.
    uint64_t walkCycles() const { return m_walkCycles.load(std::memory_order_relaxed); }
    // Passes the update thread has begun so far.
    uint64_t passesBegun() const { return m_passesBegun.load(); }

    // Registration (each between a pause and a resume of its own).
    void registerTileSets(const std::vector<std::shared_ptr<const TileSetInfo>>& tileSets,
                          const std::vector<int>& groundTileSets, const std::shared_ptr<GenerationContext>& context,
                          Grafo::Devices::AVirtualDevice* device, const std::shared_ptr<EffectManager>& effects);
    void unregisterAllTileSets();
    void registerView(const std::shared_ptr<ViewSync>& viewSync);
    void setGeneratorLOD(TileSetInfo::GeneratorLOD lod);
    TileSetInfo::GeneratorLOD getGeneratorLOD() const { return m_generatorLOD.load(); }
    // An edit transaction: stops running tasks, clears region (everywhere
    // when null) in the tile sets of layers (all when null), then
    // regenerates at once, on this thread for at most a second, the cleared
    // tiles the view showed (at most maxTracked), which trackedTiles receives.
    void newTransaction(const TileSetRegion* region, const std::set<int64_t>* layers, int maxTracked,
                        std::set<TileCoords>& trackedTiles);

    // The lock programs share on a tile cache in use (TileCacheLock) kept
    // here for a regeneration of this process that has not finished yet,
    // when it is the lock of cacheFolder: a change of that cache
    // (TileCacheChange) takes it over instead of waiting for it. Null
    // otherwise.
    std::unique_ptr<TileCacheLock> takeKeptCacheLock(const std::wstring& cacheFolder);
    // Keeps lock (of a TileCacheChange's end) until a pass has marked the registered
    // cache complete again, the run has stopped or the tile sets have gone,
    // so that no other program takes the cache for incomplete meanwhile and
    // leaves its own tiles as they were; given up at once when the cache is
    // marked complete already or no tile set is registered.
    void keepCacheLockUntilComplete(std::unique_ptr<TileCacheLock> lock, const std::wstring& cacheFolder);
    // Whether a lock is kept (keepCacheLockUntilComplete); for tests.
    bool keepsCacheLock() const;
    // A change of a model's rows begins (TileCacheChange, before it takes
    // the stamp away and writes them) or ends. While one is under way no
    // pass marks the cache complete, and a pass begun before it never does:
    // until the change's regeneration clears their tiles, the tiles on disk
    // are those of the rows as they were. beginRowsChange gives the count of
    // regenerations so far, which endRowsChange takes back with whether the
    // change wrote rows: rows written with no regeneration since (a
    // script's row write) keep every pass from marking the cache complete,
    // and the lock from being kept, until their writer asks for their tiles
    // (forgetUntiledRows) or the tile sets are registered anew (a whole
    // generation): a regeneration of other rows does not show them.
    uint64_t beginRowsChange();
    void endRowsChange(uint64_t regenerations, bool rowsWritten);
    // The rows written without their regeneration are being made again, as
    // their writer asked: passes may mark the cache complete again.
    void forgetUntiledRows();

    // Queries.
    bool getTilingParams(Vec<2, double>& origin, double& rootTileSize) const;
    std::shared_ptr<SRSTransform> db2TileCache() const;
    std::shared_ptr<const TileSetInfo> findTileSetKey(const TileSetInfo& key) const;
    void findLayers(std::set<int64_t>& layers, const std::set<short>& classIds) const;

    // For diagnostics and tests.
    UpdateState state() const { return UpdateState(m_state.load()); }
    int pauseCount() const { return m_pauseCount.load(); }
    bool hasUpdateThread() const { return m_updateThread != nullptr; }
    size_t workerCount() const { return m_workerCount; }
    const std::shared_ptr<TileUpdater>& tileUpdater() const { return m_tileUpdater; }

private:
    explicit TileCacheUpdater(bool startThread);
    static void Initialize();

    void updateLoop();
    void updateTraversal();
    // The number of wake-ups so far (read under the mutex).
    uint64_t wakeCount();
    // Waits on wakeUp for at most slice, ended early once the wake count is
    // no longer seen (as read by wakeCount before), so that a wake-up that
    // came since is not lost.
    void waitSlice(std::chrono::milliseconds slice, uint64_t seen);
    void setState(UpdateState state);
    std::shared_ptr<const TileSetInfo> getTileSet(int index) const;
    // Gives the kept cache lock up (on the update thread, once the cache is
    // marked complete or nothing more can be made).
    void releaseCacheLock();

    std::shared_ptr<TileUpdater> m_tileUpdater;
    std::shared_ptr<UpdateTraversal> m_traversal;
    std::shared_ptr<SRSTransform> m_dbToTileCache;
    std::vector<TileUpdater::TileSetData> m_tileSets;
    std::shared_ptr<TileGenerator> m_tileGenerator;
    std::shared_ptr<GenerationContext> m_context;
    std::atomic<TileSetInfo::GeneratorLOD> m_generatorLOD{TileSetInfo::GeneratorLOD1};
    std::shared_ptr<ViewSync> m_viewSync;
    std::shared_ptr<WorkerPool> m_workerPool;
    size_t m_workerCount = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    // Counts the wake-ups of m_wakeUp; under the mutex.
    uint64_t m_wakeCount = 0;
    // Signalled by the update thread: pause acknowledged, pass ended.
    std::condition_variable m_threadEvent;
    std::atomic<int32_t> m_state{Running};
    std::atomic<int32_t> m_pauseAcknowledged{0};
    std::unique_ptr<std::thread> m_updateThread;
    std::atomic<uint32_t> m_progressPercent{0};
    std::atomic<Progress*> m_forcedProgress{nullptr};
    std::atomic<int32_t> m_pauseCount{0};
    // Passes begun and passes that ended with the cache complete; the
    // latter holds the begin count of the pass that completed.
    std::atomic<uint64_t> m_passesBegun{0};
    std::atomic<uint64_t> m_lastCompletePass{0};
    std::atomic<uint64_t> m_walkCycles{0};
    // The completion stamp of the registered cache (TileCacheStamp): its
    // folder and layer table, set at registration while the thread is
    // parked; whether it is written for the tiles as they are; and a count
    // of the changes to the tiles (registrations, edit transactions), so
    // that a pass that saw a change is not taken for a complete cache.
    std::wstring m_stampFolder;
    std::string m_stampTable;
    std::atomic<bool> m_stamped{false};
    std::atomic<uint64_t> m_tileChanges{0};
    // The changes of rows under way (beginRowsChange); under m_stampMutex,
    // which also holds the stamp's writing by a pass, so that no pass
    // writes it once a change has begun.
    std::mutex m_stampMutex;
    int m_rowsChanges = 0;
    // Edit transactions and registrations so far (under m_stampMutex), and
    // whether rows were written that no regeneration has shown
    // (endRowsChange).
    uint64_t m_regenerations = 0;
    std::atomic<bool> m_untiledRows{false};
    // The shared lock kept for a regeneration of this process until the
    // cache is complete again (keepCacheLockUntilComplete), and the cache
    // folder it is the lock of; under m_cacheLockMutex.
    mutable std::mutex m_cacheLockMutex;
    std::unique_ptr<TileCacheLock> m_cacheLock;
    std::wstring m_cacheLockFolder;
};

} // namespace zyl
