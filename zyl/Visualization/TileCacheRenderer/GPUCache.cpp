#include "GPUCache.h"

#include <utility>

#include "ASimpleTexture.h"
#include "BuiltInStyles.h"
#include "DrawLock.h"
#include "GrafoImageUtil.h"
#include "GrafoNodes.h"
#include "IImage.h"
#include "Misc/EffectManager.h"
#include "ObjectInfoManager.h"
#include "OcclusionQueryManager.h"
#include "RangeInstancedMesh.h"
#include "SceneEditing/TileEditManager.h"
#include "Tile2GPU.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileSetRegion.h"
#include "TileWorkloadTracker.h"
#include "TimingTool.h"

namespace zyl {

namespace GD = Grafo::Devices;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;

namespace {

// Primitive type of every tile mesh: triangle lists.
constexpr GD::EPrimitiveType TriangleList = GD::PRIMITIVE_TRIANGLELIST;

bool Covers(const TileSetRegion* region, const TileCoords& tile)
{
    return !region || region->intersects(tile);
}

double PerformanceCounter()
{
    // The graphics context starts the clock; a cache used without one
    // (tools, tests) starts it itself, or every slice would last no time.
    if (TimingTool::Frequency() <= 0)
        TimingTool::Initialize();
    return TimingTool::UpdateElapsedTime();
}

// The impostor meshes' ID textures (the second texture of an impostor
// material), uploaded for the identity registration: their shapes draw
// local IDs from a texture instead of a vertex field.
struct ImpostorIDTextures {
    std::vector<AutoPtr<GD::ASimpleTexture>> uploaded;
    std::map<unsigned int, GD::IBaseRaster*> byShape;

    ImpostorIDTextures(GD::AVirtualDevice& device, const TileData& tile)
    {
        for (size_t i = 0; i < tile.meshes.size(); ++i) {
            const EffectDefinition& material = tile.meshes[i].material;
            if (!BuiltInStyles::IsImpostorEffect(material.effectName) || material.textures.size() < 2 ||
                !material.textures[1].image)
                continue;
            AutoPtr<GD::ASimpleTexture> texture =
                GrafoImageUtil::UploadMipmapTexture(device, material.textures[1].image);
            if (!texture)
                continue;
            uploaded.push_back(texture);
            byShape[unsigned(i)] = texture.get();
        }
    }
};

} // namespace

GPUCache::GPUCache(int64_t byteLimit, GD::AVirtualDevice* device, const std::shared_ptr<EffectManager>& effects,
                   const std::shared_ptr<ObjectInfoManager>& objectInfo,
                   const std::shared_ptr<TileEditManager>& editing,
                   const std::shared_ptr<OcclusionQueryManager>& occlusion)
    : m_effectStore(std::make_shared<EffectStore>())
    , m_modelStore(std::make_shared<SharedModelStore>())
    , m_byteLimit(byteLimit)
    , m_device(device)
    , m_objectInfo(objectInfo)
    , m_effects(effects)
    , m_editing(editing)
    , m_occlusion(occlusion)
    , m_clock(PerformanceCounter)
{
}

GPUCache::GPUCache(const GPUCache&) = default;
GPUCache& GPUCache::operator=(const GPUCache&) = default;
GPUCache::~GPUCache() = default;

void GPUCache::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(PerformanceCounter);
}

void GPUCache::startAddTile(const TileID& tile, const std::shared_ptr<const TileData>& data)
{
    if (tileUploadInProgress()) {
        ZYL_LOG_WARN(L"An upload was started while another one was in progress; the running one is completed first.");
        while (tileUploadInProgress())
            continueAddTile();
    }
    m_upload.tile = tile;
    m_upload.stage = Meshes;
    m_upload.step = 0;
    m_upload.tileData = data;
    GPUCacheEntry& entry = m_upload.entry;
    entry.effects = std::make_shared<std::vector<EffectDefinition>>();
    entry.sharedModels = std::make_shared<std::vector<std::wstring>>();
    entry.renderData = std::make_shared<TileRenderData>();
    if (data) {
        entry.renderData->workload = data->workload;
        entry.renderData->idData = data->idData;
        entry.renderData->tileData = data;
    }
}

