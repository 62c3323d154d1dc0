#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "ShotMath.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 1: turns the camera about the pivot while the user drags. Upright
// (turntable) mode turns about a fixed up axis and tilts about a horizontal
// axis, both from the start of the drag; free mode turns each tick about
// the camera's own screen axes. With snapping the orbit slows near the
// orientation cube's 26 view directions, clicks onto them and holds until
// the user drags on by a small margin.
class PVNAVORAUI_EXPORT OrbitOperation : public Operation {
public:
    static constexpr int kAlignDirections = ShotMath::kAlignDirectionCount;

    OrbitOperation() = default;
    ~OrbitOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void Update(double seconds, CameraParameters& camera) override;

    CameraParameters startCamera; // its up levelled in Begin
    CameraParameters orbitCamera; // the last tick's camera
    Vector3 alignDirections[kAlignDirections];
    double yawHeldDrag = 0.0;
    bool yawHeld = false;
    double yawAngle = 0.0;
    double pitchHeldDrag = 0.0;
    bool pitchHeld = false;
    double pitchAngle = 0.0;
    bool snapping = false;
    Vector3 lastAlignDirection;

private:
    void UpdateUpright(CameraParameters& camera);
    void UpdateFree(CameraParameters& camera);
    // The candidate whose negation best matches v, as the aligned view
    // direction (its normalised negation); the first of count on a tie.
    Vector3 AlignedDirection(const Vector3& v, int count) const;
    void AlignAnglesUpright(const Vector3& axis, double& yaw, double& pitch);
    void AlignAnglesFree(const Vector3& screenUp, double& yaw, double& pitch);
    // The turn of this tick on one axis (false yaw, true pitch) with the
    // angle a to the aligned view and the drag d of this tick.
    double Snap(bool pitch, double a, double d);
};

} // namespace Navora
