/*
 * Walks the tile quadtree of the updater's tile sets in single steps. start counts the tiles of a
 * pass and empties the stack; nextCycle then pops one entry, has the updater process it and, if
 * there is more below, pushes the tile for a later look with its four children on top. Progress
 * grows when the updater reports a finished subtree, and nextCycle returns false once the finished
 * count reaches the total. ClearRegions uses none of that state: it walks the files of one tile
 * set with a stack of its own.
 */
#include "UpdateTraversal.h"

#include <algorithm>

#include "File.h"
#include "TileCacheFileUtil.h"
#include "TileLocker.h"
#include "TileSetRegion.h"
#include "ViewSync.h"

namespace zyl {

namespace {

std::wstring TilePath(const TileSetInfo& tileSet, const TileCoords& tile)
{
    std::wstring path;
    TileCacheFileUtil::GetTileFile(path, tileSet.m_cacheFolder, tileSet.m_namePrefix, tile);
    return path;
}

} // namespace

int UpdateTraversal::CountSubtreeTiles(const TileSetInfo& tileSet, const TileCoords& tile)
{
    if (!tile.isValid() || tile.level > EstimateDepth)
        return 0;
    int count = 0;
    for (int level = tile.level; level <= EstimateDepth; ++level) {
        // One tile spans c columns and c rows at the deeper level: column 3 of level 2 covers
        // columns 12 to 15 of level 4, where c is 4. The index range is inclusive, hence the + 1
        // in the count.
        const int64_t c = int64_t(1) << (level - tile.level);
        const int64_t colA = int64_t(tile.column) * c, colB = (int64_t(tile.column) + 1) * c - 1;
        const int64_t rowA = int64_t(tile.row) * c, rowB = (int64_t(tile.row) + 1) * c - 1;
        const BBox<2, int> range = tileSet.GetIndexRange(uint64_t(level));
        const int64_t x0 = std::max<int64_t>(std::min(colA, colB), range.min.x);
        const int64_t x1 = std::min<int64_t>(std::max(colA, colB), range.max.x);
        const int64_t y0 = std::max<int64_t>(std::min(rowA, rowB), range.min.y);
        const int64_t y1 = std::min<int64_t>(std::max(rowA, rowB), range.max.y);
        if (x1 >= x0 && y1 >= y0)
            count += int((x1 - x0 + 1) * (y1 - y0 + 1));
    }
    return count;
}

void UpdateTraversal::ProgressEstimate::reset(const TileUpdater& updater)
{
    finishedTiles = 0;
    totalTiles = 0;
    for (const TileUpdater::TileSetData& data : updater.tileSets())
        totalTiles += CountSubtreeTiles(*data.tileSet, TileCoords(0, 0, 0));
}

void UpdateTraversal::ProgressEstimate::tileProcessed(const TileUpdater& updater, const TileCoords& tile)
{
    // subtreeFinished refers to the processTile call just made, so this has to run before the
    // updater processes another tile.
    if (!updater.subtreeFinished())
        return;
    // Parts of the tree may have been counted already, so a finished root sets the total instead
    // of adding its whole subtree on top.
    if (tile == TileCoords(0, 0, 0)) {
        finishedTiles = totalTiles;
        return;
    }
    for (const TileUpdater::TileSetData& data : updater.tileSets())
        finishedTiles += CountSubtreeTiles(*data.tileSet, tile);
}

UpdateTraversal::UpdateTraversal(const std::shared_ptr<TileUpdater>& updater)
    : m_updater(updater)
    , m_estimate(std::make_shared<ProgressEstimate>())
{
}

void UpdateTraversal::start()
{
    m_estimate->reset(*m_updater);
    m_stack.clear();
}

int UpdateTraversal::getProgress() const
{
    if (m_estimate->totalTiles == 0)
        return 100;
    // Widened before the multiplication, as the tile count times 100 can exceed an int.
    return int(int64_t(m_estimate->finishedTiles) * 100 / m_estimate->totalTiles);
}

bool UpdateTraversal::nextCycle()
{
    if (m_estimate->finishedTiles >= m_estimate->totalTiles)
        return false;
    // The last pass ran out of tiles with the estimate still incomplete: a new pass starts at the
    // root and counts from zero.
    if (m_stack.empty()) {
        StackEntry root;
        root.tile = TileCoords(0, 0, 0);
        root.states.assign(m_updater->tileSets().size(), TileUpdater::Descend);
        m_stack.push_back(std::move(root));
        m_estimate->reset(*m_updater);
    }
    StackEntry entry = std::move(m_stack.back());
    m_stack.pop_back();
    if (entry.revisitsLeft > 0) {
        revisit(std::move(entry));
        return true;
    }

    std::vector<TileUpdater::TSState> states;
    const bool more = m_updater->processTile(states, entry.tile, entry.states);
    m_estimate->tileProcessed(*m_updater, entry.tile);
    if (!more)
        return true;

    // Below the children: the parent comes up again once they are walked.
    m_stack.push_back(StackEntry{entry.tile, entry.states, Revisits});

    // The back of the stack is popped first, so the children stand in reverse and child 0 comes
    // first unless sortTiles reorders them. askChildSplitsAhead gets them turned round, in the
    // order of their visits.
    std::vector<TileCoords> children{entry.tile.getChild(3), entry.tile.getChild(2), entry.tile.getChild(1),
                                     entry.tile.getChild(0)};
    const std::shared_ptr<ViewSync>& viewSync = m_updater->viewSync();
    if (viewSync && !m_updater->tileSets().empty())
        viewSync->sortTiles(children, *m_updater->tileSets().front().tileSet);
    m_updater->askChildSplitsAhead({children.rbegin(), children.rend()}, states);
    for (const TileCoords& child : children)
        m_stack.push_back(StackEntry{child, states});
    return true;
}

void UpdateTraversal::revisit(StackEntry entry)
{
    // The children and their subtrees were visited in this pass; they are
    // not pushed again, and the estimate counts the tile in the next pass.
    const uint64_t actions = m_updater->actionCount();
    std::vector<TileUpdater::TSState> states;
    m_updater->processTile(states, entry.tile, entry.states);
    // The counter drops only when the look achieved nothing, so a tile gets at most Revisits looks
    // per visit.
    if (m_updater->actionCount() != actions || m_updater->subtreeFinished() || --entry.revisitsLeft == 0)
        return;
    // Nothing could be done yet (children still being made): again after
    // the next subtree of the walk; with none left, the next pass decides.
    auto below = m_stack.end();
    // Skips the waiting parents on top and puts the entry beneath the nearest unvisited tile. With
    // A waiting, B unvisited and C waiting on top, the entry goes between A and B: C comes next,
    // then B with its subtree, then this tile.
    while (below != m_stack.begin() && (below - 1)->revisitsLeft > 0)
        --below;
    if (below == m_stack.begin())
        return;
    m_stack.insert(below - 1, std::move(entry));
}

void UpdateTraversal::ClearRegions(TileSetInfo tileSet, const TileSetRegion* region, int maxTracked,
                                   std::set<TileCoords>& tracked, ViewSync* viewSync)
{
    std::set<TileCoords> active;
    if (viewSync)
        viewSync->getActiveTiles(active);

    std::vector<std::pair<TileCoords, bool>> work{{TileCoords(0, 0, 0), true}};
    while (!work.empty()) {
        const auto [tile, entering] = work.back();
        work.pop_back();
        if (region && !region->intersects(tile))
            continue;
        const std::wstring path = TilePath(tileSet, tile);
        // A missing file ends the descent, so files below a gap in the chain are not reached.
        if (path.empty() || !File::Exists(path))
            continue;
        // Each tile is taken twice: on entering it goes back below its children, and the second
        // time, with the children done, its own file is handled.
        if (entering) {
            work.emplace_back(tile, false);
            std::vector<TileCoords> children{tile.getChild(0), tile.getChild(1), tile.getChild(2), tile.getChild(3)};
            if (viewSync)
                viewSync->sortTiles(children, tileSet);
            for (const TileCoords& child : children)
                work.emplace_back(child, true);
            continue;
        }

        // Looked up on disk after the children were handled: a child outside the region, or one
        // that became a null tile, still has its file.
        bool childFile = false;
        for (int i = 0; i < 4 && !childFile; ++i) {
            const std::wstring childPath = TilePath(tileSet, tile.getChild(i));
            childFile = !childPath.empty() && File::Exists(childPath);
        }
        // Waits for the loader and for tasks that still hold the tile; the
        // update thread is parked, so no new holder appears meanwhile.
        const std::shared_ptr<TileLocker::Lock> lock = TileLocker::Instance().lockTile(tile, true, false);
        // Nothing is written or removed through a link out of the cache.
        if (!TileCacheFileUtil::MakeTileFolder(tileSet.m_cacheFolder, tile))
            continue;
        if (childFile) {
            TileCacheFileUtil::CreateNullSff(path.c_str());
            continue;
        }
        File::Remove(path);
        if (int(tracked.size()) >= maxTracked)
            continue;
        // Finds the nearest active tile, starting with the tile itself, and adds the chain from
        // there down. For a tile of level 5 with an active ancestor at level 3, levels 3, 4 and 5
        // are added, which may take tracked past maxTracked.
        for (int level = tile.level; level >= 0; --level) {
            const TileCoords ancestor = tile.getParentAtLevel(level);
            if (active.count(ancestor) == 0)
                continue;
            for (int l = level; l <= tile.level; ++l)
                tracked.insert(tile.getParentAtLevel(l));
            break;
        }
    }
}

} // namespace zyl
