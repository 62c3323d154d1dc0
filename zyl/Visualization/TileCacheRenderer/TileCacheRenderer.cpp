/*
 * Drives the tile cache from the render side: it creates the managers, steps them once per frame
 * in beginFrame, and adds, removes, hides or outdates layers in between. A frame leads from the
 * camera through the sync with the loader thread to the level-of-detail choice, the uploads and
 * the new requests. m_rendererMutex keeps frames and tile set changes apart, the request manager's
 * lock covers the exchange with the loader, and m_modificationMutex guards the flag that suspends
 * frames. tilesModified and beginFrame work together across frames: the first keeps shown tiles
 * although outdated, the second drops them later.
 */
#include "TileCacheRenderer.h"

#include <algorithm>
#include <chrono>

#include "ARenderList.h"
#include "GPUCache.h"
#include "HighlightingAgent.h"
#include "IDBufferSelection.h"
#include "IRenderCamera.h"
#include "ITileSource.h"
#include "LODControl.h"
#include "Log.h"
#include "MainCache.h"
#include "MemQuery.h"
#include "Misc/EffectManager.h"
#include "ObjectInfoManager.h"
#include "OcclusionQueryManager.h"
#include "RequestManager.h"
#include "SceneEditing/TileEditManager.h"
#include "SceneManager.h"
#include "SRSCoordSys.h"
#include "SelectionShaders.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileModificationManager.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "ViewSync.h"
#include "VisDebugTools.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;

namespace {

constexpr int64_t kMinimumMainMemory = 268435456;

int64_t MainMemoryBudget()
{
    // An eighth of the reported memory, but no less than the minimum: 17179869184 gives
    // 2147483648, while 1073741824 gives 134217728 and is raised to 268435456.
    return std::max<int64_t>(MemQuery::GetSystemMemory() / 8, kMinimumMainMemory);
}

int64_t GpuMemoryBudget()
{
    const auto threeQuarters = int64_t(0.75 * double(MemQuery::GetDedicatedVideoMemory()));
    // The lower bound also covers a video memory figure of 0.
    return std::max<int64_t>(threeQuarters, GPUCache::MinimumByteLimit);
}

} // namespace

TileCacheRenderer::TileCacheRenderer(const AutoPtr<GD::AVirtualDevice>& device,
                                     const std::shared_ptr<EffectManager>& effects, bool /*dx9*/,
                                     const std::wstring& resourceFolder)
    : m_device(device)
    , m_drawContext(new GD::ADrawContext(device.get()))
    , m_effectMgr(effects)
{
    // The order of creation matters from here on: later managers receive pointers to earlier ones,
    // so moving one up would hand it an empty pointer.
    m_tileSourceMgr = std::make_shared<TileSourceManager>();
    m_messenger = std::make_shared<ThreadMessenger>();
    m_viewSync = std::make_shared<ViewSync>();
    auto shaders = std::make_shared<SelectionShaders>(*m_device);
    m_objectInfoMgr = std::make_shared<ObjectInfoManager>(m_device.get(), shaders);
    m_idSelection = std::make_shared<IDBufferSelection>(m_device.get(), *shaders, true);
    m_markupIdSelection = std::make_shared<IDBufferSelection>(m_device.get(), *shaders, true);
    m_modificationMgr = std::make_shared<TileModificationManager>(m_viewSync, m_tileSourceMgr);
    m_mainCache = std::make_shared<MainCache>(MainMemoryBudget(), m_tileSourceMgr, m_messenger, m_modificationMgr);
    m_editMgr = std::make_shared<TileEditManager>(m_objectInfoMgr);
    m_gpuCache = std::make_shared<GPUCache>(GpuMemoryBudget(), m_device.get(), m_effectMgr, m_objectInfoMgr, m_editMgr,
                                            m_occlusionQueryMgr);
    m_requestMgr = std::make_shared<RequestManager>(m_mainCache, m_gpuCache);
    m_sceneMgr = std::make_shared<SceneManager>(m_device);
    m_lodControl = std::make_shared<LODControl>(m_sceneMgr, m_requestMgr, m_occlusionQueryMgr);
    m_sceneMgr->initDummyTilePrototype(resourceFolder);
    // Each selection gets an agent of its own, while both agents work on the same object info
    // manager.
    for (IDBufferSelection* selection : {m_idSelection.get(), m_markupIdSelection.get()}) {
        AutoPtr<HighlightingAgent> agent(new HighlightingAgent(m_objectInfoMgr, HighlightingAgent::IDBuffer));
        selection->registerGroupIDAgent(agent.get());
    }
}

TileCacheRenderer::~TileCacheRenderer()
{
    // The level-of-detail control still holds the request manager until it
    // goes itself; the main-memory cache stops its loader when it goes.
    m_requestMgr.reset();
}

