#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WorkloadTracker.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectDefinition;
class ModelData;
struct SharedModelData;
struct TileData;

// What one loaded tile costs to render, measured once when it is loaded:
// its own counters, and the textures and shared models it uses by name, so
// that those count once however many shown tiles use them.
struct PVVISUALIZATION_EXPORT TileWorkloadInfo {
    using NamedBytes = std::pair<std::wstring, uint32_t>;

    // Triangles, vertex measure and bytes of the tile's meshes and
    // instances, plus the bytes of unnamed textures.
    WorkloadTracker::Budget budget;
    // One entry per distinct texture image, in first-seen order (the name
    // may be empty).
    std::vector<NamedBytes> textures;
    // One entry per distinct shared model: its path and the bytes of its
    // vertex and index buffers.
    std::vector<NamedBytes> sharedModels;
};

// The scene's workload tracker with the knowledge of tiles. The measuring
// functions only read a tile and run wherever tiles are loaded (mostly the
// loader thread); a tracker itself has no lock and is used by its owner (the
// scene, on the render thread) only.
//
// Vertex figures are a third of the vertex count throughout, as the
// workload budgets are set in that measure.
class PVVISUALIZATION_EXPORT TileWorkloadTracker : public WorkloadTracker {
public:
    explicit TileWorkloadTracker(const Budget& limits);

    void addTileWorkload(const TileWorkloadInfo& info);
    void removeTileWorkload(const TileWorkloadInfo& info);

    static std::shared_ptr<TileWorkloadInfo> ComputeWorkload(const TileData& tile);

    static void AddWorkload(Budget& budget, const ModelData& mesh, bool withTextures);
    // One material as one texture.
    static void AddWorkload(Budget& budget, const EffectDefinition& material);

    static uint32_t SizeInBytes(const EffectDefinition& material);
    static uint32_t SizeInBytes(const ModelData& mesh, bool withTextures);
    static uint32_t SizeInBytes(const SharedModelData& model, bool withTextures);

    static uint32_t TriangleCount(const ModelData& mesh);
    static uint32_t TriangleCount(const SharedModelData& model);
    static uint32_t VertexCount(const ModelData& mesh);
    static uint32_t VertexCount(const SharedModelData& model);

private:
    void count(const TileWorkloadInfo& info, bool add);
};

} // namespace zyl
