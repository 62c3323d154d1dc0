/*
 * Counts the visible pixels of each tile by wrapping its draws in device queries and collecting
 * results at scene end. onBeginScene starts a new frame number, the callbacks bracket each draw,
 * and onEndScene moves finished entries from m_pending to m_visiblePixels. m_current holds the one
 * open query, so a draw must end before the next begins.
 */
#include "OcclusionQueryManager.h"

#include <cstring>

#include "AVirtualDevice.h"
#include "DeviceCaches.h"
#include "GeometryNode.h"
#include "TileRenderData.h"

namespace zyl {

namespace GD = Grafo::Devices;

void OcclusionQueryManager::QueryCallback::onBeginDraw(GD::AVirtualDevice* device)
{
    if (m_manager)
        m_manager->onBeginDrawMesh(m_tile, device);
}

void OcclusionQueryManager::QueryCallback::onEndDraw()
{
    if (m_manager)
        m_manager->onEndDrawMesh();
}

OcclusionQueryManager::OcclusionQueryManager() = default;
OcclusionQueryManager::OcclusionQueryManager(const OcclusionQueryManager&) = default;
OcclusionQueryManager& OcclusionQueryManager::operator=(const OcclusionQueryManager&) = default;
OcclusionQueryManager::~OcclusionQueryManager() = default;

void OcclusionQueryManager::AttachQueryCallback(TileRenderData& tile, const TileID& id,
                                                const std::shared_ptr<OcclusionQueryManager>& manager)
{
    auto callback = std::make_shared<QueryCallback>(id, manager);
    for (const auto* nodes : {&tile.meshNodes, &tile.modelNodes})
        for (const auto& node : *nodes) {
            GD::SimpleMesh* geometry = node ? node->RenderGeometry() : nullptr;
            if (auto* simple = dynamic_cast<CallbackMesh*>(geometry))
                simple->registerCallback(callback);
            else if (auto* instanced = dynamic_cast<CallbackInstancedMesh*>(geometry))
                instanced->registerCallback(callback);
        }
}

void OcclusionQueryManager::onBeginScene()
{
    m_drawnThisFrame.clear();
    ++m_frame;
}

void OcclusionQueryManager::onBeginDrawMesh(const TileID& tile, GD::AVirtualDevice* device)
{
    // Keyed by frame and tile, so all meshes a tile draws in one frame add to the same entry.
    std::shared_ptr<TileQuery>& entry = m_pending[PendingKey(m_frame, tile)];
    if (!entry)
        entry = std::make_shared<TileQuery>();
    if (!device)
        return;
    Grafo::Objects::AutoPtr<GD::ADeviceQuery> query = device->Caches().Queries().Acquire();
    // On failure m_current stays null, and the matching onEndDrawMesh does nothing.
    if (!query || !query->Begin())
        return;
    entry->queries.push_back(query);
    m_current = query;
    m_drawnThisFrame.insert(tile);
}

void OcclusionQueryManager::onEndDrawMesh()
{
    if (!m_current)
        return;
    m_current->End();
    m_current = nullptr;
}

bool OcclusionQueryManager::collect(TileQuery& tile)
{
    for (auto& query : tile.queries) {
        if (!query)
            continue;
        const unsigned size = query->DataSize() == 4 ? 4u : 8u;
        unsigned char buffer[8] = {};
        // Queries already read were set to null, so a retry does not add them twice: with 100 and
        // 50 read and a third outstanding, pixels stays at 150 and the next call adds only the
        // third.
        if (!query->GetData(buffer, size, 0))
            return false;
        uint64_t result = 0;
        std::memcpy(&result, buffer, size);
        // The low 32 bits: a count beyond them wraps as the device's did.
        tile.pixels = int32_t(uint32_t(tile.pixels) + uint32_t(result));
        query->ResultRead();
        query = nullptr;
    }
    return true;
}

void OcclusionQueryManager::onEndScene()
{
    // A tile for which no query was started this scene loses its old count before new results are
    // stored.
    for (auto it = m_visiblePixels.begin(); it != m_visiblePixels.end();)
        it = m_drawnThisFrame.count(it->first) ? std::next(it) : m_visiblePixels.erase(it);
    // Oldest frame first: when several frames of a tile finish now, the
    // newest one's sum stays.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // An unfinished entry stays for a later scene without holding back the entries after it.
        if (!collect(*it->second)) {
            ++it;
            continue;
        }
        m_visiblePixels[it->first.second] = it->second->pixels;
        it = m_pending.erase(it);
    }
}

int OcclusionQueryManager::getVisiblePixels(const TileID& tile) const
{
    auto it = m_visiblePixels.find(tile);
    return it == m_visiblePixels.end() ? 0 : it->second;
}

} // namespace zyl
