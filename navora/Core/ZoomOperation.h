#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 5: zooms towards or away from the pivot while the user drags; the
// distance scales by zoomBase per pixel, computed from the start camera and
// the whole drag so that dragging back restores the view exactly. Stops at
// the closest ratio, limits the zoom-out distance and, past a dead band,
// pushes through the pivot.
class PVNAVORAUI_EXPORT ZoomOperation : public Operation {
public:
    ZoomOperation() = default;
    ~ZoomOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void Update(double seconds, CameraParameters& camera) override;
    // 0 zooming freely, up to 1 approaching and at the closest point (or a
    // refused zoom in), above 1 pushing through, down to -1 at the zoom-out
    // limit.
    virtual double GetZoomState() const { return zoomState; }
    // The same state by the name the wheel's zoom gauge reads it.
    double GetApproach() const { return GetZoomState(); }

    CameraParameters startCamera;
    double zoomState = 0.0;
    double targetOffset = 0.0;
};

} // namespace Navora
