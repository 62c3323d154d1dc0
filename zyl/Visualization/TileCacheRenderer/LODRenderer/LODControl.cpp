/*
 * Keeps a list of tiles to draw for each registered tile set and moves it towards the current view
 * once per frame. updateScene() first lets validateRenderList() bring the active and excluded
 * entries in line with what the tile set groups report, then measures the active tiles, then
 * splits and shows from near to far, and last hides and collapses from far to near. The active set
 * is sorted by those measurements, so a new key means erasing and reinserting an entry, while the
 * mutable flags can be edited in place. Splits, collapses and replacements whose render data is
 * not there yet are tried again in a later frame.
 */
#include "LODControl.h"

#include <iostream>
#include <iterator>
#include <sstream>

#include "Log.h"
#include "MathUtils.h"
#include "RequestManager.h"
#include "SceneManager.h"
#include "TileData.h"
#include "TileRenderData.h"
#include "TileSetGroup.h"
#include "TileSetRegion.h"
#include "ViewInfo.h"

namespace zyl {

using Grafo::Objects::SBox3;

namespace {

// The distance of a tile whose box is empty (outside its tile set).
constexpr double kFarAway = 1e10;

void PrintCoords(std::wostream& out, const TileCoords& c)
{
    out << L"(l=" << c.level << L", r=" << c.row << L", c=" << c.column << L")";
}

// Render data that shows its tile as the tile cache holds it now.
bool IsCurrent(const TileRenderData& data)
{
    return data.tileData && data.tileData->getUpdateState() == TileData::Current;
}

} // namespace

// The last entry of the set is therefore the nearest visible tile: with squared distances of 400
// and 100 for two visible tiles and 50 for an invisible one, the order is 50, 400, 100. Layer and
// coordinates only break ties.
bool LODControl::ActiveOrder::operator()(const ActiveTile& a, const ActiveTile& b) const
{
    if (a.visible != b.visible)
        return !a.visible;
    if (a.distance2 != b.distance2)
        return a.distance2 > b.distance2;
    if (a.id.layer != b.id.layer)
        return a.id.layer > b.id.layer;
    return b.id.coords < a.id.coords;
}

LODControl::LODControl(std::shared_ptr<SceneManager> scene, std::shared_ptr<RequestManager> requests,
                       std::shared_ptr<OcclusionQueryManager> occlusion)
    : m_requests(std::move(requests))
    , m_scene(std::move(scene))
    , m_occlusion(std::move(occlusion))
{
}

LODControl::~LODControl() = default;

// --- Registration

void LODControl::registerBaseTileSet(int64_t layer, double rootTileSize)
{
    const TileID root(TileCoords(0, 0, 0), layer);
    SBox3 box;
    m_requests->getTileBox(root, box);
    auto made = std::make_shared<TileSetGroup>(m_requests, layer, rootTileSize, box);
    int slot = -1;
    for (size_t i = 0; i < m_slots.size() && slot < 0; ++i)
        if (!m_slots[i])
            slot = int(i);
    if (slot < 0) {
        slot = int(m_slots.size());
        m_slots.push_back(nullptr);
    }
    m_slots[size_t(slot)] = made;
    m_activeTiles.insert(ActiveTile(root, slot));
    recomputeBBox();
}

void LODControl::recomputeBBox()
{
    SBox3 box;
    for (const std::shared_ptr<TileSetGroup>& g : m_slots)
        if (g)
            box.IncludeBox(g->rootBox());
    m_scene->setGlobalBBox(box);
}

void LODControl::unregisterBaseTileSet(int64_t layer)
{
    int slot = -1;
    for (size_t i = 0; i < m_slots.size() && slot < 0; ++i)
        if (m_slots[i] && m_slots[i]->baseTileSource() == layer)
            slot = int(i);
    if (slot < 0)
        return;
    for (auto it = m_activeTiles.begin(); it != m_activeTiles.end();) {
        // Compares the slot and not the layer, because validateRenderList() may have put a tile
        // from another tile set of the group into this slot.
        if (it->tileSetIndex != slot) {
            ++it;
            continue;
        }
        if (it->inScene)
            m_scene->removeTile(it->id, false);
        it = m_activeTiles.erase(it);
    }
    for (auto it = m_excludedTiles.begin(); it != m_excludedTiles.end();)
        it = it->tileSetIndex == slot ? m_excludedTiles.erase(it) : std::next(it);
    // The slot is emptied but stays in the list, as the entries of other tile sets hold their slot
    // as an index. A later registration can take it over.
    m_slots[size_t(slot)].reset();
}

void LODControl::setLayerLODEnabled(int64_t layer, bool enabled)
{
    if (enabled)
        m_lodDisabled.erase(layer);
    else
        m_lodDisabled.insert(layer);
}

// --- Measuring

void LODControl::updateTileState(ActiveTile& t, const ViewInfo& view) const
{
    SBox3 box;
    m_requests->getTileBox(t.id, box);
    t.distance2 = kFarAway;
    if (!box.IsEmpty())
        t.distance2 = MathUtils::Point2BoxDistance2(view.viewPosition(), box) / m_lodQuality2;
    // Each level halves the edge: a root of 1024 units has tiles of 128 units at level 3, so size2
    // is 16384. At quality 1 such a tile splits while the eye is at most 128 units from its box.
    const double edge = group(t.tileSetIndex).rootTileSize() / double(int64_t(1) << t.id.coords.level);
    t.size2 = edge * edge;
    t.visible = view.isVisible(box, true);
    t.changed = false;
    if (t.inScene) {
        const std::shared_ptr<const TileRenderData> data = m_scene->getTileData(t.id);
        t.changed = data && data->tileData && data->tileData->getUpdateState() == TileData::Changed;
    }
    // With level of detail switched off for the layer, distance no longer matters: its tiles ask
    // to split until trySplit() finds no children.
    if (m_lodDisabled.count(t.id.layer)) {
        t.action = Split;
        return;
    }
    // A NaN distance does not split.
    if (t.size2 >= t.distance2) {
        t.action = Split;
        return;
    }
    if (t.id.coords.level == 0) {
        t.action = Keep;
        return;
    }
    SBox3 parentBox;
    m_requests->getTileBox(t.id.getParent(), parentBox);
    double parentDistance2 = kFarAway;
    if (!parentBox.IsEmpty())
        parentDistance2 = MathUtils::Point2BoxDistance2(view.viewPosition(), parentBox) / m_lodQuality2;
    // Four times size2 is the squared edge of the parent, so this is the reverse of the parent's
    // own split test, and the two do not undo each other at one distance. For a 128 unit tile the
    // limit is 65536: with the parent 200 units away (40000) it is kept, at 300 units (90000) it
    // collapses.
    t.action = parentDistance2 > 4.0 * t.size2 ? Collapse : Keep;
}

// --- The frame

bool LODControl::updateScene(const ViewInfo& view)
{
    if (!validateRenderList(view))
        return false;

    m_bbox = SBox3();
    ActiveSet measured;
    for (ActiveTile t : m_activeTiles) {
        updateTileState(t, view);
        measured.insert(t);
        SBox3 box;
        if (m_requests->getTileBox(t.id, box))
            m_bbox.IncludeBox(box);
    }
    m_activeTiles.swap(measured);

    // Splits and shows, from the nearest visible tile towards the farthest.
    // The walk keeps the key of the entry it is at: the next one is the
    // greatest entry below that key, whatever changed in between.
    bool restart = true;
    while (restart) {
        restart = false;
        if (m_activeTiles.empty())
            break;
        auto it = std::prev(m_activeTiles.end());
        while (true) {
            // A copy, because trySplit() and tryMakeVisible() erase the entry, and its key is
            // still needed afterwards to find the next one.
            const ActiveTile current = *it;
            if (!current.visible)
                break;
            if (current.inScene && (current.changed || current.stale)) {
                // The old picture stays until the newer one is in; a newer
                // version that comes as children splits as usual.
                if (!tryReplace(*it) && current.action == Split && trySplit(current, view) == SplitResult::Split) {
                    // The children now stand in the set at their own distances; starting again
                    // from the nearest entry makes sure they get their turn in this same frame and
                    // can split further.
                    restart = true;
                    break;
                }
            } else if (!current.inScene) {
                tryMakeVisible(current, view);
            } else if (current.action == Split) {
                if (trySplit(current, view) == SplitResult::Split) {
                    restart = true;
                    break;
                }
            }
            auto next = m_activeTiles.lower_bound(current);
            if (next == m_activeTiles.begin())
                break;
            it = std::prev(next);
        }
    }

    // Hides and collapses, from the farthest tile towards the nearest.
    for (auto it = m_activeTiles.begin(); it != m_activeTiles.end();) {
        if (!it->visible && it->inScene) {
            // A hidden tile stays in the active set, so its place remains covered.
            // tryMakeVisible() brings it back with current data once it is visible again, which is
            // why stale can be cleared.
            m_scene->removeTile(it->id, false);
            it->inScene = false;
            it->stale = false;
        } else if (it->action == Collapse && it->id.coords.level > 0) {
            const ActiveTile current = *it;
            if (tryCollapse(current.tileSetIndex, current.id.coords.getParent(), view) == OpResult::Done) {
                // tryCollapse() removed entries below the parent, possibly this one and its
                // neighbours, so the iterator is no longer usable and the pass starts over.
                it = m_activeTiles.begin();
                continue;
            }
        }
        ++it;
    }
    return true;
}

bool LODControl::validateRenderList(const ViewInfo& view)
{
    bool again = true;
    while (again) {
        again = false;
        for (auto it = m_activeTiles.begin(); it != m_activeTiles.end(); ++it) {
            const ActiveTile t = *it;
            TileSetGroup& g = group(t.tileSetIndex);
            TileID found;
            const TileSetGroup::FindResult result = g.findBestMatchingTile(t.id.coords, found);
            if (result == TileSetGroup::Undecided)
                return false;
            if (result == TileSetGroup::FoundTile) {
                if (found == t.id)
                    continue;
                // Another tile set of the group provides this place now.
                if (t.inScene)
                    m_scene->removeTile(t.id, false);
                m_activeTiles.erase(it);
                m_activeTiles.insert(ActiveTile(found, t.tileSetIndex));
                again = true;
                break;
            }
            if (result == TileSetGroup::FoundParent) {
                if (tryCollapse(t.tileSetIndex, found.coords, view) == OpResult::Pending)
                    return false;
                again = true;
                break;
            }
            // Nothing exists here: exclude the highest place that has
            // nothing either.
            TileCoords top = t.id.coords;
            // For a missing tile at level 5 whose ancestors at levels 4 and 3 are missing too,
            // while level 2 gives another answer, top ends at level 3. One excluded entry there
            // stands for the whole area, and removeSubTiles() clears the entries below it first.
            for (int level = t.id.coords.level - 1; level >= 0; --level) {
                const TileCoords ancestor = t.id.coords.getParentAtLevel(level);
                TileID ignored;
                if (g.findBestMatchingTile(ancestor, ignored) != TileSetGroup::NotFound)
                    break;
                top = ancestor;
            }
            removeSubTiles(top, t.tileSetIndex);
            m_excludedTiles.insert(ExcludedTile{top, t.tileSetIndex});
            again = true;
            break;
        }
    }

    again = true;
    while (again) {
        again = false;
        for (auto it = m_excludedTiles.begin(); it != m_excludedTiles.end();) {
            const ExcludedTile e = *it;
            TileID found;
            const TileSetGroup::FindResult result = group(e.tileSetIndex).findBestMatchingTile(e.coords, found);
            if (result == TileSetGroup::FoundTile) {
                m_activeTiles.insert(ActiveTile(found, e.tileSetIndex));
                it = m_excludedTiles.erase(it);
                continue;
            }
            if (result == TileSetGroup::FoundParent) {
                // A coarser tile covers the place now. Entries below it go first, as no entry may
                // lie below another one of its slot; that may erase the entry at the iterator,
                // hence the new pass.
                removeSubTiles(found.coords, e.tileSetIndex);
                m_activeTiles.insert(ActiveTile(found, e.tileSetIndex));
                again = true;
                break;
            }
            // Places still without a tile, and undecided ones, stay excluded; unlike an undecided
            // active tile they do not stop the update.
            ++it;
        }
    }
    return true;
}

LODControl::SplitResult LODControl::trySplit(const ActiveTile& t, const ViewInfo& view)
{
    struct Child {
        TileID id;
        std::shared_ptr<TileRenderData> data;
    };
    std::vector<Child> children;
    std::vector<TileCoords> missing;
    TileSetGroup& g = group(t.tileSetIndex);
    // This loop only collects. A child whose existence or render data is still open ends the
    // attempt before either list has changed, so the parent stays drawn. If children 0 and 1 exist
    // and 2 and 3 do not, the split makes two active entries and two excluded places.
    for (int i = 0; i < 4; ++i) {
        const TileCoords child = t.id.coords.getChild(i);
        TileID found;
        const TileSetGroup::FindResult result = g.findBestMatchingTile(child, found);
        if (result == TileSetGroup::Undecided)
            return SplitResult::Pending;
        if (result == TileSetGroup::FoundTile) {
            std::shared_ptr<TileRenderData> data = m_requests->getTile(found);
            if (!data)
                return SplitResult::Pending;
            children.push_back(Child{found, data});
        } else if (result == TileSetGroup::NotFound) {
            missing.push_back(child);
        }
    }
    if (children.empty())
        return SplitResult::NoChildren;

    for (const Child& child : children) {
        m_scene->addTile(child.id, child.data, false);
        ActiveTile entry(child.id, t.tileSetIndex);
        entry.inScene = true;
        entry.stale = !IsCurrent(*child.data);
        updateTileState(entry, view);
        m_activeTiles.insert(entry);
    }
    if (t.inScene)
        m_scene->removeTile(t.id, false);
    // Erases by key, while t is used again below: callers must pass a copy of the entry and not a
    // reference into the set.
    m_activeTiles.erase(t);
    for (const TileCoords& place : missing)
        m_excludedTiles.insert(ExcludedTile{place, t.tileSetIndex});
    return SplitResult::Split;
}

LODControl::OpResult LODControl::tryCollapse(int slot, const TileCoords& coords, const ViewInfo& view)
{
    ActiveTile entry(TileID(), slot);
    TileID found;
    const TileSetGroup::FindResult result = group(slot).findBestMatchingTile(coords, found);
    if (result == TileSetGroup::Undecided)
        return OpResult::Pending;
    const bool replaces = result == TileSetGroup::FoundTile || result == TileSetGroup::FoundParent;
    std::shared_ptr<TileRenderData> data;
    if (replaces) {
        entry.id = found;
        // Measured before anything is removed, because only a visible replacement needs render
        // data; an invisible one can take over at once.
        updateTileState(entry, view);
        if (entry.visible) {
            data = m_requests->getTile(found);
            if (!data)
                return OpResult::Pending;
        }
    }
    // From here on the collapse no longer waits for anything. If the group has nothing for this
    // place, removing the entries below it is all that happens.
    removeSubTiles(replaces ? found.coords : coords, slot);
    if (!replaces)
        return OpResult::Done;
    entry.inScene = true;
    updateTileState(entry, view);
    if (entry.visible && data) {
        m_scene->addTile(entry.id, data, false);
        entry.stale = !IsCurrent(*data);
    } else {
        entry.inScene = false;
    }
    m_activeTiles.insert(entry);
    return OpResult::Done;
}

LODControl::OpResult LODControl::tryMakeVisible(const ActiveTile& t, const ViewInfo& view)
{
    std::shared_ptr<TileRenderData> data = m_requests->getTile(t.id);
    // A first appearance needs current data, unlike in trySplit() and tryCollapse(), which show
    // outdated data and mark it stale. Render data without tile data is accepted here.
    if (!data || (data->tileData && data->tileData->getUpdateState() != TileData::Current))
        return OpResult::Pending;
    m_scene->addTile(t.id, data, false);
    m_activeTiles.erase(t);
    ActiveTile shown = t;
    shown.inScene = true;
    updateTileState(shown, view);
    m_activeTiles.insert(shown);
    return OpResult::Done;
}

bool LODControl::tryReplace(const ActiveTile& t)
{
    const std::shared_ptr<TileRenderData> data = m_requests->getTile(t.id);
    // A null or missing tile (its content in its children, or still to be
    // made) shows less than the old one: the old one stays until the tile
    // or its children have content.
    if (!data || !IsCurrent(*data) || data->tileData->isEmpty)
        return false;
    // The scene may already hold this very object, and then only the flags need clearing. They are
    // written through t, so the caller must pass the set's own entry and not a copy.
    if (m_scene->getTileData(t.id) != data) {
        m_scene->removeTile(t.id, false);
        m_scene->addTile(t.id, data, false);
    }
    t.stale = false;
    t.changed = false;
    return true;
}

void LODControl::removeSubTiles(const TileCoords& coords, int slot)
{
    for (auto it = m_activeTiles.begin(); it != m_activeTiles.end();) {
        if (it->tileSetIndex != slot || !it->id.coords.isSubTileOf(coords)) {
            ++it;
            continue;
        }
        if (it->inScene)
            m_scene->removeTile(it->id, false);
        it = m_activeTiles.erase(it);
    }
    for (auto it = m_excludedTiles.begin(); it != m_excludedTiles.end();)
        it = it->tileSetIndex == slot && it->coords.isSubTileOf(coords) ? m_excludedTiles.erase(it) : std::next(it);
}

// --- Modified tiles and dummy tiles

void LODControl::tilesModified(int64_t layer, const TileSetRegion* region)
{
    for (const ActiveTile& t : m_activeTiles) {
        // A tile out of the scene needs no mark, as the methods that show it check the state of
        // its data themselves.
        if (!t.inScene || t.id.layer != layer)
            continue;
        if (region && !region->intersects(t.id.coords))
            continue;
        t.stale = true;
    }
}

bool LODControl::waitsForTiles() const
{
    // Relies on the visibility measured in the last update. Once generation has settled, an
    // outdated tile no longer counts, since tryReplace() may keep refusing an empty newer version.
    for (const ActiveTile& t : m_activeTiles)
        if (t.visible && (!t.inScene || ((t.stale || t.changed) && !m_generationSettled)))
            return true;
    return false;
}

void LODControl::getShownTiles(std::set<TileID>& tiles) const
{
    for (const ActiveTile& t : m_activeTiles)
        if (t.inScene)
            tiles.insert(t.id);
}

void LODControl::updateDummyTiles()
{
    std::set<TileCoords> places;
    for (const ActiveTile& t : m_activeTiles)
        if (t.visible && !t.inScene)
            places.insert(t.id.coords);
    for (const ExcludedTile& e : m_excludedTiles) {
        TileSetGroup& g = group(e.tileSetIndex);
        // The nearest existing ancestor decides: for a place excluded at level 4 with nothing at
        // level 3 and a tile at level 2, the level 2 tile is looked at. The place is added only if
        // that tile has no render data yet or is empty.
        for (int level = e.coords.level - 1; level >= 0; --level) {
            TileID found;
            if (g.findBestMatchingTile(e.coords.getParentAtLevel(level), found) != TileSetGroup::FoundTile)
                continue;
            const std::shared_ptr<TileRenderData> data = m_requests->getTile(found);
            if (!data || (data->tileData && data->tileData->isEmpty))
                places.insert(e.coords);
            break;
        }
    }
    const TileSetInfo& info = m_requests->tileSetInfo();
    m_scene->updateDummyTiles(info.m_tile0Size, info.m_region, info.m_origin, places);
}

// --- Lists

std::shared_ptr<std::vector<TileID>> LODControl::getActiveTiles() const
{
    auto tiles = std::make_shared<std::vector<TileID>>();
    tiles->reserve(m_activeTiles.size());
    for (const ActiveTile& t : m_activeTiles)
        tiles->push_back(t.id);
    return tiles;
}

void LODControl::getActiveTiles(std::set<TileID>& tiles) const
{
    for (const ActiveTile& t : m_activeTiles)
        tiles.insert(t.id);
}

// Adds to what the caller's set already holds. Dropping the layer merges equal coordinates from
// different tile sets, so fewer places than active tiles may come out.
void LODControl::getActiveTiles(std::set<TileCoords>& tiles) const
{
    for (const ActiveTile& t : m_activeTiles)
        tiles.insert(t.id.coords);
}

void LODControl::getExcludedTiles(std::set<TileCoords>& tiles) const
{
    for (const ExcludedTile& e : m_excludedTiles)
        tiles.insert(e.coords);
}

// --- Diagnostics

size_t LODControl::checkConsistency() const
{
    // (coordinates, slot) -> the set that holds the entry.
    std::set<std::pair<ExcludedTile, bool>> joint;
    for (const ActiveTile& t : m_activeTiles)
        joint.insert({ExcludedTile{t.id.coords, t.tileSetIndex}, true});
    for (const ExcludedTile& e : m_excludedTiles)
        joint.insert({e, false});
    auto setName = [](bool active) { return active ? L"m_activeTiles" : L"excludedTiles"; };
    size_t failures = 0;
    for (const auto& entry : joint) {
        const ExcludedTile& e = entry.first;
        // Looks up each ancestor in both sets, so an entry at level 3 with active ancestors at
        // levels 1 and 2 adds two failures. The entry's own level is left out.
        for (int level = 0; level < e.coords.level; ++level) {
            const ExcludedTile ancestor{e.coords.getParentAtLevel(level), e.tileSetIndex};
            for (bool active : {true, false}) {
                if (!joint.count({ancestor, active}))
                    continue;
                ++failures;
                std::wostringstream text;
                text << L"LOD consistency check failed:\n\tTileSet index: " << e.tileSetIndex << L"\n\tSubtile: ";
                PrintCoords(text, e.coords);
                text << L" in " << setName(entry.second) << L"\n\tParent: ";
                PrintCoords(text, ancestor.coords);
                text << L" in " << setName(active) << L"\n";
                ZYL_LOG_WARN(text.str());
            }
        }
    }
    return failures;
}

void LODControl::debug_printActiveTiles() const
{
    std::wcerr << L"Active tiles:\n";
    size_t index = 0;
    // Prints in set order, so the tiles that ask for their data first come last.
    for (const ActiveTile& t : m_activeTiles)
        std::wcerr << index++ << L".\t(s= " << t.id.layer << L", l=" << t.id.coords.level << L", r=" << t.id.coords.row
                   << L", c=" << t.id.coords.column << L")\n";
    std::wcerr << L"Excluded tiles (not existing):\n";
    index = 0;
    for (const ExcludedTile& e : m_excludedTiles) {
        std::wcerr << index++ << L".\t";
        PrintCoords(std::wcerr, e.coords);
        std::wcerr << L"\n";
    }
}

} // namespace zyl
