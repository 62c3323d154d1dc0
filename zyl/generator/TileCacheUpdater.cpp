#include "TileCacheUpdater.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "AutoPtr.h"
#include "CityGenerator.h"
#include "File.h"
#include "GenerationContext.h"
#include "GrafoUtil.h"
#include "Log.h"
#include "Processors.h"
#include "Progress.h"
#include "SFFTileSource.h"
#include "SRSTransform.h"
#include "SplitCriterion.h"
#include "StringConvert.h"
#include "TerrainLODCreator.h"
#include "TileCacheLock.h"
#include "TileCacheStamp.h"
#include "TileGenerator.h"
#include "UpdateTraversal.h"
#include "ViewSync.h"
#include "WorkerPool.h"

namespace zyl {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds IdleSlice(100);
constexpr milliseconds PassEndSlice(200);
constexpr milliseconds AckSlice(10);
constexpr milliseconds ForcedPollSlice(20);
// An edit transaction regenerates the tiles the view waits for for at most
// this long on its caller's thread; the update thread does the rest.
constexpr std::chrono::seconds TransactionBudget(1);

std::atomic<int> g_maxGenerationThreadCount{0};
std::mutex g_instanceMutex;
std::unique_ptr<TileCacheUpdater> g_instance;

// Waits for one slice or until done() holds, which the update thread
// announces on event. On the thread of a Qt application the events that
// have come meanwhile are handled first, so that the user interface, and
// with it a cancel button, stays alive.
template <class Done>
void WaitForUpdateThread(std::mutex& mutex, std::condition_variable& event, milliseconds slice, Done done)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(slice.count()));
    std::unique_lock<std::mutex> lock(mutex);
    event.wait_for(lock, slice, done);
}

} // namespace

TileCacheUpdater& TileCacheUpdater::Instance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        Initialize();
    return *g_instance;
}

TileCacheUpdater* TileCacheUpdater::Existing()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance.get();
}

void TileCacheUpdater::Initialize()
{
    g_instance.reset(new TileCacheUpdater(true));
    api::ITileCacheUpdater::SetInstance(g_instance.get());
}

void TileCacheUpdater::ShutDown()
{
    std::unique_ptr<TileCacheUpdater> instance;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = std::move(g_instance);
    }
    if (!instance)
        return;
    if (api::ITileCacheUpdater::Instance() == instance.get())
        api::ITileCacheUpdater::SetInstance(nullptr);
    instance.reset();
}

int TileCacheUpdater::MaxGenerationThreadCount()
{
    return g_maxGenerationThreadCount.load();
}

void TileCacheUpdater::SetMaxGenerationThreadCount(int count)
{
    g_maxGenerationThreadCount.store(count);
}

TileCacheUpdater::TileCacheUpdater(bool startThread)
{
    int count = g_maxGenerationThreadCount.load();
    if (count <= 0)
        count = int(UsableProcessors());
    m_workerCount = size_t(count);
    // As many tasks as workers may wait for a worker: the update thread
    // walks on and decides the next tiles while all workers are busy, and a
    // worker that finishes takes the next task at once instead of waiting
    // for the update thread to wake and decide. The walk stops at a split
    // criterion it asks itself or waits for (a few milliseconds each, a
    // hundred times a run); with a quarter as many places the workers ran
    // dry meanwhile and were idle for 8-11 % of an 8-thread run at scale 16,
    // with one place each for 2 %.
    m_workerPool = std::make_shared<WorkerPool>(uint32_t(count), uint32_t(count));
    m_tileUpdater = std::make_shared<TileUpdater>(m_workerPool);
    m_traversal = std::make_shared<UpdateTraversal>(m_tileUpdater);
    if (startThread)
        startUpdateThread();
}

TileCacheUpdater::~TileCacheUpdater()
{
    stopUpdateThread();
}

void TileCacheUpdater::setState(UpdateState state)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.exchange(state);
        ++m_wakeCount;
    }
    m_wakeUp.notify_all();
}

uint64_t TileCacheUpdater::wakeCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wakeCount;
}

void TileCacheUpdater::waitSlice(milliseconds slice, uint64_t seen)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wakeUp.wait_for(lock, slice, [&] { return m_wakeCount != seen; });
}

