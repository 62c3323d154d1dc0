/*
 * Mirrors the controller's mode changes on the navigation bar; motion and button events are
 * ignored, and without a bar nothing happens.
 */
#include "ZylCam3DControllerObserver.h"

#include "NavigationBar.h"

namespace zyl {

ZylCam3DControllerObserver::ZylCam3DControllerObserver(Navora::Cam3DController* theController,
                                                       Navora::NavigationBar* theBar)
    : controller(theController)
    , bar(theBar)
{
}

ZylCam3DControllerObserver::~ZylCam3DControllerObserver() = default;

void ZylCam3DControllerObserver::OnMotion(double, double, double, double, double, double) {}

void ZylCam3DControllerObserver::OnButtonDown(int) {}

void ZylCam3DControllerObserver::OnButtonUp(int) {}

void ZylCam3DControllerObserver::OnNavigationModeChanged(int mode)
{
    // The bar's current button of a group is its shown variant, pressed in.
    if (!bar || bar->IsButtonToggled(kCenterButton))
        return;
    // Checked before the sum below, since mode -1 would give 38, the centre button, and mode 4
    // would give 43, past the group.
    if (mode < 0 || mode >= kModeCount)
        return;
    const int button = kFirstModeButton + mode;
    // A mode that is already shown leaves the bar untouched.
    if (bar->IsButtonToggled(button))
        return;
    bar->SelectSubButton(button);
    bar->SetButtonToggled(button, true);
}

} // namespace zyl
