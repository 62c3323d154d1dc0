// What the pointer and the keys do on the storyboard strip: hover, presses
// and releases on the bar, tabs and tiles, Control-drag reordering, row
// scrolling, keys, context menus and tooltips.
//
// Calls that can run a nested event loop (menus, question boxes, observers
// and the shot editor) may rebuild the item lists or delete the storyboard.
// The slots therefore decide what to do from the lists first, act on plain
// pointers afterwards, and check the life token before touching members
// again.
#include "Storyboard.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Sequence.h"
#include "ShotEditor.h"
#include "Story.h"
#include "StoryboardObserver.h"
#include "StoryboardLayout.h"
#include "StoryboardShot.h"
#include "WalkRecorder.h"

#include <cmath>
#include <functional>

namespace Navora {

namespace {

constexpr int kTabRowTop = 143;
constexpr int kTextEmpty = 15;

// The values index barHover and stand for the same places in kBarButtonX, so the order must follow
// that table. HitTestControlBar also loops over exactly six entries, which a further button would
// have to raise.
enum BarButton { BarPlay = 0, BarStop, BarLoop, BarRecord, BarImport, BarClose };

struct ButtonSpot {
    double dx, dy, radius;
};
// Button centres relative to the item's centre.
constexpr ButtonSpot kTabPlay{47, 46, 10};
constexpr ButtonSpot kTabTarget{47, -30, 10};
constexpr ButtonSpot kTabRecord{47, 20, 10};
constexpr ButtonSpot kTilePlay{20, 20, 8};
constexpr ButtonSpot kTileEdit{-20, 20, 8};
constexpr ButtonSpot kTileTarget{20, -4, 8};

// The rim does not count, as the comparison is strict. With a box centred at (100, 100), kTabPlay
// lies at (147, 146); a pointer at (153, 154) is 6 and 8 away, exactly 10, and misses, while (152,
// 154) hits.
bool Hits(const Box2& box, const ButtonSpot& spot, int x, int y)
{
    const double dx = x - (box.centre.x + spot.dx);
    const double dy = y - (box.centre.y + spot.dy);
    return std::sqrt(dx * dx + dy * dy) < spot.radius;
}

// The size passed to Box2 is a half extent, so play spans offsets 92 to 108 and stop 113 to 129.
// The smallest spacing in kBarButtonX is 21, hence the boxes never overlap and at most one button
// is hovered.
Box2 BarButtonBox(int x0, int y0, int i)
{
    return Box2(Vector2(x0 + kBarButtonX[i], y0 + kBarY), Vector2(8, 8));
}

Box2 Grown(const Box2& box, double by)
{
    return Box2(box.centre, Vector2(box.halfExtent.x + by, box.halfExtent.y + by));
}

} // namespace

bool Storyboard::HitTestControlBar()
{
    bool changed = false;
    for (int i = 0; i < 6; ++i) {
        const bool hover = BarButtonBox(originX, originY, i).Contains(Vector2(pointerX, pointerY));
        changed = changed || hover != barHover[static_cast<std::size_t>(i)];
        barHover[static_cast<std::size_t>(i)] = hover;
    }
    return changed;
}

// Kind 0 compares tabs, another value tiles. Items in a row may overlap, and HitTestRow needs this
// order to give the pointer to the item on top and to choose which neighbour carries a drop
// marker.
bool Storyboard::IsDrawnAbove(int kind, std::size_t a, std::size_t b) const
{
    if (kind == 0) {
        // With no open tab, or to the left of it, the later tab lies on top; to its right the
        // earlier one does. With openIndex 2, tab 1 lies over tab 0, tab 2 over both neighbours,
        // and tab 3 over tab 4.
        if (openIndex < 0 || static_cast<int>(a) < openIndex)
            return a > b;
        if (static_cast<int>(a) == openIndex)
            return true;
        return a < b;
    }
    const ShotItem& ia = tiles[a];
    const ShotItem& ib = tiles[b];
    // In the left stack a later tile covers an earlier one, in the right stack it is the other way
    // round, and an unstacked tile lies over both stacks. For two unstacked tiles the answer is
    // true whichever comes first, so it says nothing about their order.
    if (ia.stackedLeft)
        return ib.stackedLeft ? a > b : ib.stackedRight;
    if (!ia.stackedRight)
        return true;
    return ib.stackedRight && a < b;
}

// One pass over a row; Item is SequenceItem or ShotItem.
template <typename Item, typename IsSlot, typename Buttons>
static bool HitTestRow(std::vector<Item>& items, int x, int y, bool dragRunning, bool& over, const void* dragged,
                       double halfPitchGap, double pitch, IsSlot isSlot, Buttons buttons,
                       const std::function<bool(std::size_t, std::size_t)>& drawnAbove,
                       const std::function<const void*(const Item&)>& object, bool tiles)
{
    bool changed = false;
    bool anyHovered = false;
    bool markerPlaced = false;
    bool noOp = false;
    const Vector2 p(x, y);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        const bool was = item.hovered;
        item.hovered = false;
        // Every item answers over the whole box its picture covers, the
        // "+" slots too.
        const bool inside = item.box.Contains(p);
        if (inside) {
            over = true;
            if (!anyHovered) {
                // Only the direct neighbour is asked. If it contains the pointer too and is drawn
                // above, this item yields and the next round decides: where tabs 0 and 1 overlap
                // with no tab open, tab 0 passes and tab 1 becomes hovered.
                const bool nextCovers = i + 1 < items.size() && items[i + 1].box.Contains(p) && !drawnAbove(i, i + 1);
                if (!nextCovers) {
                    item.hovered = true;
                    anyHovered = true;
                }
            }
        }
        changed = changed || was != item.hovered;
        // Button flags are refreshed for the hovered item and, during a drag, for items under the
        // pointer; elsewhere they keep their last values. Readers must test hovered first, as
        // HandleItemClick and GetTooltipText do. The call stands left of || so that it runs even
        // when changed is already true.
        if (item.hovered || (dragRunning && inside))
            changed = buttons(item, x, y) || changed;
        if (Grown(item.box, 6).Contains(p))
            over = true;
        if (!dragged || item.dragged || markerPlaced || noOp)
            continue;
        // The drop zone is the item's box moved towards its predecessor and made taller. A tile
        // centred at x 300 answers around 265, and its zone reaches 64 further both ways in y, so
        // the pointer may stray from the row.
        const Box2 zone(Vector2(item.box.centre.x - halfPitchGap, item.box.centre.y),
                        Vector2(item.box.halfExtent.x, item.box.halfExtent.y + pitch));
        // Places inside a stack are refused. A left-stacked tile behind another left-stacked one
        // fails, and a right-stacked tile passes only if its predecessor is not in that stack,
        // which leaves the gap in front of the whole right stack.
        const bool canDrop =
            i == 0 || (!item.stackedLeft && !item.stackedRight) || (item.stackedRight != items[i - 1].stackedRight);
        if (!zone.Contains(p) || !canDrop)
            continue;
        const void* self = object(item);
        const void* previous = nullptr;
        if (i > 0) {
            // The new-shot slot follows the ghost: it compares with the last
            // real tile.
            const bool slotAfterGhost = tiles && isSlot(item) && i >= 2 && items[i - 1].dragged;
            previous = object(items[slotAfterGhost ? i - 2 : i - 1]);
        }
        // Dropping an item before itself or right behind itself leaves it where it is. With A, B,
        // C and B dragged, the places before B and before C both change nothing, so the search
        // ends and no marker stays set.
        if (dragged == self || dragged == previous) {
            noOp = true;
            continue;
        }
        // The gap lies between items i - 1 and i, and either can carry the mark. A previous item
        // drawn on top gets dropAfter, but the first and the last item of the row are marked with
        // dropBefore regardless. OnMouseUp resolves both forms to the same place.
        if (i + 1 < items.size() && i > 0 && drawnAbove(i - 1, i))
            items[i - 1].dropAfter = true;
        else
            item.dropBefore = true;
        markerPlaced = true;
    }
    if (noOp)
        for (Item& item : items)
            item.dropBefore = item.dropAfter = false;
    return changed;
}

