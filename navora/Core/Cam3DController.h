#pragma once

#include "Cam3DControllerParameters.h"
#include "Stopwatch.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <map>
#include <memory>
#include <set>

namespace Navora {

class Cam3DControllerObserver;
class Cam3DControllerRewindShotObserver;
class Cam3DHideHUDTimer;
class CameraOperations;
class DynamicIcon2D;
class PivotBall;
class Renderer;
class RewindHistory;
class Shot;

// The adapter of a six-axis 3D mouse. The host hands it every motion event
// of the device (a translation and a rotation vector in device units) and
// every button; the controller filters the axes (enable switches, dead
// zone, sensitivity, per-mode factors), starts a 3D-mouse operation when
// the device begins to move, feeds it the deltas and ends it when the
// device comes to rest. Navigation is recorded in the rewind history; the
// pivot ball shows while the user rotates in object mode; walk and fly mode
// on a camera that is not in perspective warn with a message label. Device
// buttons map to commands: standard views, home, fit, roll by 90 degrees,
// stepping through the rewind history and the 2D mode.
//
// Navigation modes: 0 object, 1 walk, 2 fly, 3 2D. The view manager wires
// it (camera operations, history, pivot ball, renderer), creates, draws and
// gates it. GUI thread only.
class PVNAVORAUI_EXPORT Cam3DController {
public:
    // Largest action SetButtonAction accepts.
    static constexpr int kLastAction = 21;
    // Message labels of the renderer's string table.
    static constexpr int kWalkWarningString = 104;
    static constexpr int kFlyWarningString = 105;
    static constexpr int kPivotString = 42;
    static constexpr double kHudSeconds = 0.5;

    Cam3DController();
    Cam3DController(const Cam3DController&) = delete;
    Cam3DController& operator=(const Cam3DController&) = delete;

    virtual ~Cam3DController();
    virtual void SetPivotBall(PivotBall* ball) { pivotBall = ball; }
    virtual PivotBall* GetPivotBall() { return pivotBall; }
    virtual void SetRenderer(Renderer* r) { renderer = r; }
    virtual Renderer* GetRenderer() { return renderer; }
    virtual bool Create();
    virtual bool Destroy();
    virtual bool Render();
    virtual bool IsNavigating() { return navigating; }
    // Returns the previous state, or the result of ending a navigation that
    // the disabling stopped.
    virtual bool SetInputEnabled(bool enabled);
    virtual bool IsInputEnabled() { return inputEnabled; }
    virtual void SetNavigationMode(int mode);
    virtual void Toggle2DMode();
    // The two vectors are filtered in place.
    virtual bool OnMotion(Vector3& translation, Vector3& rotation);
    virtual bool OnButtonDown(int button);
    virtual bool OnButtonUp(int button);
    // Faces: 0 against the world front, 1 along it, 2 looking down, 3 up,
    // 4 against the side axis front x up, 5 along it.
    virtual bool ShowFace(int face);
    virtual bool FitScene();
    virtual bool GoHome();
    virtual bool RollView(double degrees);
    virtual bool StepHistory(bool forward);

    bool AddObserver(Cam3DControllerObserver* observer);
    void RemoveObserver(Cam3DControllerObserver* observer);
    bool SetButtonAction(int button, int action);
    void SetSensitivity(double value) { parameters.sensitivity = value; }
    void SetDeadZone(double value) { parameters.deadZone = value; }
    void SetPivotShowCount(int value) { parameters.pivotShowCount = value; }
    void SetRotationEnabled(bool on) { parameters.rotationEnabled = on; }
    void SetTranslationEnabled(bool on) { parameters.translationEnabled = on; }
    void SetKeepSceneUpright(bool on) { parameters.keepSceneUpright = on; }
    void SetTranslationScale(int mode, const Vector3& scale) { parameters.SetTranslationScale(mode, scale); }
    Vector3 GetTranslationScale(int mode) const { return parameters.GetTranslationScale(mode); }
    void SetRotationScale(int mode, const Vector3& scale) { parameters.SetRotationScale(mode, scale); }
    Vector3 GetRotationScale(int mode) const { return parameters.GetRotationScale(mode); }
    bool GetCenterPivotOnSelection() const;
    void SetCenterPivotOnSelection(bool on);
    CameraOperations* GetCameraOperations() const { return cameraOperations; }
    RewindHistory* GetRewindHistory() const { return rewindHistory; }
    void SetCameraOperations(CameraOperations* ops) { cameraOperations = ops; }
    void SetRewindHistory(RewindHistory* history) { rewindHistory = history; }

    // The view of the current camera along one of the six axes (the faces
    // of ShowFace), -1 when it looks along none.
    int CurrentFace();
    // The hide timer's tick.
    void HideHud();

    const Cam3DControllerParameters& GetParameters() const { return parameters; }
    int GetNavigationMode() const { return parameters.navigationMode; }
    DynamicIcon2D* GetHudLabel() const { return hudLabel; }
    int GetRotationEventCount() const { return rotationEventCount; }
    // The device's motion, filtered as OnMotion does, for a mode.
    static double FilterAxis(double value, double deadZone, double sensitivity);

protected:
    bool BeginNavigation();
    bool ProcessMotion(Vector3 translation, Vector3 rotation);
    bool EndNavigation();
    bool RunCommand(int action);
    bool StartViewAlign(int face, double rollDegrees);
    void AttachRewindObserver();
    template <typename Notify>
    void NotifyObservers(Notify notify);

    Cam3DControllerParameters parameters;
    std::set<Cam3DControllerObserver*> observers;
    bool inputEnabled = true;
    CameraOperations* cameraOperations = nullptr;
    bool navigating = false;
    RewindHistory* rewindHistory = nullptr;
    int rotationEventCount = 0;
    PivotBall* pivotBall = nullptr;
    Renderer* renderer = nullptr;
    std::unique_ptr<Cam3DControllerRewindShotObserver> rewindObserver;
    // The shot a button command attached rewindObserver to; Destroy ends it
    // while it still runs, so that no shot outlives the controller's
    // observer.
    const Shot* commandShot = nullptr;
    int savedNavigationMode = 0;
    bool savedUprightOrbit = true;
    bool savedPreserveSceneUp = true;
    std::map<int, int> buttonActions;
    int modeBefore2D = 0;
    DynamicIcon2D* walkWarningLabel = nullptr;
    DynamicIcon2D* flyWarningLabel = nullptr;
    DynamicIcon2D* hudLabel = nullptr;
    std::unique_ptr<Cam3DHideHUDTimer> hideTimer;
    Stopwatch pivotClock;
};

} // namespace Navora
