/*
 * Keeps tiles read from their sources in a map and bounds their memory, with most work done by a
 * loader thread that repeats loaderPass. A pass syncs, applies reported tile changes, takes over a
 * new request state, evicts, and then loads at most one tile; loadTile reads it and addTile
 * publishes it. Calls from other threads that change the map first set up a LoaderPause, so map,
 * byte counts and loader state have one writer at a time. Resources counted in addTile are given
 * back by removeTileResources, which has to run before a record is erased.
 */
#include "MainCache.h"

#include <chrono>
#include <exception>
#include <thread>

#include "EffectDefinition.h"
#include "Enumerators.h"
#include "ITileSource.h"
#include "ImageUtil.h"
#include "Log.h"
#include "SoftCheck.h"
#include "TileModificationManager.h"
#include "TileSetRegion.h"
#include "TileSourceManager.h"
#include "TileWorkloadTracker.h"

namespace zyl {

namespace {

// The cache whose loader loop runs on this thread, if any.
thread_local const MainCache* t_loaderOf = nullptr;

// How long the loader waits when it has nothing to load.
constexpr std::chrono::milliseconds IdlePause(20);

// Records are created writable and published as const; the update state is
// the one field that changes afterwards, atomically, for every holder.
void MarkState(const TileData& data, TileData::UpdateState state)
{
    // The cast stays well defined only as long as no record is created as a const object.
    const_cast<TileData&>(data).setUpdateState(state);
}

// A null region stands for the whole layer, so callers need no separate path for marking or
// clearing everything.
bool RegionCovers(const TileSetRegion* region, const TileCoords& tile)
{
    return !region || region->intersects(tile);
}

// Texture entries that count in the texture store: loaded and named.
template <class F>
void ForEachStoredTexture(const EffectDefinition& material, F&& f)
{
    // Adding and releasing both pass through this filter, so an entry whose image could not be
    // loaded is skipped on both sides and the use counts stay balanced.
    for (const EffectDefinition::Texture& texture : material.textures)
        if (texture.image && !texture.fileName.empty())
            f(texture);
}

} // namespace

// The loader thread of one cache: made with the cache, started and joined
// on the owner's thread only.
class MainCache::LoaderThread {
public:
    explicit LoaderThread(MainCache* owner) : m_owner(owner) {}
    // Destroying a std::thread that is still joinable ends the program, hence the join. It does
    // not ask the loop to end: m_running has to be false by then.
    ~LoaderThread() { join(); }

