/*
 * Sorts the geometry nodes of shown tiles into render lists and keeps those lists in step with the
 * tiles that come and go. addTile and removeTile record the tile, queue its nodes in object
 * managers and note the effect instances they touched; beginFrame then syncs the touched
 * sub-scenes first and their parents last, dropping sub-scenes that ran empty. Sub-scenes are
 * keyed by the address of the effect instance, so a node has to be removed under the effect it was
 * added with. Dummy tiles are built apart from this, as one group that goes through the plain
 * object manager.
 */
#include "SceneManager.h"

#include <iostream>

#include "ARenderList.h"
#include "ASimpleTexture.h"
#include "DDSFileUtil.h"
#include "GrafoGeometryUtil.h"
#include "GrafoImageUtil.h"
#include "GrafoNodes.h"
#include "GrafoUtil.h"
#include "ImageUtil.h"
#include "Log.h"
#include "SharedMatrix.h"
#include "SoftCheck.h"
#include "StandardObjectManager.h"
#include "TileData.h"
#include "TileInfo.h"
#include "TileRenderData.h"
#include "VertexFormat.h"

namespace zyl {

namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;

namespace {

AutoPtr<GG::GroupNode> NewCullingGroup(GG::ARenderList* world)
{
    AutoPtr<GG::GroupNode> group(new CullingGroupNode(L"."));
    group->World(world);
    return group;
}

// Prints "(l=2, r=1, c=3)" for level 2, row 1, column 3, without a line end.
void PrintTileCoords(std::wostream& out, const TileCoords& c)
{
    out << L"(l=" << c.level << L", r=" << c.row << L", c=" << c.column << L")";
}

} // namespace

SceneManager::SubScene::SubScene()
{
    AutoPtr<GG::ARenderList> list(new GG::ARenderList(nullptr, false));
    objectManager = new GG::StandardObjectManager(list.get());
    groupNode = NewCullingGroup(list.get());
}

SceneManager::SubScene::~SubScene() = default;

SceneManager::SceneManager(const AutoPtr<GD::AVirtualDevice>& device)
    : m_device(device)
    , m_workload(WorkloadTracker::Budget())
{
    AutoPtr<GG::ARenderList> instancedList(new GG::ARenderList(nullptr, false));
    m_instancedManager = new GG::StandardObjectManager(instancedList.get());
    m_instancedGroup = NewCullingGroup(instancedList.get());

    // The whole scene holds just the plain and the instanced group. Markup meshes stay out of it
    // and are reached through getMarkupScene, so drawing getScene alone does not show them.
    AutoPtr<GG::ARenderList> whole(new GG::ARenderList(nullptr, false));
    m_scene = NewCullingGroup(whole.get());
    whole->Add(m_nonInstanced.groupNode.get());
    whole->Add(m_instancedGroup.get());
}

SceneManager::~SceneManager() = default;

// Finds the sub-scene of an effect, or creates it on first use and queues its group in the parent.
// The parent has to be the manager that belongs to the map (m_nonInstanced's for m_materials,
// m_instancedManager for m_instancedMaterials), because syncMaterials later takes the group out of
// that same manager.
SceneManager::SubScene& SceneManager::materialScene(MaterialMap& map, GD::EffectInstance* effect,
                                                    GG::StandardObjectManager& parent)
{
    std::shared_ptr<SubScene>& slot = map[effect];
    if (!slot) {
        slot = std::make_shared<SubScene>();
        parent.AddNode(slot->groupNode.get());
    }
    return *slot;
}

// Registers the tile, then queues its nodes: mesh nodes of markup layers in the markup manager,
// other mesh nodes by effect, and model nodes by effect in the instanced set whatever the layer.
// removeTile has to get the same countWorkload, otherwise the tracked workload no longer matches
// the shown tiles.
void SceneManager::addTile(const TileID& tile, const std::shared_ptr<const TileRenderData>& data, bool countWorkload)
{
    // A new tile gets a null pointer here, which the test below tells from a tile already present.
    // Leaving early for the latter keeps its nodes from being queued, and its workload from being
    // counted, twice.
    std::shared_ptr<const TileRenderData>& entry = m_tiles[tile];
    if (entry)
        return;
    // The placeholder is not null, because removeTile treats a null entry like a missing one.
    if (!data) {
        // Counts as rendered, with nothing to draw.
        entry = std::make_shared<TileRenderData>();
        return;
    }
    entry = data;
    m_changed = true;
    if (countWorkload && data->workload)
        m_workload.addTileWorkload(*data->workload);

    const bool markup = isMarkupLayer(tile.layer);
    for (const AutoPtr<GG::GeometryNode>& node : data->meshNodes) {
        if (!node || !node->EffectInst()) {
            ZYL_SOFT_WARNING(L"false", L"node or effect is null. Skipped.");
            continue;
        }
        // Taken before markup is split off, so markup nodes widen the scene box too.
        const SBox3 box = node->WorldBox();
        if (!box.IsEmpty())
            m_sceneBox.IncludeBox(box);
        if (markup) {
            m_markup.objectManager->AddNode(node.get());
            continue;
        }
        GD::EffectInstance* effect = node->EffectInst();
        materialScene(m_materials, effect, *m_nonInstanced.objectManager).objectManager->AddNode(node.get());
        // This is a set, so an effect shared by fifty nodes is synced once in the next beginFrame.
        m_changedMaterials.insert(effect);
    }
    for (const AutoPtr<GG::GeometryNode>& node : data->modelNodes) {
        if (!node) {
            ZYL_SOFT_WARNING(L"false", L"node or effect is null. Skipped.");
            continue;
        }
        const SBox3 box = node->WorldBox();
        if (!box.IsEmpty())
            m_sceneBox.IncludeBox(box);
        GD::EffectInstance* effect = node->EffectInst();
        if (!effect) {
            ZYL_SOFT_WARNING(L"false", L"node or effect is null. Skipped.");
            continue;
        }
        materialScene(m_instancedMaterials, effect, *m_instancedManager).objectManager->AddNode(node.get());
        m_changedInstancedMaterials.insert(effect);
    }
    // m_sceneBox grows with the tiles and removeTile does not shrink it, so it covers what has
    // been added so far. The group's present box is merged in, so this step does not narrow it.
    SBox3 world = m_nonInstanced.groupNode->WorldBox();
    world.IncludeBox(m_sceneBox);
    setGlobalBBox(world);
}

// Mirrors addTile by looking up the same managers again. Two things must therefore stay as they
// were while the tile is shown: whether its layer is a markup layer, and the effect instance of
// each node. Were the layer unmarked in between, its nodes would be searched among the materials
// and stay in the markup scene.
void SceneManager::removeTile(const TileID& tile, bool countWorkload)
{
    auto it = m_tiles.find(tile);
    if (it == m_tiles.end() || !it->second) {
        ZYL_SOFT_WARNING(L"false", L"tried to remove a tile for which no entry exists. Ignored.");
        if (it != m_tiles.end())
            m_tiles.erase(it);
        return;
    }
    // A pointer of its own keeps the render data and its nodes alive until the end, past the erase
    // of the map entry.
    const std::shared_ptr<const TileRenderData> data = it->second;
    m_changed = true;
    if (countWorkload && data->workload)
        m_workload.removeTileWorkload(*data->workload);

    const bool markup = isMarkupLayer(tile.layer);
    for (const AutoPtr<GG::GeometryNode>& node : data->meshNodes) {
        if (!node || !node->EffectInst()) {
            ZYL_SOFT_WARNING(L"false", L"node or effect is null. Skipped.");
            continue;
        }
        if (markup) {
            m_markup.objectManager->RemoveNode(node.get());
            continue;
        }
        auto scene = m_materials.find(node->EffectInst());
        if (scene == m_materials.end()) {
            ZYL_SOFT_WARNING(L"false", L"There should be a GroupNode for shapes of this material.");
            continue;
        }
        // The sub-scene stays in the map even if this was its last node; syncMaterials drops it
        // once the removal has reached the list. A tile with the same effect that is added before
        // then reuses it.
        scene->second->objectManager->RemoveNode(node.get());
        m_changedMaterials.insert(node->EffectInst());
    }
    for (const AutoPtr<GG::GeometryNode>& node : data->modelNodes) {
        if (!node || !node->EffectInst()) {
            ZYL_SOFT_WARNING(L"false", L"node or effect is null. Skipped.");
            continue;
        }
        auto scene = m_instancedMaterials.find(node->EffectInst());
        if (scene == m_instancedMaterials.end()) {
            ZYL_SOFT_WARNING(L"false", L"There should be a GroupNode for shapes of this material.");
            continue;
        }
        scene->second->objectManager->RemoveNode(node.get());
        m_changedInstancedMaterials.insert(node->EffectInst());
    }
    m_tiles.erase(tile);
}

// Null means that the tile has no entry; a tile added without data gives its placeholder instead.
std::shared_ptr<const TileRenderData> SceneManager::getTileData(const TileID& tile) const
{
    auto it = m_tiles.find(tile);
    return it == m_tiles.end() ? nullptr : it->second;
}

void SceneManager::getRenderedTiles(std::vector<TileID>& tiles) const
{
    tiles.clear();
    tiles.reserve(m_tiles.size());
    for (const auto& entry : m_tiles)
        tiles.push_back(entry.first);
}

bool SceneManager::getRenderedTileBBox(const TileID& tile, SBox3& box) const
{
    const std::shared_ptr<const TileRenderData> data = getTileData(tile);
    if (!data)
        return false;
    // A placeholder tile has no nodes, so it gives true with a default box.
    SBox3 result;
    for (const auto* list : {&data->meshNodes, &data->modelNodes})
        for (const AutoPtr<GG::GeometryNode>& node : *list)
            if (node)
                result.IncludeBox(node->WorldBox());
    box = result;
    return true;
}

// Applies the queued changes of each touched sub-scene and drops those left without nodes. Say two
// tiles share an effect: after one is removed the count is still above 0 and the group stays;
// after the other is removed the count is 0, and both group and map entry go.
void SceneManager::syncMaterials(MaterialMap& map, std::set<GD::EffectInstance*>& changed,
                                 GG::StandardObjectManager& parent)
{
    for (GD::EffectInstance* effect : changed) {
        auto it = map.find(effect);
        if (it == map.end()) {
            ZYL_SOFT_WARNING(L"false", L"tried to sync changes for a subscene that doesn't exist anymore.");
            continue;
        }
        SubScene& scene = *it->second;
        scene.objectManager->SyncChanges();
        scene.groupNode->World(scene.objectManager->World());
        if (scene.objectManager->World()->Count() == 0) {
            // The group leaves the parent before the erase, because scene refers into the entry
            // that the erase gives up.
            parent.RemoveNode(scene.groupNode.get());
            map.erase(it);
        }
    }
    changed.clear();
}

bool SceneManager::beginFrame()
{
    // Children come before parents: syncMaterials may queue group removals in the parent managers,
    // and the parents' SyncChanges below carries them out in the same frame. The other way round,
    // an emptied group would stay in the parent's list until the next call.
    syncMaterials(m_materials, m_changedMaterials, *m_nonInstanced.objectManager);
    syncMaterials(m_instancedMaterials, m_changedInstancedMaterials, *m_instancedManager);
    m_nonInstanced.objectManager->SyncChanges();
    m_instancedManager->SyncChanges();
    m_markup.objectManager->SyncChanges();
    // Read and reset together, so that one batch of tile changes is reported once.
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void SceneManager::setGlobalBBox(const SBox3& box)
{
    m_nonInstanced.groupNode->WorldBox(box);
    m_instancedGroup->WorldBox(box);
    m_scene->WorldBox(box);
}

// A file that cannot be loaded, a null device or a failed upload ends the call quietly and leaves
// m_dummyPrototype as it was. While that is null, updateDummyTiles returns without doing anything.
void SceneManager::initDummyTilePrototype(const std::wstring& folder)
{
    IImageConstPtr image;
    try {
        image = DDSFileUtil::LoadTexture(folder + L"/InProgress.dds");
    } catch (...) {
        image = nullptr;
    }
    if (!image || !m_device)
        return;
    // The device's byte order; compressed images stay as they are.
    const bool dx9 = GrafoUtil::IsUsingDX9(*m_device);
    if ((!dx9 && image->format() == IImage::BGRA) || (dx9 && image->format() == IImage::RGBA))
        image = ImageUtil::SwizzleRBChannels(image);
    AutoPtr<GD::ASimpleTexture> texture = GrafoImageUtil::UploadMipmapTexture(*m_device, image);
    if (!texture)
        return;
    // A unit cube with one corner at the origin, so that scaling by a tile's extent and moving to
    // its minimum fits it to the tile.
    m_dummyPrototype = GrafoGeometryUtil::CreateBox(SBox3(Grafo::vec3<float>(0, 0, 0), Grafo::vec3<float>(1, 1, 1)),
                                                    m_device, GD::VF_POSITION, texture.get(), true);
}

// Replaces the previous group and queues the new one, so the boxes show after the next beginFrame.
// The caller's set is changed: it gains the rendered tiles whose tile data is empty.
void SceneManager::updateDummyTiles(double rootTileSize, const BBox<3, double>& region, const Vec<3, double>& origin,
                                    std::set<TileCoords>& places)
{
    const float base = m_sceneBox.IsEmpty() ? 0.f : m_sceneBox.Max().z;
    if (!m_dummyPrototype)
        return;
    clearDummyTiles();
    for (const auto& entry : m_tiles)
        if (entry.second && entry.second->tileData && entry.second->tileData->isEmpty)
            places.insert(entry.first.coords);

    AutoPtr<GG::ARenderList> list(new GG::ARenderList(nullptr, false));
    for (const TileCoords& place : places) {
        // The heights 0 and 1000 only serve to build the box; base and base + 10 replace them
        // further down.
        SBox3 box = TileInfo::ComputeTileBBox(place, float(rootTileSize), region, origin, 0.f, 1000.f);
        if (box.IsEmpty())
            continue;
        // Looks for an ancestor among the places, starting at the root level. For a place at level
        // 3 this tries levels 0, 1 and 2, and one hit is enough, so boxes are not stacked inside
        // each other.
        bool covered = false;
        for (int level = 0; level < place.level && !covered; ++level)
            covered = places.count(place.getParentAtLevel(level)) != 0;
        if (covered)
            continue;
        // The boxes share the prototype's geometry and effect and differ only in their matrix.
        AutoPtr<GG::GeometryNode> node(
            new GG::GeometryNode(m_dummyPrototype->RenderGeometry(), m_dummyPrototype->EffectInst()));
        box = SBox3(Grafo::vec3<float>(box.Min().x, box.Min().y, base),
                    Grafo::vec3<float>(box.Max().x, box.Max().y, base + 10.f));
        const Grafo::vec3<float> extent = box.Max() - box.Min();
        // Scales first, then moves: with minimum (200, 300, 50) and extent (100, 100, 10), the
        // cube corner (1, 1, 1) lands on (300, 400, 60). In the reverse order the position would
        // be scaled as well.
        const ADevMatrix placement =
            ADevMatrix::Multiply(ADevMatrix::Scaling(extent.x, extent.y, extent.z),
                                 ADevMatrix::Translation(box.Min().x, box.Min().y, box.Min().z));
        node->WorldMatrix(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(placement)).get());
        list->Add(node.get());
    }
    m_dummyGroup = new GG::GroupNode;
    m_dummyGroup->World(list.get());
    m_nonInstanced.objectManager->AddNode(m_dummyGroup.get());
}

// The removal is queued and takes effect with the next sync, while the pointer is dropped at once,
// which makes a second call do nothing.
void SceneManager::clearDummyTiles()
{
    if (!m_dummyGroup)
        return;
    m_nonInstanced.objectManager->RemoveNode(m_dummyGroup.get());
    m_dummyGroup = nullptr;
}

// Looks up every ancestor of every tile within the same layer; tiles of different layers may cover
// the same ground. A tile at level 2 is checked against levels 0 and 1. Placeholder tiles count
// too, since only the key is tested.
void SceneManager::checkLODConsistency() const
{
    for (const auto& entry : m_tiles) {
        const TileCoords& c = entry.first.coords;
        for (int level = 0; level < c.level; ++level) {
            const TileID ancestor(c.getParentAtLevel(level), entry.first.layer);
            if (!m_tiles.count(ancestor))
                continue;
            std::wcerr
                << L"warning: false LOD inconsistency. These tiles must not be simultaneously visible:\n 1. Tile: ";
            PrintTileCoords(std::wcerr, ancestor.coords);
            std::wcerr << L"\n 2. Tile: ";
            PrintTileCoords(std::wcerr, c);
            std::wcerr << L"\n\tFile: " << __FILE__ << L"\n\tLine: " << __LINE__ << L"\n";
        }
    }
}

// Reads the synced render list, so groups still queued are not counted. Instanced and markup nodes
// live in other lists and are left out.
void SceneManager::countObjects() const
{
    size_t objects = 0, materials = 0;
    GG::ARenderList* list = dynamic_cast<GG::ARenderList*>(m_nonInstanced.objectManager->World());
    if (!list)
        return;
    for (const AutoPtr<GG::ARenderNode>& node : *list->Items()) {
        auto* group = dynamic_cast<GG::GroupNode*>(node.get());
        if (!group || !group->World())
            continue;
        ++materials;
        objects += size_t(group->World()->Count());
    }
    ZYL_LOG_WARN(L"ObjectCount: " << objects << L"\nMaterialCount: " << materials);
}

void SceneManager::debug_printRenderedTiles() const
{
    std::wcerr << L"Currently rendered tiles:\n";
    size_t index = 0;
    for (const auto& entry : m_tiles) {
        const TileID& id = entry.first;
        SBox3 box;
        getRenderedTileBBox(id, box);
        std::wcerr << index++ << L".\t(s= " << id.layer << L", l=" << id.coords.level << L", r=" << id.coords.row
                   << L", c=" << id.coords.column << L")\n\tBBox = (" << box.Min().x << L", " << box.Min().y << L", "
                   << box.Min().z << L") - (" << box.Max().x << L", " << box.Max().y << L", " << box.Max().z << L")\n";
    }
}

void SceneManager::debug_printWorkload() const
{
    std::wcerr << L"Current Workload: \n" << m_workload.currentWorkload();
}

} // namespace zyl
