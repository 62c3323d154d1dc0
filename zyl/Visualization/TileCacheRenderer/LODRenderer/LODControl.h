#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "SBox3.h"
#include "TileCoords.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace zyl {

class OcclusionQueryManager;
class RequestManager;
class SceneManager;
class TileSetGroup;
class TileSetRegion;
class ViewInfo;

// Chooses, once per frame, which tiles of each shown tile set are drawn. Per
// tile set it keeps a cut through the quadtree: active tiles that together
// cover the tile set, and excluded places where no tile exists. Every frame
// each active tile is measured against the view (squared distance from the
// eye to its box over the squared quality); tiles whose edge reaches their
// distance are split into their children once every existing child is on
// the GPU, groups of children whose parent would not be split collapse into
// it, tiles enter the scene as soon as their render data is on the GPU and
// leave it when they leave the view, get replaced, or a newer version of
// them exists.
//
// It never loads anything itself: every question about a tile goes to the
// request manager, which records it as a request, so the answer arrives in a
// later frame. The active set is ordered from the invisible, farthest tile to
// the visible, nearest one, so that the nearest tiles ask first.
//
// Threads: the render (GUI) thread only, under the tile cache renderer's
// lock (the per-frame update also under the main-memory cache's lock); no
// lock of its own.
class PVVISUALIZATION_EXPORT LODControl {
public:
    enum TileAction { Split = 0, Keep = 1, Collapse = 2, Unset = 3 };
    enum class OpResult { Done = 0, Pending = 1 };
    enum class SplitResult { Split = 0, Pending = 1, NoChildren = 2 };

    struct PVVISUALIZATION_EXPORT ActiveTile {
        ActiveTile() = default;
        ActiveTile(const TileID& tile, int slot) : id(tile), tileSetIndex(slot) {}
        TileID id;
        int tileSetIndex = 0;
        // Not part of the order: changed in place.
        mutable bool inScene = false;
        // Shown with render data that is no longer current (its region was
        // modified, or it was shown so): drawn until the newer one is in.
        mutable bool stale = false;
        double distance2 = -1.0;
        double size2 = 0.0;
        bool visible = false;
        mutable bool changed = false;
        TileAction action = Unset;
    };
    // Invisible before visible, then farther first, then the larger layer,
    // then the larger coordinates.
    struct PVVISUALIZATION_EXPORT ActiveOrder {
        bool operator()(const ActiveTile& a, const ActiveTile& b) const;
    };
    struct ExcludedTile {
        TileCoords coords;
        int tileSetIndex = 0;
        bool operator<(const ExcludedTile& o) const
        {
            if (coords != o.coords)
                return coords < o.coords;
            return tileSetIndex < o.tileSetIndex;
        }
    };
    using ActiveSet = std::set<ActiveTile, ActiveOrder>;

    LODControl(std::shared_ptr<SceneManager> scene, std::shared_ptr<RequestManager> requests,
               std::shared_ptr<OcclusionQueryManager> occlusion);
    ~LODControl();
    LODControl(const LODControl&) = delete;
    LODControl& operator=(const LODControl&) = delete;

    // A slot (the first free one) with the layer's root tile as its only
    // active tile. A layer registered twice gets two slots.
    void registerBaseTileSet(int64_t layer, double rootTileSize);
    // Empties the first slot of the layer (its tiles leave the scene).
    void unregisterBaseTileSet(int64_t layer);
    void setLODQuality(double quality) { m_lodQuality2 = quality * quality; }
    void setLayerLODEnabled(int64_t layer, bool enabled);
    bool isLayerLODEnabled(int64_t layer) const { return m_lodDisabled.count(layer) == 0; }

    // The per-frame update; nothing changes while the existence of a needed
    // tile is still undecided. True when it ran past that check.
    bool updateScene(const ViewInfo& view);
    // Hands the places still waiting for tiles to the scene's dummy tiles.
    void updateDummyTiles();
    // The layer's shown tiles in the region (all with null) stay in the
    // scene with their old render data until their new data is on the GPU.
    void tilesModified(int64_t layer, const TileSetRegion* region);
    // Whether the generator has made every tile since the last modification
    // (true, the default): until then a shown outdated tile counts as
    // waiting for its newer version.
    void setGenerationSettled(bool settled) { m_generationSettled = settled; }
    // Whether a visible place waits for its first render data, or, while
    // tiles are made again, for its newer one.
    bool waitsForTiles() const;
    // The tiles in the scene.
    void getShownTiles(std::set<TileID>& tiles) const;

    std::shared_ptr<std::vector<TileID>> getActiveTiles() const;
    void getActiveTiles(std::set<TileID>& tiles) const;
    void getActiveTiles(std::set<TileCoords>& tiles) const;
    void getExcludedTiles(std::set<TileCoords>& tiles) const;
    const ActiveSet& activeTiles() const { return m_activeTiles; }
    const std::set<ExcludedTile>& excludedTiles() const { return m_excludedTiles; }
    const Grafo::Objects::SBox3& bbox() const { return m_bbox; }
    bool needsRepaint() const { return true; }

    // Logs one WARN per active or excluded entry that lies below another
    // entry of its slot; the number of such entries. Off the frame path.
    size_t checkConsistency() const;
    std::shared_ptr<SceneManager> debug_getSceneManager() const { return m_scene; }
    void debug_printActiveTiles() const;

private:
    void updateTileState(ActiveTile& tile, const ViewInfo& view) const;
    bool validateRenderList(const ViewInfo& view);
    SplitResult trySplit(const ActiveTile& tile, const ViewInfo& view);
    OpResult tryCollapse(int slot, const TileCoords& coords, const ViewInfo& view);
    OpResult tryMakeVisible(const ActiveTile& tile, const ViewInfo& view);
    // Puts the tile's newer render data in the place of the old one when it
    // is on the GPU; false (the old one stays drawn) until then.
    bool tryReplace(const ActiveTile& tile);
    void removeSubTiles(const TileCoords& coords, int slot);
    void recomputeBBox();
    TileSetGroup& group(int slot) const { return *m_slots[size_t(slot)]; }

    double m_lodQuality2 = 1.0;
    ActiveSet m_activeTiles;
    std::set<ExcludedTile> m_excludedTiles;
    std::shared_ptr<RequestManager> m_requests;
    std::shared_ptr<SceneManager> m_scene;
    std::shared_ptr<OcclusionQueryManager> m_occlusion;
    std::vector<std::shared_ptr<TileSetGroup>> m_slots;
    std::set<int64_t> m_lodDisabled;
    Grafo::Objects::SBox3 m_bbox;
    bool m_generationSettled = true;
};

} // namespace zyl
