#pragma once

#include "ResourceIcon2D.h"
#include "Stopwatch.h"
#include "Tool.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Icon2D;

// Walks through the scene while the left button is held (operation kind
// 3): the cursor's offset from the walk centre near the bottom of the view
// steers, Up and Down raise and lower the viewer, Plus switches to the fast
// walk cursors. Walking needs a perspective camera; when the camera cannot
// switch the tool shows its warning instead. A long walk can leave rewind
// entries at a fixed interval.
class PVNAVORAUI_EXPORT WalkTool : public Tool {
public:
    WalkTool();
    ~WalkTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;
    bool OnKeyDown(int code) override;
    bool OnKeyUp(int code) override;

    // Seconds between rewind entries of a walk; below 1 a walk leaves one.
    void SetSnapshotInterval(double seconds) { snapshotInterval = seconds; }

    bool walking = false;
    // Message labels given by the owner; not owned.
    Icon2D* walkLabel = nullptr;
    Icon2D* walkWarningLabel = nullptr;
    Icon2D* upDownLabel = nullptr;
    double snapshotInterval = 0.0;
    Stopwatch snapshotClock;

private:
    bool Key(int code, bool down);
    ResourceIcon2D indicator;
};

} // namespace Navora
