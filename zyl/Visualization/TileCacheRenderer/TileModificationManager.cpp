#include "TileModificationManager.h"

#include <map>
#include <vector>

#include "MainCache.h"
#include "ObjectInfo.h"
#include "TileSourceManager.h"
#include "ViewSync.h"

namespace zyl {

namespace {

// The main-memory cache's copy of a tile, read under the cache's lock: a
// loader thread may be running again once the cache has taken the change.
std::shared_ptr<const TileData> CachedData(MainCache& cache, const TileID& tile)
{
    cache.lock();
    std::shared_ptr<const TileData> data = cache.getTileData(tile);
    cache.unlock();
    return data;
}

} // namespace

TileModificationManager::TileModificationManager(const std::shared_ptr<ViewSync>& viewSync,
                                                 const std::shared_ptr<TileSourceManager>& tileSources)
    : m_viewSync(viewSync)
    , m_tileSources(tileSources)
{
}

void TileModificationManager::processTileChanges(MainCache& cache, const std::set<TileCoords>* refreshNow,
                                                 GpuRefresh* gpu)
{
    std::vector<ViewSync::TileChange> changes;
    m_viewSync->flushTileChanges(changes);
    if (changes.empty())
        return;

    // Each tile set is looked up once per call, an unregistered one too. The
    // changes hold the tile sets, so no address is reused while the map lives.
    std::map<const TileSetInfo*, int64_t> layers;
    for (const ViewSync::TileChange& change : changes) {
        auto found = layers.find(change.tileSet.get());
        if (found == layers.end())
            found = layers.emplace(change.tileSet.get(), m_tileSources->findTileSource(change.tileSet)).first;
        const int64_t layer = found->second;
        if (layer == InvalidLayerID())
            continue;

        const TileID tile(change.coords, layer);
        const bool refresh = gpu && refreshNow && refreshNow->count(change.coords) != 0;
        cache.tileHasChanged(tile, refresh, change.isLeaf, change.isNullTile);
        if (!refresh)
            continue;

        FinishUpload(*gpu);
        if (gpu->hasTile(tile))
            gpu->removeTile(tile);
        const std::shared_ptr<const TileData> data = CachedData(cache, tile);
        if (!data)
            continue;
        gpu->startAddTile(tile, data);
        FinishUpload(*gpu);
    }
}

void TileModificationManager::FinishUpload(GpuRefresh& gpu)
{
    while (gpu.tileUploadInProgress())
        gpu.continueAddTile();
}

} // namespace zyl
