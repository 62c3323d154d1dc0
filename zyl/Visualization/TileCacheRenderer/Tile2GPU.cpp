/*
 * Converts loaded tiles into drawable device objects. Tile2RenderData runs the whole conversion:
 * plain meshes go through MeshData2SimpleMesh and an effect instance into geometry nodes, while
 * instanced models go through UploadSharedModel once per path and then get an instance buffer and
 * a node per mesh part. No state is kept between calls, so effects and models are shared within
 * one tile, through two local maps. A missing input shows up as an empty pointer that the
 * following step tests, so a mesh without vertices costs its own node and not the tile.
 */
#include "Tile2GPU.h"

#include <cstring>
#include <map>
#include <string>

#include "AIndexBuffer.h"
#include "ARenderNode.h"
#include "ASimpleTexture.h"
#include "EffectDefinition.h"
#include "GrafoImageUtil.h"
#include "GrafoNodes.h"
#include "IImage.h"
#include "Misc/EffectManager.h"
#include "ModelData.h"
#include "ObjectInfoManager.h"
#include "RangeSimpleMesh.h"
#include "SharedModelData.h"
#include "SharedModelRenderData.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileRenderData.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;
namespace GD = Grafo::Devices;

namespace {

// Locks a buffer for reading for the life of the object.
template <class Buffer>
class ReadLock {
public:
    explicit ReadLock(Buffer& buffer) : m_buffer(buffer), m_data(buffer.Lock(0, 0, GD::LOCK_READONLY)) {}
    ~ReadLock()
    {
        // A null pointer means that no lock was obtained, so there is nothing to release.
        if (m_data)
            m_buffer.Unlock();
    }
    // A copy would unlock the same buffer a second time.
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    const void* data() const { return m_data; }

private:
    Buffer& m_buffer;
    void* m_data;
};

// Device copies: the tile's own buffers stay as the loader made them (the
// ID colours written for the device go into the copies).
AutoPtr<GD::AVertexBuffer> CopyVertexBuffer(GD::AVertexBuffer& source)
{
    // The lock lasts until the function returns, which keeps the data pointer usable while Create
    // reads from it.
    ReadLock<GD::AVertexBuffer> lock(source);
    // The counted pointer needs a non-const object to hold; the cast is there for that, and the
    // format itself is not written here.
    AutoPtr<GD::VertexFormat> format(const_cast<GD::VertexFormat*>(source.Format()));
    return GD::AVertexBuffer::Create(format, source.VertexCount(), lock.data(), source.Stream());
}

AutoPtr<GD::AIndexBuffer> CopyIndexBuffer(GD::AIndexBuffer& source)
{
    ReadLock<GD::AIndexBuffer> lock(source);
    return GD::AIndexBuffer::Create(source.IndexCount(), source.HasShortIndex(), lock.data());
}

AutoPtr<GD::EffectInstance> NewEffectInstance(const EffectDefinition& material, GD::AVirtualDevice& device,
                                              const EffectManager& effects, bool instanced)
{
    // Each call goes through UploadTextures again, so reusing an effect instance also saves its
    // textures; Tile2RenderData does so per material.
    return AutoPtr<GD::EffectInstance>(
        effects.createNewEffectInstance(material, Tile2GPU::UploadTextures(material, device), instanced));
}

} // namespace

Tile2GPU::LocalIDs Tile2GPU::TriangleLocalIDs(const ModelData& mesh, const DynamicBuffer<unsigned int>& vertexIDs)
{
    if (vertexIDs.size() == 0)
        return nullptr;
    auto ids = std::make_shared<std::vector<unsigned int>>();
    const uint64_t vertexCount = vertexIDs.size();
    // An index beyond the ID table yields 0xFFFFFFFF instead of a read past its end.
    auto idOf = [&](uint64_t vertex) { return vertex < vertexCount ? vertexIDs[vertex] : 0xFFFFFFFFu; };
    if (GD::AIndexBuffer* indices = mesh.indexBuffer.get()) {
        ReadLock<GD::AIndexBuffer> lock(*indices);
        if (!lock.data())
            return nullptr;
        // The division drops an incomplete last triangle: 8 indices give 2 triangles, and indices
        // 6 and 7 get no entry.
        const uint32_t n = indices->IndexCount() / 3;
        ids->resize(n);
        // Two views of the same bytes, of which the loop reads the one that matches the index
        // width. With indices 4, 5, 6, 6, 5, 7 the two triangles take the IDs of vertices 4 and 6.
        const auto* shorts = static_cast<const uint16_t*>(lock.data());
        const auto* longs = static_cast<const uint32_t*>(lock.data());
        for (uint32_t i = 0; i < n; ++i)
            (*ids)[i] = idOf(indices->HasShortIndex() ? shorts[3 * i] : longs[3 * i]);
    } else {
        // No range check is needed here, since 3 * i stays below the table size: 7 vertices give n
        // = 2, and vertices 0 and 3 are read.
        const uint64_t n = vertexCount / 3;
        ids->resize(n);
        for (uint64_t i = 0; i < n; ++i)
            (*ids)[i] = vertexIDs[3 * i];
    }
    return ids;
}