void TileCacheUpdater::startUpdateThread()
{
    if (m_updateThread)
        return;
    m_updateThread = std::make_unique<std::thread>([this] { updateLoop(); });
}

void TileCacheUpdater::stopUpdateThread()
{
    setState(Stopping);
    if (m_updateThread) {
        m_updateThread->join();
        m_updateThread.reset();
    }
    m_workerPool->joinWorkerTasks(nullptr);
}

void TileCacheUpdater::pauseUpdateThread(bool joinWorkers)
{
    if (m_pauseCount.fetch_add(1) + 1 > 1)
        return;
    // The model may change while the thread is parked.
    m_tileUpdater->forgetSplitAnswers();
    // The thread acknowledges only after it has seen this pause.
    m_pauseAcknowledged.store(0);
    setState(Paused);
    if (m_updateThread && m_updateThread->get_id() != std::this_thread::get_id()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_pauseAcknowledged.load() == 0 && m_state.load() == Paused)
            m_threadEvent.wait_for(lock, AckSlice);
    }
    if (joinWorkers)
        m_workerPool->joinWorkerTasks(nullptr);
}

void TileCacheUpdater::resumeUpdateThread()
{
    if (m_pauseCount.fetch_sub(1) - 1 <= 0) {
        m_tileUpdater->forgetSplitAnswers();
        setState(Running);
    }
}

void TileCacheUpdater::updateLoop()
{
    try {
        while (true) {
            updateTraversal();
            if (m_state.load() == Stopping)
                return;
        }
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The tile update thread stopped: " << e.what());
    }
}

