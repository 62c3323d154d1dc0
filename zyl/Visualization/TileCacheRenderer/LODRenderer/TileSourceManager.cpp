#include "TileSourceManager.h"

#include "ITileSource.h"
#include "ObjectInfo.h"
#include "SoftCheck.h"
#include "TileSetInfo.h"

namespace zyl {

namespace {

// Copies the entry of key into out under the mutex; false when there is
// none. The caller warns after the mutex is given back.
template <typename Map, typename Value>
bool Lookup(std::mutex& mutex, const Map& map, int64_t key, Value& out)
{
    std::lock_guard<std::mutex> guard(mutex);
    const auto it = map.find(key);
    if (it == map.end())
        return false;
    out = it->second;
    return true;
}

} // namespace

int64_t TileSourceManager::registerTileSource(const std::shared_ptr<ITileSource>& source,
                                              const std::shared_ptr<const TileSetInfo>& tileSet)
{
    const int64_t layerID = tileSet->m_layerID;
    // The replaced entries are released after the lock is given back: a
    // source's destructor may take time or locks of its own.
    std::shared_ptr<ITileSource> oldSource = source;
    std::shared_ptr<const TileSetInfo> oldInfo = tileSet;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_tileSources[layerID].swap(oldSource);
        m_tileSetInfos[layerID].swap(oldInfo);
    }
    return layerID;
}

int64_t TileSourceManager::findTileSource(const std::shared_ptr<const TileSetInfo>& tileSet) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_tileSetInfos) {
        if (entry.second == tileSet)
            return entry.first;
    }
    return InvalidLayerID();
}

std::shared_ptr<ITileSource> TileSourceManager::getTileSource(const int64_t& layerID) const
{
    std::shared_ptr<ITileSource> source;
    if (!Lookup(m_mutex, m_tileSources, layerID, source))
        ZYL_SOFT_WARNING(L"false", L"unexpected TileSource");
    return source;
}

std::shared_ptr<const TileSetInfo> TileSourceManager::getTileSetInfo(const int64_t& layerID) const
{
    std::shared_ptr<const TileSetInfo> info;
    if (!Lookup(m_mutex, m_tileSetInfos, layerID, info))
        ZYL_SOFT_WARNING(L"false", L"unexpected TileSource");
    return info;
}

void TileSourceManager::unregisterTileSource(const int64_t& layerID)
{
    // The entries are released after the lock is given back.
    std::shared_ptr<ITileSource> source;
    std::shared_ptr<const TileSetInfo> info;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto it = m_tileSources.find(layerID);
        if (it != m_tileSources.end()) {
            found = true;
            source.swap(it->second);
            m_tileSources.erase(it);
            const auto infoIt = m_tileSetInfos.find(layerID);
            info.swap(infoIt->second);
            m_tileSetInfos.erase(infoIt);
        }
    }
    if (!found)
        ZYL_SOFT_WARNING(L"false", L"tried to unregister an unknown tileSourceID. Ignored.");
}

} // namespace zyl
