#pragma once

#include "Tool.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Pans the camera while the left button is dragged (operation kind 0),
// about the scene point under the press so that it follows the cursor. The
// camera's pivot is given back at the release.
class PVNAVORAUI_EXPORT PanTool : public Tool {
public:
    PanTool();
    ~PanTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;

    Vector3 savedPivot;
};

} // namespace Navora
