#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class PanTool;

// The pan region: a drag pans the view through its pan tool; the press
// picks the point that stays under the cursor.
class PVNAVORAUI_EXPORT PanRegionListener : public RegionListener {
public:
    PanRegionListener(TrackMenu* menu, Helmring* wheel);
    ~PanRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;

    Helmring* wheel; // not owned
    std::unique_ptr<PanTool> tool;
};

} // namespace Navora