void TileCacheUpdater::updateTraversal()
{
    const uint64_t pass = m_passesBegun.fetch_add(1) + 1;
    // Whatever wakes the thread from here on (a caller waiting for a
    // complete pass, a pause, a forced pass) cuts the rest at this pass's
    // end short.
    const uint64_t passWake = wakeCount();
    const uint64_t changes = m_tileChanges.load();
    m_traversal->start();
    bool firstCycle = true;
    bool complete = false;
    bool stopped = false;
    uint64_t passActions = m_tileUpdater->actionCount();
    while (true) {
        // The wake count before the state is read: a change of state after
        // this (a resume, a forced pass) ends the waits below at once
        // instead of leaving the thread asleep for a whole slice.
        const uint64_t woken = wakeCount();
        const int32_t state = m_state.load();
        if (state == Paused) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_pauseAcknowledged.exchange(1);
            }
            m_threadEvent.notify_all();
            waitSlice(IdleSlice, woken);
            continue;
        }
        if (state == Stopping)
            return;
        if (state == Forced) {
            // The next pass is the forced one: its progress starts from 0
            // before the caller can see the state taken over, so an earlier
            // pass's end is never taken for its end. A pause or stop that
            // came meanwhile stays in force.
            m_progressPercent.store(0);
            int32_t forced = Forced;
            m_state.compare_exchange_strong(forced, Running);
            return;
        }
        if (m_tileUpdater->tileSets().empty()) {
            // Nothing registered is made: a kept lock has nothing to wait for.
            releaseCacheLock();
            waitSlice(IdleSlice, woken);
            return;
        }
        // A write into the cache failed (a full disk), or the run was
        // stopped: nothing more is generated until the tile sets are
        // registered again; the tasks that run stop at their next check.
        if (m_tileGenerator && m_tileGenerator->writeFailed()) {
            m_tileGenerator->setCancelFlag(true);
            stopped = true;
            break;
        }
        if (!m_workerPool->workerAvailable()) {
            // Every worker is busy: go on with this pass as soon as one is
            // free. (Sleeping a fixed slice and walking again from the root
            // would leave the workers idle for most of the slice.)
            m_workerPool->joinNextTask();
            continue;
        }
        Progress* forcedReport = m_forcedProgress.load();
        if (forcedReport && forcedReport->isInterrupted())
            break;
        if (!firstCycle && m_traversal->newTraversalPending()) {
            // The walk found the whole cache finished: the pass is complete
            // (without waiting for a task or a slice first, which the next
            // cycle would only confirm).
            if (m_traversal->passComplete()) {
                complete = true;
                break;
            }
            // A new pass only when a task ended since the last one, so that
            // an unchanged tree is not walked again and again.
            if (m_workerPool->workerActive() && !m_workerPool->workerFinished()) {
                m_workerPool->joinNextTask();
                continue;
            }
            if (!m_workerPool->workerActive() && !m_workerPool->workerFinished() &&
                m_tileUpdater->actionCount() == passActions) {
                // The pass changed nothing and nothing runs (busy tile
                // locks, a ground tile that is not there yet): walking
                // again at once would only spin. Look again a slice later.
                waitSlice(IdleSlice, woken);
                passActions = ~uint64_t(0);
                continue;
            }
            m_workerPool->resetWorkerFinished();
            passActions = m_tileUpdater->actionCount();
        }
        m_walkCycles.fetch_add(1, std::memory_order_relaxed);
        const bool more = m_traversal->nextCycle();
        firstCycle = false;
        const uint32_t progress = uint32_t(m_traversal->getProgress());
        if (progress > m_progressPercent.load())
            m_progressPercent.exchange(progress);
        if (!more) {
            complete = true;
            break;
        }
    }

    m_workerPool->joinWorkerTasks(m_forcedProgress.load());
    if (complete)
        m_workerPool->joinWorkerTasks(nullptr);
    // Every tile is made: the cache is marked complete (once; before a
    // forced pass's caller learns that the pass is over).
    if (complete && !m_tileSets.empty() && !m_stamped.load() && !m_stampFolder.empty()) {
        std::string error;
        bool failed = false;
        {
            std::lock_guard<std::mutex> lock(m_stampMutex);
            if (m_tileChanges.load() == changes && m_rowsChanges <= 0 && !m_untiledRows.load()) {
                failed = !TileCacheStamp::Write(m_stampFolder, m_stampTable, &error);
                m_stamped.store(!failed);
            }
        }
        if (failed) {
            ZYL_LOG_WARN(L"The finished tile cache " << m_stampFolder << L" cannot be marked complete: "
                                                     << A2W_SLOW(error));
            // It stays unmarked, which is true: nothing to keep the lock for.
            releaseCacheLock();
        }
    }
    // The cache is marked complete for the tiles as they are, or the run has
    // stopped (the cache stays unmarked): other programs may go on.
    if ((complete && m_stamped.load()) || stopped)
        releaseCacheLock();
    // The views may now take what is still outdated as it is on disk.
    if (complete && m_tileChanges.load() == changes)
        if (const std::shared_ptr<ViewSync> viewSync = m_tileUpdater->viewSync())
            viewSync->onPassComplete();
    m_progressPercent.exchange(100);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_forcedProgress.store(nullptr);
        if (complete)
            m_lastCompletePass.store(pass);
    }
    m_threadEvent.notify_all();
    // The rest between passes, unless something woke the thread since this
    // pass began: a change of state, or a caller woken by this pass's end
    // that asks for the next one. A stopped run rests until it is woken.
    waitSlice(stopped ? IdleSlice : PassEndSlice, passWake);
}

bool TileCacheUpdater::forceUpdate()
{
    if (m_tileSets.empty())
        return true;
    if (!m_updateThread) {
        ZYL_LOG_WARN(L"Batch generation needs the update thread; it is stopped.");
        return false;
    }
    if (m_pauseCount.load() > 0) {
        // Forcing would run the thread under somebody's pause.
        ZYL_LOG_WARN(L"Batch generation skipped: tile generation is paused.");
        return false;
    }
    Progress report(L"Batch generating tiles...", 100, Progress::InterruptStop, false);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_forcedProgress.store(&report);
    }
    setState(Forced);

    // The update thread takes the forced state over when the forced pass
    // begins (its progress set back to 0 then) and sets 100 at its end,
    // which wakes the wait at once: also when this thread looks only later
    // (its events took longer than the pass).
    const auto passEnded = [this] { return m_state.load() != Forced && m_progressPercent.load() >= 100; };
    bool cancelled = false;
    while (!passEnded()) {
        if (!report.updateValue(m_state.load() != Forced ? m_progressPercent.load() : 0)) {
            cancelled = true;
            break;
        }
        WaitForUpdateThread(m_mutex, m_threadEvent, ForcedPollSlice, passEnded);
    }
    if (!cancelled)
        report.updateValue(100);

    // The update thread lets go of the report at the end of its pass, also
    // after a cancel; only then may it die.
    while (m_forcedProgress.load() != nullptr)
        WaitForUpdateThread(m_mutex, m_threadEvent, ForcedPollSlice,
                            [&] { return m_forcedProgress.load() == nullptr; });
    return !cancelled && !report.isInterrupted() && writeFailure().empty();
}