bool GPUCache::continueAddTile()
{
    if (!tileUploadInProgress())
        return true;
    // The context is current only under the draw lock (recursive: a frame
    // that uploads from its own step already holds it).
    DrawLock drawLock;
    const double start = m_clock();
    const auto sliceOver = [&] { return m_clock() - start > UploadSlice; };
    const TileData* data = m_upload.tileData.get();

    if (m_upload.stage == Meshes) {
        const uint32_t meshCount = data ? uint32_t(data->meshes.size()) : 0;
        while (m_upload.step < meshCount) {
            uploadMesh(m_upload.step);
            ++m_upload.step;
            if (sliceOver())
                return false;
        }
        m_upload.stage = InstancedModels;
        m_upload.step = 0;
    }

    // The models of a tile go in one step; only a call that uploaded some
    // tests the clock after them (a call with nothing left only finishes).
    const uint32_t modelCount = data ? uint32_t(data->instancedModels.size()) : 0;
    if (m_upload.step < modelCount) {
        for (; m_upload.step < modelCount; ++m_upload.step)
            uploadModel(m_upload.step);
        if (sliceOver()) {
            ++m_upload.step;
            return false;
        }
    }
    finishUpload();
    return true;
}

void GPUCache::uploadMesh(uint32_t index)
{
    const ModelData& mesh = m_upload.tileData->meshes[index];
    AutoPtr<GD::SimpleMesh> geometry = Tile2GPU::MeshData2SimpleMesh(mesh, *m_device, mesh.vertexIDs);
    // A mesh without vertices draws nothing: it gets no node and holds no
    // effect (shape numbers stay the mesh indices of the tile).
    if (!geometry)
        return;
    AutoPtr<GD::EffectInstance> effect = findOrUploadEffect(mesh.material, false);
    m_upload.entry.effects->push_back(mesh.material);

    AutoPtr<Grafo::Graphics::GeometryNode> node(new TileGeometryNode(m_upload.tile, index));
    node->RenderGeometry(geometry.get());
    node->EffectInst(effect.get());
    node->WorldBox(geometry->BoundingBox());
    m_upload.entry.renderData->bounds.IncludeBox(geometry->BoundingBox());
    m_upload.entry.renderData->meshNodes.push_back(node);
}

void GPUCache::uploadModel(uint32_t index)
{
    const InstancedModelEntry& placed = m_upload.tileData->instancedModels[index];
    std::shared_ptr<const SharedModelRenderData> model;
    if (!m_modelStore->acquire(model, placed.modelPath)) {
        // Not loaded and not uploaded by another tile: a later upload of
        // the tile that finds the model shows it.
        if (!placed.model)
            return;
        auto made = std::make_shared<SharedModelRenderData>();
        for (const ModelData& mesh : placed.model->meshes) {
            AutoPtr<GD::SimpleMesh> geometry = Tile2GPU::MeshData2SimpleMesh(mesh, *m_device, nullptr);
            if (!geometry)
                continue;
            // The tile that uploads a shared model holds its effects.
            AutoPtr<GD::EffectInstance> effect = findOrUploadEffect(mesh.material, true);
            m_upload.entry.effects->push_back(mesh.material);
            made->meshes.push_back(geometry);
            made->effects.push_back(effect);
        }
        m_modelStore->add(placed.modelPath, made, TileWorkloadTracker::SizeInBytes(*placed.model, false));
        model = made;
    }
    m_upload.entry.sharedModels->push_back(placed.modelPath);

    // The ID colours of the instances when the tile has an identity table;
    // otherwise every instance draws as "no object" (code 0) and the
    // geometry has no local IDs (its visibility is not changed by objects).
    std::vector<unsigned int> colours(placed.instances.size(), 0u);
    std::shared_ptr<std::vector<unsigned int>> localIDs;
    const std::shared_ptr<TileIDData>& idData = m_upload.tileData->idData;
    if (m_objectInfo && idData) {
        const uint32_t side = idData->highlightingTableSize();
        localIDs = std::make_shared<std::vector<unsigned int>>(placed.instances.size());
        for (size_t i = 0; i < placed.instances.size(); ++i) {
            colours[i] = ObjectInfoManager::LocalID2ColorCode(placed.instances[i].localID, side);
            (*localIDs)[i] = placed.instances[i].localID;
        }
    }
    AutoPtr<GD::AVertexBuffer> instances =
        Tile2GPU::InstanceData2InstanceBuffer(placed.instances, colours, *m_device, m_effects);

    TileRenderData& renderData = *m_upload.entry.renderData;
    for (size_t k = 0; k < model->meshes.size(); ++k) {
        const GD::SimpleMesh& part = *model->meshes[k];
        const SBox3 box = Tile2GPU::InstancesBox(part.BoundingBox(), placed.instances);
        AutoPtr<GD::SimpleMesh> geometry(
            new RangeInstancedMesh(localIDs, TriangleList, part.VertexBuffer(), part.IndexBuffer(), instances, box));
        AutoPtr<Grafo::Graphics::GeometryNode> node(new TileGeometryNode(m_upload.tile, index));
        node->RenderGeometry(geometry.get());
        node->EffectInst(model->effects[k].get());
        node->WorldBox(geometry->BoundingBox());
        renderData.bounds.IncludeBox(geometry->BoundingBox());
        renderData.modelNodes.push_back(node);
    }
}