// --- The frame

void TileCacheRenderer::beginFrame(GD::IRenderCamera& camera)
{
    // Held for the whole frame, so no layer can come or go midway. The mutex is not recursive:
    // nothing called from here may enter addTileSet, refreshTileSet, removeTileSet or
    // setLayerVisible on the same thread.
    std::lock_guard<std::mutex> lock(m_rendererMutex);
    if (!sceneUpdatesEnabled())
        return;
    // Taken after the mutex and the suspension test, so neither waiting for the lock nor suspended
    // frames count as step time.
    const auto stepStart = std::chrono::steady_clock::now();
    struct StepTimer {
        double& total;
        std::chrono::steady_clock::time_point start;
        // Adding the time in the destructor covers every way out of the function, an exception
        // included.
        ~StepTimer() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    } timer{m_frameStepSeconds, stepStart};
    ++m_frameCounter;
    // Ends the grace period begun by tilesModified. If it noted pass 7, frames that still see 7
    // keep the outdated tiles, and the first frame that sees another number clears them from both
    // caches.
    if (m_outdatedKept && m_viewSync->completePasses() != m_outdatedPass) {
        m_outdatedKept = false;
        m_mainCache->clearOutdatedTiles();
        m_gpuCache->clearOutdatedTiles();
        m_lodControl->setGenerationSettled(true);
    }
    if (!m_tileSets.empty()) {
        m_drawContext->SetViewProjection(camera.ViewMatrix(), camera.ProjectionMatrix());
        ViewInfo view;
        view.update(*m_drawContext);
        std::set<TileCoords> shown;
        m_lodControl->getActiveTiles(shown);
        m_lodControl->getExcludedTiles(shown);
        m_viewSync->updateView(view, shown);

        m_requestMgr->newFrame(m_frameCounter);
        // The messenger takes no lock itself, so its sync has to come after this one. It runs
        // before the level-of-detail update so that the update can work with what the loader has
        // delivered. Values written to a pipe after the sync leave with the next frame's sync.
        m_requestMgr->lock();
        m_messenger->syncRenderThread();
        const auto lodStart = std::chrono::steady_clock::now();
        m_lodControl->updateScene(view);
        m_lodControl->updateDummyTiles();
        m_lodSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - lodStart).count();
        m_requestMgr->uploadNextTile();
        // Must follow updateScene, or the request manager would be given the previous frame's
        // tiles.
        m_requestMgr->setActiveTiles(m_lodControl->getActiveTiles());
        m_requestMgr->unlock();
        // The upload slice runs outside the main-memory cache's lock; a new
        // upload reads main memory, so it starts under the lock again.
        const bool uploading = m_requestMgr->continueUpload();
        m_requestMgr->lock();
        // An upload still in progress bars a new one. Otherwise the next one starts in this same
        // frame, so uploadNextTile can run twice per frame.
        if (!uploading)
            m_requestMgr->uploadNextTile();
        // The request set may be absent, which counts as 0 requests.
        const auto& requested = m_requestMgr->requestedTiles();
        m_lastRequestCount = requested ? requested->size() : 0;
        m_requestMgr->sendState();
        m_requestMgr->unlock();
        m_lastViewInfo = view;
    }
    // Runs without tile sets too. A true result makes both ID buffers stale, as they would no
    // longer match the scene.
    if (m_sceneMgr->beginFrame())
        invalidateIDBuffers();
}

bool TileCacheRenderer::needsRepaint() const
{
    return m_lodControl->needsRepaint();
}

void TileCacheRenderer::invalidateIDBuffers()
{
    m_idSelection->invalidateIDBuffer();
    m_markupIdSelection->invalidateIDBuffer();
}

// --- Tile sets

int64_t TileCacheRenderer::addTileSet(const std::shared_ptr<ITileSource>& source,
                                      const std::shared_ptr<const TileSetInfo>& tileSet)
{
    std::lock_guard<std::mutex> lock(m_rendererMutex);
    // The returned number is the key for all later steps and for the caller. Neither source nor
    // tileSet may be null, since both are dereferenced without a test, unlike in refreshTileSet.
    const int64_t layer = m_tileSourceMgr->registerTileSource(source, tileSet);
    source->initialize(*m_device, m_effectMgr);
    m_requestMgr->setTileSetInfo(*tileSet);
    m_lodControl->registerBaseTileSet(layer, source->getRootTileSize());
    m_tileSets[layer] = *tileSet;
    // A new layer starts out visible. This entry has to go with the registerBaseTileSet call
    // above, because setLayerVisible decides from it whether the layer has a slot.
    m_visibleLayers.insert(layer);
    invalidateIDBuffers();
    if (int32_t(tileSet->m_type) == MarkupType)
        m_sceneMgr->addMarkupLayerId(layer);
    return layer;
}

