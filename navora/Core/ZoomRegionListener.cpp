/*
 * Shares one wheel region between a zoom tool and a rectangle zoom tool. Each accepted press hides
 * and locks the menu, picks the tool from the Shift state and the settings, and sets both tools
 * up; mode then routes moves, the release and drawing to the chosen one. A flight may outlast the
 * button, so events arriving during it are not passed to the tools as mouse input, and Render
 * unlocks the menu once both tools are idle and the button is up.
 */
#include "ZoomRegionListener.h"

#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "NavigationCodes.h"
#include "PivotBall.h"
#include "RectZoomTool.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "TrackMenu.h"
#include "ZoomTool.h"

namespace Navora {

ZoomRegionListener::ZoomRegionListener(TrackMenu* menu, Helmring* wheel, int pivotLabelId, int maxInId, int maxOutId,
                                       bool limitAtTarget, bool rectAllowed)
    : RegionListener(menu)
    , wheel(wheel)
    , zoomTool(std::make_unique<ZoomTool>())
    , rectTool(std::make_unique<RectZoomTool>())
    , pivotLabelId(pivotLabelId)
    , maxInId(maxInId)
    , maxOutId(maxOutId)
    , rectAllowed(rectAllowed)
{
    zoomTool->pivotBall = wheel ? wheel->GetPivotBall() : nullptr;
    zoomTool->zoomLimits = limitAtTarget;
}

// Placed here since the header knows both tool types by forward declaration only, which is not
// enough to delete them.
ZoomRegionListener::~ZoomRegionListener() = default;

bool ZoomRegionListener::ToolsAnimating() const
{
    return zoomTool->shotRunning || rectTool->shotRunning;
}

bool ZoomRegionListener::ToolsIdle() const
{
    return zoomTool->IsIdle() && rectTool->IsIdle();
}

void ZoomRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    // A press during a flight reaches only the base class, so the running tool keeps its setup and
    // mode.
    if (ToolsAnimating() || !menu || !wheel)
        return;
    menu->SetVisible(false);
    menu->SetLocked(true);
    const HelmringParameters& settings = wheel->GetParameters();
    // The tools start with the modifiers as they are held now.
    if (menu->IsShiftDown()) {
        mode = rectAllowed && settings.shiftZoomsRectangle ? 1 : 0;
        OnKeyDown(KeyShift);
    } else {
        mode = 0;
        // Sending the release as well clears a modifier that a tool still holds from an earlier
        // press.
        OnKeyUp(KeyShift);
    }
    const bool ctrl = menu->IsCtrlDown();
    if (ctrl)
        OnKeyDown(KeyCtrl);
    else
        OnKeyUp(KeyCtrl);

    const bool basic = Helmring::IsBasicWheel(wheel->GetActiveWheelIndex());
    RegionListenerSupport::Bind(zoomTool.get(), menu, wheel);
    if (wheel->GetPivotBall())
        zoomTool->pivotBall = wheel->GetPivotBall();
    if (zoomTool->pivotBall)
        zoomTool->pivotBall->SetTexture(pivotLabelId);
    zoomTool->maxInLabel = maxInLabel;
    zoomTool->maxOutLabel = maxOutLabel;
    // Basic wheels zoom on a click and about the pivot without further conditions; on the others
    // the click depends on a setting and the pivot on Ctrl.
    zoomTool->clickZooms = basic || settings.incrementalZoom;
    zoomTool->zoomAboutPivot = basic || ctrl;
    RegionListenerSupport::Bind(rectTool.get(), menu, wheel);

    RegionListenerState* hot = menu->GetHotRegion();
    // The press goes to one tool only. The cursor text is switched with it, because the hot region
    // keeps the text of the previous mode otherwise.
    if (mode == 1) {
        hot->wrapCursorText = false;
        hot->cursorTextLabel = rectCursorLabel;
        rectTool->OnLeftButtonDown(x, y);
    } else {
        hot->wrapCursorText = true;
        hot->cursorTextLabel = zoomCursorLabel;
        zoomTool->OnLeftButtonDown(x, y);
    }
}

void ZoomRegionListener::OnMouseMove(int x, int y)
{
    // Shift went down after a plain press and before the first move: the
    // press becomes a rectangle press at the same point, without a zoom step.
    if (menu && menu->IsShiftDown() && zoomTool->active && !dragged) {
        const int px = zoomTool->pressX;
        const int py = zoomTool->pressY;
        const bool clickZooms = zoomTool->clickZooms;
        // Switched off for the release alone. It is restored by hand because OnMouseDown can
        // return before it sets the value again. With Shift down that call also chooses the mode
        // anew, and falls back to zooming where rectangles are not allowed.
        zoomTool->clickZooms = false;
        zoomTool->OnLeftButtonUp(px, py);
        zoomTool->clickZooms = clickZooms;
        OnMouseDown(px, py);
    }
    RegionListener::OnMouseMove(x, y);
    if (ToolsAnimating())
        return;
    if (mode == 1)
        rectTool->OnMouseMove(x, y);
    else
        zoomTool->OnMouseMove(x, y);
}

void ZoomRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (ToolsAnimating())
        return; // Render shows the menu once the flight is over
    if (mode == 0) {
        zoomTool->OnLeftButtonUp(x, y);
        // The limit messages belong to the drag, so the tool gives them up here and gets them
        // again on the next press.
        zoomTool->maxInLabel = nullptr;
        zoomTool->maxOutLabel = nullptr;
    } else {
        rectTool->OnLeftButtonUp(x, y);
        if (!dragged && menu && menu->IsShiftDown()) {
            // A rectangle needs a drag; a Shift click zooms one step.
            menu->GetHotRegion()->cursorTextLabel = zoomCursorLabel;
            // A press and release at one point make the click. Setting mode to 0 afterwards lets
            // Render draw the zoom tool, which now has the work, instead of the rectangle tool.
            zoomTool->OnLeftButtonDown(x, y);
            zoomTool->OnLeftButtonUp(x, y);
            mode = 0;
        }
    }
    // Only visibility returns here; the lock stays until Render finds both tools idle.
    if (menu)
        menu->SetVisible(true);
}

void ZoomRegionListener::OnKeyDown(int key)
{
    zoomTool->OnKeyDown(key);
    // The rectangle tool hears keys only where the setting lets Shift select it, while the zoom
    // tool hears them regardless of mode.
    if (wheel && wheel->GetParameters().shiftZoomsRectangle)
        rectTool->OnKeyDown(key);
}

void ZoomRegionListener::OnKeyUp(int key)
{
    zoomTool->OnKeyUp(key);
    if (wheel && wheel->GetParameters().shiftZoomsRectangle)
        rectTool->OnKeyUp(key);
}

void ZoomRegionListener::Render()
{
    if (mode == 1)
        rectTool->Render();
    else
        zoomTool->Render();
    // Both tools are asked, not just the one mode names, and a held button keeps the lock even if
    // neither is busy.
    if (ToolsIdle() && !pressed && menu) {
        menu->SetVisible(true);
        menu->SetLocked(false);
    }
}

void ZoomRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    RegionListenerSupport::LoadLabels(renderer,
                                      {{maxInLabel, maxInId},
                                       {maxOutLabel, maxOutId},
                                       {zoomCursorLabel, StrCursorZoom},
                                       {rectCursorLabel, StrCursorZoomRect}},
                                      load);
    // The tool holds its own copies of these two pointers, and they must not outlive the labels.
    if (!load) {
        zoomTool->maxInLabel = nullptr;
        zoomTool->maxOutLabel = nullptr;
    }
}

} // namespace Navora
