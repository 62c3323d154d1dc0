/*
 * Picks a camera pivot on the scene surface while the button is held. The press saves the old
 * pivot and picks once, moves pick again, and the release keeps the last hit or restores the saved
 * pivot. The hit flag carries the latest result to the release and to Render.
 */
#include "PivotPickRegionListener.h"

#include "CameraOperations.h"
#include "CameraParameters.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "PivotBall.h"
#include "Renderer.h"
#include "TrackMenu.h"

namespace Navora {

namespace {

// The wheel's camera operations come first; the menu's serve when there is no wheel or it has
// none.
CameraOperations* CameraOf(Helmring* wheel, TrackMenu* menu)
{
    if (wheel && wheel->GetCameraOperations())
        return wheel->GetCameraOperations();
    return menu ? menu->GetCameraOperations() : nullptr;
}

} // namespace

PivotPickRegionListener::~PivotPickRegionListener() = default;

void PivotPickRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr;
    if (ball)
        ball->SetTexture(StrBallPivot);
    if (CameraOperations* ops = CameraOf(wheel, menu)) {
        // The host's camera as it is now, which the release may restore.
        CameraParameters camera = ops->GetCurrentCamera();
        ops->QueryCameraParameters(camera);
        savedPivot = camera.pivot;
    }
    // Comes last, because the pick may replace the pivot that was just saved.
    PickPivot(x, y);
}

void PivotPickRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    if (pressed)
        PickPivot(x, y);
}

void PivotPickRegionListener::PickPivot(int x, int y)
{
    CameraOperations* ops = CameraOf(wheel, menu);
    if (!ops || !menu)
        return;
    CameraParameters camera = ops->GetCurrentCamera();
    ops->QueryCameraParameters(camera);
    const int width = menu->GetWidth();
    const int height = menu->GetHeight();
    // Cleared for each pick, so that dragging off the model turns an earlier hit into a miss.
    hit = false;
    // Outside the view is a miss without asking the scene.
    if (x >= 0 && y >= 0 && x < width && y < height) {
        Vector3 origin, direction, point;
        ComputePickRay(x, y, width, height, camera, origin, direction);
        Renderer* renderer = menu->GetRenderer();
        hit = renderer && renderer->QueryMouseRaySceneIntersection(x, y, origin, direction, point);
        if (hit)
            camera.pivot = point;
    }
    if (PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr) {
        // This also cancels a pending hide, which could otherwise take the ball away in mid-drag.
        ball->SetVisible(hit);
        // Scaled at the depth where it will be drawn.
        ball->SetPosition(camera.pivot);
        ball->UpdateScale(camera);
    }
    // After a miss the camera goes back with the pivot it came with; the saved one returns only at
    // the release.
    ops->ApplyCameraParameters(camera);
    ops->RequestApplicationUpdate();
}

void PivotPickRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (menu)
        menu->SetVisible(true);
    if (PivotBall* ball = wheel ? wheel->GetPivotBall() : nullptr)
        ball->SetVisible(false);
    // PickPivot has already applied the hit point, so there is nothing left to do.
    if (hit)
        return;
    // The last pick missed: the pivot of the press time comes back.
    CameraOperations* ops = CameraOf(wheel, menu);
    if (!ops)
        return;
    CameraParameters camera = ops->GetCurrentCamera();
    ops->QueryCameraParameters(camera);
    camera.pivot = savedPivot;
    ops->ApplyCameraParameters(camera);
}

void PivotPickRegionListener::Render()
{
    if (pressed && !hit && menu && menu->GetRenderer())
        menu->GetRenderer()->SetCursor(CursorInvalidArea);
}

} // namespace Navora
