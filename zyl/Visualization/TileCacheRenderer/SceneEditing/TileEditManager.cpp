/*
 * Hides, shows or extracts the shapes of edited objects in the meshes of tiles on the GPU. The
 * edited objects are stored when an edit begins, and the tiles that contain them are looked up
 * from that list both at the beginning and at the end. For each tile the objects become sets of
 * local IDs, which are then applied to the tile's simple and instanced range meshes. Ending the
 * edit shows the objects again and clears the list; until then a newly uploaded tile has to be
 * passed to initShapeVisibility.
 */
#include "SceneEditing/TileEditManager.h"

#include <cstring>

#include "ARenderList.h"
#include "AVertexBuffer.h"
#include "GPUCache.h"
#include "GrafoNodes.h"
#include "Log.h"
#include "ObjectInfoManager.h"
#include "RangeInstancedMesh.h"
#include "RangeSimpleMesh.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileRenderData.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;

namespace {

constexpr unsigned int kNoShape = 0xFFFFFFFFu;

// The number is the index of the node's source record, in the tile's meshes for a simple mesh and
// in its instanced models for an instanced one.
unsigned int ShapeNumber(GG::GeometryNode* node)
{
    auto* tileNode = dynamic_cast<TileGeometryNode*>(node);
    return tileNode ? tileNode->shapeNumber() : kNoShape;
}

// The box of the vertices of a mesh whose local ID is in ids; empty without
// IDs or vertices. Positions are the first three floats of each vertex.
SBox3 SubsetBox(const ModelData& mesh, const std::set<unsigned int>& ids)
{
    SBox3 box;
    if (!mesh.vertexIDs || !mesh.vertexBuffer)
        return box;
    GD::AVertexBuffer& vertices = *mesh.vertexBuffer;
    const auto* data = static_cast<const unsigned char*>(vertices.Lock(0, 0, GD::LOCK_READONLY));
    if (!data)
        return box;
    // The smaller count keeps the loop inside both the buffer and the ID list should their lengths
    // differ.
    const uint64_t count = std::min<uint64_t>(vertices.VertexCount(), mesh.vertexIDs->size());
    for (uint64_t v = 0; v < count; ++v) {
        if (!ids.count((*mesh.vertexIDs)[v]))
            continue;
        float p[3];
        // Vertices are Stride() bytes apart: with a stride of 32, vertex 3 starts at byte 96.
        // Copying the bytes avoids any demand on the alignment of the locked data.
        std::memcpy(p, data + v * vertices.Stride(), sizeof(p));
        box.IncludePoint(Grafo::vec3<float>(p[0], p[1], p[2]));
    }
    vertices.Unlock();
    return box;
}

// The union of the placed boxes of an instanced model's instances whose
// local ID is in ids.
SBox3 InstancesBox(const InstancedModelEntry& entry, const std::set<unsigned int>& ids)
{
    SBox3 box;
    if (!entry.model)
        return box;
    SBox3 modelBox;
    for (const ModelData& mesh : entry.model->meshes)
        modelBox.IncludeBox(mesh.box);
    // An empty box has no meaningful corners to transform.
    if (modelBox.IsEmpty())
        return box;
    for (const Instance& instance : entry.instances) {
        if (!ids.count(instance.localID))
            continue;
        // The three low bits of k choose minimum or maximum per axis: k = 5 takes the maximum x,
        // minimum y and maximum z. All eight corners are needed because a rotation can make any of
        // them the outermost.
        for (int k = 0; k < 8; ++k) {
            const Grafo::vec3<float> corner((k & 1) ? modelBox.Max().x : modelBox.Min().x,
                                            (k & 2) ? modelBox.Max().y : modelBox.Min().y,
                                            (k & 4) ? modelBox.Max().z : modelBox.Min().z);
            box.IncludePoint(Grafo::Objects::ADevMatrix::TransformCoord(corner, instance.matrix));
        }
    }
    return box;
}

// Shows and hides the objects in the range meshes of one kind of node, or
// (with nothing to show or hide) moves the objects to extract out of them into
// new nodes of the output list. boxOf gives an extracted subset's box:
// (true, the box of its source records), or (false, a stand-in) when the
// tile's records are missing.
using LocalIDSet = std::shared_ptr<std::set<unsigned int>>;

template <class RangeMesh, class BoxOf>
void EditNodes(const TileID& tile, const std::vector<AutoPtr<GG::GeometryNode>>& nodes, const LocalIDSet& showIDs,
               const LocalIDSet& hideIDs, const LocalIDSet& extractIDs, GG::ARenderList* list, BoxOf boxOf)
{
    // The test is on the pointers, not the contents: an empty set still selects showing and
    // hiding, and extraction is then skipped.
    const bool toggle = showIDs || hideIDs;
    for (const AutoPtr<GG::GeometryNode>& node : nodes) {
        // Nodes whose geometry is of another class are passed over, so each instantiation edits
        // only its own kind of mesh.
        auto* mesh = node ? dynamic_cast<RangeMesh*>(node->RenderGeometry()) : nullptr;
        if (!mesh)
            continue;
        if (toggle) {
            mesh->changeVisibility(showIDs.get(), hideIDs.get());
            continue;
        }
        if (!extractIDs || !list)
            continue;
        // The AutoPtr takes hold of the new mesh at once, since extractSubset returns it unowned.
        // Null means this mesh has none of the objects and stays as it was.
        AutoPtr<RangeMesh> subset(mesh->extractSubset(*extractIDs));
        if (!subset)
            continue;
        const unsigned int shape = ShapeNumber(node.get());
        AutoPtr<GG::GeometryNode> extracted(new TileGeometryNode(tile, shape));
        extracted->RenderGeometry(subset.get());
        extracted->EffectInst(node->EffectInst());
        const auto [fromRecords, box] = boxOf(node.get(), subset.get(), shape);
        // Without records the subset keeps the box it took from the source mesh, which encloses
        // more than the extracted shapes may need.
        if (fromRecords)
            subset->SetBoundingBox(box);
        else
            ZYL_LOG_WARN(L"BBox computation failed. Missing source model data.");
        extracted->WorldBox(box);
        list->Add(extracted.get());
    }
}

} // namespace