    bool exists() const { return bool(m_thread); }
    void start()
    {
        if (!m_thread)
            m_thread = std::make_unique<std::thread>([owner = m_owner] { (*owner)(); });
    }
    void join()
    {
        if (!m_thread)
            return;
        m_thread->join();
        // Makes exists() false again, which lets a later start() create a new thread.
        m_thread.reset();
    }

private:
    MainCache* m_owner;
    std::unique_ptr<std::thread> m_thread;
};

MainCache::LoaderPause::LoaderPause(MainCache& cache) : m_cache(cache)
{
    // On the loader thread a pause would clear m_running and so end the very loop that is working.
    // A cache that is not running was stopped by an outer pause or on purpose; m_resume then stays
    // false and the destructor leaves it stopped.
    if (cache.onLoaderThread() || !cache.m_running.load() || !cache.m_loader->exists())
        return;
    cache.stopThread();
    m_resume = true;
}

MainCache::LoaderPause::~LoaderPause()
{
    // The loader goes on where it stopped, with the same request state.
    if (m_resume)
        m_cache.launch(false);
}

MainCache::MainCache(int64_t byteBudget, std::shared_ptr<TileSourceManager> sources,
                     std::shared_ptr<ThreadMessenger> messenger, std::shared_ptr<TileModificationManager> modifications)
    : m_sources(std::move(sources))
    , m_textures(std::make_shared<TextureStore>())
    , m_models(std::make_shared<ModelStore>())
    , m_byteBudget(byteBudget)
    , m_loader(std::make_unique<LoaderThread>(this))
    , m_messenger(std::move(messenger))
    , m_modifications(std::move(modifications))
    , m_pipe(std::make_shared<StatePipe>(ThreadMessenger::RenderToBackground))
{
    if (m_messenger)
        m_messenger->registerPipe(m_pipe);
    // The thread starts last, because its first pass already syncs the messenger and reads the
    // pipe.
    startThread();
}

MainCache::~MainCache()
{
    // Has to happen before the members go: those declared after m_loader, among them m_pipe and
    // m_existence, are destroyed before it, and a running loader uses them.
    stopThread();
}

std::shared_ptr<const TileData> MainCache::getTileData(const TileID& tile) const
{
    auto it = m_tiles.find(tile);
    return it == m_tiles.end() ? nullptr : it->second;
}

// A remembered answer wins over the map. Failing that, a cached record with content proves that
// the tile exists, while a placeholder proves nothing and gives Unknown, as does a tile that is
// not cached.
BasicStructs::TileState MainCache::checkTileExists(const TileID& tile)
{
    bool exists = false;
    if (m_existence.find(tile, exists))
        return exists ? BasicStructs::Exists : BasicStructs::NotExists;
    auto it = m_tiles.find(tile);
    if (it == m_tiles.end() || it->second->isEmpty)
        return BasicStructs::Unknown;
    return BasicStructs::Exists;
}

void MainCache::tileHasChanged(const TileID& tile, bool reload, bool childrenGone, bool empty)
{
    LoaderPause pause(*this);
    bool wasCached = false;
    auto it = m_tiles.find(tile);
    if (it != m_tiles.end()) {
        wasCached = true;
        const std::shared_ptr<const TileData> data = it->second;
        // Every holder (the GPU cache too) sees that a newer file exists.
        MarkState(*data, TileData::Changed);
        removeTileResources(data);
        eraseTile(tile);
    }
    // An empty tile gets its placeholder whatever reload says. Otherwise the tile is read again
    // only if it was cached, so a report about a tile that is not in memory costs no read.
    if (empty) {
        auto placeholder = std::make_shared<TileData>();
        placeholder->isEmpty = true;
        addTile(tile, placeholder);
    } else if (wasCached && reload) {
        std::shared_ptr<TileData> data = loadTile(tile, nullptr);
        if (data)
            addTile(tile, data);
    }
    m_existence.insert(tile, true, 1);
    if (childrenGone)
        for (int i = 0; i < 4; ++i)
            m_existence.insert(tile.getChild(i), false, 1);
}

void MainCache::tilesModified(const int64_t& layerID, const TileSetRegion* region)
{
    LoaderPause pause(*this);
    // The search starts at the smallest coordinates a layer can have and stops at the first other
    // layer, which works only while TileID sorts by layer before coordinates. Marking changes no
    // keys, so the loop can run over the live map.
    for (auto it = m_tiles.lower_bound(TileID(TileCoords(INT32_MIN, INT32_MIN, INT32_MIN), layerID));
         it != m_tiles.end() && it->first.layer == layerID; ++it)
        if (RegionCovers(region, it->first.coords))
            MarkState(*it->second, TileData::Outdated);
}

void MainCache::clearOutdatedTiles(const std::set<TileID>* keep)
{
    LoaderPause pause(*this);
    // Collected first, because eraseTile would invalidate the iterator of a loop still running
    // over m_tiles.
    std::vector<TileID> outdated;
    for (const auto& entry : m_tiles)
        if (entry.second->getUpdateState() == TileData::Outdated && !(keep && keep->count(entry.first)))
            outdated.push_back(entry.first);
    for (const TileID& tile : outdated) {
        removeTileResources(m_tiles[tile]);
        eraseTile(tile);
    }
}

void MainCache::forceClearRegion(const int64_t& layerID, const TileSetRegion* region)
{
    LoaderPause pause(*this);
    std::vector<TileID> covered;
    for (const auto& entry : m_tiles)
        if (entry.first.layer == layerID && RegionCovers(region, entry.first.coords))
            covered.push_back(entry.first);
    for (const TileID& tile : covered) {
        removeTileResources(m_tiles[tile]);
        eraseTile(tile);
    }

    // The keys are copied out so that nothing is erased while the cache enumerates itself. This
    // sweep reaches further than the one above: an answer can exist for a tile that was never
    // cached, such as a child recorded as not existing.
    std::vector<TileID> known;
    EnumerateIntoPushBackContainer<TileID, std::vector<TileID>> sink(known);
    m_existence.enumerateKeys(sink);
    for (const TileID& tile : known)
        if (tile.layer == layerID && RegionCovers(region, tile.coords))
            m_existence.erase(tile);
}

std::shared_ptr<const TileData> MainCache::forceGetTileData(const TileID& tile)
{
    LoaderPause pause(*this);
    auto it = m_tiles.find(tile);
    if (it != m_tiles.end()) {
        // An Outdated record is still good enough here; only Changed forces a new read.
        if (it->second->getUpdateState() != TileData::Changed)
            return it->second;
        removeTileResources(it->second);
        eraseTile(tile);
    }
    std::shared_ptr<TileData> data = loadTile(tile, nullptr);
    addTile(tile, data);
    return data;
}

void MainCache::forceGetRootTiles(const int64_t& layerID, std::vector<TileID>& tiles)
{
    std::shared_ptr<ITileSource> source = m_sources ? m_sources->getTileSource(layerID) : nullptr;
    if (!source)
        return;
    std::vector<TileCoords> roots;
    source->getRootTiles(roots);
    // Earlier contents of the list are replaced, and a source without roots leaves it empty.
    tiles.resize(roots.size());
    for (size_t i = 0; i < roots.size(); ++i)
        tiles[i] = TileID(roots[i], layerID);
}

std::shared_ptr<TileData> MainCache::loadTile(const TileID& tile, const std::shared_ptr<TileLocker::Lock>& lock)
{
    // Held until the function returns, so the lock covers the tile's textures and models as well
    // as its own data.
    std::shared_ptr<TileLocker::Lock> ownLock;
    if (!lock)
        ownLock = TileLocker::Instance().lockTile(tile.coords, true, true);

    std::shared_ptr<ITileSource> source = m_sources ? m_sources->getTileSource(tile.layer) : nullptr;
    if (!source) {
        ZYL_SOFT_WARNING(L"false", L"tried to load data from an unknown TileSource.");
        return {};
    }
    std::shared_ptr<TileData> data = source->loadTileData(tile.coords, true);
    if (!data) {
        // Only a source that was asked and gave no data counts as evidence that the tile is
        // missing; the exit for an unknown source records no answer.
        m_existence.insert(tile, false, 1);
        return {};
    }
    resolveFileRefs(*data, *source);
    for (ModelData& mesh : data->meshes)
        mesh.createSpatialIndex();
    // Computed after the references are resolved, so that it sees the complete record. addTile and
    // removeTileResources both read this stored value, which keeps m_tileBytes balanced.
    data->workload = TileWorkloadTracker::ComputeWorkload(*data);
    m_existence.insert(tile, true, 1);
    return data;
}

void MainCache::addTile(const TileID& tile, const std::shared_ptr<const TileData>& data)
{
    LoaderPause pause(*this);
    // The stamp is the current frame, which keeps cleanup from evicting the tile before a newer
    // state arrives. A tile loaded in frame 12 can go in frame 13, unless it is active there.
    m_priorities.touch(tile, m_state.frame);
    if (!data) {
        auto placeholder = std::make_shared<TileData>();
        placeholder->isEmpty = true;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tiles[tile] = placeholder;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tiles[tile] = data;
    }
    if (data->workload)
        m_tileBytes += data->workload->budget.mainMemory;
    // Uses are counted, not files: a texture named by two meshes is added twice here and released
    // twice in removeTileResources.
    auto addTextures = [this](const EffectDefinition& material) {
        ForEachStoredTexture(material, [this](const EffectDefinition::Texture& texture) {
            m_textures->add(texture.fileName, texture.image, uint32_t(texture.image->sizeInBytes()));
        });
    };
    for (const ModelData& mesh : data->meshes)
        addTextures(mesh.material);
    for (const InstancedModelEntry& entry : data->instancedModels) {
        if (entry.modelPath.empty()) {
            ZYL_LOG_WARN(L"Shared models should always have a valid ID.");
            continue;
        }
        // A model that could not be loaded is still counted under its path, with 0 bytes, because
        // the release does not look at entry.model either.
        m_models->add(entry.modelPath, entry.model, entry.model ? entry.model->sizeInBytes : 0);
        if (entry.model)
            for (const ModelData& mesh : entry.model->meshes)
                addTextures(mesh.material);
    }
}

// Mirrors addTile use by use and works from the record itself, so materials and models must not
// change between the two calls. A step added to one function needs its counterpart in the other.
void MainCache::removeTileResources(const std::shared_ptr<const TileData>& data)
{
    if (!data)
        return;
    auto releaseTextures = [this](const EffectDefinition& material) {
        ForEachStoredTexture(
            material, [this](const EffectDefinition::Texture& texture) { m_textures->release(texture.fileName); });
    };
    for (const ModelData& mesh : data->meshes)
        releaseTextures(mesh.material);
    for (const InstancedModelEntry& entry : data->instancedModels) {
        if (entry.modelPath.empty())
            continue;
        m_models->release(entry.modelPath);
        if (entry.model)
            for (const ModelData& mesh : entry.model->meshes)
                releaseTextures(mesh.material);
    }
    if (data->workload)
        m_tileBytes -= data->workload->budget.mainMemory;
}

void MainCache::resolveFileRefs(TileData& data, ITileSource& source)
{
    std::map<std::wstring, std::shared_ptr<const IImage>> seen;
    for (ModelData& mesh : data.meshes)
        resolveSharedTextureID(mesh.material, source, seen);
    for (InstancedModelEntry& entry : data.instancedModels) {
        if (entry.model || entry.modelPath.empty())
            continue;
        // A stored model is taken as it is; addTile takes the reference.
        if (m_models->lookup(entry.model, entry.modelPath))
            continue;
        // A newly read model gets its textures here, before addTile shares it: later tiles take
        // the stored model without going through its materials again.
        entry.model = source.loadModel(entry.modelPath);
        if (entry.model)
            for (ModelData& mesh : entry.model->meshes)
                resolveSharedTextureID(mesh.material, source, seen);
    }
}

void MainCache::resolveSharedTextureID(EffectDefinition& material, ITileSource& source,
                                       std::map<std::wstring, std::shared_ptr<const IImage>>& seen) const
{
    for (EffectDefinition::Texture& texture : material.textures) {
        if (texture.image || texture.fileName.empty())
            continue;
        auto known = seen.find(texture.fileName);
        if (known != seen.end()) {
            // Asked for once per tile, also when it failed; the entry keeps
            // its transparency flag.
            texture.image = known->second;
            continue;
        }
        std::shared_ptr<const IImage> image;
        // The store is asked first, so an image that a cached tile already uses is shared instead
        // of read again.
        m_textures->lookup(image, texture.fileName);
        if (!image)
            image = source.loadTexture(texture.fileName);
        if (image)
            texture.alphaFlag = ImageUtil::ComputeAlphaHint(*image) != ImageUtil::AlphaOpaque;
        texture.image = image;
        seen[texture.fileName] = image;
    }
}

void MainCache::eraseTile(const TileID& tile)
{
    // Drops the map entry alone. The existence answer and the priority key stay behind.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tiles.erase(tile);
}

void MainCache::lock()
{
    // The mutex is not recursive: its holder must not call stopThread, addTile or tileCount, which
    // take it too. Meanwhile the loader waits at its next sync, insert or erase.
    m_mutex.lock();
}

void MainCache::unlock()
{
    m_mutex.unlock();
}

void MainCache::startThread()
{
    if (m_loader->exists()) {
        m_running = true;
        return;
    }
    launch(true);
}

// Without a reset, m_state and m_nextRequest survive: a loader stopped after 4 of 10 requests goes
// on with index 4. After a reset there is no request list, so the loader idles until a state
// arrives.
void MainCache::launch(bool resetState)
{
    if (resetState)
        m_state = StateInfo();
    m_running = true;
    m_loader->start();
}

void MainCache::stopThread()
{
    {
        // Changed under the mutex so that the loader cannot test m_running, miss the notification
        // and then sleep out its pause. The lock is released before the join, since the loader
        // needs it to reach the test that ends its loop.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_wake.notify_all();
    // The loop ends at its next pass; the loader cannot wait for itself.
    if (!onLoaderThread())
        m_loader->join();
}

bool MainCache::onLoaderThread() const
{
    return t_loaderOf == this;
}

int64_t MainCache::totalBytes() const
{
    return m_textures->totalByteSize() + m_models->totalByteSize() + m_tileBytes;
}

size_t MainCache::tileCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tiles.size();
}

void MainCache::operator()()
{
    t_loaderOf = this;
    for (;;) {
        bool goOn = false;
        try {
            goOn = loaderPass();
        } catch (const std::exception& e) {
            // Nothing leaves the thread: the request is given up and the
            // loop goes on while the cache runs.
            ZYL_LOG_ERROR(L"tile loader: " << e.what());
            goOn = m_running.load();
        }
        if (!goOn)
            break;
    }
    t_loaderOf = nullptr;
}

bool MainCache::loaderPass()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_messenger)
            m_messenger->syncBackgroundThread();
        if (!m_running.load())
            return false;
    }
    // Runs without the lock, because a reported change can lead to eraseTile and addTile, which
    // take it themselves.
    if (m_modifications)
        m_modifications->processTileChanges(*this, nullptr, nullptr);

    if (m_pipe->readerNew()) {
        StateInfo state;
        if (m_pipe->getState(state))
            m_state = state;
        // Stamping comes before the eviction below, so tiles active in the new state are already
        // protected when cleanup runs.
        updatePriorities();
        // A new state starts its request list from the first element, also
        // when the list is the same as before.
        m_nextRequest = 0;
        m_pipe->clearReaderNew();
    }
    if (workloadExceeded())
        cleanup();

    const std::shared_ptr<std::vector<TileID>> requests = m_state.requestedTiles;
    if (!requests || m_nextRequest >= requests->size()) {
        // A stop ends the pause at once: the owner's thread waits for it.
        std::unique_lock<std::mutex> lock(m_mutex);
        // Only stopThread signals m_wake. New states and tile changes are found by polling after
        // each pause.
        m_wake.wait_for(lock, IdlePause, [this] { return !m_running.load(); });
        return true;
    }
    // The index advances before the load, so a read that throws is passed over: if element 1 of 3
    // fails, the next pass takes element 2.
    const TileID tile = (*requests)[m_nextRequest++];
    if (!m_sources || !m_sources->getTileSource(tile.layer)) {
        ZYL_SOFT_WARNING(L"false", L"tried to load data from an unknown TileSource.");
        return true;
    }
    auto cached = m_tiles.find(tile);
    if (cached != m_tiles.end() && cached->second->getUpdateState() != TileData::Changed)
        return true;
    // The generator is writing the tile: it waits for a later request.
    std::shared_ptr<TileLocker::Lock> tileLock = TileLocker::Instance().lockTile(tile.coords, false, true);
    if (!tileLock)
        return true;
    // tileLock lives until the pass returns, and handing it over keeps loadTile from taking a
    // second one. A null result is stored as a placeholder.
    addTile(tile, loadTile(tile, tileLock));
    return true;
}

void MainCache::updatePriorities()
{
    if (!m_state.activeTiles)
        return;
    for (const TileID& tile : *m_state.activeTiles)
        m_priorities.touch(tile, m_state.frame);
}

// With a budget of 100, a total of 130 and two old tiles of 20 bytes each, the total falls to 110
// and then 90, and the loop ends. If the next key carries the current frame first, the cache stays
// over budget.
void MainCache::cleanup()
{
    if (!workloadExceeded())
        return;
    while (!m_priorities.empty()) {
        const TilePriorityQueue::Key front = m_priorities.front();
        // Active in the current state, or loaded since it arrived.
        if (front.stamp == m_state.frame)
            return;
        m_priorities.popFront();
        auto it = m_tiles.find(front.tile);
        // A key may have no tile: active tiles are stamped whether cached or not, and tiles erased
        // elsewhere leave their key behind.
        if (it != m_tiles.end()) {
            removeTileResources(it->second);
            eraseTile(front.tile);
        }
        if (!workloadExceeded())
            return;
    }
}

bool MainCache::workloadExceeded() const
{
    // A total equal to the budget does not count as exceeded.
    return m_byteBudget < m_models->totalByteSize() + m_textures->totalByteSize() + m_tileBytes;
}

} // namespace zyl