void GPUCache::finishUpload()
{
    const TileID tile = m_upload.tile;
    // The older version stayed shown until now.
    removeTile(tile);
    m_upload.stage = Idle;
    m_upload.step = 0;

    auto entry = std::make_shared<GPUCacheEntry>(std::move(m_upload.entry));
    m_upload.entry = GPUCacheEntry();
    if (entry->renderData->workload)
        m_tileBytes += entry->renderData->workload->budget.gpuMemory;
    if (m_occlusion)
        OcclusionQueryManager::AttachQueryCallback(*entry->renderData, tile, m_occlusion);
    m_tiles[tile] = entry;
    ++m_uploadsCompleted;
    registerIdentity(tile, *entry);
    // A tile that arrives during an edit hides the edited objects too.
    if (m_editing && entry->renderData->idData)
        m_editing->initShapeVisibility(tile, *entry->renderData);
    m_priorities.touch(tile, m_currentStamp);
    cleanup();
}

void GPUCache::registerIdentity(const TileID& tile, const GPUCacheEntry& entry)
{
    const TileRenderData& renderData = *entry.renderData;
    if (!m_objectInfo || !renderData.idData || !renderData.tileData)
        return;
    const ImpostorIDTextures impostors(*m_device, *renderData.tileData);
    m_objectInfo->registerTile(tile, renderData.idData, impostors.byShape);
}

void GPUCache::cancelCurrentUpload()
{
    const TileID tile = m_upload.tile;
    while (tileUploadInProgress())
        continueAddTile();
    removeTile(tile);
}

std::shared_ptr<TileRenderData> GPUCache::getTile(const TileID& tile) const
{
    auto it = m_tiles.find(tile);
    return it == m_tiles.end() ? nullptr : it->second->renderData;
}

const TileRenderData* GPUCache::getTilePtr(const TileID& tile) const
{
    auto it = m_tiles.find(tile);
    return it == m_tiles.end() ? nullptr : it->second->renderData.get();
}

void GPUCache::removeTile(const TileID& tile)
{
    auto it = m_tiles.find(tile);
    if (it != m_tiles.end())
        dropTile(it);
}

GPUCache::TileMap::iterator GPUCache::dropTile(TileMap::iterator it)
{
    const std::shared_ptr<GPUCacheEntry> entry = it->second;
    if (m_objectInfo && entry->renderData->idData)
        m_objectInfo->unregisterTile(it->first, entry->renderData->idData);
    removeTileResources(entry);
    return m_tiles.erase(it);
}