TileEditManager::TileEditManager(const std::shared_ptr<ObjectInfoManager>& objectInfo) : m_objectInfo(objectInfo) {}

void TileEditManager::containingTiles(std::set<TileID>& tiles) const
{
    if (!m_objectInfo)
        return;
    // Tiles gather in a set, so a tile that holds several edited objects is processed once.
    for (const ObjectInfo& object : m_objects)
        m_objectInfo->findContainingTiles(object.classFeatureID(), tiles);
}

// A null list gives a null set, which tells EditNodes that the operation was not asked for; a list
// without matches gives an empty set. The tile must have ID data, which ProcessTile checks first.
TileEditManager::IDSet TileEditManager::LocalIDs(const TileRenderData& data, const std::vector<ObjectInfo>* objects)
{
    if (!objects)
        return nullptr;
    auto ids = std::make_shared<std::set<unsigned int>>();
    std::vector<TileIDData::Range> ranges;
    for (const ObjectInfo& object : *objects) {
        ranges.clear();
        data.idData->findLocalIDs(object, ranges);
        // The end of a range is exclusive: the range (4, 7) adds 4, 5 and 6.
        for (const TileIDData::Range& range : ranges)
            for (uint32_t id = range.first; id < range.second; ++id)
                ids->insert(id);
    }
    return ids;
}

