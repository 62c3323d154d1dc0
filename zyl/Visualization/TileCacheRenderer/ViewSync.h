#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "BBox.h"
#include "TileCoords.h"
#include "pvvisualization_export.h"

namespace zyl {

class TileSetInfo;
class ViewInfo;

// Where the tile cache runtime (which draws tiles) and the tile generator
// (which writes them) meet. It carries the current view and the tiles the
// renderer wants from the render thread to the generator, which generates
// what the user looks at first (sortTiles); the tiles a running edit waits
// for; and the tiles the generator has written, from the generator's threads
// to the loader thread, which drops and reloads them (flushTileChanges).
//
// Threads: the render thread calls updateView; the generator's update
// thread, its edit transactions and its worker threads call the sorting,
// tracking and onTileGenerated; the loader thread and the GUI thread flush
// the changes. Two plain mutexes: the change lock guards the queue of
// changes, the view lock everything else; no operation holds both at once,
// and none calls out while holding one. Shared by the renderer and the
// generator through shared pointers; lives until its last holder lets go.
class PVVISUALIZATION_EXPORT ViewSync {
public:
    // One tile that the generator wrote.
    struct TileChange {
        // The tile set of the tile; consumers find its layer by the
        // identity of this pointer.
        std::shared_ptr<const TileSetInfo> tileSet;
        TileCoords coords;
        // The generated content's box as the generator reports it; empty
        // when it wrote no content.
        BBox<3, double> bbox;
        // Written as a leaf (full detail or an empty tile): it has no
        // children any more.
        bool isLeaf = false;
        // Written as a null tile (a zero-length file: its content lies in
        // its children).
        bool isNullTile = false;
    };

    ViewSync();
    ~ViewSync();
    ViewSync(const ViewSync&) = delete;
    ViewSync& operator=(const ViewSync&) = delete;

    // Render thread, every frame: keeps a copy of the view and of the tiles
    // the level-of-detail control wanted (shown, and wanted but not yet
    // loaded; all layers mixed), and starts a new view epoch.
    void updateView(const ViewInfo& view, const std::set<TileCoords>& activeTiles);
    // out becomes a copy of the active tiles of the last frame.
    void getActiveTiles(std::set<TileCoords>& out) const;

    // An edit transaction waits for these tiles to be generated again.
    void startUpdateTracking(const std::set<TileCoords>& tiles);
    // True when every tracked tile has been reported.
    bool updateDone() const;

    // A tile file was written: queues the change, then drops the tile from
    // the tracked tiles, so a waiter that sees updateDone() finds every
    // tracked tile's change queued.
    void onTileGenerated(const std::shared_ptr<const TileSetInfo>& tileSet, const TileCoords& coords,
                         const BBox<3, double>& bbox, bool isLeaf, bool isNullTile);
    // out receives the queued changes in arrival order (its old content is
    // discarded); the queue is left empty.
    void flushTileChanges(std::vector<TileChange>& out);

    // The generator finished a pass over every tile set that began after
    // the last edit transaction: every tile it wrote since is reported.
    void onPassComplete() { m_completePasses.fetch_add(1); }
    // The number of such passes so far; any thread.
    uint64_t completePasses() const { return m_completePasses.load(); }

    // Orders tiles of the tile set from least to most urgent, so that the
    // most urgent ends last: first by the sorting index (the latest view
    // position of an active tile at or below the tile; -1 for none), then
    // invisible before visible, then far before near. An empty tile box
    // counts as farthest. Leaves the order alone while no initialized view
    // is known.
    void sortTiles(std::vector<TileCoords>& tiles, const TileSetInfo& tileSet);

private:
    // Rebuilds the sorting indices of the current view epoch; view lock held.
    void updateSortingIndices(const TileSetInfo& tileSet);
    static void SortTiles(std::vector<TileCoords>& tiles, const TileSetInfo& tileSet, const ViewInfo& view,
                          const std::map<TileCoords, int32_t>& indices);

    std::vector<TileChange> m_changes;
    std::mutex m_changeLock;
    mutable std::mutex m_viewLock;
    // Empty until the first frame.
    std::shared_ptr<const ViewInfo> m_view;
    std::set<TileCoords> m_activeTiles;
    // Empty: not built yet for the current view.
    std::map<TileCoords, int32_t> m_sortingIndices;
    std::set<TileCoords> m_trackedTiles;
    std::atomic<uint64_t> m_completePasses{0};
};

} // namespace zyl
