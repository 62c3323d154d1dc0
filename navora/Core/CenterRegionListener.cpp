/*
 * Passes the mouse events and frames of one wheel region on to a CenterTool that it owns, and
 * hides and locks the track menu around them. A press binds the tool's services again before the
 * tool sees it, then hides the menu. The release shows the menu but leaves it locked while the
 * tool's shot runs; Render takes the lock off once the tool is idle and no button is down.
 */
#include "CenterRegionListener.h"

#include "CenterTool.h"
#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "TrackMenu.h"

namespace Navora {

CenterRegionListener::CenterRegionListener(TrackMenu* menu, Helmring* wheel, int pivotLabelId)
    : RegionListener(menu)
    , wheel(wheel)
    , tool(std::make_unique<CenterTool>(pivotLabelId))
{
    RegionListenerSupport::Bind(tool.get(), menu, wheel);
    tool->pivotBall = wheel ? wheel->GetPivotBall() : nullptr;
}

CenterRegionListener::~CenterRegionListener() = default;

void CenterRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (!tool)
        return;
    // Services set on the menu after the wheel was built reach the tool too.
    RegionListenerSupport::Bind(tool.get(), menu, wheel);
    if (wheel && wheel->GetPivotBall())
        tool->pivotBall = wheel->GetPivotBall();
    if (menu) {
        menu->SetVisible(false);
        // During a flight the lock from the earlier press is still on, so it is not set again.
        if (!tool->shotRunning)
            menu->SetLocked(true);
    }
    tool->ownerLabel = RegionListenerSupport::HudAllowed(wheel) ? offObjectLabel : nullptr;
    tool->OnLeftButtonDown(x, y);
}

void CenterRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    if (tool)
        tool->OnMouseMove(x, y);
}

void CenterRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (!tool)
        return;
    tool->OnLeftButtonUp(x, y);
    if (menu) {
        menu->SetVisible(true);
        if (!tool->shotRunning)
            menu->SetLocked(false); // else the flight keeps the region hot
    }
}

void CenterRegionListener::Render()
{
    if (!tool)
        return;
    tool->Render();
    if (tool->IsIdle() && !pressed && menu) {
        menu->SetVisible(true);
        menu->SetLocked(false);
    }
}

void CenterRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    if (load) {
        offObjectLabel = renderer->AcquireLabel(StrHudOnObject);
    } else if (offObjectLabel) {
        // The tool only borrows this label, so its pointer is cleared before the label goes back
        // to the renderer.
        if (tool && tool->ownerLabel == offObjectLabel)
            tool->ownerLabel = nullptr;
        offObjectLabel = renderer->ReleaseLabel(StrHudOnObject);
    }
}

} // namespace Navora
