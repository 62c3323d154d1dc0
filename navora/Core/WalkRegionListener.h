#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class Icon2D;
class TweenSequence;
class WalkTool;

// The walk region: while the button is held the camera walks through its
// walk tool, steered by the cursor's offset from the walk centre. The walk
// speed keys step the wheel's speed factor; the plus key boosts it for as
// long as it is held. A Shift press remembers the cursor, which the next
// press restores after the walk tool moved it to the walk centre. The walk
// message shows while the cursor rests in the dead zone, the up/down hint
// once it has left it.
class PVNAVORAUI_EXPORT WalkRegionListener : public RegionListener {
public:
    WalkRegionListener(TrackMenu* menu, Helmring* wheel);
    ~WalkRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    void UpdateHudMessage();
    void FadeHudMessage(Icon2D* label, double from, double to);

    Helmring* wheel; // not owned
    std::unique_ptr<WalkTool> tool;
    bool warpPending = false;
    int warpX = 0;
    int warpY = 0;
    double savedSpeedFactor = -1.0; // -1: no plus-key boost runs
    bool walkMessageDue = true;
    bool walkMessageShown = true;
    bool upDownMessageDue = true;
};

} // namespace Navora
