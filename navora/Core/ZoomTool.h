#pragma once

#include "ApplicationParameters.h"
#include "Tool.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Icon2D;

// Zooms towards the point under the press (or the pivot) with a vertical
// drag through the interactive zoom operation (kind 5); a plain click runs
// a fixed zoom step as a shot: in by a third of the distance to the pivot,
// with Shift out by a half. With zoomLimits the zoom may neither move out
// beyond a distance derived from the target sphere nor push through the
// pivot, and the limit messages show.
class PVNAVORAUI_EXPORT ZoomTool : public Tool {
public:
    ZoomTool();
    ~ZoomTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;

    virtual bool BeginZoom(int x, int y);
    virtual bool UpdateZoom(int x, int y);
    virtual bool EndZoom();
    void SetZoomAboutPivot(bool on) { zoomAboutPivot = on; }

    bool clickZooms = true;
    bool zoomLimits = false;
    bool zoomAboutPivot = false;
    // Message labels at the closest point and at the zoom-out limit; not
    // owned.
    Icon2D* maxInLabel = nullptr;
    Icon2D* maxOutLabel = nullptr;
    // The navigation settings at the start of the zoom, given back at its
    // end.
    ApplicationParameters savedParameters;
};

} // namespace Navora
