/*
 * Picks a scene point while the button is held and starts a centre shot towards it on release.
 * Press, move and release all go through UpdatePivotPick, which writes the picked point into the
 * camera's pivot and sets hit; the release reads both to choose between flying and restoring the
 * saved pivot. From then on shotRunning carries the state, and Render polls the shot to finish the
 * flight. Activate and Deactivate bracket the use of the on-object label.
 */
#include "CenterTool.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "PivotBall.h"
#include "ShotParameters.h"

namespace Navora {

namespace {

// String "ID_STR_HR_HUD_ON_OBJECT".
constexpr int kOnObjectMessage = 32;
constexpr double kCenterDuration = 0.5;

} // namespace

CenterTool::CenterTool(int pivotLabelId_) : pivotLabelId(pivotLabelId_)
{
    cursor = CursorArrow;
}

CenterTool::~CenterTool()
{
    // A tool dropped while current still holds its label.
    if (onObjectLabel && renderer)
        renderer->ReleaseLabel(kOnObjectMessage);
}

void CenterTool::Activate()
{
    // A second activation keeps the label already held, so acquiring and releasing stay paired.
    if (!renderer || onObjectLabel)
        return;
    onObjectLabel = renderer->AcquireLabel(kOnObjectMessage);
    if (onObjectLabel)
        hudOffset = Vector2(0.0, onObjectLabel->GetHeight());
    // The message shows while the tool is current.
    labelsOnlyWhenActive = false;
}

void CenterTool::Deactivate()
{
    if (onObjectLabel && renderer)
        renderer->ReleaseLabel(kOnObjectMessage);
    // Has to come before onObjectLabel is cleared, because the comparison finds out whether the
    // HUD still points at the released label.
    if (hudLabel == onObjectLabel)
        hudLabel = nullptr;
    onObjectLabel = nullptr;
}

bool CenterTool::OnLeftButtonDown(int x, int y)
{
    // A press during a running shot starts a new pick too.
    Tool::OnLeftButtonDown(x, y);
    if (!cameraOperations)
        return false;
    active = true;
    // Taken before the first pick overwrites the pivot; a release off the model puts it back.
    savedPivot = QueryCamera().pivot;
    if (pivotBall)
        pivotBall->SetTexture(pivotLabelId);
    UpdatePivotPick(x, y);
    return true;
}

bool CenterTool::OnMouseMove(int x, int y)
{
    if (active && !shotRunning)
        UpdatePivotPick(x, y);
    return true;
}

void CenterTool::UpdatePivotPick(int x, int y)
{
    if (!cameraOperations)
        return;
    CameraParameters camera = QueryCamera();
    int w, h;
    ViewSize(w, h);
    // The last pixel of the view is w - 1: the renderer is never asked
    // about a pixel outside it.
    if (x < 0 || y < 0 || x >= w || y >= h) {
        hit = false;
    } else {
        const Vector3 point = PickPoint(x, y, camera, &hit);
        if (hit)
            camera.pivot = point;
    }
    if (pivotBall) {
        pivotBall->SetPosition(camera.pivot);
        pivotBall->SetVisible(hit);
        pivotBall->UpdateScale(camera);
    }
    cameraOperations->ApplyCameraParameters(camera);
    cameraOperations->RequestApplicationUpdate();
}

bool CenterTool::OnLeftButtonUp(int x, int y)
{
    Tool::OnLeftButtonUp(x, y);
    if (!cameraOperations)
        return false;
    UpdatePivotPick(x, y);
    if (active) {
        cursor = CursorArrow;
        if (pivotBall)
            pivotBall->SetVisible(false);
        if (hit) {
            RecordRewind();
            CenterShotParameters p;
            // The pick just above stored the hit point as the camera's pivot, so the centre is
            // read back from there.
            p.center = QueryCamera().pivot;
            p.easeFraction = 1.0;
            p.duration = kCenterDuration;
            cameraOperations->RunCenterShot(p);
            if (pivotBall) {
                pivotBall->SetTexture(pivotLabelId);
                pivotBall->SetVisible(true);
            }
            shotRunning = true;
        } else {
            CameraParameters camera = QueryCamera();
            camera.pivot = savedPivot;
            cameraOperations->ApplyCameraParameters(camera);
            shotRunning = false;
        }
        hit = false;
        cameraOperations->RequestApplicationUpdate();
    }
    active = false;
    return true;
}

void CenterTool::Render()
{
    if (!cameraOperations)
        return;
    // The release clears hit, so shotRunning is what keeps the message from being set during the
    // flight.
    if (onObjectLabel && !hit && !shotRunning)
        hudLabel = onObjectLabel;
    if (active) {
        if (hit) {
            cursor = CursorArrow;
            hudLabel = nullptr;
        } else {
            cursor = CursorInvalidArea;
            hudLabel = onObjectLabel ? onObjectLabel : ownerLabel;
        }
    }
    if (shotRunning) {
        // The end of the shot is noticed here: the first frame that finds it over hides the ball,
        // commits the rewind and clears the flag.
        if (!cameraOperations->IsShotRunning()) {
            if (pivotBall)
                pivotBall->SetVisible(false);
            CommitRewind();
            shotRunning = false;
        }
        OfferRewind();
    }
    Tool::Render();
}

} // namespace Navora
