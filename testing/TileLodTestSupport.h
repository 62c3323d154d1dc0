#pragma once

// Helpers of the level-of-detail, scene, picking, editing and tile cache
// renderer tests: a tile source whose tiles exist by a scripted set of keys
// (each a flat square over its footprint, one object per tile, with object
// IDs), a rig of the runtime's parts over it (main-memory cache without a
// running loader, GPU cache, request manager, scene, level-of-detail
// control), and views looking straight down.

#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "ADrawContext.h"
#include "BuiltInStyles.h"
#include "GPUCache.h"
#include "IndexBufferBuilder.h"
#include "ITileSource.h"
#include "LODControl.h"
#include "MainCache.h"
#include "ObjectInfoManager.h"
#include "RequestManager.h"
#include "SceneManager.h"
#include "SelectionShaders.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileIDDataBuilder.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "VertexBufferBuilder.h"
#include "ViewInfo.h"
#include "Misc/EffectManager.h"

namespace tilelodtest {

using namespace grafotest;
using zyl::TileCoords;
using zyl::TileID;

// The feature shown by a tile: class 7, feature 1 + the tile's index in a
// level-major numbering, so that every tile of a test holds its own.
inline zyl::ObjectInfo FeatureOf(const TileCoords& c)
{
    return zyl::ObjectInfo(7, int64_t(1) + (int64_t(c.level) << 40) + (int64_t(c.row) << 20) + c.column);
}

// Tiles exist when their key is in `existing` (all keys to maxLevel when
// everyLevel is set). A tile is one flat square over its footprint at
// height z (root tile at (0, 0) of edge rootSize), lit untextured, whose
// vertices carry the tile's one object; the tile data has its ID table.
// The key set changes only while no loader reads.
class OracleSource final : public zyl::ITileSource {
public:
    OracleSource(double rootSize, float z) : m_rootSize(rootSize), m_z(z) {}
    std::set<TileCoords> existing;
    int everyLevelTo = -1;
    // When set, every tile shows this one feature instead of its own.
    int64_t sharedFeature = 0;

    void getRootTiles(std::vector<TileCoords>& out) const override { out.assign(1, TileCoords(0, 0, 0)); }
    double getRootTileSize() const override { return m_rootSize; }
    bool exists(const TileCoords& c) const
    {
        if (c.level < 0 || c.row < 0 || c.column < 0 || c.row >= (1 << c.level) || c.column >= (1 << c.level))
            return false;
        return c.level <= everyLevelTo || existing.count(c) != 0;
    }
    std::shared_ptr<zyl::TileData> loadTileData(const TileCoords& c, bool) const override
    {
        ++m_loads;
        if (!exists(c))
            return nullptr;
        auto data = std::make_shared<zyl::TileData>();
        const float s = float(m_rootSize / double(1 << c.level));
        const float x0 = float(c.column) * s, y0 = float(c.row) * s, x1 = x0 + s, y1 = y0 + s;
        zyl::TileIDDataBuilder ids;
        ids.beginObject(7);
        ids.beginObject(uint64_t(sharedFeature ? sharedFeature : FeatureOf(c).classFeatureID().second));
        const uint32_t id = ids.currentLocalID();
        ids.endObject();
        ids.endObject();
        data->idData = ids.tileIDData();

        AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION | VF_NORMAL));
        zyl::ObjectInfoManager::AddVertexIDField(*format);
        const float p[] = {x0, y0, m_z, x1, y0, m_z, x0, y1, m_z, x1, y1, m_z};
        const float n[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        VertexBufferBuilder vb(4, format);
        vb.SetPositions(0, 4, p);
        vb.SetNormals(0, 4, n);
        zyl::ModelData mesh;
        mesh.vertexBuffer = vb.ToVertexBuffer();
        mesh.vertexIDs = std::make_shared<zyl::DynamicBuffer<unsigned int>>();
        for (int k = 0; k < 4; ++k)
            mesh.vertexIDs->push_back(id);
        zyl::ObjectInfoManager::SetIDColors(*mesh.vertexBuffer, *mesh.vertexIDs, data->idData->highlightingTableSize(),
                                            false);
        const uint32_t index[] = {0, 1, 2, 2, 1, 3};
        IndexBufferBuilder ib(6);
        ib.SetIndices(0, 0, 6, index);
        mesh.indexBuffer = ib.ToIndexBuffer(nullptr, false);
        mesh.box = SBox3(vec3<float>(x0, y0, m_z), vec3<float>(x1, y1, m_z));
        mesh.material.effectName = zyl::BuiltInStyles::LitUntexturedID();
        mesh.material.diffuseColor = zyl::Color4B(uint8_t(40 * (c.level + 1)), 200, 60, 255);
        data->meshes.push_back(mesh);
        return data;
    }
    std::shared_ptr<const zyl::IImage> loadTexture(const std::wstring&) override { return nullptr; }
    std::shared_ptr<zyl::SharedModelData> loadModel(const std::wstring&) override { return nullptr; }
    int loads() const { return m_loads.load(); }

private:
    double m_rootSize;
    float m_z;
    mutable std::atomic<int> m_loads{0};
};

