// The storyboard strip: layout of the tab and tile rows, the cached
// thumbnails and labels, drag ghosts, scroll limits and drawing. Positions
// are view pixels from the lower left, relative to the origin (x0, y0).
#include "Storyboard.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "ResourceIcon2D.h"
#include "Sequence.h"
#include "ShotEditor.h"
#include "Story.h"
#include "StoryboardObserver.h"
#include "StoryboardLayout.h"
#include "StoryboardShot.h"

#include <algorithm>
#include <set>

namespace Navora {

namespace {

// Layout of the rows.
constexpr int kMargin = 15;    // the origin's offset and the rows' inset
constexpr int kTabPitch = 134; // 128 wide, 6 apart
constexpr int kTabHalf = 64;
constexpr int kTilePitch = 70; // 64 wide, 6 apart
constexpr int kTileHalf = 32;
// Tabs pushed against an end of the row overlap, each shifted by this many pixels from its
// neighbour.
constexpr int kTabStackStep = 5;
constexpr int kTileStackStep = 3;

// The strip's pictures.
enum Picture : TextureID {
    // The values are the texture ids themselves and the keys into pictures. SetVisible references
    // the range 102 to 154, so an id added outside it needs a reference there too.
    SlideNormal = 102,
    SlideHighlight = 103,
    NewSlide = 106,
    NewSlideHighlight = 107,
    OverlayItem = 108,
    OverlayItemHighlight = 109,
    OverlayItemSelect = 110,
    OverlayItemSelectHighlight = 111,
    NewLittleSlide = 112,
    NewLittleSlideHighlight = 113,
    Panel = 114,
    SequenceOpenBackground = 116,
    ShotTarget = 117,
    ShotTargetHighlight = 118,
    ShotPause = 119,
    ShotPauseHighlight = 120,
    ShotEdit = 121,
    ShotEditHover = 122,
    ShotPlay = 123,
    ShotPlayHighlight = 124,
    SequenceTarget = 125,
    SequenceTargetHighlight = 126,
    SequencePause = 127,
    SequencePauseHighlight = 128,
    SequencePlay = 129,
    SequencePlayHighlight = 130,
    SequenceRecord = 131,
    SequenceRecordHighlight = 132,
    RecordButton = 133,
    RecordButtonHighlight = 134,
    ImportButton = 135,
    ImportButtonHighlight = 136,
    CloseButton = 137,
    CloseButtonHighlight = 138,
    PauseButton = 140,
    PauseButtonHighlight = 141,
    PauseButtonPress = 142,
    PlayButton = 143,
    PlayButtonHighlight = 144,
    LoopOn = 146,
    LoopOnHighlight = 147,
    LoopOff = 148,
    LoopOffHighlight = 149,
    StopButton = 150,
    StopButtonHighlight = 151,
    ShotBar = 153,
    SetBar = 154,
};

} // namespace

// An empty tab list is the mark of a stale layout: the next Layout rebuilds both rows, whose
// right-hand limits depend on the width.
void Storyboard::SetViewSize(int width, int height)
{
    viewWidth = width;
    viewHeight = height;
    tabs.clear();
    if (visible && cameraOperations)
        RequestRepaint();
}

void Storyboard::SetPosition(int x, int y)
{
    const int nx = x + kMargin;
    const int ny = y + kMargin;
    // Repeated calls with the same place stop here and don't throw the layout away.
    if (nx == originX && ny == originY)
        return;
    originX = nx;
    originY = ny;
    Refresh();
}

// Settles the strip's own state first, then tells the editor and the observers, and last adjusts
// the texture references. The calls in the middle run code that may destroy this object, so no
// member is touched after them without a check.
void Storyboard::SetVisible(bool show)
{
    if (show == visible)
        return;
    visible = show;
    overStrip = false;
    if (visible) {
        const bool laidOut = Layout();
        const bool hover = UpdateHover();
        if (laidOut || hover)
            RequestRepaint();
    }
    RequestRepaint();
    // Expires with the object's lifeToken, and being a local it can still be asked once the object
    // is gone.
    std::weak_ptr<int> alive = lifeToken;
    if (!visible && shotEditor)
        shotEditor->Edit(nullptr, nullptr, false, false);
    if (alive.expired())
        return;
    if (visible) {
        // Copied so that the callback carries the value and needn't reach back into this object.
        const int m = mode;
        Notify([m](StoryboardObserver* o) { o->OnShown(m); });
    } else {
        Notify([](StoryboardObserver* o) { o->OnHidden(); });
    }
    if (alive.expired() || !renderer)
        return;
    // The visible flag says whether references are taken or given back, so each showing is matched
    // by a hiding; the early return for an unchanged state keeps the two in balance.
    for (TextureID id = 102; id <= 154; ++id)
        renderer->ReferenceTexture(id, visible);
    for (TextureID id = 94; id <= 97; ++id)
        renderer->ReferenceTexture(id, visible);
    // Runs once, after the references of both id ranges have changed.
    renderer->UpdateResources();
}

// Call this after the story's content has changed. It marks the layout stale, prunes the four
// picture caches and, on a visible strip, lays out again. Pictures of objects still in the story
// are kept, even if their camera or name changed; RefreshShot replaces those.
void Storyboard::Refresh()
{
    tabs.clear();
    // The cached pictures are keyed by address. Those of shots and
    // sequences that left the story go now: an undo command may delete such
    // an object later, and a new one made at the same address would show
    // the old pictures.
    std::set<const void*> present;
    for (const std::unique_ptr<Story>& story : stories)
        for (const Sequence* sequence : story->sequences) {
            present.insert(sequence);
            for (const StoryboardShot* shot : sequence->shots)
                present.insert(shot);
        }
    bool dropped = false;
    // The four caches have the same type, so one loop prunes them all.
    for (auto* cache : {&sequenceThumbnails, &sequenceLabels, &shotThumbnails, &shotLabels}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            // The pointer is saved before its entry is erased, and erase returns the entry to go
            // on with.
            DynamicIcon2D* icon = it->second;
            it = cache->erase(it);
            if (icon && renderer)
                renderer->DestroyIcon(icon);
            dropped = true;
        }
    }
    // The laid-out tiles point at the pictures.
    if (dropped)
        tiles.clear();
    // A hidden strip stays without a layout until SetVisible shows it and builds one.
    if (visible)
        Update();
}

