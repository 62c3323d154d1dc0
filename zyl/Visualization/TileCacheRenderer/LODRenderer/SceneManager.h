#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "BBox.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "SBox3.h"
#include "TileCoords.h"
#include "TileID.h"
#include "TileWorkloadTracker.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class EffectInstance;
}
namespace Grafo::Graphics {
class ARenderList;
class StandardObjectManager;
} // namespace Grafo::Graphics

namespace zyl {

struct TileRenderData;

// The scene graph of the tiles that the level-of-detail control shows. Every
// geometry node of a shown tile is sorted into the sub-scene of its effect
// instance, so that the renderer draws one material's nodes together;
// instanced and plain geometry live in two scenes, and the plain geometry of
// markup layers in a scene of its own. Additions and removals are queued in
// the object managers and reach the render lists in beginFrame, at one point
// of the frame. Places whose tiles are missing or still loading show dummy
// tiles: flat boxes textured with "InProgress.dds" from the resource folder.
//
// Threads: the render (GUI) thread only, under the tile cache renderer's
// lock; no lock of its own.
class PVVISUALIZATION_EXPORT SceneManager {
public:
    // One world with the object manager that feeds it and the group that
    // shows it.
    struct SubScene {
        SubScene();
        ~SubScene();
        SubScene(const SubScene&) = delete;
        SubScene& operator=(const SubScene&) = delete;
        Grafo::Objects::AutoPtr<Grafo::Graphics::StandardObjectManager> objectManager;
        Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> groupNode;
    };

    explicit SceneManager(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device);
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Empty render data makes the tile count as rendered without nodes; a
    // tile already rendered keeps its first render data.
    void addTile(const TileID& tile, const std::shared_ptr<const TileRenderData>& data, bool countWorkload);
    void removeTile(const TileID& tile, bool countWorkload);
    std::shared_ptr<const TileRenderData> getTileData(const TileID& tile) const;
    // The rendered tiles in TileID order.
    void getRenderedTiles(std::vector<TileID>& tiles) const;
    // The union of the world boxes of the tile's nodes; false, box
    // untouched, when the tile is not rendered or has no render data.
    bool getRenderedTileBBox(const TileID& tile, Grafo::Objects::SBox3& box) const;

    // Applies the queued changes to the render lists; true when tiles were
    // added or removed since the last call.
    bool beginFrame();
    // The world box of the plain, instanced and whole scene groups.
    void setGlobalBBox(const Grafo::Objects::SBox3& box);

    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> getScene() const { return m_scene; }
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> getNonInstancedModelScene() const
    {
        return m_nonInstanced.groupNode;
    }
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> getInstancedModelScene() const { return m_instancedGroup; }
    const Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode>& getMarkupScene() const { return m_markup.groupNode; }
    void addMarkupLayerId(int64_t layer) { m_markupLayers.insert(layer); }
    void removeMarkupLayerId(int64_t layer) { m_markupLayers.erase(layer); }
    bool isMarkupLayer(int64_t layer) const { return m_markupLayers.count(layer) != 0; }

    // Loads folder + "/InProgress.dds" as the dummy tiles' texture; without
    // it no dummy tile is ever shown.
    void initDummyTilePrototype(const std::wstring& folder);
    bool hasDummyTilePrototype() const { return bool(m_dummyPrototype); }
    // Rebuilds the dummy tiles over the places (plus the rendered tiles
    // whose data is an empty placeholder): one flat box per place, 10 units
    // thick, on top of the scene box. A place under another place gets none.
    void updateDummyTiles(double rootTileSize, const BBox<3, double>& region, const Vec<3, double>& origin,
                          std::set<TileCoords>& places);
    void clearDummyTiles();
    // The dummy tiles' group (null without any).
    Grafo::Graphics::GroupNode* dummyGroup() const { return m_dummyGroup.get(); }

    TileWorkloadTracker& workload() { return m_workload; }
    WorkloadTracker::Budget currentWorkload() const { return m_workload.currentWorkload(); }
    // The number of material sub-scenes (plain, instanced).
    size_t materialCount(bool instanced) const { return instanced ? m_instancedMaterials.size() : m_materials.size(); }

    // Diagnostics, off the frame path.
    void checkLODConsistency() const;
    void debug_printRenderedTiles() const;
    void debug_printWorkload() const;

private:
    using MaterialMap = std::map<Grafo::Devices::EffectInstance*, std::shared_ptr<SubScene>>;
    SubScene& materialScene(MaterialMap& map, Grafo::Devices::EffectInstance* effect,
                            Grafo::Graphics::StandardObjectManager& parent);
    void syncMaterials(MaterialMap& map, std::set<Grafo::Devices::EffectInstance*>& changed,
                       Grafo::Graphics::StandardObjectManager& parent);
    void countObjects() const;

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    SubScene m_nonInstanced;
    std::map<TileID, std::shared_ptr<const TileRenderData>> m_tiles;
    TileWorkloadTracker m_workload;
    bool m_changed = false;
    MaterialMap m_materials;
    MaterialMap m_instancedMaterials;
    std::set<Grafo::Devices::EffectInstance*> m_changedMaterials;
    Grafo::Objects::AutoPtr<Grafo::Graphics::StandardObjectManager> m_instancedManager;
    std::set<Grafo::Devices::EffectInstance*> m_changedInstancedMaterials;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_instancedGroup;
    SubScene m_markup;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_scene;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> m_dummyGroup;
    Grafo::Objects::AutoPtr<Grafo::Graphics::GeometryNode> m_dummyPrototype;
    Grafo::Objects::SBox3 m_sceneBox;
    std::set<int64_t> m_markupLayers;
};

} // namespace zyl