bool Storyboard::HitTestSequenceItems()
{
    for (SequenceItem& item : tabs)
        item.dropBefore = item.dropAfter = false;
    // overStrip goes in by reference and a row can only raise it, so UpdateHover has to reset it
    // beforehand. A null draggedSequence switches off the search for a drop place.
    return HitTestRow<SequenceItem>(
        tabs, pointerX, pointerY, dragStarted, overStrip, draggedSequence, 67, 128,
        [](const SequenceItem& item) { return item.sequence == nullptr; },
        [](SequenceItem& item, int x, int y) {
            const bool play = Hits(item.box, kTabPlay, x, y);
            const bool target = Hits(item.box, kTabTarget, x, y);
            const bool record = Hits(item.box, kTabRecord, x, y);
            const bool changed =
                play != item.playHovered || target != item.targetHovered || record != item.recordHovered;
            item.playHovered = play;
            item.targetHovered = target;
            item.recordHovered = record;
            return changed;
        },
        [this](std::size_t a, std::size_t b) { return IsDrawnAbove(0, a, b); },
        [](const SequenceItem& item) -> const void* { return item.sequence; }, false);
}

bool Storyboard::HitTestShotItems()
{
    for (ShotItem& item : tiles)
        item.dropBefore = item.dropAfter = false;
    return HitTestRow<ShotItem>(
        tiles, pointerX, pointerY, dragStarted, overStrip, draggedShot, 35, 64,
        [](const ShotItem& item) { return item.shot == nullptr; },
        [](ShotItem& item, int x, int y) {
            const bool play = Hits(item.box, kTilePlay, x, y);
            const bool edit = Hits(item.box, kTileEdit, x, y);
            const bool target = Hits(item.box, kTileTarget, x, y);
            const bool changed = play != item.playHovered || edit != item.editHovered || target != item.targetHovered;
            item.playHovered = play;
            item.editHovered = edit;
            item.targetHovered = target;
            return changed;
        },
        [this](std::size_t a, std::size_t b) { return IsDrawnAbove(1, a, b); },
        [](const ShotItem& item) -> const void* { return item.shot; }, true);
}

