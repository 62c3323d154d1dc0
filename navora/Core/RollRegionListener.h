#pragma once

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// The roll region: a drag rolls the camera about its view axis (roll
// operation); a dial at the pivot's place on the screen has a needle that
// shows where up was when the roll began.
class PVNAVORAUI_EXPORT RollRegionListener : public RegionListener {
public:
    RollRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel) {}
    ~RollRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    Helmring* wheel; // not owned
};

} // namespace Navora
