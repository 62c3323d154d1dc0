#pragma once

#include <memory>
#include <vector>

#include "AVertexBuffer.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "DynamicBuffer.h"
#include "EffectInstance.h"
#include "GeometryNode.h"
#include "IBaseRaster.h"
#include "SimpleMesh.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectDefinition;
class EffectManager;
class Instance;
class ModelData;
struct SharedModelData;
struct SharedModelRenderData;
struct TileData;
struct TileRenderData;

// Turns the main-memory form of tiles, meshes and materials into what the
// device draws: device buffers, meshes, effect instances with uploaded
// textures, geometry nodes, instance buffers and the render data of a
// whole tile. Stateless. Every operation uses the device and runs on the
// thread that draws; the inputs (tile data shared with the loader thread)
// are only read.
class PVVISUALIZATION_EXPORT Tile2GPU {
public:
    using LocalIDs = std::shared_ptr<const std::vector<unsigned int>>;

    // Device copies of the mesh's buffers, drawn as a triangle list: a
    // RangeSimpleMesh when the mesh carries per-vertex object IDs and
    // vertexIDs is not empty (its triangles can be hidden by object), else
    // a CallbackMesh. Empty when the mesh has no vertex buffer.
    static Grafo::Objects::AutoPtr<Grafo::Devices::SimpleMesh>
    MeshData2SimpleMesh(const ModelData& mesh, Grafo::Devices::AVirtualDevice& device,
                        const std::shared_ptr<DynamicBuffer<unsigned int>>& vertexIDs);
    // The object ID of each triangle: that of its first vertex (index 3i of
    // the index buffer, 16 or 32 bits, or vertex 3i without one). Empty
    // when there are no IDs.
    static LocalIDs TriangleLocalIDs(const ModelData& mesh, const DynamicBuffer<unsigned int>& vertexIDs);

    // One slot per texture of the material, in order: the texture's image
    // uploaded with its mipmaps, empty where it has no image.
    static std::vector<Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>>
    UploadTextures(const EffectDefinition& material, Grafo::Devices::AVirtualDevice& device);
    static Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance>
    Material2EffectInstance(const EffectDefinition& material, Grafo::Devices::AVirtualDevice& device,
                            const std::shared_ptr<const EffectManager>& effects, bool instanced);
    // A node drawing the mesh with the effect of its material; its world box
    // is the mesh's box.
    static Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode>
    ModelData2GeometryNode(const ModelData& mesh, Grafo::Devices::AVirtualDevice& device,
                           const std::shared_ptr<const EffectManager>& effects);

    // One record per instance in the effect manager's instance format: the
    // instance's transform in words 0 to 15 as four float4 fields, field k
    // holding row k of the matrix (elements 4k to 4k + 3, row vectors,
    // translation in field 3) as the layer's instanced meshes and our
    // instanced effects read it; the ID colour of the instance at the ID
    // field offset (0 where colours has no entry for it).
    static Grafo::Objects::AutoPtr<Grafo::Devices::AVertexBuffer>
    InstanceData2InstanceBuffer(const std::vector<Instance>& instances, const std::vector<unsigned int>& colours,
                                Grafo::Devices::AVirtualDevice& device,
                                const std::shared_ptr<const EffectManager>& effects);

    // The model's meshes (without object IDs) and their instanced effects.
    static std::shared_ptr<SharedModelRenderData>
    UploadSharedModel(const SharedModelData& model, Grafo::Devices::AVirtualDevice& device,
                      const std::shared_ptr<const EffectManager>& effects);

    // The union, over the instances, of the box under each instance's
    // transform; empty without instances.
    static Grafo::Objects::SBox3 InstancesBox(const Grafo::Objects::SBox3& box, const std::vector<Instance>& instances);

    // A whole tile in one call: a node per mesh (meshes of equal material
    // share one effect instance), and per instanced model entry one node per
    // model mesh over one instance buffer (entries of one path share one
    // upload). Only the two node lists are filled.
    static std::shared_ptr<TileRenderData> Tile2RenderData(const std::shared_ptr<const TileData>& tile,
                                                           Grafo::Devices::AVirtualDevice& device,
                                                           const std::shared_ptr<const EffectManager>& effects);
};

} // namespace zyl
