#pragma once

#include "Tool.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Turns the view about the eye while the left button is dragged (operation
// kind 2).
class PVNAVORAUI_EXPORT LookTool : public Tool {
public:
    LookTool();
    ~LookTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;

    bool invertVertical = false;
    bool levelUp = true; // keep the scene's up while looking
    // The settings as they were before the drag.
    bool savedInvertLookVertical = false;
    bool savedPreserveSceneUp = true;
};

} // namespace Navora