bool GPUCache::removeTileResources(const std::shared_ptr<GPUCacheEntry>& entry)
{
    for (const EffectDefinition& definition : *entry->effects)
        m_effectStore->release(definition);
    for (const std::wstring& path : *entry->sharedModels)
        m_modelStore->release(path);
    if (entry->renderData->workload)
        m_tileBytes -= entry->renderData->workload->budget.gpuMemory;
    return true;
}

void GPUCache::clearOutdatedTiles(const std::set<TileID>* keep)
{
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        const TileData* data = it->second->renderData->tileData.get();
        if (data && data->getUpdateState() == TileData::Outdated && !(keep && keep->count(it->first)))
            it = dropTile(it);
        else
            ++it;
    }
}

void GPUCache::clearRegion(const int64_t& layerID, const TileSetRegion* region)
{
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it->first.layer == layerID && Covers(region, it->first.coords))
            it = dropTile(it);
        else
            ++it;
    }
    if (tileUploadInProgress() && m_upload.tile.layer == layerID && Covers(region, m_upload.tile.coords))
        cancelCurrentUpload();
}

void GPUCache::tilesModified(const int64_t& layerID, const TileSetRegion* region)
{
    if (tileUploadInProgress() && m_upload.tile.layer == layerID && Covers(region, m_upload.tile.coords))
        cancelCurrentUpload();
    for (const auto& cached : m_tiles) {
        if (cached.first.layer != layerID || !Covers(region, cached.first.coords))
            continue;
        // Records are made writable and shared as const; the update state is
        // the one field that changes afterwards, atomically.
        if (const TileData* data = cached.second->renderData->tileData.get())
            const_cast<TileData*>(data)->setUpdateState(TileData::Outdated);
    }
}

void GPUCache::updatePriorities(const uint64_t& stamp, const std::vector<TileID>& tiles)
{
    m_currentStamp = stamp;
    for (const TileID& tile : tiles)
        m_priorities.touch(tile, stamp);
}

AutoPtr<GD::EffectInstance> GPUCache::findOrUploadEffect(const EffectDefinition& definition, bool instanced)
{
    // Keyed by the definition alone: the first upload decides whether the
    // instance is the instanced or the plain variant.
    AutoPtr<GD::EffectInstance> instance;
    if (m_effectStore->acquire(instance, definition))
        return instance;

    // An impostor's second texture is its ID texture, drawn only into the
    // ID buffer and the highlight mask.
    const bool impostor = BuiltInStyles::IsImpostorEffect(definition.effectName);
    std::vector<AutoPtr<GD::IBaseRaster>> rasters(definition.textures.size());
    uint32_t bytes = 0;
    for (size_t i = 0; i < definition.textures.size(); ++i) {
        const auto& image = definition.textures[i].image;
        if ((impostor && i == 1) || !image)
            continue;
        rasters[i] = GrafoImageUtil::UploadMipmapTexture(*m_device, image);
        bytes += uint32_t(image->sizeInBytes());
    }
    instance = m_effects ? m_effects->createNewEffectInstance(definition, rasters, instanced) : nullptr;
    m_effectStore->add(definition, instance, bytes);
    return instance;
}

bool GPUCache::workloadExceeded() const
{
    return m_byteLimit < totalBytes();
}

int64_t GPUCache::totalBytes() const
{
    return m_effectStore->totalByteSize() + m_modelStore->totalByteSize() + m_tileBytes;
}

void GPUCache::cleanup()
{
    while (workloadExceeded() && !m_priorities.empty()) {
        const TilePriorityQueue::Key front = m_priorities.front();
        if (front.stamp == m_currentStamp)
            return;
        m_priorities.popFront();
        removeTile(front.tile);
    }
}

std::vector<TileID> GPUCache::cachedTiles() const
{
    std::vector<TileID> tiles;
    tiles.reserve(m_tiles.size());
    for (const auto& cached : m_tiles)
        tiles.push_back(cached.first);
    return tiles;
}

} // namespace zyl
