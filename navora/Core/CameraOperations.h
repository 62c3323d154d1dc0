#pragma once

#include "ApplicationParameters.h"
#include "CameraParameters.h"
#include "OrientedBox.h"
#include "ShotParameters.h"
#include "Stopwatch.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <list>
#include <memory>

namespace Navora {

class Operation;
class OperationObserver;
class Shot;
class ShotObserver;

// The camera-move interface of the navigation library. It keeps the
// library's copy of the view camera, owns the navigation settings, runs at
// most one interactive operation per kind (0 pan, 1 orbit, 2 look, 3 fly,
// 4 dolly, 5 zoom, 6 2D zoom, 7 height, 8 slide, 9 roll, 10 3D mouse; 12
// means all where accepted) and at most one animated shot, keeps the bounds
// that framing aims at and notifies observers.
//
// The host derives from it: ApplyCameraParameters makes a camera the view's
// camera, QueryCameraParameters reads the view's camera (eye, target, up,
// pivot and the four angles; the projection state lives here in
// currentCamera), RequestApplicationUpdate asks for a repaint. The host calls
// Update once before each frame, with the time of that frame (seconds of a
// monotonic clock).
//
// GUI thread only; no locks. Observers are not owned and must remove
// themselves or outlive this object.
class PVNAVORAUI_EXPORT CameraOperations {
public:
    static constexpr int kOperationKinds = 11;
    static constexpr int kAllOperations = 12;

    CameraOperations();
    virtual ~CameraOperations();
    CameraOperations(const CameraOperations&) = delete;
    CameraOperations& operator=(const CameraOperations&) = delete;

    virtual void ApplyCameraParameters(const CameraParameters& camera) = 0;
    virtual void QueryCameraParameters(CameraParameters& camera) const = 0;
    virtual void RequestApplicationUpdate() = 0;

    // Bounds; a radius not above 0 or an empty box stands for the scene's.
    virtual void SetTargetSphere(double radius, const Vector3& centre);
    virtual void SetTargetBox(OrientedBox box, const Vector3& centre);
    virtual void TargetSelectionSphere();
    virtual void TargetSelectionBox();
    virtual void SetSelectionSphere(double radius, const Vector3& centre);
    virtual void SetSelectionBox(OrientedBox box, const Vector3& centre);
    virtual void ClearSelectionSphere();
    virtual void ClearSelectionBox();
    virtual bool HasPivot() { return pivotSet; }
    virtual void SetPivot(double radius, const Vector3& point);
    virtual void ClearPivot();
    virtual Vector3 GetWorldUp();
    virtual Vector3 GetWorldFront();

    // The tick: advances operations and the shot by the time since the last
    // tick, applies the camera when it changed, and requests a repaint while
    // anything moves. Returns whether anything moved.
    virtual bool Update(double now);
    virtual bool BeginOperation(int kind, int x, int y);
    virtual bool EndOperation(int kind);
    virtual bool MoveOperation3D(const Vector3& translation, const Vector3& rotation, int kind);
    virtual bool SetOperationKey(int key, bool down, int kind);
    virtual bool MoveOperation(int x, int y, int kind);

    virtual bool RunPathKeyframeShot(const PathKeyframeShotParameters& p);
    virtual bool RunLookAtShot(const LookAtShotParameters& p);
    virtual bool RunZoomRectShot(const ZoomRectShotParameters& p);
    virtual bool RunProjectionTransitionShot(const ProjectionTransitionShotParameters& p);
    virtual bool RunPanZoomShot(const PanZoomShotParameters& p);
    virtual bool RunCenterShot(const CenterShotParameters& p);
    virtual bool RunKeyframeShot(const KeyframeShotParameters& p);
    virtual bool RunTransitionShot(const TransitionShotParameters& p);
    virtual bool RunClosestViewAlignShot(const ClosestViewAlignShotParameters& p);
    virtual bool RunViewAlignShot(const ViewAlignShotParameters& p);
    virtual bool RunLookShot(const LookShotParameters& p);
    virtual bool RunSpinShot(const SpinShotParameters& p);
    virtual bool RunCraneShot(const CraneShotParameters& p);
    virtual bool RunOrbitShot(const OrbitShotParameters& p);
    virtual bool RunZoomShot(const ZoomShotParameters& p);
    virtual bool RunTrackShot(const TrackShotParameters& p);
    virtual bool EndShot();
    // Advances the running shot by dt outside the tick (a resumed storyboard
    // shot catching up); a shot that finishes here stays current.
    virtual bool StepShot(double dt);
    // Places the running shot at shotTime from its start and applies the
    // camera of that moment (a recorded frame at its exact time); the tick
    // of the frame that follows shows that same moment. False without a
    // running shot.
    virtual bool SeekShot(double shotTime);