std::wstring TileCacheUpdater::writeFailure() const
{
    const std::shared_ptr<TileGenerator> generator = std::atomic_load(&m_tileGenerator);
    return generator && generator->writeFailed() ? generator->writeFailure() : std::wstring();
}

std::wstring TileCacheUpdater::runProblem() const
{
    const std::wstring stopped = writeFailure();
    return stopped.empty() ? tileFailures().text() : L"the generation stopped: " + stopped;
}

TileGenerator::TileFailures TileCacheUpdater::tileFailures() const
{
    const std::shared_ptr<TileGenerator> generator = std::atomic_load(&m_tileGenerator);
    return generator ? generator->tileFailures() : TileGenerator::TileFailures();
}

void TileCacheUpdater::stopGeneration(const std::wstring& why)
{
    const std::shared_ptr<TileGenerator> generator = std::atomic_load(&m_tileGenerator);
    if (!generator)
        return;
    generator->reportWriteFailure(why, false);
    generator->setCancelFlag(true);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_wakeCount;
    m_wakeUp.notify_all();
}

bool TileCacheUpdater::waitForCompletePass(milliseconds timeout)
{
    const uint64_t after = m_passesBegun.load();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_mutex);
    // A thread resting between passes begins the next one now rather than
    // at the end of its slice.
    ++m_wakeCount;
    m_wakeUp.notify_all();
    while (m_lastCompletePass.load() <= after) {
        // A run that stopped (a write failed) completes no pass.
        if (const std::shared_ptr<TileGenerator> generator = std::atomic_load(&m_tileGenerator);
            generator && generator->writeFailed())
            return false;
        if (m_threadEvent.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + IdleSlice)) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline)
            return m_lastCompletePass.load() > after;
    }
    return true;
}

void TileCacheUpdater::registerTileSets(const std::vector<std::shared_ptr<const TileSetInfo>>& tileSets,
                                        const std::vector<int>& groundTileSets,
                                        const std::shared_ptr<GenerationContext>& context,
                                        Grafo::Devices::AVirtualDevice* device,
                                        const std::shared_ptr<EffectManager>& effects)
{
    pauseUpdateThread(false);
    m_tileChanges.fetch_add(1);
    {
        // Every tile is made anew, the rows written without their
        // regeneration among them.
        std::lock_guard<std::mutex> lock(m_stampMutex);
        ++m_regenerations;
        m_untiledRows.store(false);
    }
    std::atomic_store(&m_tileGenerator, std::make_shared<TileGenerator>(context));
    m_context = context;
    // The mark of a complete cache: written by the first complete pass,
    // unless the cache is marked complete for these layers already.
    m_stampFolder = context ? CityGenerator::TileCacheFolder(*context) : std::wstring();
    m_stampTable = context ? TileCacheStamp::LayerTable(context->FeatureDb()) : std::string();
    m_stamped.store(context && TileCacheStamp::IsComplete(context->FeatureDb(), m_stampFolder));
    m_tileSets.assign(tileSets.size(), TileUpdater::TileSetData());
    for (size_t i = 0; i < tileSets.size(); ++i) {
        TileUpdater::TileSetData& data = m_tileSets[i];
        data.tileSet = tileSets[i];
        // Ground impostors are drawn with the view's device; without one the
        // composed ground tiles come from the city generator.
        if (int32_t(data.tileSet->m_type) == LayerTypeGround && device) {
            std::vector<TileCoords> roots;
            const BBox<2, int> range = data.tileSet->GetIndexRange(0);
            for (int column = range.min.x; column <= range.max.x; ++column) {
                for (int row = range.min.y; row <= range.max.y; ++row)
                    roots.emplace_back(0, row, column);
            }
            auto source =
                std::make_shared<SFFTileSource>(data.tileSet, context->CityDataPath(), context->ResourcePath(), roots,
                                                effects, GrafoUtil::IsUsingDX9(*device));
            data.terrainLOD = std::make_shared<TerrainLODCreator>(
                source, 32, 512, Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>(device), effects);
        }
        data.groundTileSet = i < groundTileSets.size() ? groundTileSets[i] : TileUpdater::NoTileSet;
        data.splitCriterion = std::make_shared<SplitCriterion>(data.tileSet, context);
        File::CheckCreateDirectory(data.tileSet->m_cacheFolder);
    }
    m_tileUpdater->setTileSets(m_tileSets);
    m_tileUpdater->setTileGenerator(m_tileGenerator);
    if (!m_tileSets.empty() && context)
        m_dbToTileCache = SRSTransform::Create(context->DatabaseSRS(), m_tileSets.front().tileSet->m_coordSys);
    resumeUpdateThread();
}

