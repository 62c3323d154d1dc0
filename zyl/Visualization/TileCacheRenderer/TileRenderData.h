#pragma once

#include <memory>
#include <vector>

#include "AutoPtr.h"
#include "GeometryNode.h"
#include "SBox3.h"

namespace zyl {

class TileIDData;
struct TileData;
struct TileWorkloadInfo;

// The device form of one tile as the GPU tile cache keeps it and hands it
// to the scene, tile editing, occlusion queries and picking: one geometry
// node per mesh of the tile and one per mesh of each uploaded instanced
// model, with the tile's records and the bounds of all its geometry.
//
// Copies share the nodes (Grafo counts) and the records.
struct TileRenderData {
    // One TileGeometryNode per mesh of the tile, in mesh order; the node's
    // shape number is the mesh's index in the tile data.
    std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>> meshNodes;
    // One TileGeometryNode per mesh of every uploaded instanced model,
    // models in tile order and meshes in model order; the shape number is
    // the model's index in the tile data.
    std::vector<Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>> modelNodes;
    std::shared_ptr<TileWorkloadInfo> workload;
    std::shared_ptr<const TileIDData> idData;
    // The tile data the nodes were made from.
    std::shared_ptr<const TileData> tileData;
    // The union of the model boxes of every node in both lists; empty when
    // the tile has none.
    Grafo::Objects::SBox3 bounds;
};

using TileRenderDataPtr = std::shared_ptr<TileRenderData>;

} // namespace zyl