void Storyboard::Update()
{
    if (!visible)
        return;
    // Layout comes first because hovering is tested against the laid-out boxes. Both results are
    // stored before they are combined, so that a true from the first can't skip the second.
    const bool laidOut = Layout();
    const bool hover = UpdateHover();
    if (laidOut || hover)
        RequestRepaint();
}

// Rebuilds the rows if they are stale and returns whether an item went into an empty list, which
// tells the caller to repaint.
bool Storyboard::Layout()
{
    // During a drag the ghost has to follow the pointer, so the rows are rebuilt on each call.
    if (draggedSequence || draggedShot)
        tabs.clear();
    if (!tabs.empty())
        return false;
    tiles.clear();
    bool added = false;
    // The call stands left of the ||, otherwise the first true would keep later stories from being
    // laid out.
    for (const std::unique_ptr<Story>& story : stories)
        added = LayoutStory(story.get()) || added;
    return added;
}

// Places the tabs from left to right. A tab scrolled past either end is held at a limit there and
// joins a stack; LayoutSequence then adds it at the cursor.
bool Storyboard::LayoutStory(Story* story)
{
    if (!story)
        return false;
    openIndex = -1;
    const int n = static_cast<int>(story->GetSequenceCount());
    bool added = false;
    int stackedLeft = 0;
    int stackedRight = 0;
    int lastPlace = originX + scroll + kMargin;
    for (int j = 0; j < n; ++j) {
        // The place the tab would have if nothing held it back; scroll moves all of them together.
        const int c = originX + scroll + kMargin + kTabPitch * j;
        // With originX 15 and scroll -300, the first three tabs want -270, -136 and -2 and are
        // held at 30, 35 and 40; the fourth wants 132 and stays there. After four steps the stack
        // grows no wider.
        const int leftLimit = originX + kMargin + kTabStackStep * std::min(stackedLeft, 4);
        int place = c;
        float stacking = 0.0f;
        if (c <= leftLimit) {
            place = leftLimit;
            ++stackedLeft;
            stacking = -1.0f;
        } else {
            // In a view 1000 wide with ten tabs, the last is held at 835 and the sixth at 815;
            // those before it share 815.
            const int rightLimit = viewWidth - 160 - kTabStackStep * std::min(n - j, 5);
            if (c > rightLimit) {
                ++stackedRight;
                // In a narrow view the right limit can lie left of the row's inset, so the stack
                // is kept from sliding past it.
                place = std::max(originX + kMargin + kTabStackStep * std::min(stackedRight, 5), rightLimit);
                stacking = 1.0f;
            }
        }
        lastPlace = place;
        // The cursor of LayoutSequence is the tab's lower left corner.
        layoutCursorX = place;
        layoutCursorY = originY + kMargin;
        added = LayoutSequence(story, story->GetSequence(static_cast<std::size_t>(j)), stacking) || added;
        // LayoutSequence appends exactly one tab, so the last entry is the one just placed.
        if (!tabs.empty() && tabs.back().open)
            openIndex = static_cast<int>(tabs.size()) - 1;
    }
    // Authoring adds a slot without a sequence after the last tab.
    if (mode == Authoring) {
        int place;
        if (n > 0) {
            place = lastPlace + kTabPitch;
        } else {
            place = originX + scroll + kMargin;
            // The left bound is applied second and so wins when the view is too narrow for both.
            place = std::min(place, viewWidth - 32);
            place = std::max(place, originX + kMargin);
        }
        layoutCursorX = place;
        layoutCursorY = originY + kMargin;
        added = LayoutSequence(story, nullptr, 0.0f) || added;
    }
    // Appended last and after openIndex is known: the ghost copies the open flag of its tab but
    // must not be taken for the open one. DrawStrip relies on finding it to the right of the open
    // tab.
    if (draggedSequence && hasTabGhost)
        tabs.push_back(tabGhost);
    return added;
}