void TileCacheUpdater::unregisterAllTileSets()
{
    pauseUpdateThread(false);
    m_tileChanges.fetch_add(1);
    m_stampFolder.clear();
    m_stampTable.clear();
    m_tileSets.clear();
    m_tileUpdater->setTileSets(m_tileSets);
    m_tileUpdater->clearGroundBVHCache();
    m_workerPool->joinWorkerTasks(nullptr);
    m_context.reset();
    m_tileUpdater->setTileGenerator(nullptr);
    std::atomic_store(&m_tileGenerator, std::shared_ptr<TileGenerator>());
    resumeUpdateThread();
}

void TileCacheUpdater::registerView(const std::shared_ptr<ViewSync>& viewSync)
{
    pauseUpdateThread(false);
    m_viewSync = viewSync;
    m_tileUpdater->setViewSync(viewSync);
    resumeUpdateThread();
}

void TileCacheUpdater::setGeneratorLOD(TileSetInfo::GeneratorLOD lod)
{
    pauseUpdateThread(false);
    m_generatorLOD.store(lod);
    m_tileUpdater->setGeneratorLOD(lod);
    resumeUpdateThread();
}

void TileCacheUpdater::newTransaction(const TileSetRegion* region, const std::set<int64_t>* layers, int maxTracked,
                                      std::set<TileCoords>& trackedTiles)
{
    if (m_tileSets.empty())
        return;
    pauseUpdateThread(false);
    // From here until a complete pass the cache is not complete: a reader
    // (another process, a later start) must not take it as finished.
    m_tileChanges.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(m_stampMutex);
        ++m_regenerations;
    }
    m_stamped.store(false);
    if (!m_stampFolder.empty())
        TileCacheStamp::Remove(m_stampFolder);
    if (m_tileGenerator)
        m_tileGenerator->setCancelFlag(true);
    m_workerPool->joinWorkerTasks(nullptr);
    if (m_tileGenerator)
        m_tileGenerator->setCancelFlag(false);

    const std::shared_ptr<ViewSync> viewSync = m_tileUpdater->viewSync();
    for (const TileUpdater::TileSetData& data : m_tileSets) {
        if (layers && layers->count(data.tileSet->m_layerID) == 0)
            continue;
        UpdateTraversal::ClearRegions(*data.tileSet, region, maxTracked, trackedTiles, viewSync.get());
        if (m_context && m_context->FeatureDb() &&
            CityClasses::ContainsGround(*m_context->FeatureDb(), data.tileSet->m_classIDs))
            m_tileUpdater->clearGroundBVHCache();
    }

    if (maxTracked > 0 && viewSync) {
        viewSync->startUpdateTracking(trackedTiles);
        m_traversal->start();
        const auto started = std::chrono::steady_clock::now();
        if (m_traversal->nextCycle()) {
            while (!viewSync->updateDone()) {
                if (std::chrono::steady_clock::now() - started > TransactionBudget || !m_traversal->nextCycle())
                    break;
            }
        }
    }
    resumeUpdateThread();
}

