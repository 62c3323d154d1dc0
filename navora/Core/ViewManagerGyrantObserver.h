#pragma once

#include "GyrantObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Gyrant;
class ViewManager;

// Lays the widgets out again when the orientation cube moves to another
// corner of the view.
class PVNAVORAUI_EXPORT ViewManagerGyrantObserver : public GyrantObserver {
public:
    ViewManagerGyrantObserver(Gyrant* cube, ViewManager* manager) : cube(cube), manager(manager) {}
    void OnScreenLocationChanged(int screenLocation) override;

    Gyrant* GetGyrant() const { return cube; }

private:
    Gyrant* cube;         // not owned
    ViewManager* manager; // not owned; owns this observer
};

} // namespace Navora