// Appends one tab at the cursor and, if that tab is open, the row of its shots above it. A null
// sequence stands for the slot of a new one. The sign of stacking tells the side: negative left,
// positive right, 0 for a free tab.
bool Storyboard::LayoutSequence(Story* story, Sequence* sequence, float stacking)
{
    SequenceItem item;
    item.sequence = sequence;
    // A box is a centre and half extents: a cursor at 30 gives a centre of 94 and a tab from 30 to
    // 158.
    item.box = Box2(Vector2(layoutCursorX + kTabHalf, layoutCursorY + kTabHalf), Vector2(kTabHalf, kTabHalf));
    item.story = story;
    auto open = openSequences.find(story);
    // The slot for a new sequence has none to compare, so it is never open.
    item.open = sequence && open != openSequences.end() && open->second == sequence;
    item.stackedLeft = stacking < 0.0f;
    item.stackedRight = stacking > 0.0f;
    if (sequence) {
        item.thumbnail = SequenceThumbnail(sequence);
        item.label = SequenceLabel(sequence);
        PlaceIcons(item.thumbnail, item.label, item.box);
        // The ghost copies the boxes of the icons, so they must have been placed by now.
        if (sequence == draggedSequence)
            MakeSequenceGhost(item);
    }
    const bool wasEmpty = tabs.empty();
    tabs.push_back(item);
    bool added = wasEmpty;
    if (!item.open)
        return added;

    stackedLeftCount = 0;
    stackedRightCount = 0;
    const double tx = layoutCursorX + 33;
    // The centre of the tile row. Less the half height of 32, the tiles begin 135 above the
    // cursor, 7 pixels clear of the 128 high tab.
    const double rowY = layoutCursorY + 33 + 134;
    const int n = static_cast<int>(sequence->GetShotCount());
    const double tabCentreX = item.box.centre.x;
    double lastX = tx + shotScroll;
    bool haveTile = false;
    for (int i = 0; i < n; ++i) {
        const double e = tx + shotScroll + kTilePitch * i;
        // The left limit rises by 3 with each stacked tile. Unscrolled, the first tile wants
        // cursor + 33 and the limit is cursor + 32, so it stays free; scrolled left by 2 it is
        // stacked.
        const double g = tabCentreX - 32 + kTileStackStep * stackedLeftCount;
        ShotItem tile;
        double x = e;
        if (e < g) {
            x = g;
            ++stackedLeftCount;
            tile.stackedLeft = true;
        } else {
            // Each tile keeps 3 pixels for itself and for each one after it: in a view 1000 wide
            // with ten shots, the last is held at 930 and the first at 903. Unlike the tabs, this
            // stack has no greatest width.
            const double h = viewWidth - 67 - kTileStackStep * (n - i);
            if (e > h) {
                ++stackedRightCount;
                // Keeps the right stack from running over the left one when the view is narrow.
                x = std::max(g + kTileStackStep * stackedRightCount, h);
                tile.stackedRight = true;
            }
        }
        StoryboardShot* shot = sequence->GetShot(static_cast<std::size_t>(i));
        tile.sequence = sequence;
        tile.story = story;
        tile.shot = shot;
        tile.box = Box2(Vector2(x, rowY), Vector2(kTileHalf, kTileHalf));
        tile.selected = shot && GetSelectedShotOf(sequence) == shot;
        tile.thumbnail = ShotThumbnail(shot);
        tile.label = ShotLabel(shot);
        PlaceIcons(tile.thumbnail, tile.label, tile.box);
        // Made after PlaceIcons for the same reason as the ghost of a tab.
        if (shot && shot == draggedShot)
            MakeShotGhost(tile);
        if (tiles.empty())
            added = true;
        tiles.push_back(tile);
        lastX = x;
        haveTile = true;
    }
    // The ghost goes in after the real tiles and doesn't move lastX, so the slot for a new shot
    // stays beside the last real tile.
    if (draggedShot && hasTileGhost)
        tiles.push_back(tileGhost);
    if (mode == Authoring) {
        ShotItem slot;
        slot.sequence = sequence;
        slot.story = story;
        const double x = haveTile ? lastX + kTilePitch : tx + shotScroll + kTilePitch;
        slot.box = Box2(Vector2(x, rowY), Vector2(kTileHalf, kTileHalf));
        tiles.push_back(slot);
    }
    return added;
}