// The strip flag is set anew from the bar's area, then the rows may raise it, and only after that
// is it compared with its old value. Each row test stands left of || because it must run even if
// something has already changed.
bool Storyboard::UpdateHover()
{
    const bool wasOver = overStrip;
    bool over = false;
    bool changed = HitTestControlBar();
    if (Box2(Vector2(originX + 100, originY + kBarY), Vector2(133, 16)).Contains(Vector2(pointerX, pointerY)))
        over = true;
    overStrip = over;
    changed = HitTestSequenceItems() || changed;
    changed = HitTestShotItems() || changed;
    changed = changed || overStrip != wasOver;
    return changed;
}

// Null has two meanings: no tab is hovered, or the hovered one is the "+" slot, which has no
// sequence. HandleItemClick has to tell these apart and therefore walks the tabs itself.
Sequence* Storyboard::GetHoveredSequence() const
{
    for (const SequenceItem& item : tabs)
        if (item.hovered)
            return item.sequence;
    return nullptr;
}

StoryboardShot* Storyboard::GetHoveredShot() const
{
    for (const ShotItem& item : tiles)
        if (item.hovered)
            return item.shot;
    return nullptr;
}

// This goes by the mark OnContextMenu leaves on a tile, not by the tile's selected flag; the
// Delete key in OnKeyDown uses that other flag.
StoryboardShot* Storyboard::GetSelectedShot() const
{
    for (const ShotItem& item : tiles)
        if (item.contextTarget)
            return item.shot;
    return nullptr;
}

// The largest size_t value stands for no marked tab, so the result must be checked before it
// serves as an index.
std::size_t Storyboard::GetSelectedSequenceIndex() const
{
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].contextTarget)
            return i;
    return static_cast<std::size_t>(-1);
}

bool Storyboard::OnMouseMove(int x, int y)
{
    if (walkRecorder)
        return walkRecorder->OnMouseEvent();
    if (!visible)
        return false;
    const int dx = x - pointerX;
    pointerX = x;
    pointerY = y;
    if (buttonDown && !dragStarted) {
        const double d = static_cast<double>(x - pressX);
        if (std::sqrt(2.0 * d * d) > 3.0)
            dragStarted = true;
    }
    // Without Control a drag scrolls. pressInTabRow was fixed when the button went down, so the
    // same row keeps scrolling even if the pointer leaves it.
    if (dragStarted && !controlHeld) {
        bool moved = false;
        if (pressInTabRow) {
            if (dx != 0) {
                scroll += dx;
                moved = true;
            }
            if (dx < 0)
                shotScroll += -dx;
        } else if ((dx < 0 && stackedRightCount > 0) || (dx > 0 && stackedLeftCount > 0)) {
            // Tiles move only towards a side that still holds a stack: left while some are stacked
            // at the right, right while some are stacked at the left. With neither stack
            // shotScroll is not moved.
            shotScroll += dx;
            moved = true;
        }
        if (moved || dx < 0) {
            tabs.clear();
            shotScroll = std::min(shotScroll, 0);
        }
    }
    const bool taken = dragStarted && controlHeld;
    Update();
    return taken;
}