// Expects either show and hide lists or an extract list, as the first two take precedence. A tile
// without ID data is left unchanged, because its objects cannot be found.
void TileEditManager::ProcessTile(const TileID& tile, const TileRenderData& data, const std::vector<ObjectInfo>* show,
                                  const std::vector<ObjectInfo>* hide, const std::vector<ObjectInfo>* extract,
                                  Grafo::Objects::IWorld* output)
{
    if (!data.idData)
        return;
    if (!data.tileData)
        ZYL_LOG_WARN(L"source tiledata should not be null");
    const IDSet showIDs = LocalIDs(data, show), hideIDs = LocalIDs(data, hide), extractIDs = LocalIDs(data, extract);
    // Null for a null output or one that is not a render list; EditNodes then extracts nothing.
    auto* list = dynamic_cast<GG::ARenderList*>(output);
    // Extracted meshes take the box of their objects' source records; the
    // node's own box stays only when those records are missing.
    EditNodes<RangeSimpleMesh>(tile, data.meshNodes, showIDs, hideIDs, extractIDs, list,
                               [&](GG::GeometryNode* node, RangeSimpleMesh*, unsigned int shape) {
                                   // EditNodes calls this only after checking extractIDs, so the
                                   // set can be dereferenced here.
                                   if (data.tileData && shape < data.tileData->meshes.size())
                                       return std::make_pair(true,
                                                             SubsetBox(data.tileData->meshes[shape], *extractIDs));
                                   return std::make_pair(false, node->WorldBox());
                               });
    EditNodes<RangeInstancedMesh>(tile, data.modelNodes, showIDs, hideIDs, extractIDs, list,
                                  [&](GG::GeometryNode*, RangeInstancedMesh* subset, unsigned int shape) {
                                      if (data.tileData && shape < data.tileData->instancedModels.size())
                                          return std::make_pair(
                                              true, InstancesBox(data.tileData->instancedModels[shape], *extractIDs));
                                      return std::make_pair(false, subset->BoundingBox());
                                  });
}

// One edit must end before the next begins: the stored list is replaced here, and endEdit shows
// only the objects it finds in that list.
void TileEditManager::beginEdit(const std::vector<ObjectInfo>& objects, const std::set<TileID>& activeTiles,
                                GPUCache& gpu, Grafo::Objects::IWorld* output)
{
    m_objects = objects;
    std::set<TileID> tiles;
    containingTiles(tiles);
    for (const TileID& tile : tiles) {
        const std::shared_ptr<TileRenderData> data = gpu.getTile(tile);
        if (!data) {
            ZYL_LOG_WARN(L"Tile is registered at ObjectInfoManager, but not on GPU. This should actually not happen.");
            continue;
        }
        // Extraction also removes the shapes from the tile's own meshes, so an active tile needs
        // no separate hide.
        if (!activeTiles.count(tile))
            ProcessTile(tile, *data, nullptr, &m_objects, nullptr, nullptr);
        else
            ProcessTile(tile, *data, nullptr, nullptr, &m_objects, output);
    }
}

// Makes the shapes visible in the tiles again but has no access to the output list, so the caller
// has to drop the extracted nodes itself.
void TileEditManager::endEdit(GPUCache& gpu)
{
    std::set<TileID> tiles;
    containingTiles(tiles);
    for (const TileID& tile : tiles) {
        const std::shared_ptr<TileRenderData> data = gpu.getTile(tile);
        if (!data) {
            ZYL_LOG_WARN(L"Tile is registered at ObjectInfoManager, but not on GPU. This should actually not happen.");
            continue;
        }
        ProcessTile(tile, *data, &m_objects, nullptr, nullptr, nullptr);
    }
    // Cleared last, because both the tile lookup and the loop read the list.
    m_objects.clear();
}

void TileEditManager::initShapeVisibility(const TileID& tile, const TileRenderData& data) const
{
    if (m_objects.empty())
        return;
    // Hides only, even for a tile on screen: no nodes are extracted for a late upload.
    ProcessTile(tile, data, nullptr, &m_objects, nullptr, nullptr);
}

} // namespace zyl
