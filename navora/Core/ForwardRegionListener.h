#pragma once

#include "ApplicationParameters.h"
#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class Icon2D;

// The forward region: the press picks a point of the model and a vertical
// drag moves the camera towards it (zoom operation) with a slider showing
// how far it has come; a click flies a third of the way there. The press
// narrows the zoom settings for this move (a limit in front of the point
// and behind the camera) and the release gives every setting its value
// from before the press.
class PVNAVORAUI_EXPORT ForwardRegionListener : public RegionListener {
public:
    ForwardRegionListener(TrackMenu* menu, Helmring* wheel);
    ~ForwardRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    // The slider's progress: 0 at the press, 1 at the limit.
    double Progress();

    Helmring* wheel; // not owned
    ApplicationParameters savedParameters;
    Icon2D* offObjectLabel = nullptr;
    bool hit = false;
    bool animating = false; // the click's zoom flight runs
};

} // namespace Navora
