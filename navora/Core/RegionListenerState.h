#pragma once

#include "Renderer.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Icon2D;
class RegionListener;
class ResourceIcon2D;

// One region of a tracking menu: the colour it has in the menu's region map,
// the listener that acts for it and what is shown while it is hot. Copied by
// value; the menu that a record is added to owns its listener and its two
// pictures, the labels belong to the renderer's label cache.
struct PVNAVORAUI_EXPORT RegionListenerState {
    Vector3 color; // red, green, blue 0..1 as painted in the region map
    RegionListener* listener = nullptr;
    ResourceIcon2D* highlightImage = nullptr; // the whole menu with this region lit
    ResourceIcon2D* overlayImage = nullptr;   // lettering over the highlight
    int captionStringId = kStringNone;
    int tooltipStringId = kStringNone;
    int cursorTextStringId = kStringNone;
    Icon2D* captionLabel = nullptr;
    Icon2D* tooltipLabel = nullptr;
    Icon2D* cursorTextLabel = nullptr;
    CursorID activeCursor = CursorArrow; // while the region acts and the menu is hidden
    bool smoothEdges = false;            // read on a menu's first region only
    bool enabled = true;                 // several regions may share a colour; one is enabled at a time
    bool wrapCursorText = true;
    int regionId = -1;
};

} // namespace Navora
