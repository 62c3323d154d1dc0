/*
 * Gathers meshes, placements and stored hierarchies while a file is read, and turns them into
 * buffers and materials when a finish method is called. addMesh groups meshes under a registered
 * material; finishCreation, used by both finish methods, walks the merged meshes in map order,
 * converts each one, pairs it with the next stored hierarchy and settles its effect name.
 * Placements skip that step, since addInstanceMesh writes them straight into m_tile. Whether
 * m_idBuilder exists is the only record of the build mode, so the ID methods test it.
 */
#include "TileDataBuilder.h"

#include <algorithm>
#include <cmath>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "IDataArray.h"
#include "ImageUtil.h"
#include "Log.h"
#include "MeshConsolidation.h"
#include "ModelData.h"
#include "SimpleMesh.h"
#include "TerrainLODUtil.h"
#include "TileData.h"
#include "TileIDDataBuilder.h"
#include "TileWorkloadTracker.h"
#include "TriangleMesh.h"
#include "ZYL2Grafo.h"
#include "bvh/bvh.h"
#include "EffectManager.h"

namespace zyl {

namespace {

// Hierarchies are matched to meshes by position only, while the writer of a
// file and this reader may order meshes differently. A stored tree is used
// only when it is sound, covers exactly the mesh's triangles and its root
// box is the mesh's box; anything else would let picks run on another
// mesh's tree.
bool HierarchyFitsMesh(const vexa::bvh& hierarchy, const ModelData& mesh)
{
    const uint32_t triangles = mesh.triangleCount();
    // The node count has to be positive before nodes()[0] is read below.
    if (!hierarchy.valid() || hierarchy.node_count() <= 0 || uint32_t(hierarchy.primitive_count()) != triangles)
        return false;
    if (!hierarchy.primitives_below(int32_t(triangles)))
        return false;
    const vexa::bvh_node& root = hierarchy.nodes()[0];
    const float meshMin[3] = {mesh.box.Min().x, mesh.box.Min().y, mesh.box.Min().z};
    const float meshMax[3] = {mesh.box.Max().x, mesh.box.Max().y, mesh.box.Max().z};
    for (int a = 0; a < 3; ++a) {
        // The tolerance grows with the box's extent and its distance from zero, because float
        // error does too: an axis from 1000 to 1200 allows 1e-4 * (200 + 1000) = 0.12. Tiny boxes
        // near zero still get 1e-4.
        const float tolerance = 1e-4f * std::max(1.f, std::fabs(meshMax[a] - meshMin[a]) + std::fabs(meshMin[a]));
        // Written as a negated <= so that a NaN in either box counts as a mismatch; a plain >
        // would let it through.
        if (!(std::fabs(root.min[a] - meshMin[a]) <= tolerance) || !(std::fabs(root.max[a] - meshMax[a]) <= tolerance))
            return false;
    }
    return true;
}

bool Uncompressed32(IImage::Format format)
{
    return format == IImage::RGBA || format == IImage::BGRA;
}

// Puts a texture path given as the effect name, and a built-in effect named
// in texture slot 0, each in its place.
void NormaliseEffectName(EffectDefinition& material)
{
    if (!material.textures.empty() && BuiltInStyles::IsEffect(material.textures[0].fileName)) {
        material.effectName = material.textures[0].fileName;
        material.textures.clear();
        return;
    }
    if (!material.effectName.empty() && !BuiltInStyles::IsEffect(material.effectName)) {
        // Resizing to one creates slot 0 when the list is empty, drops any later slots, and keeps
        // the other fields of an existing slot 0. The effect name is then emptied, which leaves
        // the choice of style to finishCreation.
        material.textures.resize(1);
        material.textures[0].fileName = material.effectName;
        material.effectName.clear();
    }
}

// Embedded images of textured meshes get their mip chain and compression
// once, here, so that the upload only copies.
void PrepareEmbeddedImages(EffectDefinition& material)
{
    for (auto& texture : material.textures) {
        if (!texture.image)
            continue;
        texture.alphaFlag = ImageUtil::ComputeAlphaHint(texture.image) != ImageUtil::AlphaOpaque;
        // Images that already have a mip chain, or are in another format, stay as they are; only
        // their alpha flag is set. Opaque images take DXT1, at half the size of DXT5, which is
        // used where alpha must be kept.
        if (texture.image->mipLevels() < 2 && Uncompressed32(texture.image->format())) {
            IImagePtr mipmapped = ImageUtil::CreateMipmaps(
                texture.image, texture.alphaFlag ? IImage::DXT5 : IImage::DXT1, texture.alphaFlag);
            // If no mip chain could be made, the image stays uncompressed rather than being lost.
            if (mipmapped)
                texture.image = mipmapped;
        }
    }
}

} // namespace

TileDataBuilder::TileDataBuilder(BuildMode mode, const Vec<3, double>& origin)
    : m_origin(origin)
    , m_tile(std::make_shared<TileData>())
    , m_consolidation(std::make_shared<MeshConsolidation>())
{
    // In model mode the pointer stays null, which buildMode and the ID methods rely on.
    if (mode == Tile)
        m_idBuilder = std::make_shared<TileIDDataBuilder>();
}

TileDataBuilder::~TileDataBuilder() = default;

TileDataBuilder::BuildMode TileDataBuilder::buildMode() const
{
    return m_idBuilder ? Tile : Model;
}

int TileDataBuilder::currentLevel() const
{
    return m_idBuilder ? m_idBuilder->currentLevel() : 0;
}

void TileDataBuilder::beginObject(const uint64_t& id)
{
    if (m_idBuilder)
        m_idBuilder->beginObject(id);
}

void TileDataBuilder::endObject()
{
    if (m_idBuilder)
        m_idBuilder->endObject();
}

uint32_t TileDataBuilder::currentLocalID()
{
    return m_idBuilder ? m_idBuilder->currentLocalID() : TriangleMesh::UndefLocalID;
}

void TileDataBuilder::reserveLocalID()
{
    // The returned ID is dropped: asking for it is what gives the current object one.
    if (m_idBuilder)
        m_idBuilder->currentLocalID();
}

void TileDataBuilder::addMesh(const TriangleMesh& mesh, const EffectDefinition& material)
{
    // The returned pointer becomes part of the consolidation key and is dereferenced in
    // finishCreation, so m_effects must keep it valid until then.
    const EffectDefinition* shared = m_effects.RegisterEffect(material);
    // Requested before the mesh is looked at, so an object whose mesh has no positions still gets
    // its ID.
    const uint32_t localID = currentLocalID();
    const Vec<3, double> offset(-m_origin.x, -m_origin.y, -m_origin.z);
    m_consolidation->addMesh(mesh, shared, &offset, m_idBuilder != nullptr, localID);
}

void TileDataBuilder::addInstanceMesh(const Mat<4, double>& transform, const wchar_t* modelPath)
{
    const std::wstring path = modelPath ? modelPath : L"";
    if (BuiltInStyles::IsHideModel(path))
        return;
    Instance instance;
    instance.localID = currentLocalID();
    // The origin is subtracted in double, before the conversion to float. A translation of
    // 5000000.25 with origin 5000000 gives exactly 0.25, while a float near five million only
    // resolves steps of 0.5.
    Mat<4, double> moved = transform;
    // Elements 12, 13 and 14: the translation row of the row-major matrix.
    moved.m[3][0] -= m_origin.x;
    moved.m[3][1] -= m_origin.y;
    moved.m[3][2] -= m_origin.z;
    ZYL2Grafo::DoubleToFloatMatrix4(moved, instance.matrix);

    // Slots are one-based because operator[] yields 0 for a path seen for the first time. The
    // first path gets slot 1 and index 0, the second slot 2 and index 1; later placements of a
    // path join its existing entry.
    int& slot = m_modelSlots[path];
    if (slot == 0) {
        InstancedModelEntry entry;
        entry.modelPath = path;
        m_tile->instancedModels.push_back(std::move(entry));
        slot = int(m_tile->instancedModels.size());
    }
    m_tile->instancedModels[size_t(slot - 1)].instances.push_back(instance);
}

void TileDataBuilder::addBVH(const std::shared_ptr<vexa::bvh>& hierarchy)
{
    m_hierarchies.push_back(hierarchy);
}

std::shared_ptr<TileData> TileDataBuilder::finishTileCreation()
{
    finishCreation(m_tile, nullptr);
    return m_tile;
}

std::shared_ptr<SharedModelData> TileDataBuilder::finishModelCreation()
{
    auto model = std::make_shared<SharedModelData>();
    finishCreation(nullptr, model);
    // Measured last, once finishCreation has filled the meshes.
    model->sizeInBytes = TileWorkloadTracker::SizeInBytes(*model, true);
    return model;
}

void TileDataBuilder::finishCreation(const std::shared_ptr<TileData>& tile,
                                     const std::shared_ptr<SharedModelData>& model)
{
    const bool tileMode = tile != nullptr;
    std::vector<ModelData>& target = tileMode ? tile->meshes : model->meshes;
    uint32_t tableSize = 0;
    if (tileMode && m_idBuilder) {
        tile->idData = m_idBuilder->tileIDData();
        tableSize = tile->idData->highlightingTableSize();
    }

    size_t h = 0;
    // The map's order is the order of the hierarchies in tile files:
    // materials by their order, one material's formats by theirs.
    const MeshConsolidation::Map& merged = m_consolidation->getConsolidation();
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        const MeshConsolidation::ConsolidationKey key = it->first;
        const std::shared_ptr<TriangleMesh> mesh = it->second;
        // Skipped before a hierarchy is taken, so empty meshes do not use one up: with meshes A,
        // empty, B and two hierarchies, A gets the first and B the second.
        if (!mesh || mesh->positions.empty())
            continue;

        target.emplace_back();
        // This reference stays valid for the whole pass, as target grows only at the start of the
        // next one.
        ModelData& data = target.back();
        {
            auto grafoMesh = ZYL2Grafo::ZylMesh2GrafoMesh(*mesh, nullptr, tileMode, nullptr, tableSize, true);
            if (grafoMesh) {
                data.box = grafoMesh->BoundingBox();
                data.vertexBuffer = grafoMesh->VertexBuffer();
                data.indexBuffer = grafoMesh->IndexBuffer();
            }
        }

        // Needs the box and buffers set above, which HierarchyFitsMesh compares against. The index
        // advances even on a mismatch or a null hierarchy, so one bad entry does not shift the
        // pairing of later meshes.
        if (h < m_hierarchies.size()) {
            std::shared_ptr<vexa::bvh> hierarchy = m_hierarchies[h++];
            if (hierarchy && HierarchyFitsMesh(*hierarchy, data)) {
                data.spatialIndex = hierarchy;
            } else {
                ZYL_LOG_WARN(L"Mesh - bvh mismatch. Inconsistent mesh consolidation.");
                // Rebuilt from the mesh itself, so that picks always run on
                // this mesh's own triangles.
                data.createSpatialIndex();
            }
        }

        // Created even for a mesh without IDs, so the pointer is set and the buffer merely empty.
        data.vertexIDs = std::make_shared<DynamicBuffer<unsigned int>>();
        if (mesh->ids.size() > 0)
            data.vertexIDs->append(IDataArray<const unsigned int>(mesh->ids.data(), mesh->ids.size()));

        // Read before the consolidation entry is cleared; nothing after that call touches the
        // mesh.
        const bool hasColors = mesh->colors.size() > 0;
        const bool hasNormals = mesh->normals.size() > 0;
        const bool hasTexCoords = mesh->texCoords[0].size() > 0;
        m_consolidation->clearConsolidationEntry(key);

        // A copy, since the steps below adapt it to this mesh; one registered material may serve
        // several vertex formats, each needing its own effect.
        data.material = *key.effect;
        EffectDefinition& material = data.material;
        // Decided before the water mask and the name normalisation can change the material.
        const bool impostor = BuiltInStyles::IsImpostorEffect(material.effectName);
        if (impostor && tileMode && tile->idData)
            TerrainLODUtil::AddWaterMask(material, *tile->idData);
        NormaliseEffectName(material);
        const bool keepEffect = BuiltInStyles::IsWaterEffect(material.effectName) ||
                                BuiltInStyles::IsTerrainEffect(material.effectName) ||
                                BuiltInStyles::IsWeightedAddEffect(material.effectName) || impostor;
        if (!keepEffect) {
            // A texture counts only if the mesh has coordinates for it and slot 0 names a file or
            // carries an image.
            const bool textured = hasTexCoords && !material.textures.empty() &&
                                  (!material.textures[0].fileName.empty() || material.textures[0].image);
            material.effectName = EffectManager::ChooseEffect(textured, hasColors, hasNormals);
        }
        // Tested on the final name, because the style chosen above decides whether the images are
        // prepared.
        if (BuiltInStyles::IsLitTexturedEffect(material.effectName) ||
            BuiltInStyles::IsUnlitTexturedEffect(material.effectName))
            PrepareEmbeddedImages(material);
    }
}

} // namespace zyl
