#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class Icon2D;
class OrbitTool;

// The orbit region: a drag orbits the camera about its pivot through its
// orbit tool, showing the pivot ball. A region that keeps the scene up
// orbits upright whatever the settings say; otherwise the wheel's
// preserveSceneUp decides, and a free orbit shows its heads-up message.
class PVNAVORAUI_EXPORT OrbitRegionListener : public RegionListener {
public:
    OrbitRegionListener(TrackMenu* menu, Helmring* wheel, int pivotLabelId, int messageId, bool keepSceneUp);
    ~OrbitRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    Helmring* wheel; // not owned
    std::unique_ptr<OrbitTool> tool;
    int pivotLabelId;
    int messageId;
    bool keepSceneUp;
    Icon2D* messageLabel = nullptr; // from the renderer's label cache while loaded
};

} // namespace Navora