bool Storyboard::OnMouseDown(int x, int y)
{
    if (walkRecorder)
        return walkRecorder->OnMouseEvent();
    if (!visible)
        return false;
    pointerX = x;
    pointerY = y;
    // A press may come without a move before it, so the strip is updated for the new position
    // before overStrip and the hover flags are read.
    Update();
    if (!overStrip)
        return false;
    if (buttonDown)
        return false;
    pressX = x;
    pressY = y;
    buttonDown = true;
    dragStarted = false;

    // Thumbnails of what is pressed are made anew; RefreshShot rebuilds the
    // lists, so the pairs are gathered first.
    std::vector<std::pair<Sequence*, StoryboardShot*>> renew;
    // A tab is renewed through the first shot of its sequence, so an empty sequence adds nothing.
    // Tiles store no sequence in their pair; the loop below looks it up.
    for (const SequenceItem& item : tabs)
        if (item.hovered && item.sequence && item.sequence->GetFirstShot())
            renew.emplace_back(item.sequence, item.sequence->GetFirstShot());
    for (const ShotItem& item : tiles)
        if (item.hovered && item.shot)
            renew.emplace_back(nullptr, item.shot);
    for (auto& pair : renew) {
        Sequence* sequence = pair.first ? pair.first : FindSequenceOfShot(pair.second);
        RefreshShot(sequence, pair.second);
    }
    pressInTabRow = pressY < originY + kTabRowTop;

    std::weak_ptr<int> alive = lifeToken;
    if (controlHeld) {
        if (IsIdle()) {
            draggedShot = GetHoveredShot();
            draggedSequence = GetHoveredSequence();
        }
    } else {
        draggedShot = nullptr;
        draggedSequence = nullptr;
        // Play, stop and loop act on the press. Close, record and import wait for the release in
        // OnMouseUp, where a drag or a held Control key prevents them.
        if (barHover[BarPlay]) {
            // The command is chosen before observers hear of it, and the same choice selects the
            // action afterwards. An observer that changes the playback state in between therefore
            // cannot make the announcement and the action differ.
            const int command = playing ? StoryboardObserver::PauseStory
                                        : (paused ? StoryboardObserver::ResumeStory : StoryboardObserver::PlayStory);
            Notify([command](StoryboardObserver* o) { o->OnCommand(command); });
            if (alive.expired())
                return true;
            if (command == StoryboardObserver::PauseStory)
                PausePlayback();
            else if (command == StoryboardObserver::ResumeStory)
                ResumePlayback();
            else
                PlayStory(GetStory());
        } else if (barHover[BarStop]) {
            Notify([](StoryboardObserver* o) { o->OnCommand(StoryboardObserver::Stop); });
            if (alive.expired())
                return true;
            StopPlayback();
        } else if (barHover[BarLoop]) {
            const int command = loop ? StoryboardObserver::LoopOff : StoryboardObserver::LoopOn;
            Notify([command](StoryboardObserver* o) { o->OnCommand(command); });
            if (alive.expired())
                return true;
            loop = !loop;
        }
    }
    if (alive.expired())
        return true;
    // OnMouseUp returns this flag, so the release that belongs to a press on the strip is reported
    // as taken too.
    handled = true;
    return true;
}

