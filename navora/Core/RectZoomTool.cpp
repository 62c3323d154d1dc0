/*
 * Turns a left drag into a screen rectangle and, on release, into a camera flight towards what it
 * encloses. The press sets the anchor and active, moves and the Ctrl key reshape the rectangle
 * through UpdateRect, and the release picks a scene point, makes it the pivot and starts the shot.
 * Render has a second role: it notices that the shot is over and then commits the rewind begun at
 * the press. The last rectangle stays in left, right, bottom and top after the release because the
 * growing animation reads it.
 */
#include "RectZoomTool.h"

#include "CameraOperations.h"
#include "PivotBall.h"
#include "ShotParameters.h"
#include "ZoomRectShot.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

constexpr double kShotDuration = 0.75;
constexpr float kCrossHalf = 10.0f;
// Line loops on top of the scene.
constexpr Renderer::DrawMode kLineLoop = Renderer::OutlineOnTop;

Renderer::MaterialParams LineMaterial(float grey)
{
    Renderer::MaterialParams m;
    m.red = m.green = m.blue = grey;
    m.opacity = 1.0f;
    m.texture = kTextureNone;
    m.drawMode = kLineLoop;
    m.lineWidth = 1.0f;
    return m;
}

void SetVertex(float (&v)[3], float x, float y)
{
    v[0] = x;
    v[1] = y;
    v[2] = 0.0f;
}

} // namespace

RectZoomTool::RectZoomTool()
{
    cursor = CursorZoom;
    wrapsCursor = false;
}

RectZoomTool::~RectZoomTool() = default;

void RectZoomTool::ClampToView(int& x, int& y) const
{
    int w, h;
    ViewSize(w, h);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // The bound is inclusive, so a view 800 wide yields 0 to 800.
    x = std::clamp(x, 0, std::max(0, w));
    y = std::clamp(y, 0, std::max(0, h));
}

void RectZoomTool::SetRectangle(float l, float r, float b, float t, float (&out)[4][3]) const
{
    // The corners run round the perimeter from the top left, so that a line loop draws four sides
    // and no diagonal.
    SetVertex(out[0], l, t);
    SetVertex(out[1], r, t);
    SetVertex(out[2], r, b);
    SetVertex(out[3], l, b);
}

bool RectZoomTool::OnLeftButtonDown(int x, int y)
{
    anchorX = x;
    anchorY = y;
    const bool taken = Tool::OnLeftButtonDown(x, y);
    // A press during a shot must not start a new rectangle, because Render still grows the old one
    // from the same fields.
    if (active || shotRunning || !cameraOperations || !renderer)
        return taken;
    active = true;
    left = right = static_cast<float>(x);
    bottom = top = static_cast<float>(y);
    SetRectangle(left, right, bottom, top, rectangle);
    SetRectangle(left, right, bottom, top, outline);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    SetVertex(cross[0], fx, fy + kCrossHalf);
    SetVertex(cross[1], fx, fy - kCrossHalf);
    SetVertex(cross[2], fx - kCrossHalf, fy);
    SetVertex(cross[3], fx + kCrossHalf, fy);
    RecordRewind();
    return true;
}

bool RectZoomTool::OnMouseMove(int x, int y)
{
    // Clamped before the base sees the position. Mode 0 skips this, as UpdateRect limits the
    // rectangle's size there instead.
    if (mode == 1)
        ClampToView(x, y);
    const bool taken = Tool::OnMouseMove(x, y);
    if (!active)
        return taken;
    UpdateRect(x, y);
    return true;
}

