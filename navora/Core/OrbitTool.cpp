/*
 * Runs the orbit operation for a left-button drag and lends it temporary settings. The press saves
 * two shared orbit settings, overrides them and begins the operation; moves are forwarded, and the
 * release ends it and restores them. The base tool sees each mouse event first and can consume it.
 */
#include "OrbitTool.h"

#include "CameraOperations.h"
#include "PivotBall.h"

namespace Navora {

OrbitTool::OrbitTool(bool constrained_) : constrained(constrained_)
{
    cursor = CursorOrbit;
}

OrbitTool::~OrbitTool() = default;

bool OrbitTool::OnLeftButtonDown(int x, int y)
{
    if (Tool::OnLeftButtonDown(x, y))
        return true;
    // The tool then stays inactive, and later moves and releases get no further than the base.
    if (!cameraOperations || !renderer)
        return false;
    active = true;
    // Recentred before the camera is queried, so the ball is placed at the pivot the orbit will
    // use.
    cameraOperations->RecenterPivot();
    if (pivotBall) {
        const CameraParameters camera = QueryCamera();
        pivotBall->SetPosition(camera.pivot);
        pivotBall->SetVisible(true);
        pivotBall->UpdateScale(camera);
    }
    ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    // Saved before the override and changed before BeginOperation, because the orbit's Begin reads
    // these settings to level the up.
    savedUprightOrbit = p->orbitKeepUpright;
    savedPreserveSceneUp = p->orbitKeepUp;
    if (constrained) {
        p->orbitAroundSaved = true;
        p->orbitSavedFront = cameraOperations->GetWorldFront();
        p->orbitSavedUp = cameraOperations->GetWorldUp();
        p->orbitKeepUpright = true;
        // The camera's up is not levelled at the start of a constrained orbit.
        p->orbitKeepUp = false;
    } else {
        p->orbitKeepUpright = p->orbitKeepUp = keepUpright;
    }
    cameraOperations->BeginOperation(OperationOrbit, x, FlipY(y));
    RecordRewind();
    return true;
}

bool OrbitTool::OnMouseMove(int x, int y)
{
    if (Tool::OnMouseMove(x, y))
        return true;
    if (!active || !cameraOperations)
        return false;
    // The constrained orbit only turns about the up axis.
    cameraOperations->MoveOperation(x, FlipY(constrained ? pressY : y), OperationOrbit);
    return true;
}

bool OrbitTool::OnLeftButtonUp(int x, int y)
{
    if (Tool::OnLeftButtonUp(x, y))
        return true;
    if (!active || !cameraOperations)
        return false;
    active = false;
    cameraOperations->EndOperation(OperationOrbit);
    if (pivotBall)
        pivotBall->SetVisible(false);
    CommitRewind();
    ApplicationParameters* p = cameraOperations->GetApplicationParameters();
    // Restored only after the operation has ended, since its updates read orbitKeepUpright on each
    // tick.
    p->orbitKeepUpright = savedUprightOrbit;
    p->orbitKeepUp = savedPreserveSceneUp;
    if (constrained)
        p->orbitAroundSaved = false;
    return true;
}

void OrbitTool::Render()
{
    Tool::Render();
    if (active)
        OfferRewind();
}

} // namespace Navora
