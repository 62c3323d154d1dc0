/*
 * Turns the render thread's tile queries of one frame into requests for the loader and uploads to
 * the GPU cache. newFrame opens an empty request list, the queries add to it, uploadNextTile reads
 * it, and sendState hands it to the loader and lets go of it, so the calls have to come in that
 * order. With m_offline set, getTile loads and uploads at once instead of waiting for the loader.
 * The GPU cache may be null, but the main cache may not, as the constructor fetches its pipe.
 */
#include "RequestManager.h"

#include <algorithm>

#include "GPUCache.h"
#include "TileData.h"
#include "TileInfo.h"
#include "TileRenderData.h"

namespace zyl {

RequestManager::RequestManager(std::shared_ptr<MainCache> mainCache, std::shared_ptr<GPUCache> gpuCache)
    : m_mainCache(std::move(mainCache))
    , m_gpuCache(std::move(gpuCache))
    , m_pipe(m_mainCache->getLatestStatePipe())
{
}

RequestManager::~RequestManager() = default;

void RequestManager::newFrame(const uint64_t& frame)
{
    m_activeTiles.reset();
    // A new list for each frame, because the loader may still be reading the one that sendState
    // handed over.
    m_requestedTiles = std::make_shared<std::vector<TileID>>();
    m_frame = frame;
    m_touchedTiles.clear();
}

void RequestManager::request(const TileID& tile)
{
    if (m_requestedTiles)
        m_requestedTiles->push_back(tile);
}

namespace {

// The state of the record the render data was made from.
TileData::UpdateState StateOf(const TileRenderData& data)
{
    // Render data without a record counts as Changed, so it is requested or loaded again.
    return data.tileData ? data.tileData->getUpdateState() : TileData::Changed;
}

} // namespace

std::shared_ptr<TileRenderData> RequestManager::getTile(const TileID& tile)
{
    if (m_offline)
        return forceGetTile(tile);
    m_touchedTiles.push_back(tile);
    std::shared_ptr<TileRenderData> data = m_gpuCache ? m_gpuCache->getTile(tile) : nullptr;
    if (!data || StateOf(*data) != TileData::Current)
        request(tile);
    // May be null or an older version, which the caller can go on using while the newer one is
    // loaded.
    return data;
}

std::shared_ptr<TileRenderData> RequestManager::forceGetTile(const TileID& tile)
{
    if (!m_gpuCache)
        return nullptr;
    std::shared_ptr<TileRenderData> data = m_gpuCache->getTile(tile);
    if (data && StateOf(*data) != TileData::Changed)
        return data;
    const std::shared_ptr<const TileData> loaded = m_mainCache->forceGetTileData(tile);
    if (!loaded)
        return data;
    // A running upload is completed first, so that startAddTile never meets one in progress.
    finishUpload();
    // The finished upload may have been this very tile.
    data = m_gpuCache->getTile(tile);
    if (data && StateOf(*data) != TileData::Changed)
        return data;
    m_gpuCache->startAddTile(tile, loaded);
    finishUpload();
    return m_gpuCache->getTile(tile);
}

// Callers have to check m_gpuCache first.
void RequestManager::finishUpload()
{
    while (m_gpuCache->tileUploadInProgress())
        m_gpuCache->continueAddTile();
}

void RequestManager::uploadNextTile()
{
    if (!m_gpuCache || m_gpuCache->tileUploadInProgress() || !m_requestedTiles)
        return;
    // Starts one upload at most, in request order: if the first tile is not loaded yet and the
    // second is uploaded already, the third gets its turn. Records are compared by pointer, so a
    // tile that was read again counts as new.
    for (const TileID& tile : *m_requestedTiles) {
        const std::shared_ptr<const TileData> loaded = m_mainCache->getTileData(tile);
        if (!loaded)
            continue;
        // Passed over when this very record is uploaded already.
        const TileRenderData* uploaded = m_gpuCache->getTilePtr(tile);
        if (uploaded && uploaded->tileData == loaded)
            continue;
        m_maxUploadedLevel = std::max(m_maxUploadedLevel, int(tile.coords.level));
        m_gpuCache->startAddTile(tile, loaded);
        return;
    }
}

bool RequestManager::continueUpload()
{
    if (!m_gpuCache || !m_gpuCache->tileUploadInProgress())
        return false;
    m_gpuCache->continueAddTile();
    // Also true when this step completed the upload.
    return true;
}

void RequestManager::reuploadTile(const TileID& tile)
{
    if (!m_gpuCache)
        return;
    finishUpload();
    if (!m_gpuCache->hasTile(tile))
        return;
    // Fetched before the GPU copy is removed, so a tile the main cache has dropped keeps the copy
    // it has.
    const std::shared_ptr<const TileData> data = m_mainCache->getTileData(tile);
    if (!data)
        return;
    m_gpuCache->removeTile(tile);
    m_gpuCache->startAddTile(tile, data);
    finishUpload();
}

bool RequestManager::getTileBox(const TileID& tile, Grafo::Objects::SBox3& box) const
{
    // Each layer's squares come from its own tile set; a layer that was
    // never described falls back to the tile set added last.
    auto described = m_layerInfos.find(tile.layer);
    const TileSetInfo& tileSet = described != m_layerInfos.end() ? described->second : m_tileSetInfo;
    // A hundred times m_tile0Size, capped at 1000: a size of 4 gives 400, a size of 50 gives 1000
    // instead of 5000.
    const float highest = std::min(1000.0f, float(tileSet.m_tile0Size) * 100.0f);
    const TileInfo info(tileSet, tile.coords, 0.0f, highest);
    // Written even when the result is false, so callers have to look at the return value.
    box = info.box;
    if (!info.isDefined())
        return false;
    if (const TileRenderData* data = m_gpuCache ? m_gpuCache->getTilePtr(tile) : nullptr)
        if (!data->bounds.IsEmpty())
            box = data->bounds;
    return true;
}

void RequestManager::setTileSetInfo(const TileSetInfo& info)
{
    m_tileSetInfo = info;
    m_layerInfos[info.m_layerID] = info;
}

BasicStructs::TileState RequestManager::checkTileExists(const TileID& tile)
{
    const BasicStructs::TileState state = m_mainCache->checkTileExists(tile);
    if (state != BasicStructs::Unknown)
        return state;
    // Also offline: the request reaches the loader when it runs again.
    request(tile);
    if (!m_offline)
        return state;
    return m_mainCache->forceGetTileData(tile) ? BasicStructs::Exists : BasicStructs::NotExists;
}

BasicStructs::TileState RequestManager::checkChildrenExist(const TileID& tile)
{
    for (int i = 0; i < 4; ++i) {
        const BasicStructs::TileState state = checkTileExists(tile.getChild(i));
        // The first child that is not known to be missing decides. For NotExists, Unknown, Exists
        // the answer is Unknown, and the third child is not asked about.
        if (state != BasicStructs::NotExists)
            return state;
    }
    return BasicStructs::NotExists;
}

void RequestManager::setActiveTiles(const std::shared_ptr<std::vector<TileID>>& tiles)
{
    if (m_gpuCache) {
        if (tiles)
            m_gpuCache->updatePriorities(m_frame, *tiles);
        m_gpuCache->updatePriorities(m_frame, m_touchedTiles);
    }
    // The list is shared, not copied, and the loader reads it after sendState, so the caller must
    // not alter it afterwards.
    m_activeTiles = tiles;
}

void RequestManager::sendState()
{
    MainCache::StateInfo state;
    state.frame = m_frame;
    state.activeTiles = m_activeTiles;
    state.requestedTiles = m_requestedTiles;
    m_pipe->setState(state);
    m_activeTiles.reset();
    m_requestedTiles.reset();
}

void RequestManager::lock()
{
    // Offline, forced loads run on the calling thread and take the cache lock themselves in
    // addTile, so holding it here would block them. m_offline must not change between lock() and
    // unlock().
    if (!m_offline)
        m_mainCache->lock();
}

void RequestManager::unlock()
{
    if (!m_offline)
        m_mainCache->unlock();
}

void RequestManager::startThread()
{
    m_mainCache->startThread();
}

void RequestManager::stopThread()
{
    m_mainCache->stopThread();
}

bool RequestManager::isRunning() const
{
    return m_mainCache->isRunning();
}

void RequestManager::forceGetRootTiles(const int64_t& layerID, std::vector<TileID>& tiles)
{
    m_mainCache->forceGetRootTiles(layerID, tiles);
}

void RequestManager::clearRegion(const int64_t& layerID, const TileSetRegion* region)
{
    // Both caches have to be cleared: forceClearRegion does not mark the records it drops, so a
    // GPU copy left behind would still pass as Current.
    if (m_gpuCache)
        m_gpuCache->clearRegion(layerID, region);
    m_mainCache->forceClearRegion(layerID, region);
}

} // namespace zyl
