#pragma once

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// The region that opens the wheel's context menu. The press holds the menu
// in place (cursor moves are ignored until the release), so the menu opens
// once, at the release, wherever that happens.
class PVNAVORAUI_EXPORT MenuRegionListener : public RegionListener {
public:
    MenuRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel) {}
    ~MenuRegionListener() override;

    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;

    Helmring* wheel; // not owned
};

} // namespace Navora
