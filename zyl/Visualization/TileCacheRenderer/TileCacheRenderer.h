#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ADrawContext.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "GroupNode.h"
#include "ObjectInfo.h"
#include "Ray.h"
#include "SBox3.h"
#include "TileCoords.h"
#include "TileID.h"
#include "TileSetInfo.h"
#include "Vec.h"
#include "ViewInfo.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ATarget;
class IRenderCamera;
} // namespace Grafo::Devices
namespace Grafo::Graphics {
class ARenderList;
}
namespace Grafo::Objects {
class IWorld;
}

namespace zyl {

class EffectManager;
class GPUCache;
class IDBufferSelection;
class ITileSource;
class LODControl;
class MainCache;
class ModelData;
class ObjectInfoManager;
class OcclusionQueryManager;
class RequestManager;
class SceneManager;
class ThreadMessenger;
class TileEditManager;
class TileModificationManager;
class TileSetRegion;
class TileSourceManager;
class ViewSync;
struct TileSetSelection;

// The tile cache runtime of one graphics context: it builds and wires the
// main-memory cache with its loader thread, the GPU cache, the request
// manager, the scene of shown tiles and the level-of-detail control, keeps
// the list of tile sets (one per layer of the city model), and runs them
// once per frame. It also answers ray and region picks over the tiles,
// lifts edited objects out of the shown tiles, and brackets batch changes
// of the tile cache.
//
// Threads: every operation runs on the GUI thread. The frame step and the
// tile set registrations serialise on the renderer's own mutex; the loader
// thread meets the frame through the messenger and the main-memory cache's
// lock, the generator's threads through the view synchronisation object.
class PVVISUALIZATION_EXPORT TileCacheRenderer {
public:
    enum SCENE_TYPE { SCENE_ALL = 0, SCENE_INSTANCED = 1, SCENE_NON_INSTANCED = 2 };
    // Tile set types: those sharing a bit with the ground mask are hit by
    // rays without a normal; the markup type goes into the markup scene.
    static constexpr int32_t GroundTypeMask = 0x309E;
    static constexpr int32_t MarkupType = 0x4000;

    // dx9 is accepted and has no effect. resourceFolder holds the dummy
    // tiles' texture "InProgress.dds".
    TileCacheRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                      const std::shared_ptr<EffectManager>& effects, bool dx9, const std::wstring& resourceFolder);
    virtual ~TileCacheRenderer();
    TileCacheRenderer(const TileCacheRenderer&) = delete;
    TileCacheRenderer& operator=(const TileCacheRenderer&) = delete;

    // The per-frame step: level of detail, requests, upload and scene.
    void beginFrame(Grafo::Devices::IRenderCamera& camera);
    bool needsRepaint() const;

    // Registers the source under the layer ID its description carries and
    // shows it; a layer added again replaces source and description.
    int64_t addTileSet(const std::shared_ptr<ITileSource>& source, const std::shared_ptr<const TileSetInfo>& tileSet);
    // The layer's tile set made anew with the same tiling (same layer,
    // region, origin, root tile size, classes and system): the source and
    // description take the old ones' place, the cached tiles are outdated
    // and the shown ones stay drawn until their new versions are in. False,
    // nothing changed, when no such tile set is registered.
    bool refreshTileSet(const std::shared_ptr<ITileSource>& source, const std::shared_ptr<const TileSetInfo>& tileSet);
    void removeTileSet(const int64_t& layer);
    void setLayerVisible(int64_t layer, bool visible);
    bool isLayerVisible(int64_t layer) const { return m_visibleLayers.count(layer) != 0; }
    void setLayerLODEnabled(int64_t layer, bool enabled);
    bool isLayerLODEnabled(int64_t layer) const;
    void setLODQuality(double quality);
    const Grafo::Objects::SBox3& getSceneBox() const;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> getRenderNode(SCENE_TYPE type) const;
    const Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode>& getMarkupNode() const;

    // Hides the objects in the shown tiles and returns a render list of
    // their shapes, for the caller to draw while the edit lasts.
    Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> beginEdit(const std::vector<ObjectInfo>& objects);
    void endEdit();

    // Cached tiles in the region (null: whole tile sets) of the layers (null:
    // all) are outdated: those not shown are dropped and read again when
    // wanted, the shown ones stay drawn until the generator reports their
    // newer versions and those are uploaded; the changed tiles (may be null)
    // that the generator reported are reloaded at once. The loader thread
    // pauses once for the whole sequence.
    void tilesModified(const TileSetRegion* region, const std::set<TileCoords>* changedTiles,
                       const std::set<int64_t>* layers);
    void beginOfflineMode();
    void endOfflineMode();
    void modificationBegin();
    void modificationEnd();
    bool sceneUpdatesEnabled() const;

