#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 2: turns the view in place with the cursor (or, as the 3D mouse's
// child, with the device rotation): a pitch about the view's side, then a
// yaw about the world up while upright looking is on (the tools' keep
// upright and level up flags), otherwise about the camera's up. The turn
// accumulates from tick to tick.
class PVNAVORAUI_EXPORT LookOperation : public Operation {
public:
    LookOperation() = default;
    ~LookOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void Update(double seconds, CameraParameters& camera) override;

    // The world up made perpendicular to the view, or the world up itself
    // for a horizontal view rolled onto its side.
    static void LevelUp(CameraParameters& camera, const Vector3& worldUp);

    CameraParameters startCamera;
    CameraParameters lookCamera;

private:
    bool IsUpright() const;
};

} // namespace Navora