bool Storyboard::OnMouseUp(int x, int y)
{
    if (walkRecorder)
        return walkRecorder->OnMouseEvent();
    if (!visible) {
        // If the strip was hidden between press and release, the press must be forgotten here;
        // with buttonDown still set, OnMouseDown would refuse the next one.
        buttonDown = false;
        dragStarted = false;
        handled = false;
        return false;
    }
    pointerX = x;
    pointerY = y;
    if (!buttonDown)
        return false;
    std::weak_ptr<int> alive = lifeToken;

    // The drop: the target is found first, the move (which may ask the user
    // and rebuild the lists) follows.
    if (draggedShot) {
        StoryboardShot* shot = draggedShot;
        bool drop = false;
        StoryboardShot* before = nullptr;
        for (std::size_t i = 0; i < tiles.size() && !drop; ++i) {
            // Both marks are turned into the shot that is to follow the dropped one. dropBefore on
            // tile 3 gives tile 3; dropAfter on tile 2 gives tile 3 as well, or tile 4 if 3 is the
            // ghost. A mark on the "+" slot gives null with drop still true.
            if (tiles[i].dropBefore) {
                drop = true;
                before = tiles[i].shot;
            } else if (tiles[i].dropAfter) {
                drop = true;
                // The ghost is no place to drop before.
                std::size_t next = i + 1;
                while (next < tiles.size() && tiles[next].dragged)
                    ++next;
                before = next < tiles.size() ? tiles[next].shot : nullptr;
            }
        }
        // The drag ends before the move starts: MoveShot may open a question box, and a nested
        // event loop would otherwise still find a drag in progress.
        draggedShot = nullptr;
        draggedSequence = nullptr;
        hasTileGhost = false;
        if (drop)
            MoveShot(shot, before);
        if (alive.expired())
            return true;
        tabs.clear();
    } else if (draggedSequence) {
        Sequence* sequence = draggedSequence;
        bool drop = false;
        Sequence* before = nullptr;
        for (std::size_t i = 0; i < tabs.size() && !drop; ++i) {
            if (tabs[i].dropBefore) {
                drop = true;
                before = tabs[i].sequence;
            } else if (tabs[i].dropAfter) {
                drop = true;
                std::size_t next = i + 1;
                while (next < tabs.size() && tabs[next].dragged)
                    ++next;
                before = next < tabs.size() ? tabs[next].sequence : nullptr;
            }
        }
        draggedShot = nullptr;
        draggedSequence = nullptr;
        hasTabGhost = false;
        if (drop)
            MoveSequence(sequence, before);
        if (alive.expired())
            return true;
        tabs.clear();
    }
    draggedShot = nullptr;
    draggedSequence = nullptr;
    hasTabGhost = hasTileGhost = false;
    tabGhostThumbnail.reset();
    tabGhostLabel.reset();
    tileGhostThumbnail.reset();
    tileGhostLabel.reset();

    // A release without Control and without a drag is a click. buttonDown has to be cleared before
    // HandleItemClick, which returns at once while it is set.
    if (!controlHeld && !dragStarted) {
        buttonDown = false;
        dragStarted = false;
        if (barHover[BarClose]) {
            Notify([](StoryboardObserver* o) { o->OnCommand(StoryboardObserver::Close); });
            if (alive.expired())
                return true;
            StopPlayback();
            SetVisible(false);
            if (alive.expired())
                return true;
            overStrip = false;
            handled = true;
        } else if (barHover[BarRecord] && IsIdle()) {
            Notify([](StoryboardObserver* o) { o->OnCommand(StoryboardObserver::RecordStoryboard); });
            if (alive.expired())
                return true;
            handled = true;
        } else if (barHover[BarImport] && IsIdle()) {
            Notify([](StoryboardObserver* o) { o->OnCommand(StoryboardObserver::ImportBookmarks); });
            if (alive.expired())
                return true;
            handled = true;
        } else {
            const bool refresh = HandleItemClick();
            if (alive.expired())
                return true;
            if (refresh)
                Refresh();
        }
    }
    const bool result = handled;
    buttonDown = false;
    dragStarted = false;
    handled = false;
    ClampScroll();
    return result;
}

