/*
 * Draws the ball at the camera's pivot, rings and sphere in the scene and then the label as an
 * overlay. UpdateScale stores a world size for one camera, and Render compares it with the size
 * the current camera would ask for, which gives the fade. Create takes the label and Destroy
 * returns it, so the two belong together. The hide timer points back at the ball and hides it
 * through SetVisible.
 */
#include "PivotBall.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "CameraParameters.h"
#include "DynamicIcon2D.h"
#include "HelmringStrings.h"
#include "NavoraMath.h"
#include "Renderer.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

constexpr float kBallGrey = 0.168f;
// Diameter 2 % of the larger view extent with the mesh radius 0.4.
constexpr double kScaleFactor = 0.025;

void MakeGrey(ResourceIcon3D& icon, float opacity)
{
    Renderer::MaterialParams& m = icon.GetMaterial();
    m.red = m.green = m.blue = kBallGrey;
    m.opacity = opacity;
    // The ball starts hidden. Afterwards the sphere's flag alone is switched and read, and it
    // stands for the whole ball.
    icon.visible = false;
}

} // namespace

PivotBall::PivotBall()
    : sphere(ResourceIcon3D::MeshSphere)
    , rings(ResourceIcon3D::MeshRings)
    , labelStringId(StrBallPivot)
{
    MakeGrey(sphere, 1.0f);
    MakeGrey(rings, 0.5f);
    hideTimer.owner = this;
}

PivotBall::~PivotBall()
{
    // From here on a tick returns without touching the ball that is being destroyed.
    hideTimer.owner = nullptr;
}

bool PivotBall::Create()
{
    if (!renderer)
        return false;
    // A label already held is kept, so a repeated Create does not acquire a second one.
    if (!label)
        label = renderer->AcquireLabel(labelStringId);
    return true;
}

bool PivotBall::Destroy()
{
    // Comes before the renderer check, so that the timer stops even when the call returns false.
    hideTimer.Stop();
    if (!renderer)
        return false;
    if (label) {
        label = renderer->ReleaseLabel(labelStringId);
        renderer->UpdateResources();
    }
    return true;
}

void PivotBall::SetTexture(int stringId)
{
    if (stringId == labelStringId)
        return;
    // The release needs the old id, so it must come before labelStringId changes.
    if (label && renderer)
        label = renderer->ReleaseLabel(labelStringId);
    labelStringId = stringId;
    if (renderer)
        label = renderer->AcquireLabel(labelStringId);
}

void PivotBall::SetVisible(bool show)
{
    // Without this, a hide started earlier would take away a ball that has just been shown again.
    hideTimer.Stop();
    sphere.visible = show;
}

bool PivotBall::Hide(double delay)
{
    if (!sphere.visible)
        return false;
    if (delay > 0.0)
        hideTimer.Start(delay, false);
    else
        SetVisible(false);
    return true;
}

void PivotBall::ViewExtentAtBall(const CameraParameters& camera, double& width, double& height) const
{
    if (camera.projection == 1) {
        width = camera.orthoWidth;
        height = camera.orthoHeight;
        return;
    }
    const Vector3 view = (camera.target - camera.eye).Normalized();
    // Measured along the view direction, not straight to the ball, since the extents grow with
    // this depth.
    const double depth = Vector3::Dot(sphere.GetPosition() - camera.eye, view);
    // Each angle runs from the view axis to one edge, in degrees: 45 on both sides at depth 10
    // gives a width of 20.
    width = (std::tan(camera.rightAngle * kDegToRad) + std::tan(camera.leftAngle * kDegToRad)) * depth;
    height = (std::tan(camera.bottomAngle * kDegToRad) + std::tan(camera.topAngle * kDegToRad)) * depth;
}

void PivotBall::UpdateScale(const CameraParameters& camera)
{
    double w, h;
    ViewExtentAtBall(camera, w, h);
    // An extent of 20 gives a scale of 0.5; with the mesh radius 0.4 the ball is then 0.4 across,
    // 2 % of 20.
    sphere.SetScale(std::max(w, h) * kScaleFactor);
}

