#pragma once

#include "RegionListener.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// The region that sets the camera's pivot to the scene surface under the
// cursor. A drag keeps picking; a pick off the model or outside the view is
// a miss, which hides the ball, shows the invalid-area cursor while pressed
// and, at the release, gives the camera back the pivot it had at the press.
class PVNAVORAUI_EXPORT PivotPickRegionListener : public RegionListener {
public:
    PivotPickRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel) {}
    ~PivotPickRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;

    void PickPivot(int x, int y);

    Helmring* wheel; // not owned
    bool hit = false;
    Vector3 savedPivot;
};

} // namespace Navora