AutoPtr<GD::SimpleMesh> Tile2GPU::MeshData2SimpleMesh(const ModelData& mesh, GD::AVirtualDevice&,
                                                      const std::shared_ptr<DynamicBuffer<unsigned int>>& vertexIDs)
{
    if (!mesh.vertexBuffer)
        return nullptr;
    AutoPtr<GD::AVertexBuffer> vertices = CopyVertexBuffer(*mesh.vertexBuffer);
    AutoPtr<GD::AIndexBuffer> indices = mesh.indexBuffer ? CopyIndexBuffer(*mesh.indexBuffer) : nullptr;
    // The mesh's own table decides whether IDs apply, the argument supplies their values. The
    // callers in this file pass null and so get a CallbackMesh. An empty result of
    // TriangleLocalIDs falls through to that mesh too.
    if (mesh.vertexIDs && mesh.vertexIDs->size() != 0 && vertexIDs)
        if (LocalIDs ids = TriangleLocalIDs(mesh, *vertexIDs))
            return AutoPtr<GD::SimpleMesh>(
                new RangeSimpleMesh(ids, GD::PRIMITIVE_TRIANGLELIST, vertices, indices, mesh.box));
    return AutoPtr<GD::SimpleMesh>(new CallbackMesh(GD::PRIMITIVE_TRIANGLELIST, vertices, indices, mesh.box));
}

std::vector<AutoPtr<GD::IBaseRaster>> Tile2GPU::UploadTextures(const EffectDefinition& material,
                                                               GD::AVirtualDevice& device)
{
    // Sized in advance so that slot i stays with texture i of the material; skipping an imageless
    // texture leaves its slot empty instead of moving the later ones up.
    std::vector<AutoPtr<GD::IBaseRaster>> textures(material.textures.size());
    for (size_t i = 0; i < textures.size(); ++i)
        if (const std::shared_ptr<const IImage>& image = material.textures[i].image)
            textures[i] = GrafoImageUtil::UploadMipmapTexture(device, image).get();
    return textures;
}

AutoPtr<GD::EffectInstance> Tile2GPU::Material2EffectInstance(const EffectDefinition& material,
                                                              GD::AVirtualDevice& device,
                                                              const std::shared_ptr<const EffectManager>& effects,
                                                              bool instanced)
{
    if (!effects)
        return nullptr;
    return NewEffectInstance(material, device, *effects, instanced);
}

AutoPtr<Grafo::Graphics::GeometryNode>
Tile2GPU::ModelData2GeometryNode(const ModelData& mesh, GD::AVirtualDevice& device,
                                 const std::shared_ptr<const EffectManager>& effects)
{
    AutoPtr<GD::EffectInstance> effect = Material2EffectInstance(mesh.material, device, effects, false);
    AutoPtr<GD::SimpleMesh> geometry = MeshData2SimpleMesh(mesh, device, nullptr);
    // Without a vertex buffer the node is still created, with no mesh and its world box unset.
    // Tile2RenderData differs: it makes no node for such a mesh.
    AutoPtr<Grafo::Graphics::GeometryNode> node(new Grafo::Graphics::GeometryNode(geometry.get(), effect.get()));
    if (geometry)
        node->WorldBox(geometry->BoundingBox());
    return node;
}

AutoPtr<GD::AVertexBuffer> Tile2GPU::InstanceData2InstanceBuffer(const std::vector<Instance>& instances,
                                                                 const std::vector<unsigned int>& colours,
                                                                 GD::AVirtualDevice&,
                                                                 const std::shared_ptr<const EffectManager>& effects)
{
    // Null stands for nothing to draw; Tile2RenderData then skips the model's parts.
    if (!effects || !effects->getInstanceBufferFormat() || instances.empty())
        return nullptr;
    AutoPtr<GD::VertexFormat> format(const_cast<GD::VertexFormat*>(effects->getInstanceBufferFormat()));
    // The stride is turned from bytes into 32-bit words, the unit of the ID offset and of the
    // array below.
    const uint32_t stride = format->Stride(0) / 4;
    const uint32_t idOffset = effects->getInstanceBufferIDFieldOffset();
    // Zero-filled, so words of a record that get neither matrix nor ID still have a defined value.
    std::vector<uint32_t> words(instances.size() * stride, 0u);
    for (size_t i = 0; i < instances.size(); ++i) {
        uint32_t* record = words.data() + i * stride;
        // The matrix is copied after this and covers words 0 to 15, so the ID survives only at an
        // offset of 16 or more. With a stride of 20 words and offset 16, instance 2 starts at word
        // 40, its matrix fills words 40 to 55 and its ID goes to word 56.
        if (idOffset < stride)
            record[idOffset] = i < colours.size() ? colours[i] : 0u;
        static_assert(sizeof(float) == sizeof(uint32_t), "a float fills one word");
        std::memcpy(record, instances[i].matrix.Data(), 16 * sizeof(float));
    }
    return GD::AVertexBuffer::Create(format, uint32_t(instances.size()), words.data(), 0);
}