// The process's effect manager over the test device, made once.
inline const std::shared_ptr<zyl::EffectManager>& Effects()
{
    passtest::UseProgramEffects();
    static auto* effects = new std::shared_ptr<zyl::EffectManager>(
        std::make_shared<zyl::EffectManager>(AutoPtr<AVirtualDevice>(Device())));
    return *effects;
}

inline std::shared_ptr<zyl::TileSetInfo> Describe(int64_t layer, double rootSize, int32_t type = 0x80)
{
    auto info = std::make_shared<zyl::TileSetInfo>();
    info->m_layerID = layer;
    info->m_type = zyl::TileSetInfo::TileSetType(type);
    info->m_tile0Size = rootSize;
    info->m_origin = zyl::Vec<3, double>(0, 0, 0);
    info->m_region =
        zyl::BBox<3, double>(zyl::Vec<3, double>(0, 0, -1e4), zyl::Vec<3, double>(rootSize, rootSize, 1e4));
    return info;
}

// A view from eye looking straight down, 90 degrees wide.
inline zyl::ViewInfo ViewFrom(const vec3<float>& eye)
{
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(eye, vec3<float>(0, 0, -1), vec3<float>(0, 1, 0), view);
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(90 * 0.017453292f, 1.0f, 1.0f, 10000.0f, false);
    AutoPtr<ADrawContext> context(new ADrawContext(Device()));
    context->SetViewProjection(view, projection);
    zyl::ViewInfo info;
    info.update(*context);
    return info;
}

// The runtime's parts over one oracle source of layer kLayer, the loader
// stopped; offline (synchronous) unless asked otherwise.
struct LodRig {
    static constexpr int64_t kLayer = 3;
    static constexpr double kRoot = 256.0;
    std::shared_ptr<OracleSource> source = std::make_shared<OracleSource>(kRoot, 0.f);
    std::shared_ptr<zyl::TileSourceManager> sources = std::make_shared<zyl::TileSourceManager>();
    std::shared_ptr<zyl::MainCache> cache;
    std::shared_ptr<zyl::ObjectInfoManager> objects;
    std::shared_ptr<zyl::GPUCache> gpu;
    std::shared_ptr<zyl::RequestManager> requests;
    std::shared_ptr<zyl::SceneManager> scene;
    std::shared_ptr<zyl::LODControl> lod;
    uint64_t frame = 0;

    explicit LodRig(bool offline = true)
    {
        auto info = Describe(kLayer, kRoot);
        sources->registerTileSource(source, info);
        cache = std::make_shared<zyl::MainCache>(int64_t(1) << 30, sources, std::make_shared<zyl::ThreadMessenger>(),
                                                 nullptr);
        cache->stopThread();
        objects =
            std::make_shared<zyl::ObjectInfoManager>(Device(), std::make_shared<zyl::SelectionShaders>(*Device()));
        gpu = std::make_shared<zyl::GPUCache>(int64_t(1) << 30, Device(), Effects(), objects, nullptr, nullptr);
        requests = std::make_shared<zyl::RequestManager>(cache, gpu);
        requests->setTileSetInfo(*info);
        requests->setOfflineMode(offline);
        scene = std::make_shared<zyl::SceneManager>(AutoPtr<AVirtualDevice>(Device()));
        lod = std::make_shared<zyl::LODControl>(scene, requests, nullptr);
        lod->registerBaseTileSet(kLayer, kRoot);
    }
    // One frame as the renderer runs it, without the loader.
    void update(const zyl::ViewInfo& view)
    {
        requests->newFrame(++frame);
        lod->updateScene(view);
        lod->updateDummyTiles();
        requests->uploadNextTile();
        requests->setActiveTiles(lod->getActiveTiles());
        while (requests->continueUpload()) {}
        scene->beginFrame();
    }
    std::set<TileCoords> active() const
    {
        std::set<TileCoords> out;
        lod->getActiveTiles(out);
        return out;
    }
    std::set<TileCoords> excluded() const
    {
        std::set<TileCoords> out;
        lod->getExcludedTiles(out);
        return out;
    }
    std::set<TileCoords> rendered() const
    {
        std::vector<TileID> ids;
        scene->getRenderedTiles(ids);
        std::set<TileCoords> out;
        for (const TileID& id : ids)
            out.insert(id.coords);
        return out;
    }
};

// Every key of the levels from..to (inclusive) of the square root tile.
inline std::set<TileCoords> Level(int level)
{
    std::set<TileCoords> out;
    for (int r = 0; r < (1 << level); ++r)
        for (int c = 0; c < (1 << level); ++c)
            out.insert(TileCoords(level, r, c));
    return out;
}

} // namespace tilelodtest