    // The nearest hit of a ray in scene coordinates over the uploaded tiles;
    // without a normal only ground tile sets count. Outputs untouched when
    // nothing is hit.
    bool RayIntersect(Vec<3, float>& hit, const Ray<3, float>& ray, Vec<3, float>* normal);
    // Appends the objects drawn in the pixel rectangle, one entry per layer.
    virtual void getIDsInRegion(const Vec<2, int>& first, const Vec<2, int>& last, Grafo::Objects::IWorld* world,
                                Grafo::Devices::IRenderCamera* camera, Grafo::Devices::ATarget* firstTarget,
                                Grafo::Devices::ATarget* secondTarget, bool parentFeatures, bool markup,
                                std::vector<TileSetSelection>& result);

    const std::shared_ptr<ViewSync>& getViewSync() const { return m_viewSync; }
    std::shared_ptr<ObjectInfoManager> objectInfoManager() const { return m_objectInfoMgr; }
    std::shared_ptr<OcclusionQueryManager> occlusionQueryManager() const { return m_occlusionQueryMgr; }
    std::shared_ptr<LODControl> debug_getLODControl() const { return m_lodControl; }
    void debug_setDisplayTileUnderMouseEnabled(bool enabled) { m_displayTileUnderMouse = enabled; }
    void debug_dumpScene();

    // For diagnostics, tests and the developer tools.
    uint64_t frameCounter() const { return m_frameCounter; }
    // Seconds spent in the level-of-detail update of all frames so far.
    double lodSeconds() const { return m_lodSeconds; }
    // Seconds spent in beginFrame (level of detail, requests, upload slices,
    // scene synchronisation) of all frames so far.
    double frameStepSeconds() const { return m_frameStepSeconds; }
    // The number of tiles the last full frame asked the loader for (0: it
    // had everything it wanted).
    size_t lastRequestCount() const { return m_lastRequestCount; }
    const std::shared_ptr<MainCache>& mainCache() const { return m_mainCache; }
    const std::shared_ptr<GPUCache>& gpuCache() const { return m_gpuCache; }
    const std::shared_ptr<RequestManager>& requestManager() const { return m_requestMgr; }
    const std::map<int64_t, TileSetInfo>& tileSets() const { return m_tileSets; }

private:
    void invalidateIDBuffers();
    // Distance of the first hit below the tile (0: none).
    float RayIntersectInternal(Vec<3, float>& hit, Vec<3, float>* normal, const Ray<3, float>& ray,
                               const Grafo::Objects::SBox3& box, const TileID& tile);
    static float RayIntersectModel(Vec<3, float>& hit, Vec<3, float>* normal, const ModelData& mesh, const TileID& tile,
                                   const Ray<3, float>& ray);

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    std::shared_ptr<EffectManager> m_effectMgr;
    std::shared_ptr<RequestManager> m_requestMgr;
    std::shared_ptr<SceneManager> m_sceneMgr;
    std::shared_ptr<LODControl> m_lodControl;
    std::shared_ptr<TileSourceManager> m_tileSourceMgr;
    std::shared_ptr<ObjectInfoManager> m_objectInfoMgr;
    std::shared_ptr<IDBufferSelection> m_idSelection;
    std::shared_ptr<IDBufferSelection> m_markupIdSelection;
    std::shared_ptr<ThreadMessenger> m_messenger;
    std::shared_ptr<MainCache> m_mainCache;
    // Outdated tiles stay cached while the scene shows them; once the
    // generator has finished a pass since (the count of its passes then),
    // those still outdated are read again as they are on disk.
    bool m_outdatedKept = false;
    uint64_t m_outdatedPass = 0;
    std::shared_ptr<GPUCache> m_gpuCache;
    std::shared_ptr<TileModificationManager> m_modificationMgr;
    std::shared_ptr<TileEditManager> m_editMgr;
    // Never filled: the runtime draws without occlusion queries.
    std::shared_ptr<OcclusionQueryManager> m_occlusionQueryMgr;
    std::shared_ptr<ViewSync> m_viewSync;
    std::set<int64_t> m_visibleLayers;
    std::map<int64_t, TileSetInfo> m_tileSets;
    ViewInfo m_lastViewInfo;
    uint64_t m_frameCounter = 0;
    double m_lodSeconds = 0.0;
    double m_frameStepSeconds = 0.0;
    size_t m_lastRequestCount = 0;
    std::mutex m_rendererMutex;
    mutable std::mutex m_modificationMutex;
    bool m_sceneUpdatesEnabled = true;
    bool m_displayTileUnderMouse = false;
    TileCoords m_lastSelectedTile{-1, 0, 0};
};

} // namespace zyl
