/*
 * Runs a cursor-following menu whose parts are told apart by the colours of a map picture. Each
 * update moves the map with the cursor, samples the colour under it to pick the hot region, then
 * ages that region's tooltip; drawing afterwards uses the result. The hot region is a copy of a
 * registered record, so it shares the record's listener and picture pointers and must be cleared
 * when those are freed. Mouse and key events go to the listener of the hot region found by the
 * last hit test. A map must be set before regions can be added.
 */
#include "TrackMenu.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "PixelIcon2D.h"
#include "RegionListener.h"
#include "ResourceIcon2D.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

// Below this distance in red, green, blue two colours are the same key, so
// maps survive rounding of their colours (a key of 0.5 is stored as 128/255).
constexpr double kColorMatchDistance = 0.14;
// Bisection steps of FindNearestInside: far below a pixel for any view.
constexpr int kBisectionSteps = 25;
// A tooltip shows after this much hover on one region and hides again at
// kTooltipHide seconds.
constexpr double kTooltipShow = 2.0;
constexpr double kTooltipHide = 6.0;
// The edge hysteresis looks this many pixels around the cursor.
constexpr int kEdgeReach = 3;
constexpr int kTooltipGap = 16;
// Subtracted from y, which grows upwards here, so the text sits below the cursor.
constexpr int kCursorTextDrop = 64;

// Null in gives null out, so a label that has not been loaded is simply not drawn.
DynamicIcon2D* AsLabel(Icon2D* icon)
{
    return dynamic_cast<DynamicIcon2D*>(icon);
}

// Null is allowed because a region's pictures are optional and its labels exist only while
// resources are loaded.
void CentreOn(Icon2D* icon, const Vector2& centre)
{
    if (icon)
        icon->SetCenter(centre);
}

void SizeTo(Icon2D* icon, double width, double height)
{
    if (icon)
        icon->SetSize(width, height);
}

// Positions past the view's edges wrapped back into it; 0 becomes the size,
// as the host's cursor wrapping does.
int WrapIntoView(int value, int size)
{
    // In a view 800 wide, 805 becomes 5, -5 becomes 795, 0 becomes 800 and 800 becomes 0. The size
    // must not be zero; TrackCursor returns early in that case.
    return value > 0 ? value % size : size + value % size;
}

// Both ends are included. UpdateHotRegion relies on the lower one when it sets the hover time to
// exactly kTooltipShow to show a tooltip at once.
bool InTooltipWindow(double t)
{
    return t >= kTooltipShow && t <= kTooltipHide;
}

} // namespace

TrackMenu::TrackMenu() = default;

TrackMenu::~TrackMenu()
{
    // The owner releases the regions with ClearRegions while the renderer is
    // alive; whatever it left behind is freed here without the renderer.
    for (RegionListenerState& region : regions)
        DestroyRegionObjects(region);
    DestroyRegionObjects(defaultRegion);
}

bool TrackMenu::ColorsMatch(const Vector3& a, const Vector3& b)
{
    return (a - b).Length() < kColorMatchDistance;
}

