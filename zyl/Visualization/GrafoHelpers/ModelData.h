#pragma once

#include <cstdint>
#include <memory>

#include "ADevMatrix.h"
#include "AutoPtr.h"
#include "DynamicBuffer.h"
#include "EffectDefinition.h"
#include "SBox3.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AIndexBuffer;
class AVertexBuffer;
} // namespace Grafo::Devices

namespace vexa {
class bvh;
}

namespace zyl {

// One drawable model in main memory: its material, its vertex and index
// buffers (a triangle list) already made for the device, its bounds, and an
// optional triangle hierarchy for ray tests. Copies share the buffers, the
// hierarchy and the per-vertex local IDs.
class PVVISUALIZATION_EXPORT ModelData {
public:
    ModelData();
    ModelData(const ModelData& other);
    ModelData& operator=(const ModelData& other);
    ~ModelData();

    // Builds the hierarchy over the model's triangles unless it has one
    // (from the tile file or an earlier call). A model without both
    // buffers keeps none and stays out of ray tests.
    void createSpatialIndex();
    // Index count / 3, or vertex count / 3 without indices.
    uint32_t triangleCount() const;

    EffectDefinition material;
    Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer> vertexBuffer;
    Grafo::Objects::AutoPtr<Grafo::Devices::AIndexBuffer> indexBuffer;
    Grafo::Objects::SBox3 box;
    std::shared_ptr<vexa::bvh> spatialIndex;
    std::shared_ptr<DynamicBuffer<unsigned int>> vertexIDs;
};

// One placement of a shared model in a tile: the placement relative to the
// tile origin and the placed object's local ID.
class PVVISUALIZATION_EXPORT Instance {
public:
    Instance() = default;
    Instance(const Instance&) = default;
    Instance& operator=(const Instance&) = default;
    virtual ~Instance();

    Grafo::Objects::ADevMatrix matrix;
    uint32_t localID = 0xFFFFFFFFu;
};

} // namespace zyl
