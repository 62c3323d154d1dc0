/*
 * Passes view data one way and written tiles the other. updateView swaps in a new view and active
 * set and empties the sorting indices; the next sortTiles rebuilds them by sorting the active
 * tiles, and later sorts reuse them until the next view arrives. onTileGenerated queues a change
 * and then ticks the tile off the tracked set, while flushTileChanges takes the whole queue by
 * swapping.
 */
#include "ViewSync.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "MathUtils.h"
#include "TileInfo.h"
#include "TileSetInfo.h"
#include "ViewInfo.h"

namespace zyl {

namespace {

// Tile boxes for sorting reach from the ground to this height.
constexpr float kSortBoxLowest = 0.f;
// The sort knows only tile keys, not the heights of their content, so every box gets the same
// fixed range.
constexpr float kSortBoxHighest = 1000.f;

// What decides a tile's place, computed once per tile.
struct SortKey {
    double distance2;
    bool visible;
    int32_t sortingIndex;
};

// True when a comes before b: smaller index, else invisible first, else
// farther first.
bool Before(const SortKey& a, const SortKey& b)
{
    if (a.sortingIndex != b.sortingIndex)
        return a.sortingIndex < b.sortingIndex;
    if (a.visible != b.visible)
        return !a.visible;
    // With equal indices, an invisible tile at squared distance 100 comes first, then a visible
    // one at 400, and a visible one at 25 ends last.
    return a.distance2 > b.distance2;
}

} // namespace

ViewSync::ViewSync() = default;
ViewSync::~ViewSync() = default;

void ViewSync::updateView(const ViewInfo& view, const std::set<TileCoords>& activeTiles)
{
    // Copies are made, and the previous ones freed, outside the lock.
    std::shared_ptr<const ViewInfo> newView = std::make_shared<ViewInfo>(view);
    std::set<TileCoords> newTiles(activeTiles);
    std::map<TileCoords, int32_t> oldIndices;
    {
        std::lock_guard<std::mutex> guard(m_viewLock);
        m_view.swap(newView);
        m_activeTiles.swap(newTiles);
        // oldIndices is empty, so this swap also marks the indices as not built; keeping them
        // would order tiles by the previous view.
        m_sortingIndices.swap(oldIndices);
    }
}

void ViewSync::getActiveTiles(std::set<TileCoords>& out) const
{
    std::lock_guard<std::mutex> guard(m_viewLock);
    out = m_activeTiles;
}

void ViewSync::startUpdateTracking(const std::set<TileCoords>& tiles)
{
    std::lock_guard<std::mutex> guard(m_viewLock);
    // Replaces the earlier set instead of adding to it. Call this before the tiles can be
    // reported: a report that came earlier is not remembered, and updateDone() would wait for
    // another one.
    m_trackedTiles = tiles;
}

bool ViewSync::updateDone() const
{
    std::lock_guard<std::mutex> guard(m_viewLock);
    return m_trackedTiles.empty();
}

void ViewSync::onTileGenerated(const std::shared_ptr<const TileSetInfo>& tileSet, const TileCoords& coords,
                               const BBox<3, double>& bbox, bool isLeaf, bool isNullTile)
{
    {
        std::lock_guard<std::mutex> guard(m_changeLock);
        m_changes.push_back(TileChange{tileSet, coords, bbox, isLeaf, isNullTile});
    }
    std::lock_guard<std::mutex> guard(m_viewLock);
    m_trackedTiles.erase(coords);
}

void ViewSync::flushTileChanges(std::vector<TileChange>& out)
{
    std::vector<TileChange> discarded;
    {
        std::lock_guard<std::mutex> guard(m_changeLock);
        out.swap(m_changes);
        // The first swap left the caller's old content in the queue; this one moves it to
        // discarded, which is destroyed after the lock is released.
        m_changes.swap(discarded);
    }
}

// The lock is held for the whole sort, since the view and the indices are read throughout;
// updateView waits meanwhile.
void ViewSync::sortTiles(std::vector<TileCoords>& tiles, const TileSetInfo& tileSet)
{
    std::lock_guard<std::mutex> guard(m_viewLock);
    if (!m_view || !m_view->initialized())
        return;
    if (m_sortingIndices.empty())
        updateSortingIndices(tileSet);
    SortTiles(tiles, tileSet, *m_view, m_sortingIndices);
}

void ViewSync::updateSortingIndices(const TileSetInfo& tileSet)
{
    std::vector<TileCoords> sorted(m_activeTiles.begin(), m_activeTiles.end());
    // The indices are still empty here, so every key gets -1 and visibility and distance alone
    // decide the order.
    SortTiles(sorted, tileSet, *m_view, m_sortingIndices);
    // A tile's index is the latest view position of an active tile in its
    // subtree: later positions overwrite earlier ones along the path.
    for (size_t i = 0; i < sorted.size(); ++i) {
        const TileCoords& tile = sorted[i];
        // The path includes the tile itself. Three active children of the root at positions 0, 1
        // and 2 keep those indices, and the root ends with 2.
        for (int level = 0; level <= tile.level; ++level)
            m_sortingIndices[tile.getParentAtLevel(level)] = int32_t(i);
    }
}

void ViewSync::SortTiles(std::vector<TileCoords>& tiles, const TileSetInfo& tileSet, const ViewInfo& view,
                         const std::map<TileCoords, int32_t>& indices)
{
    std::vector<SortKey> keys;
    keys.reserve(tiles.size());
    for (const TileCoords& tile : tiles) {
        const Grafo::Objects::SBox3 box = TileInfo::ComputeTileBBox(tile, float(tileSet.m_tile0Size), tileSet.m_region,
                                                                    tileSet.m_origin, kSortBoxLowest, kSortBoxHighest);
        SortKey key;
        key.visible = view.isVisible(box, true);
        key.distance2 = box.IsEmpty() ? double(std::numeric_limits<float>::max())
                                      : MathUtils::Point2BoxDistance2(view.viewPosition(), box);
        const auto it = indices.find(tile);
        key.sortingIndex = it == indices.end() ? -1 : it->second;
        keys.push_back(key);
    }

    std::vector<size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorting positions leaves the keys in place, so none is computed twice. std::sort is not
    // stable: tiles with equal keys may come out in either order.
    std::sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return Before(keys[a], keys[b]); });

    std::vector<TileCoords> sorted;
    sorted.reserve(tiles.size());
    for (size_t position : order)
        sorted.push_back(tiles[position]);
    tiles.swap(sorted);
}

} // namespace zyl