// A hidden menu asks for no redraw, so its tracking costs no extra frames. SetVisible and
// ClearRegions make the request directly, because hiding needs a frame too.
void TrackMenu::RequestUpdateWhenShown()
{
    if (visible && cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

// False means there is no map or the cursor is off it; callers must not use the colour then.
bool TrackMenu::ColorUnderCursor(Vector3& color) const
{
    return regionMap && regionMap->GetColorAt(Vector2(cursorX, cursorY), color.x, color.y, color.z);
}

void TrackMenu::MouseMove(int x, int y)
{
    // While tracking is suspended even the cursor position stays as it was, and the listener hears
    // nothing.
    if (trackingSuspended)
        return;
    cursorX = x;
    cursorY = y;
    // The listener that was hot before the move hears it first; the hit test in Update may then
    // hand over to another region.
    if (hotRegion.listener)
        hotRegion.listener->OnMouseMove(x, y);
    Update();
}

void TrackMenu::MouseDown(int x, int y)
{
    // Cleared first, so a press without a highlight picture does not inherit the offset of an
    // earlier drag.
    dragOffsetX = dragOffsetY = 0;
    if (hotRegion.highlightImage) {
        // The offset keeps the pixel under the cursor while the hidden map
        // travels with it.
        const Vector2 centre = hotRegion.highlightImage->GetCenter();
        // Uses the cursor position recorded before this press, the one the map was last placed
        // for. With the centre at 300 and the cursor at 280 the offset is 20, and TrackCursor adds
        // it back while the menu is hidden.
        dragOffsetX = static_cast<int>(centre.x) - cursorX;
        dragOffsetY = static_cast<int>(centre.y) - cursorY;
    }
    cursorX = x;
    cursorY = y;
    buttonDown = true;
    // No hit test runs here: the press belongs to the region that was already hot.
    if (hotRegion.listener)
        hotRegion.listener->OnMouseDown(x, y);
}

void TrackMenu::MouseUp(int x, int y)
{
    cursorX = x;
    cursorY = y;
    // Cleared before the listener is called, because SetVisible refuses to show the menu while the
    // button is down; a listener may thus show it from OnMouseUp.
    buttonDown = false;
    if (hotRegion.listener)
        hotRegion.listener->OnMouseUp(x, y);
}

// Keys 0 and 1 also set the shift and ctrl flags, before the listener is told. The result says
// whether the highlight picture changed, not whether the key was used.
bool TrackMenu::KeyDown(int key)
{
    if (key == 0)
        shiftDown = true;
    else if (key == 1)
        ctrlDown = true;
    if (hotRegion.listener)
        hotRegion.listener->OnKeyDown(key);
    return UpdateHotRegion();
}

bool TrackMenu::KeyUp(int key)
{
    if (key == 0)
        shiftDown = false;
    else if (key == 1)
        ctrlDown = false;
    if (hotRegion.listener)
        hotRegion.listener->OnKeyUp(key);
    return UpdateHotRegion();
}

void TrackMenu::Update()
{
    // The order matters: the map must be in place before its colour is sampled, and the tooltip
    // belongs to the region just found. Separate variables make sure all three steps run, which a
    // chain of || would not.
    const bool moved = TrackCursor();
    const bool changed = UpdateHotRegion();
    const bool tip = UpdateTooltip();
    if (moved || changed || tip)
        RequestUpdateWhenShown();
}

// Finds where the line from the map's centre to the point leaves the map, by halving. With the
// centre at x 100, the edge at 150 and the point at 180, it tries 140 (inside), 160 (outside), 150
// and so on. The centre itself is taken as inside without a test.
Vector2 TrackMenu::FindNearestInside(const PixelIcon2D& map, double x, double y)
{
    double r, g, b;
    // A point already on the map comes back unchanged, which lets TrackCursor compare the result
    // with the cursor exactly.
    if (map.GetColorAt(Vector2(x, y), r, g, b))
        return Vector2(x, y);
    const Vector2 centre = map.GetCenter();
    Vector2 inside = centre;
    Vector2 outside(x, y);
    Vector2 mid;
    bool midInside = false;
    for (int i = 0; i < kBisectionSteps; ++i) {
        mid = (inside + outside) * 0.5;
        midInside = map.GetColorAt(mid, r, g, b);
        if (midInside)
            inside = mid;
        else
            outside = mid;
    }
    if (midInside)
        return mid;
    // Half a pixel towards the centre lands on the map's last pixel.
    return Vector2(mid.x >= centre.x ? mid.x - 0.5 : mid.x + 0.5, mid.y >= centre.y ? mid.y - 0.5 : mid.y + 0.5);
}

// Places the map for the current cursor and returns whether its centre moved. A hidden menu
// travels with the cursor; a shown one stays put until the cursor pushes against its edge; one
// with a fixed position does not move.
bool TrackMenu::TrackCursor()
{
    if (!regionMap || trackingSuspended || viewWidth == 0 || viewHeight == 0)
        return false;
    const Vector2 before = regionMap->GetCenter();
    if (!fixedPosition) {
        if (!visible) {
            const int x = WrapIntoView(cursorX, viewWidth);
            const int y = WrapIntoView(cursorY, viewHeight);
            regionMap->SetCenter(Vector2(x + dragOffsetX, y + dragOffsetY));
            // Hovering counts only while the menu is shown, so no tooltip is due at the moment it
            // appears.
            hoverTime.Reset();
        } else {
            const Vector2 cursor(cursorX, cursorY);
            const Vector2 nearest = FindNearestInside(*regionMap, cursor.x, cursor.y);
            // Moves the map by just the distance the cursor is outside, so its edge stays under
            // the cursor. With the edge at 150 and the cursor at 180 it shifts by 30; with the
            // cursor inside, by nothing.
            regionMap->Translate(cursor - nearest);
            if (nearest != cursor)
                hoverTime.Reset();
        }
    }
    const Vector2 after = regionMap->GetCenter();
    // Done even if the map stood still, so pictures added or labels loaded since the last update
    // are lined up as well.
    CentreRegionPictures(after);
    return after != before;
}

// The default region is kept apart from the list and needs its own calls. The hot region needs
// none, since it points to the same pictures. Tooltips and cursor texts are placed in Draw.
void TrackMenu::CentreRegionPictures(const Vector2& centre)
{
    for (RegionListenerState& region : regions) {
        CentreOn(region.highlightImage, centre);
        CentreOn(region.overlayImage, centre);
        CentreOn(region.captionLabel, centre);
    }
    CentreOn(defaultRegion.highlightImage, centre);
    CentreOn(defaultRegion.overlayImage, centre);
    CentreOn(defaultRegion.captionLabel, centre);
}

// Picks the hot region from the map colour under the cursor, and passes a held press and a running
// tooltip on to the new region. Returns true only if the highlight picture differs, which is what
// makes a redraw necessary.
bool TrackMenu::UpdateHotRegion()
{
    if (!regionMap || trackingSuspended || locked)
        return false;
    // A full copy, because hotRegion is overwritten below and the old listener, colour and picture
    // are still needed.
    const RegionListenerState previous = hotRegion;
    Vector3 sampled;
    if (!ColorUnderCursor(sampled)) {
        if (!buttonDown) {
            if (clearOutside)
                hotRegion = defaultRegion;
            return false;
        }
        // Dragging off the map keeps the region of the press.
        sampled = previous.color;
    }

    // The first region's setting decides for the whole menu. If any of eight points three pixels
    // away still shows the previous region's colour, that region stays hot, so the highlight does
    // not flicker along a border. At (100, 50) the points lie at x 97, 100 and 103 and y 47, 50
    // and 53.
    if (!regions.empty() && regions.front().smoothEdges) {
        static const int kOffsets[8][2] = {
            {kEdgeReach, kEdgeReach}, {kEdgeReach, 0},           {kEdgeReach, -kEdgeReach}, {0, kEdgeReach},
            {0, -kEdgeReach},         {-kEdgeReach, kEdgeReach}, {-kEdgeReach, 0},          {-kEdgeReach, -kEdgeReach}};
        for (const auto& offset : kOffsets) {
            Vector3 around;
            if (regionMap->GetColorAt(Vector2(cursorX + offset[0], cursorY + offset[1]), around.x, around.y,
                                      around.z) &&
                ColorsMatch(around, previous.color)) {
                sampled = previous.color;
                break;
            }
        }
    }

    // A menu that is not interactive shows its default region whatever colour was sampled.
    if (!interactive) {
        hotRegion = defaultRegion;
        return hotRegion.highlightImage != previous.highlightImage;
    }

    // Disabled regions are passed over. If nothing matches, the hot region stays as it was.
    for (const RegionListenerState& region : regions) {
        if (region.enabled && ColorsMatch(region.color, sampled))
            hotRegion = region; // the last match wins
    }
    // Tested after the list, so the default region wins over a region of the same colour.
    if (ColorsMatch(defaultRegion.color, sampled))
        hotRegion = defaultRegion;

    // A press held across a border is handed over: the old listener gets a release unless it keeps
    // its press, and the new one gets a press and a move, as if it had been pressed there.
    if (hotRegion.listener != previous.listener) {
        RegionListener* old = previous.listener;
        if (old && old->IsPressed()) {
            if (!old->KeepsPressOnLeave())
                old->OnMouseUp(cursorX, cursorY);
            if (hotRegion.listener) {
                hotRegion.listener->OnMouseDown(cursorX, cursorY);
                hotRegion.listener->OnMouseMove(cursorX, cursorY);
            }
        }
        // The elapsed time must be read before the reset, since it tells whether a tooltip was on
        // screen. A hover of 3 seconds lies in the window, so the next region starts at 2.0; after
        // 1 second it starts at 0.
        const double t = hoverTime.Update();
        hoverTime.Start();
        hoverTime.Reset();
        if (hotRegion.tooltipLabel) {
            // A tooltip was showing: the next region's shows at once.
            hoverTime.total = InTooltipWindow(t) ? kTooltipShow : 0.0;
        }
    }
    return hotRegion.highlightImage != previous.highlightImage;
}

// Only switches the label's visible flag and reports a change, so redraws are requested when the
// tooltip appears or disappears and not in between. Draw places and paints it.
bool TrackMenu::UpdateTooltip()
{
    Icon2D* label = hotRegion.tooltipLabel;
    if (!label)
        return false;
    const double t = hoverTime.Update();
    hoverTime.Start();
    const bool show = InTooltipWindow(t);
    const bool changed = label->visible != show;
    label->visible = show;
    return changed;
}

void TrackMenu::Draw()
{
    if (!renderer || viewWidth == 0 || viewHeight == 0)
        return;
    // Divided as floating point, so an odd size keeps its half pixel: 801 gives 400.5.
    const Vector2 half(viewWidth / 2.0, viewHeight / 2.0);
    static const CameraParameters kNoCamera;
    const CameraParameters& camera = cameraOperations ? cameraOperations->GetCurrentCamera() : kNoCamera;
    if (renderer->BeginRender(Box2(half, half), camera, Renderer::Overlay)) {
        if (visible) {
            if (clearOutside) {
                if (clearOutsideImage)
                    renderer->Render(clearOutsideImage);
            } else {
                if (hotRegion.highlightImage)
                    renderer->Render(hotRegion.highlightImage);
                if (hotRegion.overlayImage)
                    renderer->Render(hotRegion.overlayImage);
                if (DynamicIcon2D* caption = AsLabel(hotRegion.captionLabel))
                    renderer->Render(caption);
            }
            DynamicIcon2D* tip = AsLabel(hotRegion.tooltipLabel);
            if (tip && tip->visible && FlagOn(showTooltips)) {
                Vector2 centre;
                double highlightHeight = 0.0;
                double opacity = 1.0;
                if (ResourceIcon2D* highlight = hotRegion.highlightImage) {
                    centre = highlight->GetCenter();
                    highlightHeight = highlight->GetHeight();
                    opacity = highlight->GetOpacity();
                }
                // Lower edge 16 pixels above the menu's upper edge.
                centre.y += std::floor(tip->GetHeight() / 2.0) + std::floor(highlightHeight / 2.0) + kTooltipGap;
                tip->SetCenter(centre);
                tip->SetOpacity(opacity);
                renderer->Render(tip);
            }
        } else {
            DynamicIcon2D* text = AsLabel(hotRegion.cursorTextLabel);
            if (text && FlagOn(showCursorText)) {
                int x = cursorX;
                int y = cursorY;
                // In a view 800 wide, -10 becomes 790 and 810 becomes 10. Unlike in WrapIntoView,
                // 0 and 800 stay as they are.
                if (hotRegion.wrapCursorText) {
                    if (x < 0)
                        x = viewWidth + x % viewWidth;
                    else if (x > viewWidth)
                        x %= viewWidth;
                    if (y < 0)
                        y = viewHeight + y % viewHeight;
                    else if (y > viewHeight)
                        y %= viewHeight;
                }
                text->SetCenter(Vector2(x, y - kCursorTextDrop));
                renderer->Render(text);
            }
        }
        renderer->EndRender();
    }
    // The cursor is left alone while the host's popup is open, as frames may be drawn before
    // OpenMenu returns. A hidden menu shows the hot region's own cursor.
    if (interactive && !openingMenu)
        renderer->SetCursor(visible ? menuCursor : hotRegion.activeCursor);
    // Called after the overlay pass has ended, so the listener can start a pass of its own.
    if (hotRegion.listener)
        hotRegion.listener->Render();
}

void TrackMenu::Render()
{
    // A start time of zero marks a timer that has not run yet; it is started with the first frame.
    if (hoverTime.startTime == 0.0)
        hoverTime.Start();
    if (cameraOperations && renderer) {
        Update();
        Draw();
    }
}

void TrackMenu::SetViewSize(int width, int height)
{
    viewWidth = width;
    viewHeight = height;
    RequestUpdateWhenShown();
}

void TrackMenu::SetPosition(int x, int y)
{
    const Vector2 centre(x, y);
    CentreOn(primaryImage.get(), centre);
    CentreOn(alternateImage.get(), centre);
    CentreRegionPictures(centre);
    RequestUpdateWhenShown();
}

// Blocks until the popup closes. The flag around the call keeps Draw from changing the cursor in
// the meantime.
bool TrackMenu::OpenMenu()
{
    if (!renderer || !interactive)
        return false;
    openingMenu = true;
    renderer->OpenMenu(menuId); // returns when the host's popup closes
    openingMenu = false;
    return true;
}

void TrackMenu::SizeRegionPictures(RegionListenerState& region, double width, double height, double captionFactor)
{
    SizeTo(region.highlightImage, width, height);
    SizeTo(region.overlayImage, width, height);
    SizeTo(region.captionLabel, captionFactor * width, captionFactor * height);
}

// On success the menu takes ownership of the listener, highlight and overlay. Without a map it
// returns false before adopting anything, so they remain the caller's.
bool TrackMenu::AddRegion(const RegionListenerState& region)
{
    if (!regionMap)
        return false;
    AdoptRegionObjects(region);
    regions.push_back(region);
    RegionListenerState& added = regions.back();
    SizeRegionPictures(added, regionMap->GetWidth(), regionMap->GetHeight(), 1.0);
    const Vector2 centre = regionMap->GetCenter();
    CentreOn(added.highlightImage, centre);
    CentreOn(added.overlayImage, centre);
    CentreOn(added.captionLabel, centre);
    if (added.highlightImage)
        hotRegion = added; // until the next hit test
    RequestUpdateWhenShown();
    return true;
}

bool TrackMenu::SetDefaultRegion(const RegionListenerState& region)
{
    if (!regionMap)
        return false;
    // The menu owns what the replaced default region brought; what the new
    // record brings again stays.
    AdoptRegionObjects(region);
    // Works on a copy whose pointers are cleared where the new record uses the same object, so
    // only what is no longer needed gets freed.
    RegionListenerState replaced = defaultRegion;
    if (replaced.listener == region.listener)
        replaced.listener = nullptr;
    if (replaced.highlightImage == region.highlightImage)
        replaced.highlightImage = nullptr;
    if (replaced.overlayImage == region.overlayImage)
        replaced.overlayImage = nullptr;
    DestroyRegionObjects(replaced);
    // The hot region must not keep a listener that was just freed, or the next mouse event would
    // go to it.
    if (defaultRegion.listener && hotRegion.listener == defaultRegion.listener && hotRegion.listener != region.listener)
        hotRegion = RegionListenerState();
    defaultRegion = region;
    SizeRegionPictures(defaultRegion, regionMap->GetWidth(), regionMap->GetHeight(), 1.0);
    const Vector2 centre = regionMap->GetCenter();
    CentreOn(defaultRegion.highlightImage, centre);
    CentreOn(defaultRegion.overlayImage, centre);
    CentreOn(defaultRegion.captionLabel, centre);
    RequestUpdateWhenShown();
    return true;
}

// Loads a map picture into the slot at the place of the one it replaces. Until SetSize has been
// called, the menu takes its size from the picture.
bool TrackMenu::SetMap(std::unique_ptr<PixelIcon2D>& slot, TextureID texture)
{
    if (!renderer)
        return false;
    Vector2 centre;
    if (slot)
        centre = slot->GetCenter();
    // The reset below destroys the old picture, so the hit map must let go of it first. If loading
    // then fails, hit testing stays off instead of reading a freed picture.
    if (regionMap == slot.get())
        regionMap = nullptr;
    slot.reset(renderer->CreateImageData(texture));
    if (!slot)
        return false;
    if (!sizeFixed) {
        menuWidth = slot->GetImageWidth();
        menuHeight = slot->GetImageHeight();
    }
    slot->SetSize(menuWidth, menuHeight);
    slot->SetCenter(centre);
    return true;
}

bool TrackMenu::SetImage(TextureID texture)
{
    if (!SetMap(primaryImage, texture))
        return false;
    regionMap = primaryImage.get();
    RequestUpdateWhenShown();
    return true;
}

// Only fills the slot; UseAlternateImage makes it the map that is hit-tested.
bool TrackMenu::SetAlternateImage(TextureID texture)
{
    if (!SetMap(alternateImage, texture))
        return false;
    RequestUpdateWhenShown();
    return true;
}

void TrackMenu::UseAlternateImage(bool alternate)
{
    regionMap = alternate ? alternateImage.get() : primaryImage.get();
}

// Null for an index past the end. The pointer is into the menu's own list and does not outlive
// ClearRegions; a change made through it reaches the hot copy at the next matching hit test.
RegionListenerState* TrackMenu::GetRegion(unsigned index)
{
    return index < regions.size() ? &regions[index] : nullptr;
}

void TrackMenu::SetSize(int width, int height)
{
    menuWidth = width;
    menuHeight = height;
    // From now on a newly loaded map is scaled to this size instead of bringing its own.
    sizeFixed = true;
    SizeTo(primaryImage.get(), width, height);
    SizeTo(alternateImage.get(), width, height);
    SizeRegionPictures(defaultRegion, width, height, 1.0);
    for (RegionListenerState& region : regions) {
        SizeTo(region.highlightImage, width, height);
        SizeTo(region.overlayImage, width, height);
        SizeTo(region.captionLabel, 2.0 * width, 2.0 * height);
    }
    RequestUpdateWhenShown();
}

void TrackMenu::SetOpacity(float opacity)
{
    const double o = opacity;
    // The default state shows its lettering dimmed.
    const double dimmed = std::min(0.5 * o, 0.7);
    if (defaultRegion.highlightImage)
        defaultRegion.highlightImage->SetOpacity(o);
    if (defaultRegion.overlayImage)
        defaultRegion.overlayImage->SetOpacity(dimmed);
    if (defaultRegion.captionLabel)
        defaultRegion.captionLabel->SetOpacity(dimmed);
    // Values above 1 reach the highlight pictures unchanged, but lettering stops at 1.
    const double lettering = std::min(o, 1.0);
    for (RegionListenerState& region : regions) {
        if (region.highlightImage)
            region.highlightImage->SetOpacity(o);
        if (region.overlayImage)
            region.overlayImage->SetOpacity(lettering);
        if (region.captionLabel)
            region.captionLabel->SetOpacity(lettering);
    }
    RequestUpdateWhenShown();
}

void TrackMenu::SetVisible(bool show)
{
    // Showing is refused during a press, so the menu does not appear in the middle of a drag.
    // Hiding is possible at any time.
    if (show && buttonDown)
        return;
    if (show == visible)
        return;
    visible = show;
    // With visible already set, passing false still loads the resources. Hiding does not release
    // them, so showing the menu again is quick.
    if (show && !resourcesLoaded)
        SetResourcesLoaded(false);
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
    if (visible && interactive && renderer)
        renderer->SetCursor(menuCursor);
}

void TrackMenu::SetInteractive(bool on)
{
    if (on == interactive)
        return;
    interactive = on;
    if (UpdateHotRegion())
        RequestUpdateWhenShown();
}

// Loads or releases what one region needs for drawing. Calls must come in pairs, since textures
// and labels are referenced and released by count or id; SetResourcesLoaded sees to that by acting
// only on a change.
void TrackMenu::LoadRegionResources(RegionListenerState& region, bool load)
{
    if (region.listener)
        region.listener->SetResourcesLoaded(load);
    if (!renderer)
        return;
    if (region.highlightImage)
        renderer->ReferenceTexture(region.highlightImage->GetTextureId(), load);
    if (region.overlayImage)
        renderer->ReferenceTexture(region.overlayImage->GetTextureId(), load);
    struct Slot {
        // A reference to the region's own pointer, so that the assignments in the loop below reach
        // the region and not a copy.
        Icon2D*& label;
        int stringId;
    };
    Slot labels[] = {{region.captionLabel, region.captionStringId},
                     {region.tooltipLabel, region.tooltipStringId},
                     {region.cursorTextLabel, region.cursorTextStringId}};
    for (Slot& slot : labels) {
        if (load)
            slot.label = renderer->AcquireLabel(slot.stringId);
        else if (slot.label)
            slot.label = renderer->ReleaseLabel(slot.stringId);
    }
}

// True loads the resources even for a hidden menu; false makes them follow visibility, so it
// releases them only if the menu is hidden.
void TrackMenu::SetResourcesLoaded(bool force)
{
    const bool wanted = force || visible;
    if (wanted == resourcesLoaded)
        return;
    resourcesLoaded = wanted;
    for (RegionListenerState& region : regions)
        LoadRegionResources(region, wanted);
    LoadRegionResources(defaultRegion, wanted);
    if (clearOutside && clearOutsideImage && renderer)
        renderer->ReferenceTexture(clearOutsideImage->GetTextureId(), wanted);
    // The hot region is a copy, so clearing the records' labels does not clear its own. Its
    // pointers are dropped here, or Draw could use released labels.
    if (!wanted) {
        hotRegion.highlightImage = nullptr;
        hotRegion.overlayImage = nullptr;
        hotRegion.captionLabel = nullptr;
        hotRegion.tooltipLabel = nullptr;
        hotRegion.cursorTextLabel = nullptr;
    }
}

// Keeps the addresses and not the values, so the flags must outlive their use by the menu.
void TrackMenu::SetDisplayFlags(const bool* tooltips, const bool* hudMessages, const bool* cursorText)
{
    showTooltips = tooltips;
    showHudMessages = hudMessages;
    showCursorText = cursorText;
}

namespace {

// Takes ownership once per object. One picture may serve several regions, or be both highlight and
// overlay, and a second owner would delete it twice.
template <class T>
void Keep(std::vector<std::unique_ptr<T>>& owned, T* object)
{
    if (object && std::none_of(owned.begin(), owned.end(), [&](const auto& o) { return o.get() == object; }))
        owned.emplace_back(object);
}

// Compares addresses without reading the object, so a pointer shared with a region freed earlier
// is merely cleared.
template <class T>
void Free(std::vector<std::unique_ptr<T>>& owned, T*& object)
{
    const auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& o) { return o.get() == object; });
    if (it != owned.end())
        owned.erase(it);
    object = nullptr;
}

} // namespace