// True asks OnMouseUp to call Refresh. False can also mean that the storyboard is gone, so the
// caller checks its life token before it uses the result. Tiles are looked at only when no tab is
// hovered.
bool Storyboard::HandleItemClick()
{
    if (buttonDown)
        return false;
    std::weak_ptr<int> alive = lifeToken;
    auto command = [this](int id) { Notify([id](StoryboardObserver* o) { o->OnCommand(id); }); };

    // Tabs: the first hovered one acts. What it is and which button is read
    // before anything runs.
    const SequenceItem* tab = nullptr;
    std::size_t tabIndex = 0;
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].hovered) {
            tab = &tabs[i];
            tabIndex = i;
            break;
        }
    if (tab) {
        Sequence* sequence = tab->sequence;
        Story* story = tab->story;
        const bool play = tab->playHovered;
        const bool target = tab->targetHovered;
        const bool record = tab->recordHovered;
        const bool isOpen = tab->open;
        // Tabs with a sequence take this branch in any state; the "+" slot enters it only when the
        // storyboard is not idle, and is then ignored.
        if (sequence || !IsIdle()) {
            if (!sequence)
                return false;
            if (play && !previewing) {
                // While a story plays, playedSequence is the sequence it has reached, so that
                // tab's button pauses the whole story and another tab's button starts its own
                // sequence alone. PausePlayback clears playedSequence, which is why the resume
                // test reads pausedState.
                if (playing && sequence == playedSequence) {
                    command(StoryboardObserver::PauseSequence);
                    if (!alive.expired())
                        PausePlayback();
                } else if (paused && sequence == pausedState.sequence) {
                    command(StoryboardObserver::ResumeSequence);
                    if (!alive.expired())
                        ResumePlayback();
                } else {
                    command(StoryboardObserver::PlaySequence);
                    if (!alive.expired())
                        PlaySequence(sequence);
                }
                return false;
            }
            if (target && IsIdle()) {
                command(StoryboardObserver::GoToSequence);
                if (!alive.expired())
                    GoToShotCamera(sequence->GetFirstShot());
                return false;
            }
            if (record && IsIdle()) {
                command(StoryboardObserver::RecordSequence);
                if (!alive.expired())
                    RecordSequence(sequence);
                return false;
            }
            if (!IsIdle())
                return false;
            if (isOpen) {
                command(StoryboardObserver::CloseSequence);
                if (alive.expired())
                    return false;
                // The map remembers the open sequence per story. Its null entry and openIndex -1
                // belong together, since IsDrawnAbove goes by the index alone.
                openSequences[story] = nullptr;
                openIndex = -1;
            } else {
                command(StoryboardObserver::OpenSequence);
                if (alive.expired())
                    return false;
                openSequences[story] = sequence;
                openIndex = static_cast<int>(tabIndex);
                shotScroll = 0;
            }
            StoryboardShot* selected = GetSelectedShotOf(sequence);
            if (selected && shotEditor)
                shotEditor->Edit(sequence, selected, false, false);
            return !alive.expired();
        }
        // The new-sequence slot while idle.
        command(StoryboardObserver::NewSequence);
        if (alive.expired() || !story)
            return false;
        auto* created = new Sequence();
        NameNewSequence(story, created);
        story->AddSequence(created);
        openSequences[story] = created;
        openIndex = static_cast<int>(story->IndexOfSequence(created));
        AddNewShot(created, true);
        return !alive.expired();
    }

    const ShotItem* tile = nullptr;
    for (const ShotItem& item : tiles)
        if (item.hovered) {
            tile = &item;
            break;
        }
    if (!tile)
        return false;
    StoryboardShot* s = tile->shot;
    Sequence* sequence = tile->sequence;
    const bool play = tile->playHovered;
    const bool edit = tile->editHovered;
    const bool target = tile->targetHovered;
    StoryboardShot* h = GetSelectedShotOf(sequence);
    if (s || !IsIdle()) {
        if (!s)
            return true;
        if (play && !previewing) {
            // currentShot is compared whatever started the playback, so the button of the running
            // tile also pauses a sequence or story. PausePlayback sets currentShot to null; the
            // resume test therefore uses pausedState.shot.
            if (s == currentShot && playing) {
                command(StoryboardObserver::PauseShot);
                if (!alive.expired())
                    PausePlayback();
            } else if (paused && s == pausedState.shot) {
                command(StoryboardObserver::ResumeShot);
                if (!alive.expired())
                    ResumePlayback();
            } else {
                command(StoryboardObserver::PlayShot);
                if (!alive.expired())
                    PlayShot(s);
            }
        } else if (edit && IsIdle()) {
            command(StoryboardObserver::EditShot);
            if (!alive.expired())
                EditShot(s);
        } else if (target && IsIdle()) {
            command(StoryboardObserver::GoToShot);
            if (!alive.expired())
                GoToShotCamera(s);
        } else if (IsIdle() && s != h) {
            // A click on the body of the tile that is already selected does not get here, so
            // observers and editor are not told again.
            command(StoryboardObserver::SelectShot);
            if (alive.expired())
                return false;
            selectedShots[sequence] = s;
            if (shotEditor)
                shotEditor->Edit(sequence, s, false, false);
        }
        return !alive.expired();
    }
    command(StoryboardObserver::NewShot);
    if (alive.expired())
        return false;
    AddNewShot(GetOpenSequence(), false);
    return !alive.expired();
}