void RectZoomTool::UpdateRect(int x, int y)
{
    if (mode == 1) {
        left = static_cast<float>(std::min(anchorX, x));
        right = static_cast<float>(std::max(anchorX, x));
        bottom = static_cast<float>(std::min(anchorY, y));
        top = static_cast<float>(std::max(anchorY, y));
    } else {
        int w, h;
        ViewSize(w, h);
        float dx = static_cast<float>(std::abs(x - anchorX));
        float dy = static_cast<float>(std::abs(y - anchorY));
        const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
        // The side that is too short for the view's aspect is stretched. In an 800 by 400 view
        // (aspect 2) a drag of 100 by 20 has ratio 5, so dy becomes 50. With only dy 0 the float
        // division gives infinity and takes the same branch; with both 0 it gives NaN, the test
        // fails and both stay 0.
        if (dx / dy > aspect)
            dy = dx / aspect;
        else
            dx = dy * aspect;
        // Never larger than the view.
        if (w < 2.0f * dx || h < 2.0f * dy) {
            dx = static_cast<float>(w) / 2.0f;
            dy = static_cast<float>(h) / 2.0f;
        }
        // Only the size was limited above, so a press near an edge can still put a side outside
        // the view.
        left = anchorX - dx;
        right = anchorX + dx;
        bottom = anchorY - dy;
        top = anchorY + dy;
    }
    SetRectangle(left, right, bottom, top, rectangle);
    // One pixel further out on each side, so that the black loop frames the white one instead of
    // covering it.
    SetRectangle(left - 1.0f, right + 1.0f, bottom - 1.0f, top + 1.0f, outline);
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

bool RectZoomTool::OnKeyDown(int code)
{
    Tool::OnKeyDown(code);
    if (code == KeyCtrl) {
        mode = 0;
        // Reshapes at once from the last cursor position, without waiting for the next move.
        if (active)
            UpdateRect(cursorX, cursorY);
    } else if (code == KeyEscape) {
        active = false;
        if (cameraOperations)
            cameraOperations->RequestApplicationUpdate();
    }
    return true;
}

bool RectZoomTool::OnKeyUp(int code)
{
    Tool::OnKeyUp(code);
    if (code == KeyCtrl) {
        mode = 1;
        if (active)
            UpdateRect(cursorX, cursorY);
    }
    return true;
}

bool RectZoomTool::OnLeftButtonUp(int x, int y)
{
    if (mode == 1)
        ClampToView(x, y);
    const bool taken = Tool::OnLeftButtonUp(x, y);
    // Kept because active is cleared before the early return, so that a release that starts no
    // shot ends the drawing too.
    const bool wasActive = active;
    active = false;
    const float width = right - left;
    const float height = top - bottom;
    if (taken || !dragging || !wasActive || !cameraOperations || !(width > 0.0f) || !(height > 0.0f))
        return taken || wasActive;

    // The point to zoom into: inside the rectangle, else under its centre.
    CameraParameters camera = QueryCamera();
    Vector3 point;
    if (!renderer->QueryRectSceneIntersection(static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right),
                                              static_cast<int>(top), point))
        point = PickPoint(static_cast<int>((left + right) / 2.0f), static_cast<int>((bottom + top) / 2.0f), camera);
    camera.pivot = point;
    cameraOperations->ApplyCameraParameters(camera);
    // Read back after applying, so that the steps below work from the camera the host reports and
    // not from the local copy.
    const CameraParameters current = QueryCamera();
    if (pivotBall) {
        pivotBall->SetPosition(point);
        pivotBall->SetVisible(false);
        pivotBall->UpdateScale(current);
    }

    const Vector3 d = (current.target - current.eye).Normalized();
    const Vector3 u = current.up.Normalized();
    const Vector3 r = Vector3::Cross(d, u).Normalized();
    int w, h;
    ViewSize(w, h);
    // The rectangle's longer side, relative to the view's aspect, fills the
    // view.
    const double k = static_cast<double>(width) / height > static_cast<double>(w) / h ? w / static_cast<double>(width)
                                                                                      : h / static_cast<double>(height);
    const Vector3 offset = point - current.eye;
    ZoomRectShotParameters p;
    p.reserved = 0;
    p.duration = kShotDuration;
    p.rightOffset = Vector3::Dot(offset, r);
    p.upOffset = Vector3::Dot(offset, u);
    // Sideways and upwards the shot gets the full offset, which brings the point to the view's
    // centre. Forward it gets only part of the depth: with k = 4 it is three quarters, and the
    // remaining quarter of the distance makes the point's surroundings appear four times as large.
    p.forwardOffset = Vector3::Dot(offset, d) * (1.0 - 1.0 / k);
    cameraOperations->RunZoomRectShot(p);
    rectShot = cameraOperations->GetCurrentShot();
    shotRunning = true;
    return true;
}

void RectZoomTool::Render()
{
    Tool::Render();
    if (!cameraOperations || !renderer)
        return;
    int w, h;
    ViewSize(w, h);
    // Serves as both centre and half extent, so the viewport runs from 0 to w and from 0 to h.
    const Vector2 half(w / 2.0, h / 2.0);
    if (active) {
        if (renderer->BeginRender(Box2(half, half), CurrentCamera(), Renderer::Overlay)) {
            const Renderer::MaterialParams white = LineMaterial(1.0f);
            const Renderer::MaterialParams black = LineMaterial(0.0f);
            renderer->RenderGeometry(4, &rectangle[0][0], nullptr, &white);
            renderer->RenderGeometry(4, &outline[0][0], nullptr, &black);
            if (mode == 0) {
                renderer->RenderGeometry(2, &cross[0][0], nullptr, &white);
                renderer->RenderGeometry(2, &cross[2][0], nullptr, &white);
            }
            renderer->EndRender();
        }
    }
    if (!shotRunning)
        return;
    Shot* shot = cameraOperations->GetCurrentShot();
    // Any other current shot, or none, means that the one started by the release has ended.
    if (shot && shot == rectShot) {
        // The rectangle grows into the view with the shot.
        auto* zoom = dynamic_cast<ZoomRectShot*>(shot);
        const double k = zoom ? zoom->GetZoomFactor() : 1.0;
        const double p = shot->GetProgress();
        const CameraParameters camera = CurrentCamera();
        Vector2 screen;
        if (renderer->ProjectToScreen(camera.pivot, screen)) {
            const double cx = (left + right) / 2.0;
            const double cy = (bottom + top) / 2.0;
            // Blends a corner from its drawn place (p = 0) to its place scaled by k about the
            // projected pivot (p = 1). With left 200, right 400, k = 4 and the pivot at 400, the
            // left side goes from 200 through 100 at half progress to 0, and the right side ends
            // at 800.
            auto move = [&](double x, double y, float& ox, float& oy) {
                ox = static_cast<float>(((x - cx) * k + screen.x) * p + (1.0 - p) * x);
                oy = static_cast<float>(((y - cy) * k + screen.y) * p + (1.0 - p) * y);
            };
            float l, r, b, t;
            move(left, bottom, l, b);
            move(right, top, r, t);
            float grown[4][3];
            float grownOutline[4][3];
            SetRectangle(l, r, b, t, grown);
            SetRectangle(l - 1.0f, r + 1.0f, b - 1.0f, t + 1.0f, grownOutline);
            if (renderer->BeginRender(Box2(half, half), camera, Renderer::Overlay)) {
                const Renderer::MaterialParams white = LineMaterial(1.0f);
                const Renderer::MaterialParams black = LineMaterial(0.0f);
                renderer->RenderGeometry(4, &grown[0][0], nullptr, &white);
                renderer->RenderGeometry(4, &grownOutline[0][0], nullptr, &black);
                renderer->EndRender();
            }
        }
        OfferRewind();
    } else {
        // Clearing the flag makes the commit happen once per shot and lets the next press start a
        // rectangle.
        shotRunning = false;
        rectShot = nullptr;
        CommitRewind();
    }
}

} // namespace Navora
