#pragma once

#include <memory>
#include <set>
#include <vector>

#include "TileCoords.h"
#include "TileSetInfo.h"
#include "TileUpdater.h"
#include "pvgenerator_export.h"

namespace zyl {

class TileSetRegion;
class ViewSync;

// Walks the quadtree of all registered tile sets together, one tile per
// nextCycle, depth first with an explicit stack, so that the caller can
// check its pause, stop and progress state between tiles. The tile updater
// decides what happens at each tile; the walk only carries the per-tile-set
// states from parents to children and visits children most urgent first.
//
// One thread at a time: the tile cache updater's thread, or the thread of an
// edit transaction while that thread is parked. Copies share the updater and
// the progress estimate and copy the stack.
class PVGENERATOR_EXPORT UpdateTraversal {
public:
    // Tile counts of the current pass, down to level 4.
    struct ProgressEstimate {
        int finishedTiles = 0;
        int totalTiles = 0;
        void reset(const TileUpdater& updater);
        void tileProcessed(const TileUpdater& updater, const TileCoords& tile);
    };

    struct StackEntry {
        TileCoords tile;
        std::vector<TileUpdater::TSState> states;
        // A second look at a tile whose children were visited: once their
        // tiles are made, its composed tiles can be made in this pass
        // instead of the next. Tries left when the children are not done.
        int revisitsLeft = 0;
    };

    // How often a parent is looked at again after its children were
    // visited, each time after one more subtree of the walk.
    static constexpr int Revisits = 16;

    // Levels deeper than this do not count towards the progress estimate.
    static constexpr int EstimateDepth = 4;

    explicit UpdateTraversal(const std::shared_ptr<TileUpdater>& updater);

    // Resets the estimate and empties the stack: the next cycle begins a
    // pass at the root.
    void start();
    // Processes one tile; false when there is nothing (more) to do in this
    // pass and the estimate is complete, until start.
    bool nextCycle();
    // 0 to 100; 100 when there is nothing to count.
    int getProgress() const;
    // True when the current pass has ended (empty stack).
    bool newTraversalPending() const { return m_stack.empty(); }
    // True when the estimate counts every tile as finished: the next cycle
    // would return false.
    bool passComplete() const { return m_estimate->finishedTiles >= m_estimate->totalTiles; }

    // Deletes the files of the tile set's tiles that meet region (all when
    // null): leaves are removed, tiles that keep a child file become null
    // tiles, children before parents, each under the tile's exclusive lock
    // (waited for). Deleted tiles whose chain up to the root holds a tile
    // the view showed last frame are added to tracked, with the ancestors
    // down from that tile, while tracked holds fewer than maxTracked tiles.
    static void ClearRegions(TileSetInfo tileSet, const TileSetRegion* region, int maxTracked,
                             std::set<TileCoords>& tracked, ViewSync* viewSync);

    // Tiles of the tile set at and below tile, on levels up to EstimateDepth,
    // clipped to the tile set's index range.
    static int CountSubtreeTiles(const TileSetInfo& tileSet, const TileCoords& tile);

private:
    void revisit(StackEntry entry);

    std::shared_ptr<TileUpdater> m_updater;
    std::shared_ptr<ProgressEstimate> m_estimate;
    std::vector<StackEntry> m_stack;
};

} // namespace zyl