void PivotBall::UpdateOpacity(const CameraParameters& camera)
{
    const double s = sphere.GetScale();
    double alpha = 0.0;
    if (s > kZeroThreshold) {
        double w, h;
        ViewExtentAtBall(camera, w, h);
        // 1 at the standard size, smaller as the camera comes closer.
        const double r = std::max(w, h) * kScaleFactor / s;
        // The sine meets both ends without a jump: r = 0.25 gives 1, r = 0.125 gives 0.5, and r
        // near 0 gives nearly 0.
        if (r >= 0.25)
            alpha = 1.0;
        else if (r > 0.0)
            alpha = (std::sin((4.0 * r - 0.5) * kPi) + 1.0) / 2.0;
    }
    sphere.GetMaterial().opacity = static_cast<float>(alpha);
}

void PivotBall::PlaceLabel(const CameraParameters& camera, int viewWidth, int viewHeight)
{
    if (!label)
        return;
    const Vector3 rel = sphere.GetPosition() - camera.eye;
    const Vector3 dir = (camera.target - camera.eye).Normalized();
    // In a right-handed frame this vector points to the viewer's left, which is why xv is
    // subtracted below.
    const Vector3 right = Vector3::Cross(camera.up, dir).Normalized();
    const Vector3 up = Vector3::Cross(dir, right).Normalized();
    const double xv = Vector3::Dot(rel, right);
    const double yv = Vector3::Dot(rel, up);
    const double zv = Vector3::Dot(rel, dir);
    if (zv <= 0.0) {
        // Behind the eye: out of the view.
        label->SetCenter(Vector2(-label->GetWidth(), -label->GetHeight()));
        return;
    }
    const double l = std::tan(camera.leftAngle * kDegToRad) * zv;
    const double r = std::tan(camera.rightAngle * kDegToRad) * zv;
    const double b = std::tan(camera.topAngle * kDegToRad) * zv;
    const double t = std::tan(camera.bottomAngle * kDegToRad) * zv;
    double hw, hh;
    if (camera.projection == 1) {
        hw = camera.orthoWidth * 0.5;
        hh = camera.orthoHeight * 0.5;
    } else {
        hw = std::max(l, r);
        hh = std::max(b, t);
    }
    // With equal side angles and a view 800 wide, a ball on the axis lands at 400, and one with xv
    // at half of hw lands at 200.
    const double x = viewWidth * l / (l + r) * (1.0 - xv / hw);
    const double y = viewHeight * t / (b + t) * (1.0 + yv / hh);
    // The ball's radius on screen is 0.2 * viewHeight * scale / hh, so the factor 0.25 reaches
    // just past its top edge.
    label->SetCenter(Vector2(x, y + 0.25 * viewHeight * sphere.GetScale() / hh + 0.25 * label->GetHeight()));
}

void PivotBall::Render()
{
    if (!sphere.visible || !cameraOperations || !renderer)
        return;
    const CameraParameters camera = cameraOperations->GetCurrentCamera();
    // The pivot replaces any position set earlier, but the scale is left as UpdateScale last set
    // it.
    sphere.SetPosition(camera.pivot);
    rings.SetPosition(sphere.GetPosition());
    rings.SetScale(sphere.GetScale());
    UpdateOpacity(camera);
    // Must follow UpdateOpacity, so that the rings fade along with the sphere at half its opacity.
    rings.GetMaterial().opacity = sphere.GetMaterial().opacity * 0.5f;
    const ApplicationParameters* parameters = cameraOperations->GetApplicationParameters();
    const int w = parameters->viewWidth;
    const int h = parameters->viewHeight;
    if (label)
        PlaceLabel(camera, w, h);
    const Vector2 half(w / 2.0, h / 2.0);
    const Box2 box(half, half);
    if (renderer->BeginRender(box, camera, Renderer::Scene)) {
        // Without depth test first, so that the rings show through the
        // scene, then depth tested, which draws their unhidden parts twice.
        rings.GetMaterial().drawMode = Renderer::FilledNoDepth;
        renderer->Render(&rings);
        rings.GetMaterial().drawMode = Renderer::Filled;
        renderer->Render(&rings);
        renderer->Render(&sphere);
        renderer->EndRender();
    }
    // The cast gives null both for a missing label and for another icon type, and either skips the
    // overlay pass.
    DynamicIcon2D* text = dynamic_cast<DynamicIcon2D*>(label);
    if (text && renderer->BeginRender(box, camera, Renderer::Overlay)) {
        renderer->Render(text);
        renderer->EndRender();
    }
}

} // namespace Navora