// Returns the cached screenshot or makes one on first use. A failure isn't cached, so the next
// layout tries again.
DynamicIcon2D* Storyboard::SequenceThumbnail(Sequence* sequence)
{
    auto it = sequenceThumbnails.find(sequence);
    if (it != sequenceThumbnails.end())
        return it->second;
    // An empty sequence has no first shot to take the picture from; it gets no thumbnail and is
    // drawn with the frame of a new slide.
    if (!renderer || !sequence || sequence->IsEmpty())
        return nullptr;
    // The height matches the box from PlaceIcons: 2 * (64 - 9.5) = 109.
    DynamicIcon2D* icon = renderer->CreateSceneScreenshot(126, 109, sequence->GetFirstShot()->camera);
    if (icon)
        sequenceThumbnails[sequence] = icon;
    return icon;
}

DynamicIcon2D* Storyboard::SequenceLabel(Sequence* sequence)
{
    auto it = sequenceLabels.find(sequence);
    if (it != sequenceLabels.end())
        return it->second;
    if (!renderer || !sequence || sequence->IsEmpty())
        return nullptr;
    // The name is drawn into the picture, so after a renaming the old label stays until it is
    // dropped from the cache.
    DynamicIcon2D* icon = renderer->CreateTextLabel(sequence->name.c_str(), 10.0f, 128, 16);
    if (icon)
        sequenceLabels[sequence] = icon;
    return icon;
}