namespace {

bool SameTiling(const TileSetInfo& a, const TileSetInfo& b)
{
    // Two absent systems count as equal through the pointer comparison; one absent and one present
    // count as different.
    const bool sameSystem =
        a.m_coordSys == b.m_coordSys || (a.m_coordSys && b.m_coordSys && a.m_coordSys->IsSameAs(b.m_coordSys.get()));
    return a.m_layerID == b.m_layerID && a.m_type == b.m_type && a.m_classIDs == b.m_classIDs &&
           a.m_region == b.m_region && a.m_origin == b.m_origin && a.m_tile0Size == b.m_tile0Size &&
           a.m_namePrefix == b.m_namePrefix && a.m_cacheFolder == b.m_cacheFolder && sameSystem;
}

} // namespace

bool TileCacheRenderer::refreshTileSet(const std::shared_ptr<ITileSource>& source,
                                       const std::shared_ptr<const TileSetInfo>& tileSet)
{
    if (!source || !tileSet)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_rendererMutex);
        const auto registered = m_tileSets.find(tileSet->m_layerID);
        // A refresh may replace the source but not the tiling. On false nothing has been changed
        // yet, and the old registration stays in use.
        if (registered == m_tileSets.end() || !SameTiling(registered->second, *tileSet))
            return false;
        // Keeps the loader from reading through the source while it is exchanged. The pause ends
        // before the mutex is released, as locals go in reverse order, and tilesModified below
        // makes a pause of its own.
        MainCache::LoaderPause pause(*m_mainCache);
        m_tileSourceMgr->registerTileSource(source, tileSet);
        source->initialize(*m_device, m_effectMgr);
        m_requestMgr->setTileSetInfo(*tileSet);
        // The visible layers are left alone, so a hidden layer stays hidden through a refresh.
        registered->second = *tileSet;
    }
    const std::set<int64_t> layers{tileSet->m_layerID};
    // With no region and no tile list this outdates the entire layer, and the set keeps the other
    // layers out of it.
    tilesModified(nullptr, nullptr, &layers);
    return true;
}

void TileCacheRenderer::removeTileSet(const int64_t& layer)
{
    std::lock_guard<std::mutex> lock(m_rendererMutex);
    // The loader is restarted only if it was running, so removing a layer does not end a stop made
    // by beginOfflineMode or modificationBegin.
    const bool running = m_requestMgr->isRunning();
    if (running)
        m_requestMgr->stopThread();
    m_requestMgr->clearRegion(layer, nullptr);
    if (running)
        m_requestMgr->startThread();
    m_lodControl->unregisterBaseTileSet(layer);
    m_tileSourceMgr->unregisterTileSource(layer);
    m_visibleLayers.erase(layer);
    m_tileSets.erase(layer);
    m_sceneMgr->removeMarkupLayerId(layer);
    invalidateIDBuffers();
    m_sceneMgr->clearDummyTiles();
}

void TileCacheRenderer::setLayerVisible(int64_t layer, bool visible)
{
    std::lock_guard<std::mutex> lock(m_rendererMutex);
    auto tileSet = m_tileSets.find(layer);
    if (visible) {
        // Only a registered layer has a root tile size to show it with.
        if (tileSet == m_tileSets.end()) {
            ZYL_LOG_WARN(L"setLayerVisible: layer " << layer << L" is not loaded.");
            return;
        }
        // Showing a shown layer would give it a second slot.
        if (!m_visibleLayers.insert(layer).second)
            return;
        // Hiding keeps the entry in m_tileSets, which is why the root tile size is still at hand
        // here.
        m_lodControl->registerBaseTileSet(layer, tileSet->second.m_tile0Size);
        return;
    }
    // Erasing returns 0 for a layer that is hidden or unknown, so a repeated hide does not
    // unregister twice.
    if (m_visibleLayers.erase(layer))
        m_lodControl->unregisterBaseTileSet(layer);
}

void TileCacheRenderer::setLayerLODEnabled(int64_t layer, bool enabled)
{
    m_lodControl->setLayerLODEnabled(layer, enabled);
}
bool TileCacheRenderer::isLayerLODEnabled(int64_t layer) const
{
    return m_lodControl->isLayerLODEnabled(layer);
}
void TileCacheRenderer::setLODQuality(double quality)
{
    m_lodControl->setLODQuality(quality);
}
const SBox3& TileCacheRenderer::getSceneBox() const
{
    return m_lodControl->bbox();
}

AutoPtr<GG::GroupNode> TileCacheRenderer::getRenderNode(SCENE_TYPE type) const
{
    switch (type) {
    case SCENE_NON_INSTANCED: return m_sceneMgr->getNonInstancedModelScene();
    case SCENE_INSTANCED: return m_sceneMgr->getInstancedModelScene();
    default: return m_sceneMgr->getScene();
    }
}

