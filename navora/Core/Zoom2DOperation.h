#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 6: zooms an orthographic view by scaling its size along the axis
// the drag first moved along (decided after 10 pixels); about 0.5 % a
// pixel, growing the view as the coordinate grows.
class PVNAVORAUI_EXPORT Zoom2DOperation : public Operation {
public:
    Zoom2DOperation() = default;
    ~Zoom2DOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void Update(double seconds, CameraParameters& camera) override;

    double startOrthoWidth = 0.0;
    double startOrthoHeight = 0.0;
    int zoomAxis = 0; // 0 undecided, 1 horizontal, 2 vertical
    int zoomReference = 0;
};

} // namespace Navora