DynamicIcon2D* Storyboard::ShotThumbnail(StoryboardShot* shot)
{
    if (!shot)
        return nullptr;
    auto it = shotThumbnails.find(shot);
    if (it != shotThumbnails.end())
        return it->second;
    if (!renderer)
        return nullptr;
    // RefreshShot creates the picture with the same size, so the two calls must change together.
    DynamicIcon2D* icon = renderer->CreateSceneScreenshot(62, 45, shot->camera);
    if (icon)
        shotThumbnails[shot] = icon;
    return icon;
}

DynamicIcon2D* Storyboard::ShotLabel(StoryboardShot* shot)
{
    if (!shot)
        return nullptr;
    auto it = shotLabels.find(shot);
    if (it != shotLabels.end())
        return it->second;
    if (!renderer)
        return nullptr;
    DynamicIcon2D* icon = renderer->CreateTextLabel(shot->name.c_str(), 10.0f, 64, 16);
    if (icon)
        shotLabels[shot] = icon;
    return icon;
}

// Splits a box into a picture above and a label 16 pixels high at the bottom. In a tab with half
// height 64 the picture spans -45 to 64 around the centre and the label -64 to -48, which leaves 3
// pixels between them.
void Storyboard::PlaceIcons(DynamicIcon2D* thumbnail, DynamicIcon2D* label, const Box2& box)
{
    const Vector2 c = box.centre;
    const Vector2 h = box.halfExtent;
    if (thumbnail)
        thumbnail->SetBox(Box2(Vector2(c.x, c.y + 9.5), Vector2(h.x - 2, h.y - 9.5)));
    if (label)
        label->SetBox(Box2(Vector2(c.x, c.y - (h.y - 8)), Vector2(h.x, 8)));
}

// Builds a copy of the tab that hangs at the pointer. It has icons of its own, because moving the
// cached ones would also move the tab left in the row.
void Storyboard::MakeSequenceGhost(const SequenceItem& item)
{
    // The icons of the previous ghost go before the new item is copied in.
    tabGhostThumbnail.reset();
    tabGhostLabel.reset();
    tabGhost = item;
    tabGhost.box.centre = Vector2(pointerX, pointerY);
    tabGhost.dragged = true;
    // The copied item still points at the cached icons; these stay null if the tab has none.
    tabGhost.thumbnail = nullptr;
    tabGhost.label = nullptr;
    // Copies on the same textures; the ghost deletes them plainly.
    if (item.thumbnail) {
        tabGhostThumbnail = std::make_unique<DynamicIcon2D>(item.thumbnail->textureHandle);
        tabGhostThumbnail->flipped = item.thumbnail->flipped;
        // SetBox supplies the size and SetCenter then moves the icon to the pointer, with the
        // offset that PlaceIcons uses.
        tabGhostThumbnail->SetBox(item.thumbnail->GetBox());
        tabGhostThumbnail->SetCenter(Vector2(pointerX, pointerY + 9.5));
        tabGhost.thumbnail = tabGhostThumbnail.get();
    }
    if (item.label) {
        tabGhostLabel = std::make_unique<DynamicIcon2D>(item.label->textureHandle);
        tabGhostLabel->SetBox(item.label->GetBox());
        // 56 is the label's offset in PlaceIcons for a tab: 64 - 8.
        tabGhostLabel->SetCenter(Vector2(pointerX, pointerY - 56));
        tabGhost.label = tabGhostLabel.get();
    }
    hasTabGhost = true;
}

