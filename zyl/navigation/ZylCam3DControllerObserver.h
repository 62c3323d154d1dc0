#pragma once

#include "Cam3DControllerObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {
class Cam3DController;
class NavigationBar;
} // namespace Navora

namespace zyl {

// The host's observer of a 3D-mouse controller: when the controller
// switches its navigation mode, the navigation bar's 3D-mouse button group
// shows that mode (buttons 39 to 42 for the modes 0 to 3), unless the
// centre tool (button 38) is the one in use.
class PVNAVORAUI_EXPORT ZylCam3DControllerObserver : public Navora::Cam3DControllerObserver {
public:
    static constexpr int kCenterButton = 38;
    static constexpr int kFirstModeButton = 39;
    static constexpr int kModeCount = 4;

    ZylCam3DControllerObserver(Navora::Cam3DController* controller, Navora::NavigationBar* bar);
    ~ZylCam3DControllerObserver() override;

    void OnMotion(double tx, double ty, double tz, double rx, double ry, double rz) override;
    void OnButtonDown(int action) override;
    void OnButtonUp(int action) override;
    void OnNavigationModeChanged(int mode) override;

    // Written to the settings at shut-down; nothing changes it yet.
    int GetSavedAxesState() const { return savedAxesState; }
    Navora::Cam3DController* GetController() const { return controller; }

private:
    Navora::Cam3DController* controller;
    Navora::NavigationBar* bar;
    int savedAxesState = -1;
};

} // namespace zyl
