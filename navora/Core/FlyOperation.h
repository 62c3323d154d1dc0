#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 3, the walk: the cursor's offset from where the drag began sets a
// turning rate and a forward speed that ramp up smoothly beyond a dead
// zone; Up and Down raise and lower the viewer. The cursor may wrap around
// the view edges (the host moves it back): whole view sizes are tracked in
// wrapOffset. fastMode, one for all walks, only picks the fast cursors.
class PVNAVORAUI_EXPORT FlyOperation : public Operation {
public:
    struct WrapOffset {
        int x = 0;
        int y = 0;
    };

    FlyOperation() = default;
    ~FlyOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void Update(double seconds, CameraParameters& camera) override;

    virtual bool IsMovingForward() const;
    virtual bool IsMovingBackward() const;
    virtual bool IsTurningRight() const;
    virtual bool IsTurningLeft() const;
    virtual bool IsFastMode() const;
    virtual void SetFastMode(bool on);

    // Whether the cursor, folded into the view, lies in the square dead
    // zone about the start point.
    bool IsCursorNearStart() const;
    // The walk cursor that shows the current direction (renderer cursor ids
    // 6 to 22).
    int GetCursor() const;

    WrapOffset wrapOffset;
    bool nearStart = true;

private:
    int DeadZone() const;
    void TrackWrap();
};

} // namespace Navora