// Works as MakeSequenceGhost does, for a tile and its own pair of icons.
void Storyboard::MakeShotGhost(const ShotItem& item)
{
    tileGhostThumbnail.reset();
    tileGhostLabel.reset();
    tileGhost = item;
    tileGhost.box.centre = Vector2(pointerX, pointerY);
    tileGhost.dragged = true;
    tileGhost.thumbnail = nullptr;
    tileGhost.label = nullptr;
    if (item.thumbnail) {
        tileGhostThumbnail = std::make_unique<DynamicIcon2D>(item.thumbnail->textureHandle);
        tileGhostThumbnail->flipped = item.thumbnail->flipped;
        tileGhostThumbnail->SetBox(item.thumbnail->GetBox());
        tileGhostThumbnail->SetCenter(Vector2(pointerX, pointerY + 9.5));
        tileGhost.thumbnail = tileGhostThumbnail.get();
    }
    if (item.label) {
        tileGhostLabel = std::make_unique<DynamicIcon2D>(item.label->textureHandle);
        tileGhostLabel->SetBox(item.label->GetBox());
        // 24 is the label's offset for a tile: 32 - 8.
        tileGhostLabel->SetCenter(Vector2(pointerX, pointerY - 24));
        tileGhost.label = tileGhostLabel.get();
    }
    hasTileGhost = true;
}

// Call this when a shot's camera or name has changed. It renews the shot's own pictures at once,
// while those of the sequence are dropped and made again by a later layout.
void Storyboard::RefreshShot(Sequence* sequence, StoryboardShot* shot)
{
    if (!shot)
        return;
    if (renderer) {
        // The new picture is made before the old one is destroyed, so if that fails the old one
        // stays in use.
        if (DynamicIcon2D* thumbnail = renderer->CreateSceneScreenshot(62, 45, shot->camera)) {
            DestroyCached(shotThumbnails, shot);
            shotThumbnails[shot] = thumbnail;
        }
    }
    // The sequence's thumbnail is taken from its first shot, so a change to a later shot leaves it
    // valid.
    if (sequence && sequence->GetFirstShot() == shot)
        DropSequenceThumbnail(sequence);
    if (renderer) {
        if (DynamicIcon2D* label = renderer->CreateTextLabel(shot->name.c_str(), 10.0f, 64, 16)) {
            DestroyCached(shotLabels, shot);
            shotLabels[shot] = label;
        }
    }
    DropSequenceLabel(sequence);
    // Has to follow the replacements, since the laid-out items may still point at the old icons.
    Refresh();
}

// Just looks in the cache and makes nothing, so it returns null for a shot not pictured yet. The
// cache keeps the icon, and the pointer holds until the entry is replaced or dropped.
DynamicIcon2D* Storyboard::GetShotThumbnail(StoryboardShot* shot) const
{
    auto it = shotThumbnails.find(shot);
    return shot && it != shotThumbnails.end() ? it->second : nullptr;
}

void Storyboard::DropSequenceThumbnail(Sequence* sequence)
{
    if (!sequence)
        return;
    // Items of the current lists point at the icon: they go too.
    if (sequenceThumbnails.count(sequence))
        tabs.clear();
    DestroyCached(sequenceThumbnails, sequence);
}

void Storyboard::DropSequenceLabel(Sequence* sequence)
{
    if (!sequence)
        return;
    // As with the thumbnail, a tab may point at this label, so the layout is marked stale first.
    if (sequenceLabels.count(sequence))
        tabs.clear();
    DestroyCached(sequenceLabels, sequence);
}

// Limits the scroll of the tab row by the number of sequences and the width of the view.
void Storyboard::ClampScroll()
{
    Story* story = GetStory();
    const int n = story ? static_cast<int>(story->GetSequenceCount()) : 0;
    const int b = n >= 2 ? n - 1 : 0;
    const int c = n >= 1 ? 1 : 0;
    // Lets the last tab go left just until it tops the left stack. With five tabs this is 20 + 128
    // - 24 - 640 = -516, and the fifth tab, 536 along the row, ends 20 from the inset, which is
    // four stack steps.
    const int lower = 5 * std::min(b, 4) + 128 * c - 6 * b - 128 * n;
    scroll = std::max(scroll, lower);
    const int upper = viewWidth - 32 - 6 * b - 128 * c;
    // Applied last, so this bound wins if a narrow view puts it below the other.
    scroll = std::min(scroll, upper);
}

