/*
 * A press starts the highlight; a release at the same pixel picks a point and normal, works out a
 * viewing distance and starts the flight; Render notices the end of the flight and tidies up. The
 * flag active spans press to release, shotRunning spans release to the end of the flight. A
 * cancelled pick ends the highlight at once, while after a successful one it stays until Render
 * finds no current shot.
 */
#include "LookAtTool.h"

#include "CameraOperations.h"
#include "PivotBall.h"
#include "ShotParameters.h"

namespace Navora {

namespace {

constexpr double kLookAtDuration = 0.75;
// Share of the distance to an obstacle that the camera may come.
constexpr double kObstacleShare = 0.9;

} // namespace

LookAtTool::LookAtTool()
{
    cursor = CursorLookAtSurface;
    wrapsCursor = false;
}

LookAtTool::~LookAtTool() = default;

bool LookAtTool::OnLeftButtonDown(int x, int y)
{
    const bool taken = Tool::OnLeftButtonDown(x, y);
    // active is set only if the renderer accepts the highlight, so after a refused press the
    // release starts no flight.
    if (cameraOperations && renderer && renderer->BeginMouseoverComponent(highlight)) {
        active = true;
        clamp = cameraOperations->GetApplicationParameters()->lookAtFlag;
    }
    return taken;
}

bool LookAtTool::OnMouseMove(int x, int y)
{
    const bool taken = Tool::OnMouseMove(x, y);
    if (active && highlight && renderer) {
        // Both results are dropped; the pick that counts is made at the release.
        Vector3 point, normal;
        renderer->GetMouseoverComponent(Vector2(x, y), point, normal);
    }
    return taken;
}

bool LookAtTool::OnKeyDown(int code)
{
    const bool taken = Tool::OnKeyDown(code);
    if (code == KeyEscape && active) {
        active = false;
        if (renderer)
            renderer->EndMouseoverComponent();
        if (cameraOperations)
            cameraOperations->RequestApplicationUpdate();
    }
    return taken;
}

bool LookAtTool::OnLeftButtonUp(int x, int y)
{
    const bool taken = Tool::OnLeftButtonUp(x, y);
    if (!active || !cameraOperations || !renderer)
        return taken;
    // Cleared before the exits below, so Escape no longer cancels once the button is up.
    active = false;
    if (x != pressX || y != pressY) {
        // Moved away: no look-at. The highlight the press began ends too,
        // or it would stay on the surface until the next press.
        renderer->EndMouseoverComponent();
        return taken;
    }
    const CameraParameters camera = QueryCamera();
    Vector3 point, normal;
    if (!renderer->GetMouseoverComponent(Vector2(x, y), point, normal)) {
        renderer->EndMouseoverComponent();
        return taken;
    }
    // A positive dot product means the normal points away from the eye: eye (0, 0, 10), point at
    // the origin and normal (0, 0, -1) give 10, so the normal becomes (0, 0, 1).
    if (faceCamera && Vector3::Dot(normal, point - camera.eye) > 0.0)
        normal = -normal;
    if (pivotBall) {
        pivotBall->SetPosition(point);
        pivotBall->SetVisible(true);
        pivotBall->UpdateScale(camera);
    }
    cameraOperations->ApplyCameraParameters(camera);
    double distance = (point - camera.eye).Length();
    if (clamp) {
        Vector3 obstacle;
        if (renderer->QueryRaySceneIntersection(point, normal, obstacle)) {
            // With a distance of 10, an obstacle at 8 gives 0.9 * 8 = 7.2, while one at 12 leaves
            // 10.
            const double t = (obstacle - point).Length();
            if (t < distance)
                distance = kObstacleShare * t;
        }
    }
    cameraOperations->RecalculateGlobalBounds();
    // A scene whose extent the host never reported sets no limit.
    const double limit = cameraOperations->GetApplicationParameters()->sceneHalfExtent;
    if (limit > 0.0 && distance > limit)
        distance = limit;
    shotRunning = true;
    LookAtShotParameters p;
    p.kind = 0;
    p.duration = kLookAtDuration;
    p.point = point;
    p.normal = normal;
    p.distance = distance;
    cameraOperations->RunLookAtShot(p);
    RecordRewind();
    return taken;
}

void LookAtTool::Render()
{
    Tool::Render();
    if (shotRunning && cameraOperations) {
        // The rewind recorded at the release is committed only once no shot is left.
        if (!cameraOperations->GetCurrentShot()) {
            CommitRewind();
            if (renderer)
                renderer->EndMouseoverComponent();
            if (pivotBall)
                pivotBall->SetVisible(false);
            shotRunning = false;
            cameraOperations->RequestApplicationUpdate();
        } else {
            OfferRewind();
        }
    }
    if (pivotBall)
        pivotBall->Render();
}

} // namespace Navora
