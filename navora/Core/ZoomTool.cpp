/*
 * Turns a press, drag and release into one zoom with one rewind record. A press reaches BeginZoom,
 * which saves the settings, fixes the pivot and starts the operation; moves past the drag
 * threshold feed UpdateZoom; the release reaches EndZoom. After a click EndZoom hands over to a
 * shot, and Render notices when that shot has gone, then hides the ball and commits the rewind.
 * The mouse handlers let Tool answer first and act only if it did not take the event.
 */
#include "ZoomTool.h"

#include "CameraOperations.h"
#include "NavoraMath.h"
#include "PivotBall.h"
#include "ShotParameters.h"
#include "ZoomOperation.h"

#include <algorithm>
#include <cmath>

namespace Navora {

namespace {

constexpr double kClickDuration = 0.5;
// Both shares are of the distance at the time of the click, so they cancel out: 30 goes in to 20,
// and 20 goes out to 30.
constexpr double kClickInFraction = 1.0 / 3.0;
constexpr double kClickOutFraction = 0.5;

} // namespace

ZoomTool::ZoomTool()
{
    cursor = CursorZoom;
}

ZoomTool::~ZoomTool() = default;

bool ZoomTool::OnLeftButtonDown(int x, int y)
{
    if (Tool::OnLeftButtonDown(x, y))
        return true;
    return BeginZoom(x, y);
}

bool ZoomTool::OnMouseMove(int x, int y)
{
    // The zoom follows the mouse only once the drag threshold is passed.
    const bool taken = Tool::OnMouseMove(x, y);
    if (taken || !dragging)
        return taken;
    return UpdateZoom(x, y);
}

bool ZoomTool::OnLeftButtonUp(int x, int y)
{
    if (Tool::OnLeftButtonUp(x, y))
        return true;
    return EndZoom();
}

bool ZoomTool::BeginZoom(int x, int y)
{
    if (active || !cameraOperations || !renderer)
        return false;
    active = true;
    ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    savedParameters = *p;
    if (zoomLimits) {
        // No further out than a distance that frames the target sphere
        // twice over, and never through the pivot.
        const CameraParameters c = QueryCamera();
        const Vector3 d = (c.target - c.eye).Normalized();
        const double r = p->targetRadius;
        double a, b;
        if (c.projection == 1) {
            a = b = 8.0 * r;
        } else {
            // At this distance the view spans 4r, two diameters of the target sphere: with r = 10
            // and 45 degrees on both sides it is 40 / (1 + 1) = 20.
            a = 4.0 * r / (std::tan(c.rightAngle * kDegToRad) + std::tan(c.leftAngle * kDegToRad));
            b = 4.0 * r / (std::tan(c.topAngle * kDegToRad) + std::tan(c.bottomAngle * kDegToRad));
        }
        // The narrower field needs the larger distance, and what is stored is the way still left
        // to back off: with 20 needed and the centre 15 ahead 5 remain, with it 30 ahead 0.
        p->zoomTargetDistance = std::max(0.0, std::max(a, b) - Vector3::Dot(d, p->targetCenter - c.eye));
        p->zoomLimitEnabled = false;
    }
    CameraParameters camera;
    if (zoomAboutPivot) {
        cameraOperations->RecenterPivot();
        // Read after RecenterPivot, so that the ball is placed on the new pivot.
        camera = QueryCamera();
    } else {
        camera = QueryCamera();
        camera.pivot = PickPoint(x, y, camera);
        cameraOperations->ApplyCameraParameters(camera);
    }
    if (pivotBall) {
        pivotBall->SetPosition(camera.pivot);
        pivotBall->SetVisible(true);
        pivotBall->UpdateScale(camera);
    }
    cameraOperations->BeginOperation(OperationZoom, x, FlipY(y));
    RecordRewind();
    return true;
}

bool ZoomTool::UpdateZoom(int x, int y)
{
    if (!active || !cameraOperations)
        return false;
    cameraOperations->MoveOperation(x, FlipY(y), OperationZoom);
    return true;
}

bool ZoomTool::EndZoom()
{
    if (!active || !cameraOperations)
        return false;
    active = false;
    ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    // The view may have been resized during the zoom; only the settings the
    // zoom changed go back.
    const std::int32_t width = p->viewWidth;
    const std::int32_t height = p->viewHeight;
    *p = savedParameters;
    p->viewWidth = width;
    p->viewHeight = height;
    cameraOperations->EndOperation(OperationZoom);
    if (dragging || !clickZooms) {
        if (pivotBall)
            pivotBall->SetVisible(false);
        CommitRewind();
    } else {
        // A click: a fixed step, in by a third or with Shift out by a half.
        ZoomShotParameters shot;
        shot.direction = shiftDown ? 1 : 0;
        shot.placement = 0;
        shot.duration = kClickDuration;
        shot.zoomFraction = shiftDown ? kClickOutFraction : kClickInFraction;
        cameraOperations->RunZoomShot(shot);
        shotRunning = true;
    }
    return true;
}

void ZoomTool::Render()
{
    if (cameraOperations) {
        if (!active && shotRunning && !cameraOperations->GetCurrentShot()) {
            shotRunning = false;
            if (pivotBall)
                pivotBall->SetVisible(false);
            CommitRewind();
        }
        if (active && zoomLimits) {
            const double limit = cameraOperations->GetApplicationParameters()->zoomTargetDistance;
            auto* zoom = dynamic_cast<ZoomOperation*>(cameraOperations->GetOperation(OperationZoom));
            // Cleared on each frame of a limited zoom, so a message goes as soon as the zoom
            // leaves its limit.
            hudLabel = nullptr;
            if (zoom) {
                const double s = zoom->GetZoomState();
                // With no way left to move out, a state of 0 already counts as the outer limit;
                // with some left only -1 does.
                if ((limit > 0.0 && s == -1.0) || (limit <= 0.0 && s == 0.0))
                    hudLabel = maxOutLabel;
                else if (s == 1.0)
                    hudLabel = maxInLabel;
            }
        }
        if (active || shotRunning)
            OfferRewind();
    }
    Tool::Render();
}

} // namespace Navora