// Draws nothing for an id without a loaded picture. One icon serves all places that show the same
// id, so its box and opacity are set anew before each drawing.
void Storyboard::DrawPicture(TextureID id, const Box2& box, double opacity)
{
    auto it = pictures.find(id);
    if (it == pictures.end() || !renderer)
        return;
    ResourceIcon2D* icon = it->second.get();
    icon->SetBox(box);
    icon->SetOpacity(opacity);
    renderer->Render(icon);
}

void Storyboard::DrawIcon(DynamicIcon2D* icon, double opacity)
{
    if (!icon || !renderer)
        return;
    // Set on each drawing, as the icon keeps the 0.4 it was given during a drag.
    icon->SetOpacity(opacity);
    renderer->Render(icon);
}

// Paints from back to front: panel, buttons, tabs, then the tiles of the open tab. The order of
// the calls alone decides what covers what.
void Storyboard::DrawStrip()
{
    const double x0 = originX;
    const double y0 = originY;
    DrawPicture(Panel, Box2(Vector2(x0 + 256, y0 + 128), Vector2(256, 128)));

    const bool playingOrPaused = playing || paused;
    TextureID barPictures[6];
    // Without hover a paused strip shows the pressed button; under the pointer, playing and paused
    // look the same.
    if (!barHover[0])
        barPictures[0] = playing ? PauseButton : (paused ? PauseButtonPress : PlayButton);
    else
        barPictures[0] = playingOrPaused ? PauseButtonHighlight : PlayButtonHighlight;
    barPictures[1] = barHover[1] ? StopButtonHighlight : StopButton;
    if (loop)
        barPictures[2] = barHover[2] ? LoopOnHighlight : LoopOn;
    else
        barPictures[2] = barHover[2] ? LoopOffHighlight : LoopOff;
    barPictures[3] = barHover[3] ? RecordButtonHighlight : RecordButton;
    barPictures[4] = barHover[4] ? ImportButtonHighlight : ImportButton;
    barPictures[5] = barHover[5] ? CloseButtonHighlight : CloseButton;
    // The index ties each picture to its place in kBarButtonX and its flag in barHover, so the
    // three must keep the same order.
    for (int i = 0; i < 6; ++i)
        DrawPicture(barPictures[i], Box2(Vector2(x0 + kBarButtonX[i], y0 + kBarY), Vector2(8, 8)));

    // Items nearer the open tab lie on top; the held-back ghost over all.
    if (openIndex < 0 || openIndex >= static_cast<int>(tabs.size())) {
        // Without an open tab there is no middle to stack towards and no tiles, so list order will
        // do.
        for (SequenceItem& item : tabs)
            DrawSequenceItem(item);
        return;
    }
    // Left of the open tab, going up the list puts each tab over the one before it.
    for (int i = 0; i < openIndex; ++i)
        DrawSequenceItem(tabs[static_cast<std::size_t>(i)]);
    int heldBack = -1;
    // Right of the open tab the list is walked backwards, so that here too the nearer tab is drawn
    // later.
    for (int i = static_cast<int>(tabs.size()) - 1; i > openIndex; --i) {
        if (tabs[static_cast<std::size_t>(i)].dragged) {
            heldBack = i;
            continue;
        }
        DrawSequenceItem(tabs[static_cast<std::size_t>(i)]);
    }
    DrawSequenceItem(tabs[static_cast<std::size_t>(openIndex)]);
    // The tiles follow the same rule: the right stack from its far end inwards, then the others
    // from left to right.
    for (int i = static_cast<int>(tiles.size()) - 1; i >= 0; --i)
        if (tiles[static_cast<std::size_t>(i)].stackedRight)
            DrawShotItem(tiles[static_cast<std::size_t>(i)]);
    for (ShotItem& tile : tiles)
        if (!tile.stackedRight)
            DrawShotItem(tile);
    if (heldBack >= 0)
        DrawSequenceItem(tabs[static_cast<std::size_t>(heldBack)]);
}