// Only Escape can report the key as taken, and only if StopPlayback had something to stop;
// Control, Delete and Space act but return false.
bool Storyboard::OnKeyDown(int key)
{
    if (walkRecorder)
        return walkRecorder->OnKey(key);
    if (!visible)
        return false;
    std::weak_ptr<int> alive = lifeToken;
    bool result = false;
    switch (key) {
    case KeyControl: controlHeld = true; break;
    case KeyDelete: {
        StoryboardShot* selected = nullptr;
        for (const ShotItem& item : tiles)
            if (item.selected) {
                selected = item.shot;
                break;
            }
        if (selected)
            DeleteShot(selected);
        break;
    }
    case KeyEscape: result = StopPlayback(); break;
    case KeySpace:
        // A running preview also counts as playing, and PausePlayback stops it for good instead of
        // pausing it.
        if (playing)
            PausePlayback();
        else if (paused)
            ResumePlayback();
        else
            PlayStory(GetStory());
        break;
    default: break;
    }
    if (alive.expired())
        return result;
    // Visibility is asked again because the key's action may have hidden the strip. Layout and
    // UpdateHover store their results separately, as || would skip the second call.
    if (visible) {
        const bool laidOut = Layout();
        const bool hover = UpdateHover();
        if (laidOut || hover)
            RequestRepaint();
    }
    return result;
}

bool Storyboard::OnKeyUp(int key)
{
    if (!walkRecorder && visible && key == KeyControl)
        controlHeld = false;
    return false;
}

bool Storyboard::OnContextMenu()
{
    if (mode == Presentation || !overStrip || buttonDown || !renderer)
        return false;
    // Marks first; the menus open afterwards, since their actions rebuild
    // the lists (and may close the storyboard).
    bool shotMenu = false;
    bool sequenceMenu = false;
    for (ShotItem& item : tiles) {
        // The assignment covers every tile, so it also removes the mark of an earlier menu and
        // GetSelectedShot finds the newest target or nothing. A "+" slot gets no mark.
        item.contextTarget = item.hovered && item.shot;
        shotMenu = shotMenu || item.contextTarget;
    }
    for (SequenceItem& item : tabs) {
        item.contextTarget = item.hovered && item.sequence;
        sequenceMenu = sequenceMenu || item.contextTarget;
    }
    std::weak_ptr<int> alive = lifeToken;
    Renderer* r = renderer;
    // Both menus can open in turn, the shot's first. Its actions may delete the storyboard or
    // change the renderer member, so both are tested again before the second menu.
    if (shotMenu)
        r->OpenMenu(MenuShot);
    if (alive.expired())
        return shotMenu;
    if (sequenceMenu && renderer)
        renderer->OpenMenu(MenuSequence);
    return shotMenu || sequenceMenu;
}

// The reference points into tooltips or at the name of a sequence or shot, so it must be copied if
// it is to outlive that object. The bar is asked first, then tabs, then tiles.
const std::wstring& Storyboard::GetTooltipText() const
{
    const std::wstring& none = tooltips[kTextEmpty];
    if (!visible || tooltips[0].empty() || draggedShot || draggedSequence)
        return none;
    // Entry 3 is used where a click would pause: on the bar while anything plays, on a tab or tile
    // only if it is the one being played. During a pause the bar shows entry 2, as it does when
    // stopped.
    if (barHover[BarPlay])
        return tooltips[playing ? 3 : 2];
    if (barHover[BarStop])
        return tooltips[4];
    if (barHover[BarLoop])
        return tooltips[loop ? 6 : 5];
    if (barHover[BarRecord])
        return tooltips[7];
    if (barHover[BarImport])
        return tooltips[8];
    if (barHover[BarClose])
        return tooltips[9];
    for (const SequenceItem& item : tabs) {
        if (!item.hovered)
            continue;
        if (!item.sequence)
            return tooltips[13];
        if (item.playHovered)
            return tooltips[playing && item.sequence == playedSequence ? 3 : 1];
        if (item.editHovered)
            return tooltips[10];
        if (item.targetHovered)
            return tooltips[11];
        if (item.recordHovered)
            return tooltips[12];
        return item.sequence->name;
    }
    for (const ShotItem& item : tiles) {
        if (!item.hovered)
            continue;
        if (!item.shot)
            return tooltips[14];
        if (item.playHovered)
            return tooltips[playing && item.shot == currentShot ? 3 : 0];
        if (item.editHovered)
            return tooltips[10];
        if (item.targetHovered)
            return tooltips[11];
        return item.shot->name;
    }
    return none;
}

} // namespace Navora
