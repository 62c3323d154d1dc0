#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

// Hears what the 3D-mouse controller does: the filtered motion of every
// accepted event, button actions and navigation mode changes. Every
// notification does nothing by default.
class PVNAVORAUI_EXPORT Cam3DControllerObserver {
public:
    virtual ~Cam3DControllerObserver();
    virtual void OnMotion(double tx, double ty, double tz, double rx, double ry, double rz) {}
    virtual void OnButtonDown(int action) {}
    virtual void OnButtonUp(int action) {}
    virtual void OnNavigationModeChanged(int mode) {}
};

} // namespace Navora
