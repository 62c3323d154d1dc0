#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ADeviceQuery.h"
#include "AutoPtr.h"
#include "GrafoNodes.h"
#include "MainRenderer.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
}

namespace zyl {

struct TileRenderData;

// Measures, per tile and frame, how many pixels of the tile's meshes pass
// the depth test while the main scene is drawn. Every mesh of a tile
// carries a draw callback that wraps its draw in a device query; at the end
// of the scene the finished queries of each tile are summed into its
// visible pixel count. Results are read without waiting: a query that has
// no result yet is read again at a later scene, so a frame never stalls.
//
// Optional everywhere: the main renderer calls onBeginScene and onEndScene
// around the scene pass when it has a manager, the GPU cache attaches the
// callbacks when it has one. Rendering thread only, inside the scene pass;
// no lock. Shared through shared pointers; every attached callback holds
// one.
class PVVISUALIZATION_EXPORT OcclusionQueryManager : public MainRenderer::SceneQueries {
public:
    // The queries of one tile in one frame (an entry is emptied once its
    // result is added) and their running sum.
    struct TileQuery {
        std::vector<Grafo::Objects::AutoPtr<Grafo::Devices::ADeviceQuery>> queries;
        int32_t pixels = 0;
    };

    // The draw callback of every mesh of one tile.
    class PVVISUALIZATION_EXPORT QueryCallback : public IDrawCallback {
    public:
        QueryCallback(const TileID& tile, const std::shared_ptr<OcclusionQueryManager>& manager)
            : m_tile(tile)
            , m_manager(manager)
        {
        }
        virtual ~QueryCallback() = default;
        void onBeginDraw(Grafo::Devices::AVirtualDevice* device) override;
        void onEndDraw() override;

    private:
        TileID m_tile;
        std::shared_ptr<OcclusionQueryManager> m_manager;
    };

    OcclusionQueryManager();
    OcclusionQueryManager(const OcclusionQueryManager&);
    OcclusionQueryManager& operator=(const OcclusionQueryManager&);
    ~OcclusionQueryManager() override;

    // One callback for the tile, registered on every node whose geometry is
    // a CallbackMesh or a CallbackInstancedMesh (replacing an earlier one);
    // other nodes are left alone.
    static void AttachQueryCallback(TileRenderData& tile, const TileID& id,
                                    const std::shared_ptr<OcclusionQueryManager>& manager);

    void onBeginScene() override;
    void onBeginDrawMesh(const TileID& tile, Grafo::Devices::AVirtualDevice* device);
    void onEndDrawMesh();
    void onEndScene() override;

    // The tile's last finished count; 0 without one.
    int getVisiblePixels(const TileID& tile) const;

    uint64_t frameNumber() const { return m_frame; }
    size_t pendingCount() const { return m_pending.size(); }

private:
    using PendingKey = std::pair<uint64_t, TileID>;

    // Adds the results that are ready; true when every query was read.
    static bool collect(TileQuery& query);

    std::set<TileID> m_drawnThisFrame;
    uint64_t m_frame = 0;
    std::map<PendingKey, std::shared_ptr<TileQuery>> m_pending;
    std::map<TileID, int32_t> m_visiblePixels;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADeviceQuery> m_current;
};

} // namespace zyl
