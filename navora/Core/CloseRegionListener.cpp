/*
 * Suspends the menu's tracking on the press; the release resumes it before the wheel is told to
 * show HelmringNone, so the suspension ends with the click.
 */
#include "CloseRegionListener.h"

#include "Helmring.h"
#include "TrackMenu.h"

namespace Navora {

CloseRegionListener::~CloseRegionListener() = default;

void CloseRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetTrackingSuspended(true);
}

void CloseRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (menu)
        menu->SetTrackingSuspended(false);
    if (wheel)
        wheel->ShowWheel(HelmringNone);
}

} // namespace Navora
