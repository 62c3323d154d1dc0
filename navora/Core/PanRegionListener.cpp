/*
 * Routes a menu region's mouse events and rendering to its own pan tool. The menu is hidden from
 * press to release, so it does not cover the view during the drag.
 */
#include "PanRegionListener.h"

#include "Helmring.h"
#include "PanTool.h"
#include "RegionListenerSupport.h"
#include "TrackMenu.h"

namespace Navora {

PanRegionListener::PanRegionListener(TrackMenu* menu, Helmring* wheel)
    : RegionListener(menu)
    , wheel(wheel)
    , tool(std::make_unique<PanTool>())
{
}

PanRegionListener::~PanRegionListener() = default;

void PanRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    // Bound anew at each press, and before the tool handles it.
    RegionListenerSupport::Bind(tool.get(), menu, wheel);
    tool->OnLeftButtonDown(x, y);
}

void PanRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    tool->OnMouseMove(x, y);
}

void PanRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    // The tool finishes the pan before the menu is shown again.
    tool->OnLeftButtonUp(x, y);
    if (menu)
        menu->SetVisible(true);
}

void PanRegionListener::Render()
{
    tool->Render();
}

} // namespace Navora