std::unique_ptr<TileCacheLock> TileCacheUpdater::takeKeptCacheLock(const std::wstring& cacheFolder)
{
    std::lock_guard<std::mutex> lock(m_cacheLockMutex);
    if (!m_cacheLock || m_cacheLockFolder != TileCacheLock::Folder(cacheFolder))
        return nullptr;
    m_cacheLockFolder.clear();
    return std::move(m_cacheLock);
}

void TileCacheUpdater::keepCacheLockUntilComplete(std::unique_ptr<TileCacheLock> lock, const std::wstring& cacheFolder)
{
    if (!lock)
        return;
    const std::wstring folder = TileCacheLock::Folder(cacheFolder);
    std::lock_guard<std::mutex> guard(m_cacheLockMutex);
    // The update thread marks the cache complete before it looks for a kept
    // lock (under the mutex): a lock kept after that look finds it marked
    // here and goes at once.
    if (m_tileSets.empty() || TileCacheLock::Folder(m_stampFolder) != folder || m_stamped.load() ||
        m_untiledRows.load())
        return;
    m_cacheLock = std::move(lock);
    m_cacheLockFolder = folder;
}

bool TileCacheUpdater::keepsCacheLock() const
{
    std::lock_guard<std::mutex> lock(m_cacheLockMutex);
    return m_cacheLock != nullptr;
}

uint64_t TileCacheUpdater::beginRowsChange()
{
    std::lock_guard<std::mutex> lock(m_stampMutex);
    ++m_rowsChanges;
    m_tileChanges.fetch_add(1);
    return m_regenerations;
}

void TileCacheUpdater::endRowsChange(uint64_t regenerations, bool rowsWritten)
{
    bool untiled = false;
    {
        std::lock_guard<std::mutex> lock(m_stampMutex);
        --m_rowsChanges;
        untiled = rowsWritten && m_regenerations == regenerations;
        if (untiled)
            m_untiledRows.store(true);
    }
    // No pass marks the cache complete now: a kept lock has nothing to
    // wait for.
    if (untiled)
        releaseCacheLock();
}

void TileCacheUpdater::forgetUntiledRows()
{
    m_untiledRows.store(false);
}

void TileCacheUpdater::releaseCacheLock()
{
    std::unique_ptr<TileCacheLock> released;
    std::lock_guard<std::mutex> lock(m_cacheLockMutex);
    released = std::move(m_cacheLock);
    m_cacheLockFolder.clear();
}

bool TileCacheUpdater::getTilingParams(Vec<2, double>& origin, double& rootTileSize) const
{
    if (m_tileSets.empty())
        return false;
    const TileSetInfo& first = *m_tileSets.front().tileSet;
    origin = Vec<2, double>(first.m_origin.x, first.m_origin.y);
    rootTileSize = first.m_tile0Size;
    return true;
}

std::shared_ptr<SRSTransform> TileCacheUpdater::db2TileCache() const
{
    return m_dbToTileCache;
}

std::shared_ptr<const TileSetInfo> TileCacheUpdater::getTileSet(int index) const
{
    if (index == TileUpdater::NoTileSet)
        return nullptr;
    return m_tileSets.at(size_t(index)).tileSet;
}

std::shared_ptr<const TileSetInfo> TileCacheUpdater::findTileSetKey(const TileSetInfo& key) const
{
    for (const TileUpdater::TileSetData& data : m_tileSets) {
        if (data.tileSet->m_namePrefix == key.m_namePrefix && data.tileSet->m_cacheFolder == key.m_cacheFolder)
            return data.tileSet;
    }
    return nullptr;
}

void TileCacheUpdater::findLayers(std::set<int64_t>& layers, const std::set<short>& classIds) const
{
    if (!m_context || !m_context->FeatureDb())
        return;
    for (const TileUpdater::TileSetData& data : m_tileSets) {
        for (int16_t id : data.tileSet->m_classIDs) {
            if (classIds.count(id) != 0) {
                layers.insert(data.tileSet->m_layerID);
                break;
            }
        }
    }
}

} // namespace zyl
