#pragma once

#include "CameraParameters.h"
#include "CombinedOperation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 10, driven by the 3D mouse: a look, a pan and a dolly child in
// device mode, an object rotation about the pivot and a first-person
// translation, chosen by the settings' 3D-mouse navigation mode (0 object,
// 1 walk, 2 fly, 3 2D). Every tick starts from deviceCamera, not from the
// host's camera, so host rounding never accumulates into the device motion.
class PVNAVORAUI_EXPORT Cam3DControllerOperation : public CombinedOperation {
public:
    enum Child : std::size_t { LookChild = 0, PanChild = 1, DollyChild = 2 };

    Cam3DControllerOperation();
    ~Cam3DControllerOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    void Update(double seconds, CameraParameters& camera) override;
    virtual void RotateObject(double seconds, CameraParameters& camera);
    virtual void Translate(double seconds, CameraParameters& camera, bool planar);

    CameraParameters deviceCamera;
};

} // namespace Navora
