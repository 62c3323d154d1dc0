#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IImage.h"
#include "ModelData.h"
#include "SharedModelData.h"
#include "SharedResourceManager.h"
#include "TileCacheFileUtil.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectDefinition;
class EffectManager;
class PathResolver;
class TileIDData;
struct TileWorkloadInfo;

// The store of loaded textures and the store of loaded shared models that
// the main-memory cache keeps (keyed by full path).
using TextureStore = SharedResourceManager<std::wstring, std::shared_ptr<const IImage>>;
using ModelStore = SharedResourceManager<std::wstring, std::shared_ptr<SharedModelData>>;

// All placements of one shared model in one tile, in the order they were
// added. The model stays empty until it is resolved.
struct PVVISUALIZATION_EXPORT InstancedModelEntry {
    // A model file path or the name of a built-in model.
    std::wstring modelPath;
    std::vector<Instance> instances;
    std::shared_ptr<SharedModelData> model;
};

// The content of one loaded tile: its meshes (one per material and vertex
// format), the shared models it places, its object identity table, its
// render workload and its freshness.
//
// A record is filled completely by the thread that loads it (builder, paths,
// textures, models, hierarchies, workload) before it is published; after
// that only the update state changes, by atomic exchange, from the loader
// and the GUI thread alike. Meshes and placements are relative to the
// origin of the builder that made the record ((0, 0, 0) for tile files).
struct PVVISUALIZATION_EXPORT TileData {
    enum UpdateState : int32_t {
        // The record matches its file; every record starts here.
        Current = 0,
        // A newer file exists: readers treat the record as absent.
        Changed = 1,
        // The tile lies in a modified region: dropped when the caches clear
        // outdated tiles.
        Outdated = 2,
    };

    TileData();
    TileData(const TileData& other);
    TileData& operator=(const TileData& other);
    ~TileData();

    UpdateState getUpdateState() const { return UpdateState(m_updateState.load(std::memory_order_relaxed)); }
    void setUpdateState(UpdateState state) { m_updateState.exchange(state, std::memory_order_seq_cst); }

    // One texture file as an image in the device's byte order (BGRA when
    // bgraTextures, else RGBA). With cache folders, a usable mip-mapped DDS
    // copy is read instead of the source, and a freshly converted source is
    // written as that copy. Empty for built-in effect names and files that
    // cannot be loaded.
    static std::shared_ptr<const IImage> LoadTexture(const std::wstring& path, bool bgraTextures,
                                                     const TileCacheFileUtil::CacheFolderUtil* cacheFolders);
    // A built-in model by its name, or a shared model file (".sff").
    static std::shared_ptr<SharedModelData> LoadModel(const std::wstring& path,
                                                      std::shared_ptr<const EffectManager> effects, bool bgraTextures);
    // Gives the textures of a material their images, from the first entry up
    // to the first one that has an image already or no file path: from the
    // store when it holds the path (no reference taken), else loaded.
    static void ResolveTextures(EffectDefinition& material, bool bgraTextures, const TextureStore* textures,
                                const TileCacheFileUtil::CacheFolderUtil* cacheFolders);
    // Makes every path of the tile absolute (through the resolver) and loads
    // its textures and shared models, from the stores when they hold them.
    // Pointers may be null.
    static void ResolveResources(TileData& tile, PathResolver& resolver, std::shared_ptr<const EffectManager> effects,
                                 bool bgraTextures, const TextureStore* textures, const ModelStore* models,
                                 const TileCacheFileUtil::CacheFolderUtil* cacheFolders);

    std::vector<ModelData> meshes;
    // One entry per distinct model path, in order of first placement.
    std::vector<InstancedModelEntry> instancedModels;
    std::shared_ptr<TileWorkloadInfo> workload;
    std::shared_ptr<TileIDData> idData;
    // A placeholder for a tile known to have no content.
    bool isEmpty = false;

private:
    std::atomic<int32_t> m_updateState{Current};
};

using TileDataPtr = std::shared_ptr<TileData>;
using TileDataConstPtr = std::shared_ptr<const TileData>;

} // namespace zyl
