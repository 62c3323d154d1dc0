#pragma once

#include "LookTool.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A look tool that also moves the camera with the arrow keys while the
// button is held: the keys set the offset of a synthetic cursor that drives
// the slide operation (kind 8).
class PVNAVORAUI_EXPORT LookMoveTool : public LookTool {
public:
    LookMoveTool();
    ~LookMoveTool() override;

    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;
    bool OnKeyDown(int code) override;
    bool OnKeyUp(int code) override;

    double speed = 1.0;
    bool right = false;
    bool left = false;
    bool forward = false;
    bool back = false;

private:
    bool SetKey(int code, bool down);
};

} // namespace Navora
