#pragma once

#include "Vec.h"
#include "ViewPoint.h"
#include "pvvisualization_export.h"

namespace zyl {

// The camera of a 3D view as the framework and its navigation tools see it:
// its view point, and what its render camera says about the projection that
// the graphics context fits every frame. Angles are radians.
class PVVISUALIZATION_EXPORT ICamera {
public:
    ICamera() = default;
    ICamera(const ICamera&) {}
    ICamera& operator=(const ICamera&) { return *this; }
    virtual ~ICamera() = default;

    // The camera's own view point; assigning to it moves the camera as
    // SetViewPoint does.
    virtual ViewPoint<float>* GetViewPoint() = 0;
    virtual void SetViewPoint(const ViewPoint<float>& viewPoint) = 0;
    virtual bool IsOrthographic() const = 0;
    // Width / height of the projection.
    virtual float GetAspect() const = 0;
    // (near, far) of the projection.
    virtual Vec<2, float> GetNearFar() const = 0;
    virtual float GetFovVertical() const = 0;
    virtual float GetFovHorizontal() const = 0;
    // (vertical, horizontal).
    virtual Vec<2, float> GetFov() const = 0;
    // From the view matrix: the eye and the unit viewing direction.
    virtual Vec<3, float> GetEyePosition() const = 0;
    virtual Vec<3, float> GetViewDirection() const = 0;
    virtual float GetNearPlane() const = 0;
    virtual float GetFarPlane() const = 0;
};

} // namespace zyl
