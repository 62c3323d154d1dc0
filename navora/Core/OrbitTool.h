#pragma once

#include "Tool.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Orbits the camera about its pivot while the left button is dragged
// (operation kind 1), showing the pivot ball. The constrained orbit turns
// about the world axes and ignores vertical motion.
class PVNAVORAUI_EXPORT OrbitTool : public Tool {
public:
    explicit OrbitTool(bool constrained = false);
    ~OrbitTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;

    bool keepUpright = true;
    bool constrained = false;
    // The orbit settings as they were before the drag.
    bool savedUprightOrbit = true;
    bool savedPreserveSceneUp = true;
};

} // namespace Navora
