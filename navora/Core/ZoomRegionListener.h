#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class Icon2D;
class RectZoomTool;
class ZoomTool;

// The zoom region: a vertical drag zooms through its zoom tool (Ctrl: about
// the pivot); with Shift held, where allowed, the drag draws a rectangle
// that the rectangle tool then flies into, and a Shift click without a drag
// becomes a plain zoom click. A region may limit its zoom at the target and
// show messages at both limits. The menu stays locked until both tools are
// idle, so that a click's zoom flight keeps this region hot.
class PVNAVORAUI_EXPORT ZoomRegionListener : public RegionListener {
public:
    ZoomRegionListener(TrackMenu* menu, Helmring* wheel, int pivotLabelId, int maxInId, int maxOutId,
                       bool limitAtTarget, bool rectAllowed);
    ~ZoomRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    bool ToolsAnimating() const;
    bool ToolsIdle() const;

    Helmring* wheel; // not owned
    std::unique_ptr<ZoomTool> zoomTool;
    std::unique_ptr<RectZoomTool> rectTool;
    int pivotLabelId;
    int maxInId;
    int maxOutId;
    bool rectAllowed;
    int mode = 0; // 0 zoom, 1 zoom to a rectangle
    Icon2D* maxInLabel = nullptr;
    Icon2D* maxOutLabel = nullptr;
    Icon2D* zoomCursorLabel = nullptr;
    Icon2D* rectCursorLabel = nullptr;
};

} // namespace Navora