void Storyboard::DrawSequenceItem(SequenceItem& item)
{
    const Vector2 c = item.box.centre;
    // Drawn first, as it reaches behind the tiles. The ghost of an open tab goes without it.
    if (item.open && !item.dragged)
        DrawPicture(SequenceOpenBackground, Box2(Vector2(c.x + 60, originY + 137), Vector2(128, 128)));
    // The ghost and the tab it was taken from are both faded.
    const double a = (item.dragged || (item.sequence && item.sequence == draggedSequence)) ? 0.4 : 1.0;
    DrawIcon(item.thumbnail, a);
    // While something is dragged, the hover buttons are held back.
    const bool quiet = !draggedSequence && !dragStarted;
    TextureID frame;
    if (!item.thumbnail)
        frame = item.hovered ? NewSlideHighlight : NewSlide;
    else
        frame = item.hovered && quiet ? SlideHighlight : SlideNormal;
    DrawPicture(frame, item.box, a);
    if (item.hovered && item.thumbnail && quiet) {
        // Just the tab whose sequence is playing offers pause; the others offer play.
        const bool thisPlays = playing && item.sequence && item.sequence == playedSequence;
        if (thisPlays)
            DrawPicture(item.playHovered ? SequencePauseHighlight : SequencePause, item.box);
        else
            DrawPicture(item.playHovered ? SequencePlayHighlight : SequencePlay, item.box);
        DrawPicture(item.targetHovered ? SequenceTargetHighlight : SequenceTarget, item.box);
        DrawPicture(item.recordHovered ? SequenceRecordHighlight : SequenceRecord, item.box);
    }
    if (item.label)
        renderer->Render(item.label);
    // The bar marks where a drop would go. Its centre is 67 from the tab's, 64 for the half width
    // and 3 for half the gap, so it sits in the middle between two tabs.
    if (draggedSequence && !item.dragged) {
        if (item.dropBefore)
            DrawPicture(SetBar, Box2(Vector2(c.x - 67, c.y), Vector2(4, 128)));
        if (item.dropAfter)
            DrawPicture(SetBar, Box2(Vector2(c.x + 67, c.y), Vector2(4, 128)));
    }
}

void Storyboard::DrawShotItem(ShotItem& item)
{
    const Vector2 c = item.box.centre;
    const double a = (item.dragged || (item.shot && item.shot == draggedShot)) ? 0.4 : 1.0;
    DrawIcon(item.thumbnail, a);
    const bool quiet = !draggedShot && !dragStarted;
    const bool current = item.shot && item.shot == currentShot;
    TextureID frame;
    // A selected shot gets the selection frame just while the editor is open; the current shot has
    // it regardless. This frame reacts to hovering even during a drag.
    if ((item.selected && shotEditor && shotEditor->IsOpen()) || current)
        frame = item.hovered ? OverlayItemSelectHighlight : OverlayItemSelect;
    else if (item.thumbnail)
        frame = item.hovered && quiet ? OverlayItemHighlight : OverlayItem;
    else
        frame = item.hovered && quiet ? NewLittleSlideHighlight : NewLittleSlide;
    DrawPicture(frame, item.box, a);
    if (item.hovered && item.thumbnail && quiet) {
        if (current)
            DrawPicture(item.playHovered ? ShotPauseHighlight : ShotPause, item.box);
        else
            DrawPicture(item.playHovered ? ShotPlayHighlight : ShotPlay, item.box);
        DrawPicture(item.editHovered ? ShotEditHover : ShotEdit, item.box);
        DrawPicture(item.targetHovered ? ShotTargetHighlight : ShotTarget, item.box);
    }
    // Comes after the frame and buttons so that they can't cover the name.
    DrawIcon(item.label, a);
    // The same marking as for tabs: 32 for the half width and 3 for half the gap give 35.
    if (draggedShot && !item.dragged) {
        if (item.dropBefore)
            DrawPicture(ShotBar, Box2(Vector2(c.x - 35, c.y), Vector2(4, 64)));
        if (item.dropAfter)
            DrawPicture(ShotBar, Box2(Vector2(c.x + 35, c.y), Vector2(4, 64)));
    }
}

} // namespace Navora
