/*
 * Runs camera movement one frame at a time: Update reads the view's camera into currentCamera,
 * lets the active operations and then the running shot change that record, settles its projection
 * and hands it back to the host if it differs. Operations and shots start and stop between ticks
 * through BeginOperation, EndOperation, RunShot and EndShot, which ask for a repaint so that a
 * tick follows. The bounds setters keep selection, target and pivot in parameters, where the
 * framing code picks them up. Host callbacks and observers run in the middle of these methods, so
 * the order of steps decides what state they see.
 */
#include "CameraOperations.h"

#include "Operation.h"
#include "OperationObserver.h"
#include "Shot.h"
#include "ShotObserver.h"

#include <algorithm>
#include <vector>

namespace Navora {

namespace {

// Both 11 and kAllOperations (12) fail this test, so a method that accepts "all" must handle that
// value before it asks here. A kind that passes is a valid index into operations.
bool IsKind(int kind)
{
    return kind >= 0 && kind < CameraOperations::kOperationKinds;
}

} // namespace

CameraOperations::CameraOperations()
{
    idleClock.Reset();
}

// A running shot and operations are released without notifications.
CameraOperations::~CameraOperations() = default;

template <typename Notify>
void CameraOperations::NotifyOperationObservers(Notify notify)
{
    // Walk a snapshot and skip entries removed meanwhile, so an observer may
    // remove itself or any other observer during its notification.
    const std::vector<OperationObserver*> snapshot(operationObservers.begin(), operationObservers.end());
    for (OperationObserver* observer : snapshot) {
        // The lookup comes before the pointer is used, so an observer that an earlier one removed
        // and destroyed is not called. Observers added during the walk are not in the snapshot and
        // first hear of the next event.
        if (std::find(operationObservers.begin(), operationObservers.end(), observer) == operationObservers.end())
            continue;
        notify(observer);
    }
}

// --- bounds and pivot -----------------------------------------------------

void CameraOperations::SetTargetSphere(double radius, const Vector3& centre)
{
    // The negated comparison also sends NaN to the scene radius. The bounds hook runs first to
    // give the host a chance to refresh sceneRadius; the caller's centre is kept either way.
    if (!(radius > 0.0)) {
        RecalculateGlobalBounds();
        radius = parameters.sceneRadius;
    }
    parameters.targetCenter = centre;
    parameters.targetRadius = radius;
}

void CameraOperations::SetTargetBox(OrientedBox box, const Vector3& centre)
{
    if (box.IsEmpty()) {
        RecalculateGlobalBounds();
        box = parameters.sceneBox;
    }
    parameters.targetCenter = centre;
    parameters.targetBox = box;
}

void CameraOperations::TargetSelectionSphere()
{
    if (parameters.selectionRadius > 0.0) {
        parameters.targetRadius = parameters.selectionRadius;
        parameters.targetCenter = parameters.selectionCenter;
        return;
    }
    // Without a selection radius the scene supplies centre and radius together, whereas
    // SetTargetSphere replaces just the radius.
    RecalculateGlobalBounds();
    parameters.targetRadius = parameters.sceneRadius;
    parameters.targetCenter = parameters.sceneCenter;
}

void CameraOperations::TargetSelectionBox()
{
    if (!parameters.selectionBox.IsEmpty()) {
        parameters.targetCenter = parameters.selectionCenter;
        parameters.targetBox = parameters.selectionBox;
        return;
    }
    RecalculateGlobalBounds();
    parameters.targetCenter = parameters.sceneCenter;
    parameters.targetBox = parameters.sceneBox;
}

void CameraOperations::SetSelectionSphere(double radius, const Vector3& centre)
{
    if (!(radius > 0.0)) {
        RecalculateGlobalBounds();
        radius = parameters.sceneRadius;
    }
    parameters.selectionCenter = centre;
    parameters.selectionRadius = radius;
}

void CameraOperations::SetSelectionBox(OrientedBox box, const Vector3& centre)
{
    if (box.IsEmpty()) {
        RecalculateGlobalBounds();
        box = parameters.sceneBox;
    }
    parameters.selectionCenter = centre;
    parameters.selectionBox = box;
}

// A cleared selection takes over the scene's sphere rather than a zero radius, so code that reads
// the selection afterwards still finds bounds to aim at.
void CameraOperations::ClearSelectionSphere()
{
    RecalculateGlobalBounds();
    parameters.selectionCenter = parameters.sceneCenter;
    parameters.selectionRadius = parameters.sceneRadius;
}

void CameraOperations::ClearSelectionBox()
{
    RecalculateGlobalBounds();
    parameters.selectionCenter = parameters.sceneCenter;
    parameters.selectionBox = parameters.sceneBox;
}

void CameraOperations::SetPivot(double radius, const Vector3& point)
{
    pivotSet = true;
    if (!(radius > 0.0)) {
        RecalculateGlobalBounds();
        radius = parameters.sceneRadius;
    }
    parameters.lockRadius = radius;
    parameters.lockCenter = point;
    // The lock values are stored before this test, so the pivot counts as set even when the camera
    // is left alone.
    if (!parameters.setPivotMovesCamera)
        return;
    // Query into a copy of the library's camera so the projection state it
    // holds travels with the applied record.
    CameraParameters camera = currentCamera;
    QueryCameraParameters(camera);
    camera.pivot = point;
    ApplyCameraParameters(camera);
}

// Unlike the radius form, this one leaves the camera alone whatever setPivotMovesCamera says.
void CameraOperations::SetPivot(OrientedBox box, const Vector3& point)
{
    pivotSet = true;
    if (box.IsEmpty()) {
        RecalculateGlobalBounds();
        box = parameters.sceneBox;
    }
    parameters.lockCenter = point;
    box.SetCentre(point);
    parameters.lockBox = box;
}

void CameraOperations::ClearPivot()
{
    pivotSet = false;
    // Resets just the shape that boundsMode selects; HasPivot goes by pivotSet, so old values in
    // the other shape do not count as a pivot. The corners follow from centre and extents and are
    // updated after both.
    if (parameters.boundsMode == 0) {
        parameters.lockRadius = 0.0;
        parameters.lockCenter = Vector3();
    } else if (parameters.boundsMode == 1) {
        parameters.lockBox.centre = Vector3();
        parameters.lockBox.halfExtents = Vector3();
        parameters.lockBox.UpdateCorners();
    }
}

Vector3 CameraOperations::GetWorldUp()
{
    return parameters.useSceneFrame ? parameters.up : parameters.altUp;
}

Vector3 CameraOperations::GetWorldFront()
{
    return parameters.useSceneFrame ? parameters.front : parameters.altFront;
}

// --- the tick -------------------------------------------------------------

bool CameraOperations::Update(double now)
{
    // The query refreshes what the view owns and leaves the projection state as the last tick left
    // it. The copy taken next is therefore the view's camera before this tick, the baseline for
    // deciding whether to apply.
    QueryCameraParameters(currentCamera);
    const CameraParameters previous = currentCamera;

    lastTickDelta = now - lastTickTime;
    // A clock reading earlier than the last one counts as no time passed, so motion does not run
    // backwards.
    if (lastTickDelta < 0.0)
        lastTickDelta = 0.0;
    lastTickTime = now;
    // The view draws no frames while nothing moves: the first tick of a
    // shot or operation begun after such a pause counts only the time since
    // it began, not the pause (a half-second move begun after seconds of
    // standing still would otherwise jump to its end on its first frame).
    if (begunSinceTick) {
        // With the last tick at 100.0 s, a shot begun at 103.9 and this tick at 103.91, the raw
        // delta of 3.91 s shrinks to 0.01 s.
        lastTickDelta = Min(lastTickDelta, Max(0.0, Stopwatch::Now() - begunAt));
        begunSinceTick = false;
    }

    bool moving = false;
    // Operations change the same record in kind order, and the shot runs after them, so it has the
    // last word on values both write. The slot is tested when its turn comes because an observer
    // may have ended that operation during this loop.
    for (int kind = 0; kind < kOperationKinds; ++kind) {
        if (!operations[kind])
            continue;
        operations[kind]->Update(lastTickDelta, currentCamera);
        moving = true;
        NotifyOperationObservers(
            [&](OperationObserver* o) { o->OnUpdateOperation(kind, lastTickDelta, currentCamera); });
    }

    Shot* shot = currentShot.get();
    bool shotRunning = false;
    if (shot) {
        shotRunning = shot->Update(lastTickDelta, currentCamera);
        if (shotRunning)
            moving = true;
    }

    for (auto& op : operations)
        if (op)
            op->CommitCursor();

    const ApplicationParameters& p = parameters;
    const ShotClass shotClass = shot ? shot->GetClass() : ShotClass::Other;
    if (currentCamera.autoProjection) {
        // The tolerance decides how close to a world axis the view must be for automatic
        // orthographic projection. Orbit and look operations, and crane, look and orbit shots, get
        // -1, which no direction can meet, so they stay in perspective while they turn past an
        // axis.
        double tol = kZeroThreshold;
        if (operations[1] || operations[2] || shotClass == ShotClass::Crane || shotClass == ShotClass::Look ||
            shotClass == ShotClass::Orbit)
            tol = -1.0;
        if (p.smoothProjectionChange && shotClass == ShotClass::ViewAlign)
            tol = axisTolerance;
        currentCamera.projection = IsAxisAligned(currentCamera.eye - currentCamera.target, tol) ? 1 : 0;
    }

    if (p.smoothProjectionChange && shotClass != ShotClass::ProjectionTransition) {
        // The blend moves by 7 per second, so a full change takes about 0.14 s; a tick of 0.02 s
        // moves it by 0.14. With nothing moving and no time passed it jumps to its end instead. A
        // projection transition shot is left out above, so the blend is not driven here while one
        // runs.
        const bool snap = !moving && lastTickDelta < kZeroThreshold;
        if (currentCamera.projection == 1 && currentCamera.orthoBlend < 1.0) {
            currentCamera.orthoBlend = snap ? 1.0 : Min(1.0, currentCamera.orthoBlend + 7.0 * lastTickDelta);
            moving = true;
        } else if (currentCamera.projection == 0 && currentCamera.orthoBlend > 0.0) {
            currentCamera.orthoBlend = snap ? 0.0 : Max(0.0, currentCamera.orthoBlend - 7.0 * lastTickDelta);
            moving = true;
        }
    }

    if (!AreCamerasEqual(currentCamera, previous))
        ApplyCameraParameters(currentCamera);

    // The shot ends after its last camera has been applied, so its observer finds the view in the
    // final position. The pointer is compared again because the host may have replaced the shot
    // while applying.
    if (shot && !shotRunning && currentShot.get() == shot)
        EndShot();

    if (!moving)
        idleClock.Reset();
    else
        RequestApplicationUpdate();
    return moving;
}

// --- operations -----------------------------------------------------------

Operation* CameraOperations::CreateOperation(int kind)
{
    return Operation::Create(kind);
}

// An operation of the same kind that is still running is dropped without an OnEndOperation notice.
// The selection bounds and the camera are refreshed before Begin, so the new operation starts from
// current values.
bool CameraOperations::BeginOperation(int kind, int x, int y)
{
    if (!IsKind(kind))
        return false;
    operations[kind].reset();
    std::unique_ptr<Operation> op(CreateOperation(kind));
    if (!op)
        return false;
    Operation* started = op.get();
    // The first start since the last tick sets the time; later ones keep it, so the next tick
    // covers the earliest of them.
    if (!begunSinceTick) {
        begunSinceTick = true;
        begunAt = Stopwatch::Now();
    }
    operations[kind] = std::move(op);
    RecalculateSelectionBounds();
    QueryCameraParameters(currentCamera);
    started->Begin(x, y, this);
    NotifyOperationObservers([&](OperationObserver* o) { o->OnBeginOperation(kind, currentCamera); });
    RequestApplicationUpdate();
    return true;
}

bool CameraOperations::EndOperation(int kind)
{
    if (kind == kAllOperations) {
        for (int k = 0; k < kOperationKinds; ++k)
            EndOperation(k);
        return true;
    }
    if (!IsKind(kind))
        return false;
    // Ending a kind that is not running succeeds quietly: observers hear of an end just when an
    // operation was really released.
    if (!operations[kind])
        return true;
    operations[kind].reset();
    NotifyOperationObservers([&](OperationObserver* o) { o->OnEndOperation(kind); });
    RequestApplicationUpdate();
    return true;
}

// The result says whether the kind is valid, not whether an operation received the motion;
// SetOperationKey and MoveOperation answer the same way.
bool CameraOperations::MoveOperation3D(const Vector3& translation, const Vector3& rotation, int kind)
{
    if (kind == kAllOperations) {
        for (auto& op : operations)
            if (op)
                op->AddDeviceMotion(translation, rotation);
        return true;
    }
    if (!IsKind(kind))
        return false;
    if (operations[kind])
        operations[kind]->AddDeviceMotion(translation, rotation);
    return true;
}

bool CameraOperations::SetOperationKey(int key, bool down, int kind)
{
    if (kind == kAllOperations) {
        for (auto& op : operations)
            if (op)
                op->SetKeyState(key, down);
        return true;
    }
    if (!IsKind(kind))
        return false;
    if (operations[kind])
        operations[kind]->SetKeyState(key, down);
    return true;
}

bool CameraOperations::MoveOperation(int x, int y, int kind)
{
    if (kind == kAllOperations) {
        for (auto& op : operations)
            if (op)
                op->SetCursor(x, y);
        return true;
    }
    if (!IsKind(kind))
        return false;
    if (operations[kind])
        operations[kind]->SetCursor(x, y);
    return true;
}

bool CameraOperations::IsOperationActive(int kind)
{
    if (kind == kAllOperations)
        return std::any_of(std::begin(operations), std::end(operations), [](const auto& op) { return op != nullptr; });
    return IsKind(kind) && operations[kind] != nullptr;
}

Operation* CameraOperations::GetOperation(int kind)
{
    return IsKind(kind) ? operations[kind].get() : nullptr;
}

void CameraOperations::AddOperationObserver(OperationObserver* observer)
{
    if (observer)
        operationObservers.push_back(observer);
}

void CameraOperations::RemoveOperationObserver(OperationObserver* observer)
{
    if (observer)
        operationObservers.remove(observer);
}

// --- shots ----------------------------------------------------------------

bool CameraOperations::RunShot(std::unique_ptr<Shot> shot)
{
    if (!shot)
        return false;
    EndShot();
    if (!begunSinceTick) {
        begunSinceTick = true;
        begunAt = Stopwatch::Now();
    }
    QueryCameraParameters(currentCamera);
    shot->Begin(this);
    currentShot = std::move(shot);
    // Clearing the observer here means that a caller must register its own after RunShot returns,
    // not before.
    shotObserver = nullptr;
    OnBeginShot(currentShot.get());
    RequestApplicationUpdate();
    return true;
}

bool CameraOperations::EndShot()
{
    if (!currentShot)
        return true;
    // Detach first: the observer may start the next shot from its
    // notification (the storyboard plays on that way).
    std::unique_ptr<Shot> ending = std::move(currentShot);
    ShotObserver* observer = shotObserver;
    shotObserver = nullptr;
    if (observer)
        observer->OnShotFinished(ending.get(), currentCamera);
    // If the observer has started another shot, the host gets OnBeginShot for that one before this
    // OnEndShot. The ended shot lives until the reset below, so neither callback may keep its
    // pointer.
    OnEndShot(ending.get());
    ending.reset();
    RequestApplicationUpdate();
    return true;
}

bool CameraOperations::StepShot(double dt)
{
    if (!currentShot)
        return false;
    QueryCameraParameters(currentCamera);
    const CameraParameters before = currentCamera;
    // When the shot reports that it has finished, the camera is not applied here and the shot is
    // not ended; that is left to the tick or to EndShot.
    if (currentShot->Update(dt, currentCamera) && !AreCamerasEqual(currentCamera, before)) {
        ApplyCameraParameters(currentCamera);
        RequestApplicationUpdate();
    }
    return true;
}

bool CameraOperations::SeekShot(double shotTime)
{
    if (!currentShot)
        return false;
    QueryCameraParameters(currentCamera);
    const CameraParameters before = currentCamera;
    currentShot->SetElapsedTime(shotTime);
    currentShot->Update(0.0, currentCamera);
    // Update writes the moment before it advances: the tick writes it again.
    currentShot->SetElapsedTime(shotTime);
    if (!AreCamerasEqual(currentCamera, before)) {
        ApplyCameraParameters(currentCamera);
        RequestApplicationUpdate();
    }
    return true;
}

bool CameraOperations::SetShotObserver(ShotObserver* observer)
{
    if (!currentShot || !observer)
        return false;
    shotObserver = observer;
    return true;
}

bool CameraOperations::AreCamerasEqual(const CameraParameters& a, const CameraParameters& b)
{
    return CameraParameters::IsNearlyEqual(a, b);
}

bool CameraOperations::SetPerspectiveProjection()
{
    CameraParameters camera = currentCamera;
    QueryCameraParameters(camera);
    // A camera that is already fixed in perspective succeeds even when projection changes are not
    // allowed. Automatic projection does not count as fixed, since the next tick could turn it
    // orthographic.
    if (camera.projection == 0 && !camera.autoProjection)
        return true;
    if (!parameters.allowProjectionChange)
        return false;
    if (camera.projection != 1 && camera.projection != 0 && !camera.autoProjection)
        return false;
    // Starting the blend just below 1 lets the following ticks wind it down to 0, which shows the
    // change as a gradual one.
    if (parameters.smoothProjectionChange)
        camera.orthoBlend = 1.0 - kZeroThreshold;
    camera.projection = 0;
    camera.autoProjection = false;
    ApplyCameraParameters(camera);
    // The projection state lives here; without this the next tick would
    // apply the old projection again.
    currentCamera = camera;
    return true;
}

} // namespace Navora
