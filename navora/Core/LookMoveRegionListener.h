#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class Icon2D;
class LookAtTool;
class LookMoveTool;

// The look region of the full wheels: a drag looks around (the arrow keys
// move meanwhile) through its look-and-move tool; with Shift held at the
// press, where allowed, a click looks at the surface under the cursor
// through its look-at tool instead. The mode chosen at the press holds
// until the next press. The menu stays locked until both tools are idle.
class PVNAVORAUI_EXPORT LookMoveRegionListener : public RegionListener {
public:
    LookMoveRegionListener(TrackMenu* menu, Helmring* wheel, bool lookAtAllowed);
    ~LookMoveRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    bool ToolsIdle() const;

    Helmring* wheel; // not owned
    int mode = 0;    // 0 look and move, 1 look at
    bool lookAtAllowed;
    std::unique_ptr<LookMoveTool> lookTool;
    std::unique_ptr<LookAtTool> lookAtTool;
    Icon2D* lookMessageLabel = nullptr;
    Icon2D* lookCursorLabel = nullptr;
    Icon2D* lookAtCursorLabel = nullptr;
};

} // namespace Navora
