#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "EffectDefinition.h"
#include "EffectInstance.h"
#include "SharedModelRenderData.h"
#include "SharedResourceManager.h"
#include "TileID.h"
#include "TileModificationManager.h"
#include "TilePriorityQueue.h"
#include "TileRenderData.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectManager;
class ObjectInfoManager;
class OcclusionQueryManager;
class TileEditManager;
class TileSetRegion;
struct TileData;

// The tiles on the graphics device: it turns loaded tiles (TileData) into
// geometry nodes with their effect instances (a TileRenderData per tile)
// and keeps them while they may be shown. Uploads run in slices, one tile
// at a time: each continueAddTile call uploads meshes until UploadSlice
// seconds have passed since it began (a mesh is never split), then all
// instanced models of the tile in one step, so that streaming never stalls
// a frame for long. Effects with their textures and the meshes of shared
// models are uploaded once per key and shared between tiles through two
// counted stores. The bytes of tiles, effects and shared models stay under
// a soft limit: after each completed upload the tiles requested least
// recently are evicted, never one stamped in the current frame.
//
// The tile modification's immediate refresh reaches the cache through the
// GpuRefresh interface it implements.
//
// Threads: the render (GUI) thread only; the cache takes no lock of its
// own. Device work of an upload runs under the DrawLock (the context is
// current only under it). Tile data is shared read-only with the loader
// thread; tilesModified's update-state store is atomic.
class PVVISUALIZATION_EXPORT GPUCache : public TileModificationManager::GpuRefresh {
public:
    // What the cache keeps per tile. The two lists hold one entry per
    // reference the tile holds in the effect store (a definition once per
    // mesh that uses it) and in the shared-model store.
    struct GPUCacheEntry {
        std::shared_ptr<TileRenderData> renderData;
        std::shared_ptr<std::vector<EffectDefinition>> effects;
        std::shared_ptr<std::vector<std::wstring>> sharedModels;
    };

    enum UploadStage : int32_t { Meshes = 0, InstancedModels = 1, Idle = 2 };

    // The upload in progress.
    struct UploadState {
        TileID tile = TileID();
        int32_t stage = Idle;
        // The next mesh (Meshes) or model entry (InstancedModels).
        uint32_t step = 0;
        // Kept after the upload finished, until the next one starts.
        std::shared_ptr<const TileData> tileData;
        GPUCacheEntry entry;
    };

    using EffectStore =
        SharedResourceManager<EffectDefinition, Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>>;
    using SharedModelStore = SharedResourceManager<std::wstring, std::shared_ptr<const SharedModelRenderData>>;
    // Seconds from a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double UploadSlice = 0.01;
    // The smallest limit the owner gives the cache, however little video
    // memory the device reports.
    static constexpr int64_t MinimumByteLimit = 67108864;

    // The object info, tile edit and occlusion query managers may be empty.
    GPUCache(int64_t byteLimit, Grafo::Devices::AVirtualDevice* device, const std::shared_ptr<EffectManager>& effects,
             const std::shared_ptr<ObjectInfoManager>& objectInfo, const std::shared_ptr<TileEditManager>& editing,
             const std::shared_ptr<OcclusionQueryManager>& occlusion);
    // Copies share the stores, the entries and the managers.
    GPUCache(const GPUCache&);
    GPUCache& operator=(const GPUCache&);
    virtual ~GPUCache();

    // Begins an upload; nothing is uploaded yet. No upload may be in
    // progress.
    void startAddTile(const TileID& tile, const std::shared_ptr<const TileData>& data) override;
    // One slice of the running upload; true when the tile is complete and
    // cached (also when no upload was in progress).
    bool continueAddTile() override;
    // Completes the running upload at once and removes that tile again, so
    // that every reference the partial upload took is given back.
    void cancelCurrentUpload();
    bool tileUploadInProgress() const override { return m_upload.stage != Idle; }
    // The tile being uploaded; the invalid TileID when idle.
    TileID tileInProgress() const { return tileUploadInProgress() ? m_upload.tile : TileID(); }

    std::shared_ptr<TileRenderData> getTile(const TileID& tile) const;
    const TileRenderData* getTilePtr(const TileID& tile) const;
    bool hasTile(const TileID& tile) const override { return m_tiles.count(tile) != 0; }
    // Drops one cached tile (its priority stays queued); nothing when the
    // tile is not cached. Nodes still held by a scene stay valid.
    void removeTile(const TileID& tile) override;
    // Drops the Outdated tiles but those in keep (the tiles a scene shows,
    // which stay until their newer versions are in; null: none).
    void clearOutdatedTiles(const std::set<TileID>* keep = nullptr);
    // Drops the layer's tiles in the region (the whole layer with null),
    // and an upload of such a tile.
    void clearRegion(const int64_t& layerID, const TileSetRegion* region);
    // Marks the layer's cached tiles in the region Outdated (they stay
    // shown) and cancels an upload of such a tile.
    void tilesModified(const int64_t& layerID, const TileSetRegion* region);
    // Stamps the tiles (cached or only requested) with the frame's stamp,
    // which becomes the current one.
    void updatePriorities(const uint64_t& stamp, const std::vector<TileID>& tiles);

    // Accounting, for the owner's diagnostics and tests.
    const EffectStore& effectStore() const { return *m_effectStore; }
    const SharedModelStore& sharedModelStore() const { return *m_modelStore; }
    int64_t tileBytes() const { return m_tileBytes; }
    int64_t byteLimit() const { return m_byteLimit; }
    int64_t totalBytes() const;
    uint64_t currentStamp() const { return m_currentStamp; }
    size_t tileCount() const { return m_tiles.size(); }
    // Uploads completed since the cache was made.
    uint64_t uploadsCompleted() const { return m_uploadsCompleted; }
    std::vector<TileID> cachedTiles() const;
    // The tile's latest request stamp; false when it was never stamped.
    bool stampOf(const TileID& tile, uint64_t& stamp) const { return m_priorities.stampOf(tile, stamp); }

    // Replaces the clock of the upload slices (the performance counter of
    // TimingTool by default); tests make slices deterministic with it.
    void setClock(Clock clock);

private:
    using TileMap = std::map<TileID, std::shared_ptr<GPUCacheEntry>>;

    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> findOrUploadEffect(const EffectDefinition& definition,
                                                                               bool instanced);
    bool removeTileResources(const std::shared_ptr<GPUCacheEntry>& entry);
    // Unregisters, releases and erases one cached tile.
    TileMap::iterator dropTile(TileMap::iterator it);
    void cleanup();
    bool workloadExceeded() const;

    void uploadMesh(uint32_t index);
    void uploadModel(uint32_t index);
    void finishUpload();
    void registerIdentity(const TileID& tile, const GPUCacheEntry& entry);

    std::shared_ptr<EffectStore> m_effectStore;
    std::shared_ptr<SharedModelStore> m_modelStore;
    int64_t m_tileBytes = 0;
    int64_t m_byteLimit;
    uint64_t m_currentStamp = 0;
    UploadState m_upload;
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    TilePriorityQueue m_priorities;
    TileMap m_tiles;
    std::shared_ptr<ObjectInfoManager> m_objectInfo;
    std::shared_ptr<EffectManager> m_effects;
    std::shared_ptr<TileEditManager> m_editing;
    std::shared_ptr<OcclusionQueryManager> m_occlusion;
    Clock m_clock;
    uint64_t m_uploadsCompleted = 0;
};

} // namespace zyl
