#pragma once

#include "ICamera.h"
#include "IViewPointChangedCallBack.h"
#include "ViewPoint.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class IRenderCamera;
}

namespace zyl {

// The camera of a graphics context over a render camera of the graphics
// layer. Every change of its view point rebuilds the render camera's view
// matrix at once; the projection is the graphics context's (fitted every
// frame). A view point whose up is parallel to its viewing direction (or
// whose eye is its target) leaves the view matrix as it was. GUI thread.
class PVVISUALIZATION_EXPORT GrafoCamera : public ICamera, public IViewPointChangedCallBack {
public:
    // Holds one reference on the render camera. The view matrix is not
    // touched until the view point first changes.
    explicit GrafoCamera(Grafo::Devices::IRenderCamera* renderCamera);
    ~GrafoCamera() override;
    GrafoCamera(const GrafoCamera&) = delete;
    GrafoCamera& operator=(const GrafoCamera&) = delete;

    // Without taking a reference; valid while the camera lives.
    Grafo::Devices::IRenderCamera* InternalCamera() const { return m_renderCamera; }

    ViewPoint<float>* GetViewPoint() override { return m_viewPoint; }
    void SetViewPoint(const ViewPoint<float>& viewPoint) override;
    bool IsOrthographic() const override;
    float GetAspect() const override;
    Vec<2, float> GetNearFar() const override;
    float GetFovVertical() const override;
    float GetFovHorizontal() const override;
    Vec<2, float> GetFov() const override;
    Vec<3, float> GetEyePosition() const override;
    Vec<3, float> GetViewDirection() const override;
    float GetNearPlane() const override;
    float GetFarPlane() const override;

    // Rebuilds the view matrix from the view point.
    void ViewPointChanged() override;

private:
    Grafo::Devices::IRenderCamera* m_renderCamera; // one reference held
    ViewPoint<float>* m_viewPoint;                 // owned
};

} // namespace zyl