    virtual bool IsOperationActive(int kind);
    virtual bool IsShotRunning() { return currentShot != nullptr; }
    virtual Operation* GetOperation(int kind);
    virtual Shot* GetCurrentShot() { return currentShot.get(); }
    // Told once when the running shot ends; cleared when a shot starts.
    virtual bool SetShotObserver(ShotObserver* observer);
    virtual const ApplicationParameters* GetApplicationParameters() const { return &parameters; }
    virtual ApplicationParameters* GetApplicationParameters() { return &parameters; }
    virtual CameraParameters& GetCurrentCamera() { return currentCamera; }
    virtual const CameraParameters& GetHomeCamera() { return parameters.homeCamera; }
    virtual bool AreCamerasEqual(const CameraParameters& a, const CameraParameters& b);
    virtual void AddOperationObserver(OperationObserver* observer);
    virtual void RemoveOperationObserver(OperationObserver* observer);

    // Framing.
    virtual bool RecenterPivot();
    virtual bool LevelCamera(double duration);
    virtual bool SetPerspectiveProjection();
    virtual bool IsSceneOutsideView(const CameraParameters& camera);
    virtual void FitScene();
    virtual bool FitBox(const Vector3& centre, OrientedBox box);
    virtual bool FitSphere(const Vector3& centre, double radius);
    virtual void FitTarget();
    virtual void UpdateTarget();

    // Host hooks; empty here.
    virtual void RecalculateSelectionBounds() {}
    virtual void RecalculateGlobalBounds() {}
    virtual void OnBeginShot(Shot*) {}
    virtual void OnEndShot(Shot*) {}

    // The box form of SetPivot: the box moves to the point.
    void SetPivot(OrientedBox box, const Vector3& point);

    // Ends a running shot, then begins this one and makes it current. False
    // for an empty shot.
    bool RunShot(std::unique_ptr<Shot> shot);

    // Pure framing computations on a camera record, in the camera's frame
    // forward d, up u (perpendicular to d) and side s = d x u.
    bool ComputeSphereFit(const Vector3& centre, double radius, Vector3& forward, const Vector3& upHint,
                          CameraParameters& camera);
    bool ComputeBoxFit(const Vector3& centre, OrientedBox box, Vector3& forward, Vector3& upHint,
                       CameraParameters& camera);
    // Whether v lies within tol of the first pair of world axes or their
    // cross product; a negative tol is never aligned.
    bool IsAxisAligned(Vector3 v, double tol) const;
    static Vector3 PerpendicularUp(const Vector3& up, const Vector3& direction);
    static Vector3 AnyPerpendicular(const Vector3& direction);
    static Vector3 ProjectOntoPlane(const Vector3& v, Vector3 normal);

    double GetLastTickDelta() const { return lastTickDelta; }
    double GetAxisTolerance() const { return axisTolerance; }

protected:
    // The operation of a kind; Operation::Create unless a subclass knows
    // better.
    virtual Operation* CreateOperation(int kind);

    CameraParameters currentCamera;
    ApplicationParameters parameters;
    std::unique_ptr<Operation> operations[kOperationKinds];
    std::unique_ptr<Shot> currentShot;
    ShotObserver* shotObserver = nullptr;
    Stopwatch idleClock;
    double lastTickDelta = 0.0;
    double lastTickTime = 0.0;
    // Whether a shot or operation began since the last tick, and when
    // (Stopwatch::Now) the first of them did.
    bool begunSinceTick = false;
    double begunAt = 0.0;
    std::list<OperationObserver*> operationObservers;
    bool pivotSet = false;
    double axisTolerance = 0.01;

private:
    template <typename Notify>
    void NotifyOperationObservers(Notify notify);
};

} // namespace Navora
