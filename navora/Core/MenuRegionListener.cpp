/*
 * Suspends the menu's tracking at the press, then resumes it and opens the popup at the release.
 */
#include "MenuRegionListener.h"

#include "TrackMenu.h"

namespace Navora {

MenuRegionListener::~MenuRegionListener() = default;

void MenuRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetTrackingSuspended(true);
}

void MenuRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (!menu)
        return;
    // Resumed first, because OpenMenu blocks while the popup is up.
    menu->SetTrackingSuspended(false);
    menu->OpenMenu(); // returns when the popup closes
}

} // namespace Navora
