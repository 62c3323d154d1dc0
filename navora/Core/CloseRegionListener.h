#pragma once

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// The region that closes the wheel. Like the menu region, the press holds
// the menu in place, so a release anywhere after a press here closes it.
class PVNAVORAUI_EXPORT CloseRegionListener : public RegionListener {
public:
    CloseRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel) {}
    ~CloseRegionListener() override;

    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;

    Helmring* wheel; // not owned
};

} // namespace Navora
