#pragma once

#include "Tool.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Icon2D;

// Brings the picked scene point to the centre of the view: while the
// button is held the pivot follows the surface under the cursor (shown by
// the pivot ball); the release flies there with a centre shot. A release
// over empty space gives the camera its old pivot back and moves nothing.
class PVNAVORAUI_EXPORT CenterTool : public Tool {
public:
    // The pivot ball shows the label of pivotLabelId (40 in this system).
    explicit CenterTool(int pivotLabelId = 40);
    ~CenterTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;
    void Activate() override;
    void Deactivate() override;
    virtual void UpdatePivotPick(int x, int y);

    bool hit = false;
    Vector3 savedPivot;
    int pivotLabelId;
    // Shown while the cursor is off the model when the tool was not
    // activated (the wheel's centre region gives its own); not owned.
    Icon2D* ownerLabel = nullptr;
    // The label asking for a click on an object, held while the tool is
    // current.
    Icon2D* onObjectLabel = nullptr;
};

} // namespace Navora
