/*
 * Passes a drag on to its look tool and hides the menu from the press to the release.
 */
#include "LookRegionListener.h"

#include "Helmring.h"
#include "LookTool.h"
#include "RegionListenerSupport.h"
#include "TrackMenu.h"

namespace Navora {

LookRegionListener::LookRegionListener(TrackMenu* menu, Helmring* wheel)
    : RegionListener(menu)
    , wheel(wheel)
    , tool(std::make_unique<LookTool>())
{
}

LookRegionListener::~LookRegionListener() = default;

void LookRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    // Binding and inversion come before the tool's press, which needs the camera operations and
    // copies the inversion into the application settings.
    RegionListenerSupport::Bind(tool.get(), menu, wheel);
    if (wheel)
        tool->invertVertical = wheel->GetParameters().invertVerticalAxis;
    tool->OnLeftButtonDown(x, y);
}

void LookRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    // The tool turns nothing unless a press made it active.
    tool->OnMouseMove(x, y);
}

void LookRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    tool->OnLeftButtonUp(x, y);
    if (menu)
        menu->SetVisible(true);
}

void LookRegionListener::Render()
{
    tool->Render();
}

} // namespace Navora
