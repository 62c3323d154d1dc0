#pragma once

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// The up/down region: a vertical drag raises or lowers the camera (height
// operation) while a slider at the press point shows the height at the
// press and the height now between the operation's bounds.
class PVNAVORAUI_EXPORT HeightRegionListener : public RegionListener {
public:
    HeightRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel) {}
    ~HeightRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    // The height operation's fraction, 0 without one.
    double HeightFraction() const;

    Helmring* wheel;          // not owned
    double startOffset = 0.0; // the fraction at the press minus 0.5
};

} // namespace Navora
