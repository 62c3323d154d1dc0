#pragma once

#include "HelmringParameters.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;
class PivotBall;
class Renderer;

// The navigation wheel. This is the part of the wheel that its regions'
// listeners reach back into: its settings, its camera services and renderer,
// and the pivot ball it shows (the view manager lends it one; a wheel
// without a lent ball makes its own with CreatePivotBall). The seven wheel
// menus, input routing and the welcome balloon build on it.
// GUI thread only.
class PVNAVORAUI_EXPORT Helmring {
public:
    Helmring() = default;
    Helmring(const Helmring&) = delete;
    Helmring& operator=(const Helmring&) = delete;

    virtual ~Helmring();
    virtual void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    virtual CameraOperations* GetCameraOperations() { return cameraOperations; }
    virtual void SetRenderer(Renderer* r) { renderer = r; }
    // A new ball on the wheel's camera services and renderer; the caller
    // owns it.
    virtual PivotBall* CreatePivotBall();

    HelmringParameters& GetParameters() { return parameters; }
    Renderer* GetRenderer() const { return renderer; }
    PivotBall* GetPivotBall() const { return pivotBall; }

    // The view-object and tour-building wheels, whose messages and tooltips
    // are shown whatever the display settings say.
    static bool IsBasicWheel(unsigned type) { return type == 0 || type == 1; }

    HelmringParameters parameters;
    Renderer* renderer = nullptr;         // not owned
    PivotBall* pivotBall = nullptr;       // lent by the view manager, or made by the wheel
    CameraOperations* cameraOperations = nullptr;  // not owned
};

} // namespace Navora