const AutoPtr<GG::GroupNode>& TileCacheRenderer::getMarkupNode() const
{
    return m_sceneMgr->getMarkupScene();
}

// --- Edits

AutoPtr<GG::ARenderList> TileCacheRenderer::beginEdit(const std::vector<ObjectInfo>& objects)
{
    AutoPtr<GG::ARenderList> list(new GG::ARenderList(nullptr, false));
    // The edit works on the tiles active at this moment.
    std::set<TileID> active;
    m_lodControl->getActiveTiles(active);
    m_editMgr->beginEdit(objects, active, *m_gpuCache, list.get());
    return list;
}

void TileCacheRenderer::endEdit()
{
    m_editMgr->endEdit(*m_gpuCache);
}

// --- Modifications

void TileCacheRenderer::tilesModified(const TileSetRegion* region, const std::set<TileCoords>* changedTiles,
                                      const std::set<int64_t>* layers)
{
    if (m_tileSets.empty())
        return;
    // One pause of the loader for the whole sequence, instead of one stop
    // and start per step (which would let it load outdated tiles between
    // them).
    MainCache::LoaderPause pause(*m_mainCache);
    std::vector<int64_t> touched;
    // Both caches are told of the change for all chosen layers before anything is cleared below.
    // Layers in the filter that are not registered are simply never reached.
    for (const auto& entry : m_tileSets) {
        const int64_t layer = entry.first;
        if (layers && !layers->count(layer))
            continue;
        m_mainCache->tilesModified(layer, region);
        m_gpuCache->tilesModified(layer, region);
        touched.push_back(layer);
    }
    if (changedTiles)
        m_modificationMgr->processTileChanges(*m_mainCache, changedTiles, m_gpuCache.get());
    // The tiles the scene shows stay drawn, outdated, until the generator
    // reports their newer versions and those are on the GPU; the others go
    // and are read again when wanted.
    std::set<TileID> shown;
    m_lodControl->getShownTiles(shown);
    m_mainCache->clearOutdatedTiles(&shown);
    m_gpuCache->clearOutdatedTiles(&shown);
    if (!shown.empty()) {
        m_outdatedKept = true;
        // beginFrame waits for the count to move on from this value. A second modification in the
        // meantime overwrites it, so the wait starts anew from the later count.
        m_outdatedPass = m_viewSync->completePasses();
        m_lodControl->setGenerationSettled(false);
    }
    for (int64_t layer : touched)
        m_lodControl->tilesModified(layer, region);
    invalidateIDBuffers();
}

void TileCacheRenderer::beginOfflineMode()
{
    // The loader stops before the flag is set, and endOfflineMode clears the flag before starting
    // it, so across this pair the loader does not run in offline mode.
    if (m_requestMgr->isRunning())
        m_requestMgr->stopThread();
    m_requestMgr->setOfflineMode(true);
}

void TileCacheRenderer::endOfflineMode()
{
    m_requestMgr->setOfflineMode(false);
    m_requestMgr->startThread();
}

void TileCacheRenderer::modificationBegin()
{
    std::lock_guard<std::mutex> lock(m_modificationMutex);
    // A frame already past its test runs to its end; later ones return at once. The flag is no
    // counter: after two begins, a single modificationEnd enables frames again.
    m_sceneUpdatesEnabled = false;
    m_requestMgr->stopThread();
}

void TileCacheRenderer::modificationEnd()
{
    // Started before the flag is set, so frames resume with the loader already running.
    m_requestMgr->startThread();
    std::lock_guard<std::mutex> lock(m_modificationMutex);
    m_sceneUpdatesEnabled = true;
}

bool TileCacheRenderer::sceneUpdatesEnabled() const
{
    std::lock_guard<std::mutex> lock(m_modificationMutex);
    return m_sceneUpdatesEnabled;
}

// --- Diagnostics

void TileCacheRenderer::debug_dumpScene()
{
    // The dump below takes its folder from the first tile set, which must therefore exist.
    if (m_tileSets.empty()) {
        ZYL_LOG_WARN(L"No scene to dump.");
        return;
    }
    std::map<int64_t, TileSetInfo::TileSetType> types;
    for (const auto& entry : m_tileSets)
        types[entry.first] = entry.second.m_type;
    std::vector<TileID> rendered;
    m_sceneMgr->getRenderedTiles(rendered);
    // The view is that of the last frame that ran with tile sets, not necessarily the current
    // camera.
    VisDebugTools::DumpSceneState(m_tileSets.begin()->second.m_cacheFolder, rendered, m_lastViewInfo, types);
}

} // namespace zyl
