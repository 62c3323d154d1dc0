#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EffectSet.h"
#include "Mat.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace vexa {
class bvh;
}

namespace zyl {

class TileIDDataBuilder;
class TriangleMesh;
struct SharedModelData;
struct TileData;
template <class Effect>
class BasicMeshConsolidation;

// Assembles a tile (with object IDs) or a shared model (without) from a
// stream of objects, meshes, placements and stored hierarchies, as a tile
// file is read: meshes sharing a material and vertex format merge into one
// (few draw calls; identity survives as per-vertex local IDs), the merged
// meshes become graphics-layer buffers in system memory, each gets its
// built-in effect, and the stored hierarchies are attached to the meshes
// they were written for.
//
// Calling order: beginObject/endObject pairs (nested), with addMesh,
// reserveLocalID and addInstanceMesh inside or outside them, and addBVH in
// the order of the resulting meshes; then exactly one finish. One builder
// per load, on one thread.
class PVVISUALIZATION_EXPORT TileDataBuilder {
public:
    enum BuildMode { Tile = 0, Model = 1 };

    TileDataBuilder(BuildMode mode, const Vec<3, double>& origin);
    TileDataBuilder(const TileDataBuilder&) = delete;
    TileDataBuilder& operator=(const TileDataBuilder&) = delete;
    virtual ~TileDataBuilder();

    BuildMode buildMode() const;
    // Nesting depth of the object being built; 0 in model mode.
    int currentLevel() const;

    void beginObject(const uint64_t& id);
    void endObject();

    // The current object gets its local ID even when it brings no geometry.
    virtual void reserveLocalID();
    // Positions are moved by minus the origin; a mesh without positions adds
    // nothing.
    virtual void addMesh(const TriangleMesh& mesh, const EffectDefinition& material);
    // Placements of the hide model are dropped.
    virtual void addInstanceMesh(const Mat<4, double>& transform, const wchar_t* modelPath);
    virtual void addBVH(const std::shared_ptr<vexa::bvh>& hierarchy);

    std::shared_ptr<TileData> finishTileCreation();
    std::shared_ptr<SharedModelData> finishModelCreation();

private:
    void finishCreation(const std::shared_ptr<TileData>& tile, const std::shared_ptr<SharedModelData>& model);
    uint32_t currentLocalID();

    Vec<3, double> m_origin;
    std::shared_ptr<TileData> m_tile;
    std::shared_ptr<BasicMeshConsolidation<EffectDefinition>> m_consolidation;
    std::vector<std::shared_ptr<vexa::bvh>> m_hierarchies;
    std::map<std::wstring, int> m_modelSlots;
    EffectSet m_effects;
    std::shared_ptr<TileIDDataBuilder> m_idBuilder;
};

} // namespace zyl
