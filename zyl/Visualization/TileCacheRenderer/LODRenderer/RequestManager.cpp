#include "RequestManager.h"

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
    m_requestedTiles = std::make_shared<std::vector<TileID>>();
    m_frame = frame;
    m_touchedTiles.clear();
}

void RequestManager::request(const TileID& tile)
{
    if (m_requestedTiles)
        m_requestedTiles->push_back(tile);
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
        if (state != BasicStructs::NotExists)
            return state;
    }
    return BasicStructs::NotExists;
}

void RequestManager::setActiveTiles(const std::shared_ptr<std::vector<TileID>>& tiles)
{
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
    m_mainCache->forceClearRegion(layerID, region);
}

} // namespace zyl