void TrackMenu::AdoptRegionObjects(const RegionListenerState& region)
{
    Keep(ownedListeners, region.listener);
    Keep(ownedPictures, region.highlightImage);
    Keep(ownedPictures, region.overlayImage);
}

// Labels are not freed here: they belong to the renderer and go back to it through
// LoadRegionResources.
void TrackMenu::DestroyRegionObjects(RegionListenerState& region)
{
    Free(ownedListeners, region.listener);
    Free(ownedPictures, region.highlightImage);
    Free(ownedPictures, region.overlayImage);
}

bool TrackMenu::ClearRegions()
{
    // Hidden first, because SetResourcesLoaded(false) would otherwise keep the resources of a
    // visible menu.
    if (visible) {
        visible = false;
        if (cameraOperations)
            cameraOperations->RequestApplicationUpdate();
    }
    // Must come before the regions are destroyed, as it still calls their listeners and reads
    // texture ids from their pictures.
    SetResourcesLoaded(false);
    for (RegionListenerState& region : regions)
        DestroyRegionObjects(region);
    regions.clear();
    DestroyRegionObjects(defaultRegion);
    // SetResourcesLoaded returns early if nothing was loaded, so the copy may still point to the
    // objects just freed. The maps remain, and new regions can be added afterwards.
    hotRegion.listener = nullptr;
    hotRegion.highlightImage = nullptr;
    hotRegion.overlayImage = nullptr;
    return true;
}

} // namespace Navora
