#pragma once

#include "HelmringObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class ViewManager;

// Keeps the view manager's layout in step with the wheel: a wheel that
// opens deselects the current tool (the two would fight over the input)
// and both opening and closing move the other widgets around.
class PVNAVORAUI_EXPORT ViewManagerHelmringObserver : public HelmringObserver {
public:
    ViewManagerHelmringObserver(Helmring* wheel, ViewManager* manager) : HelmringObserver(wheel), manager(manager) {}
    void OnWheelOpened(int type) override;
    void OnWheelClosed() override;

private:
    ViewManager* manager; // not owned; owns this observer
};

} // namespace Navora
