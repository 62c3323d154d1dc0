#pragma once

#include "PivotBallHideTimer.h"
#include "ResourceIcon3D.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

class CameraOperations;
class Icon2D;
class Renderer;
struct CameraParameters;

// The mark of the point the camera turns about: a grey sphere inside three
// rings, drawn in the scene at the camera's pivot, with a text label above
// it. Scaled for the camera it keeps a constant size on screen; it fades out
// when the camera comes so close that it would fill much of the view, and
// it can hide itself after a delay. GUI thread only.
class PVNAVORAUI_EXPORT PivotBall {
public:
    PivotBall();
    PivotBall(const PivotBall&) = delete;
    PivotBall& operator=(const PivotBall&) = delete;

    // Does not release a label still held: call Destroy first.
    virtual ~PivotBall();
    // Takes the label. False without a renderer.
    virtual bool Create();
    // Stops the hide timer and gives the label back. False without a renderer.
    virtual bool Destroy();
    virtual void SetPosition(const Vector3& position) { sphere.SetPosition(position); }
    virtual Vector3 GetPosition() { return sphere.GetPosition(); }
    virtual double GetScale() { return sphere.GetScale(); }
    // Cancels a pending hide.
    virtual void SetVisible(bool show);
    // Hides after delay seconds (at once for a delay not above 0). False
    // when the ball is not shown.
    virtual bool Hide(double delay);
    // The standard size for the camera: 2 % of the larger view extent at the
    // ball's depth.
    virtual void UpdateScale(const CameraParameters& camera);
    virtual void Render();
    virtual void PlaceLabel(const CameraParameters& camera, int viewWidth, int viewHeight);
    virtual void UpdateOpacity(const CameraParameters& camera);

    // Switches the label to another string id.
    void SetTexture(int stringId);
    bool IsVisible() const { return sphere.visible; }

    // View extents (W, H) at the ball's depth for the camera.
    void ViewExtentAtBall(const CameraParameters& camera, double& width, double& height) const;

    CameraOperations* cameraOperations = nullptr; // not owned
    Renderer* renderer = nullptr;                 // not owned
    ResourceIcon3D sphere;
    ResourceIcon3D rings;
    int labelStringId;
    Icon2D* label = nullptr; // from the renderer's label cache
    PivotBallHideTimer hideTimer;
};

} // namespace Navora
