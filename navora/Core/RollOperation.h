#pragma once

#include "CameraParameters.h"
#include "Operation.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Kind 9: turns the camera about its start view direction through the
// pivot; a drag across the whole view turns by rotateSpeed radians.
class PVNAVORAUI_EXPORT RollOperation : public Operation {
public:
    RollOperation() = default;
    ~RollOperation() override;

    void Begin(int x, int y, CameraOperations* ops) override;
    const Vector3& GetStartUp() const { return startCamera.up; }
    void Update(double seconds, CameraParameters& camera) override;

    CameraParameters startCamera;
};

} // namespace Navora