std::shared_ptr<SharedModelRenderData> Tile2GPU::UploadSharedModel(const SharedModelData& model,
                                                                   GD::AVirtualDevice& device,
                                                                   const std::shared_ptr<const EffectManager>& effects)
{
    auto data = std::make_shared<SharedModelRenderData>();
    for (const ModelData& mesh : model.meshes) {
        // Both lists grow by one per mesh, even when an entry is empty, because Tile2RenderData
        // uses one index for a mesh and its effect.
        data->meshes.push_back(MeshData2SimpleMesh(mesh, device, nullptr));
        data->effects.push_back(Material2EffectInstance(mesh.material, device, effects, true));
    }
    return data;
}

SBox3 Tile2GPU::InstancesBox(const SBox3& box, const std::vector<Instance>& instances)
{
    SBox3 result;
    // A box spanning 0 to 1 in x, with instances moved by 0 and by 10 in x, gives 0 to 11: the gap
    // between instances counts as covered.
    for (const Instance& instance : instances)
        result.IncludeBox(Grafo::Graphics::TransformBox(box, instance.matrix));
    return result;
}

std::shared_ptr<TileRenderData> Tile2GPU::Tile2RenderData(const std::shared_ptr<const TileData>& tile,
                                                          GD::AVirtualDevice& device,
                                                          const std::shared_ptr<const EffectManager>& effects)
{
    auto data = std::make_shared<TileRenderData>();
    // The result is empty but never null, so the caller can read its lists unchecked. Past this
    // point both pointers may be dereferenced.
    if (!tile || !effects)
        return data;

    std::map<EffectDefinition, AutoPtr<GD::EffectInstance>> materials;
    for (const ModelData& mesh : tile->meshes) {
        AutoPtr<GD::SimpleMesh> geometry = MeshData2SimpleMesh(mesh, device, nullptr);
        if (!geometry)
            continue; // nothing to draw; no node
        // Looked up after the geometry test, so a material used just by meshes without vertices is
        // not uploaded. The reference points into the map: the first mesh of a material fills the
        // slot and later ones find it filled.
        AutoPtr<GD::EffectInstance>& effect = materials[mesh.material];
        if (!effect)
            effect = NewEffectInstance(mesh.material, device, *effects, false);
        AutoPtr<Grafo::Graphics::GeometryNode> node(new Grafo::Graphics::GeometryNode(geometry.get(), effect.get()));
        node->WorldBox(geometry->BoundingBox());
        data->meshNodes.push_back(node);
    }

    std::map<std::wstring, std::shared_ptr<SharedModelRenderData>> models;
    const uint32_t tableSize = tile->idData ? tile->idData->highlightingTableSize() : 0;
    for (const InstancedModelEntry& entry : tile->instancedModels) {
        // An entry without a model leaves the slot for its path empty; a later entry of the same
        // path that carries the model fills it, and entries after that reuse it.
        std::shared_ptr<SharedModelRenderData>& model = models[entry.modelPath];
        if (!model && entry.model)
            model = UploadSharedModel(*entry.model, device, effects);
        if (!model)
            continue;
        // Filled in instance order, since colour i goes into record i. Without ID data the list
        // stays empty and the records get ID 0.
        std::vector<unsigned int> colours;
        if (tile->idData)
            for (const Instance& instance : entry.instances)
                colours.push_back(ObjectInfoManager::LocalID2ColorCode(instance.localID, tableSize));
        AutoPtr<GD::AVertexBuffer> instanceBuffer =
            InstanceData2InstanceBuffer(entry.instances, colours, device, effects);
        for (size_t p = 0; p < model->meshes.size(); ++p) {
            const AutoPtr<GD::SimpleMesh>& part = model->meshes[p];
            if (!part || !instanceBuffer)
                continue;
            // One node draws all instances of the part, so its box has to enclose them all; the
            // box of a single instance would be too small for culling.
            const SBox3 box = InstancesBox(part->BoundingBox(), entry.instances);
            // The part's vertex and index buffers are handed on as they are: entries of one path
            // differ in their instance buffer and box, not in geometry.
            AutoPtr<GD::SimpleMesh> geometry(new CallbackInstancedMesh(GD::PRIMITIVE_TRIANGLELIST, part->VertexBuffer(),
                                                                       part->IndexBuffer(), instanceBuffer, box));
            AutoPtr<Grafo::Graphics::GeometryNode> node(new GeometryNodeWithoutAnnoyingMeshSupplement);
            node->RenderGeometry(geometry.get());
            node->EffectInst(model->effects[p].get());
            node->WorldBox(box);
            data->modelNodes.push_back(node);
        }
    }
    return data;
}

} // namespace zyl
