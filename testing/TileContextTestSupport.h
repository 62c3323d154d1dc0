#pragma once

// Helpers of the tests of a graphics context with tile caches: a context
// made with the tile cache runtime on an off-screen window, a terrain tile
// set over an oracle source loaded into it, and frames drawn until the
// streamed tiles stop changing.

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "TileLodTestSupport.h"
#include "ViewContextTestSupport.h"

#include "GPUCache.h"
#include "LODControl.h"
#include "SceneManager.h"
#include "TileCacheRenderer.h"
#include "ViewPoint.h"

namespace tilecontexttest {

using namespace viewtest;
using tilelodtest::OracleSource;
using zyl::TileCoords;
using zyl::TileID;
using zyl::Vec;

inline std::unique_ptr<TestContext> MakeTileContext(int width, int height)
{
    UseFrameEffects();
    auto context = std::make_unique<TestContext>();
    context->Initialize(nullptr, zyl::File::ApplicationFolder().c_str(), 1.0, true);
    UseFrameEffects();
    context->Resize(width, height);
    return context;
}

inline zyl::TileCacheRenderer& Runtime(TestContext& context)
{
    return *context.impl().tileCacheRenderer;
}

inline std::vector<TileID> RenderedTiles(TestContext& context)
{
    std::vector<TileID> tiles;
    Runtime(context).debug_getLODControl()->debug_getSceneManager()->getRenderedTiles(tiles);
    return tiles;
}

// Draws frames until every visible active tile is shown, nothing is asked
// of the loader and the shown tiles have not changed for 40 frames; false when that does not happen
// within maxFrames.
inline bool DrawUntilSettled(TestContext& context, int maxFrames = 4000)
{
    const std::shared_ptr<zyl::LODControl> lod = Runtime(context).debug_getLODControl();
    std::vector<TileID> last;
    int calm = 0;
    for (int frame = 0; frame < maxFrames; ++frame) {
        context.Render(false, true, nullptr);
        bool complete =
            !Runtime(context).gpuCache()->tileUploadInProgress() && Runtime(context).lastRequestCount() == 0;
        for (const zyl::LODControl::ActiveTile& t : lod->activeTiles())
            complete = complete && (!t.visible || t.inScene);
        const std::vector<TileID> now = RenderedTiles(context);
        calm = complete && now == last && !now.empty() ? calm + 1 : 0;
        last = now;
        if (calm >= 40)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline void LookDown(TestContext& context, const Vec<3, float>& eye)
{
    context.Camera()->SetViewPoint(
        zyl::ViewPoint<float>(eye, Vec<3, float>(eye.x, eye.y, eye.z - 100.f), Vec<3, float>(0, 1, 0)));
}

// A terrain tile set of layer `layer` with a 256-unit root tile whose
// world origin is `origin`; the tiles (all down to level `levels`) lie flat
// at scene height z.
struct Terrain {
    std::shared_ptr<OracleSource> source;
    std::shared_ptr<zyl::TileSetInfo> info;
};
inline Terrain MakeTerrain(int64_t layer, const zyl::Vec<3, double>& origin, float z, int levels,
                           const std::wstring& folder = L"/tiles", const std::wstring& prefix = L"ground",
                           int32_t type = 0x80)
{
    Terrain t;
    t.source = std::make_shared<OracleSource>(256.0, z);
    t.source->everyLevelTo = levels;
    t.info = tilelodtest::Describe(layer, 256.0, type);
    t.info->m_origin = origin;
    // The region is in world coordinates.
    t.info->m_region = zyl::BBox<3, double>(zyl::Vec<3, double>(origin.x, origin.y, -1e5),
                                            zyl::Vec<3, double>(origin.x + 256.0, origin.y + 256.0, 1e5));
    t.info->m_cacheFolder = folder;
    t.info->m_namePrefix = prefix;
    return t;
}

inline void Load(TestContext& context, const Terrain& terrain)
{
    context.LoadTileCache(terrain.info, L"/city", nullptr, terrain.source);
}

} // namespace tilecontexttest
