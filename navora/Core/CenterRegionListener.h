#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CenterTool;
class Helmring;
class Icon2D;

// The centre region: the press picks a point of the model (the pivot ball
// shows it) and the release flies the view to centre it through its centre
// tool. While the flight runs the menu keeps this region hot; the first
// frame in which the tool is idle unlocks it.
class PVNAVORAUI_EXPORT CenterRegionListener : public RegionListener {
public:
    CenterRegionListener(TrackMenu* menu, Helmring* wheel, int pivotLabelId);
    ~CenterRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    Helmring* wheel; // not owned
    std::unique_ptr<CenterTool> tool;
    Icon2D* offObjectLabel = nullptr; // "click on an object", while loaded
};

} // namespace Navora
