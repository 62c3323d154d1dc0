#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;

// Hears what happens on a navigation wheel: wheels opening and closing,
// clicks and drags on regions (by HelmringRegionId), keys the open wheel
// received and the welcome balloon's choices. Every notification does
// nothing by default.
class PVNAVORAUI_EXPORT HelmringObserver {
public:
    explicit HelmringObserver(Helmring* wheel) : wheel(wheel) {}
    HelmringObserver(const HelmringObserver&) = delete;
    HelmringObserver& operator=(const HelmringObserver&) = delete;
    virtual ~HelmringObserver();

    virtual void OnWheelOpened(int type) {}
    virtual void OnWheelClosed() {}
    virtual void OnRegionClicked(int regionId) {}
    virtual void OnRegionDragStarted(int regionId) {}
    virtual void OnRegionDragEnded() {}
    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    // Codes 0..9: which picture or link of the balloon was clicked.
    virtual void OnWelcomeChoice(int code) {}
    virtual void OnWelcomeDismissed() {}
    virtual void OnWelcomeExpanded() {}
    virtual void OnWelcomeCollapsed() {}

    Helmring* GetWheel() const { return wheel; }

protected:
    Helmring* wheel; // not owned
};

} // namespace Navora
