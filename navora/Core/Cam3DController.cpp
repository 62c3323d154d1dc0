/*
 * Turns raw device events into camera operations and button presses into camera commands. OnMotion
 * filters and scales the two vectors, then uses the navigating flag as a small state machine:
 * BeginNavigation on a non-zero event, ProcessMotion while the values stay non-zero, EndNavigation
 * on a zero one. BeginNavigation overwrites three shared application settings and EndNavigation
 * puts them back, so the two must stay paired. Button commands close the input gate first, which
 * ends a running navigation. When a history is set, navigations and the view commands other than
 * history steps record the starting camera in it before they change the view.
 */
#include "Cam3DController.h"

#include "Cam3DControllerObserver.h"
#include "Cam3DControllerRewindShotObserver.h"
#include "Cam3DHideHUDTimer.h"
#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "NavigationCodes.h"
#include "NavoraMath.h"
#include "PivotBall.h"
#include "Renderer.h"
#include "RewindHistory.h"
#include "ShotParameters.h"

#include <cmath>

namespace Navora {

namespace {

// The exact comparison is enough here because FilterAxis returns a literal 0.0 inside the dead
// zone, and scaling keeps it zero.
bool IsZero(const Vector3& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

Vector3 Scale(const Vector3& v, const Vector3& factor)
{
    return Vector3(v.x * factor.x, v.y * factor.y, v.z * factor.z);
}

// Button actions.
enum Action : int {
    // SetButtonAction stores these numbers and RunCommand switches on them, so renumbering one
    // changes what an existing button mapping does.
    ActionTop = 1,
    ActionBottom = 2,
    ActionRight = 3,
    ActionLeft = 4,
    ActionFront = 5,
    ActionBack = 6,
    ActionHome = 7,
    ActionRollCounterClockwise = 8,
    ActionRollClockwise = 9,
    ActionHistoryForward = 10,
    ActionHistoryBack = 11,
    ActionFit = 15,
    ActionToggle2D = 21,
};

constexpr int kModeObject = 0;
constexpr int kModeWalk = 1;
constexpr int kModeFly = 2;
constexpr int kMode2D = 3;

} // namespace

void Cam3DHideHUDTimer::OnTimer()
{
    controller->HideHud();
}

// Closes the history entry that a view command opened with Record: the camera the shot ended on
// becomes its committed view.
void Cam3DControllerRewindShotObserver::OnShotFinished(Shot*, const CameraParameters& camera)
{
    if (RewindHistory* history = controller->GetRewindHistory())
        history->CommitCamera(camera);
}

Cam3DControllerObserver::~Cam3DControllerObserver() = default;

// Both helpers keep a pointer back to this controller, so it must stay at one address; the deleted
// copy operations ensure that.
Cam3DController::Cam3DController()
    : rewindObserver(std::make_unique<Cam3DControllerRewindShotObserver>(this))
    , hideTimer(std::make_unique<Cam3DHideHUDTimer>(this))
{
}

Cam3DController::~Cam3DController() = default;

bool Cam3DController::Create()
{
    if (!renderer)
        return false;
    walkWarningLabel = renderer->AcquireLabel(kWalkWarningString);
    flyWarningLabel = renderer->AcquireLabel(kFlyWarningString);
    return true;
}

bool Cam3DController::Destroy()
{
    if (!renderer)
        return false;
    hideTimer->Stop();
    // Only a shot started by one of this controller's commands is ended. The stored pointer is
    // compared, never dereferenced, so it may be stale by now.
    if (cameraOperations && commandShot && cameraOperations->GetCurrentShot() == commandShot)
        cameraOperations->EndShot();
    commandShot = nullptr;
    renderer->ReleaseLabel(kWalkWarningString);
    renderer->ReleaseLabel(kFlyWarningString);
    walkWarningLabel = flyWarningLabel = nullptr;
    // The label shown came from the two just released.
    hudLabel = nullptr;
    return true;
}

void Cam3DController::HideHud()
{
    hudLabel = nullptr;
    if (cameraOperations)
        cameraOperations->RequestApplicationUpdate();
}

bool Cam3DController::Render()
{
    if (!renderer || !cameraOperations)
        return false;
    const ApplicationParameters* app = cameraOperations->GetApplicationParameters();
    const double w = app->viewWidth;
    const double h = app->viewHeight;
    // Placed anew each frame so that the label follows a resized view: centred across the width,
    // with its centre one GetHeight() from the y = 0 edge.
    if (hudLabel)
        hudLabel->SetCenter(Vector2(w / 2.0, hudLabel->GetHeight()));
    // A box that starts at the origin has equal centre and half extents, hence the same vector
    // twice: (400, 300) for a view of 800 by 600.
    const Box2 screen(Vector2(w / 2.0, h / 2.0), Vector2(w / 2.0, h / 2.0));
    if (!renderer->BeginRender(screen, cameraOperations->GetCurrentCamera(), Renderer::Overlay))
        return false;
    if (hudLabel)
        renderer->Render(hudLabel);
    return renderer->EndRender();
}

bool Cam3DController::SetInputEnabled(bool enabled)
{
    const bool previous = inputEnabled;
    if (enabled == previous)
        return previous;
    bool result = previous;
    // The navigation is ended while the gate is still open; its result replaces the previous state
    // as the return value.
    if (!enabled && navigating)
        result = EndNavigation();
    inputEnabled = enabled;
    return result;
}

void Cam3DController::SetNavigationMode(int mode)
{
    if (mode == parameters.navigationMode)
        return;
    // Must be read before the mode is overwritten, since Toggle2DMode returns to it: walk (1) goes
    // to 3 and the next toggle goes back to 1.
    if (mode == kMode2D)
        modeBefore2D = parameters.navigationMode;
    // A running navigation copied the old mode into the application settings. Ending it restores
    // them, and the next moving event begins again with the new mode.
    EndNavigation();
    if (mode >= kModeObject && mode <= kMode2D)
        parameters.navigationMode = mode;
    NotifyObservers([mode](Cam3DControllerObserver* o) { o->OnNavigationModeChanged(mode); });
}

void Cam3DController::Toggle2DMode()
{
    SetNavigationMode(parameters.navigationMode == kMode2D ? modeBefore2D : kMode2D);
}

// Subtracting the dead zone makes the output grow from zero at its edge instead of jumping. With a
// dead zone of 5 and a sensitivity of 0.0009, 5 gives 0, 8 gives 3 * 0.0009 = 0.0027 and -8 gives
// -0.0027.
double Cam3DController::FilterAxis(double value, double deadZone, double sensitivity)
{
    if (std::fabs(value) <= deadZone)
        return 0.0;
    return (value > 0.0 ? value - deadZone : value + deadZone) * sensitivity;
}

bool Cam3DController::OnMotion(Vector3& t, Vector3& r)
{
    if (!inputEnabled)
        return false;
    const int mode = parameters.navigationMode;
    // A switched-off vector is cleared before filtering, so it counts as rest and cannot start or
    // keep up a navigation.
    if (!parameters.rotationEnabled || mode == kMode2D)
        r = Vector3(0, 0, 0);
    if (!parameters.translationEnabled)
        t = Vector3(0, 0, 0);
    const double dz = parameters.deadZone;
    const double s = parameters.sensitivity;
    t = Vector3(FilterAxis(t.x, dz, s), FilterAxis(t.y, dz, s), FilterAxis(t.z, dz, s));
    r = Vector3(FilterAxis(r.x, dz, s), FilterAxis(r.y, dz, s), FilterAxis(r.z, dz, s));
    // In object mode with the default settings a raw x of 25 becomes (25 - 5) * 0.0009 = 0.018
    // and, after the factor 0.6, 0.0108.
    t = Scale(t, parameters.GetTranslationScale(mode));
    r = Scale(r, parameters.GetRotationScale(mode));

    const bool moving = !IsZero(t) || !IsZero(r);
    if (!navigating) {
        if (moving && cameraOperations) {
            if (mode == kModeWalk || mode == kModeFly) {
                CameraParameters& camera = cameraOperations->GetCurrentCamera();
                if (camera.projection != 0 || camera.autoProjection) {
                    // Without the automatic switch to perspective the event ends here: the label
                    // is shown, no navigation begins and the observers hear nothing. Further
                    // events take this path again until the projection or the mode changes.
                    if (!cameraOperations->GetApplicationParameters()->autoPerspectiveFor3DMouse) {
                        hudLabel = mode == kModeWalk ? walkWarningLabel : flyWarningLabel;
                        hideTimer->Start(kHudSeconds, false);
                        cameraOperations->RequestApplicationUpdate();
                        return true;
                    }
                    // The camera reference is the live camera, so a separate copy carries the new
                    // projection into ApplyCameraParameters. The switch comes before
                    // BeginNavigation, which reads the current camera for the history.
                    CameraParameters perspective = camera;
                    perspective.projection = 0;
                    perspective.autoProjection = false;
                    camera.projection = 0;
                    camera.autoProjection = false;
                    cameraOperations->ApplyCameraParameters(perspective);
                    hudLabel = nullptr;
                    hideTimer->Stop();
                }
            }
            // The first event of a move only starts the operation.
            BeginNavigation();
        }
    } else if (moving) {
        ProcessMotion(t, r);
    } else {
        EndNavigation();
    }
    const Vector3 ft = t;
    const Vector3 fr = r;
    // Resting events are reported too, as zeros. Observers get the rotation without the sign
    // change ProcessMotion makes for walk and fly, since that works on its own copies.
    NotifyObservers([&ft, &fr](Cam3DControllerObserver* o) { o->OnMotion(ft.x, ft.y, ft.z, fr.x, fr.y, fr.z); });
    return true;
}

bool Cam3DController::BeginNavigation()
{
    // While a shot runs nothing is saved and navigating stays false, so the next moving event
    // simply tries again.
    if (!cameraOperations || cameraOperations->IsShotRunning())
        return false;
    ApplicationParameters* app = cameraOperations->GetApplicationParameters();
    // These three values are what EndNavigation writes back. Saving them a second time before that
    // would store the device's own values as the originals; OnMotion prevents it by calling this
    // only while navigating is false.
    savedNavigationMode = app->cam3DNavigationMode;
    savedUprightOrbit = app->orbitKeepUpright;
    savedPreserveSceneUp = app->orbitKeepUp;
    app->cam3DNavigationMode = parameters.navigationMode;
    // Only object mode can turn freely, and only with keepSceneUpright off; walk, fly and 2D
    // always hold the scene upright.
    const bool upright = parameters.navigationMode != kModeObject || parameters.keepSceneUpright;
    app->orbitKeepUpright = upright;
    app->orbitKeepUp = upright;
    if (rewindHistory)
        rewindHistory->Record(cameraOperations->GetCurrentCamera());
    navigating = true;
    rotationEventCount = 0;
    pivotClock.Reset();
    cameraOperations->BeginOperation(OperationDevice, 0, 0);
    return true;
}

bool Cam3DController::ProcessMotion(Vector3 t, Vector3 r)
{
    const int mode = parameters.navigationMode;
    // First-person looking turns the other way round.
    if (mode == kModeWalk || mode == kModeFly)
        r = Vector3(-r.x, -r.y, -r.z);
    // Counts rotating events in a row; one event without rotation sets it back to 0. With
    // pivotShowCount at 3 the ball appears on the fourth, so a brief twitch does not flash it.
    rotationEventCount = IsZero(r) ? 0 : rotationEventCount + 1;
    if (pivotBall) {
        if (rotationEventCount > parameters.pivotShowCount && mode == kModeObject) {
            // Scale and texture are set only when the ball is about to appear, not on every event
            // while it is shown.
            if (!pivotBall->IsVisible()) {
                pivotBall->UpdateScale(cameraOperations->GetCurrentCamera());
                pivotBall->SetTexture(kPivotString);
            }
            pivotBall->SetVisible(true);
            pivotClock.Reset();
        } else if (rotationEventCount == 0 && pivotBall->IsVisible()) {
            // Runs while the device still translates but no longer rotates. The first such event
            // starts the clock, and later ones hide the ball once the interval exceeds
            // pivotHideDelay. The delay is checked only when events arrive; coming to rest hides
            // the ball through EndNavigation.
            pivotClock.Update();
            if (pivotClock.lastInterval == 0.0) {
                pivotClock.Start();
            } else if (pivotClock.lastInterval > parameters.pivotHideDelay) {
                pivotBall->SetVisible(false);
                pivotClock.Reset();
            }
        }
    }
    cameraOperations->MoveOperation3D(t, r, OperationDevice);
    return true;
}

bool Cam3DController::EndNavigation()
{
    // Returning early when nothing runs lets SetNavigationMode call this unconditionally without
    // overwriting the settings with stale saved values.
    if (!navigating || !cameraOperations)
        return false;
    ApplicationParameters* app = cameraOperations->GetApplicationParameters();
    app->cam3DNavigationMode = savedNavigationMode;
    app->orbitKeepUpright = savedUprightOrbit;
    app->orbitKeepUp = savedPreserveSceneUp;
    if (rewindHistory)
        rewindHistory->CommitCamera(cameraOperations->GetCurrentCamera());
    navigating = false;
    cameraOperations->MoveOperation3D(Vector3(0, 0, 0), Vector3(0, 0, 0), OperationDevice);
    cameraOperations->EndOperation(OperationDevice);
    if (pivotBall)
        pivotBall->SetVisible(false);
    return true;
}

bool Cam3DController::OnButtonDown(int button)
{
    if (!inputEnabled || !cameraOperations)
        return false;
    auto it = buttonActions.find(button);
    if (it == buttonActions.end())
        return false;
    const int action = it->second;
    // Closing the gate ends a running navigation, so its settings are restored and its view is
    // committed before the command records its own start. It also makes OnMotion refuse events
    // until the command returns. Reopening is right because the method got here only with input
    // enabled.
    SetInputEnabled(false);
    RunCommand(action);
    SetInputEnabled(true);
    NotifyObservers([action](Cam3DControllerObserver* o) { o->OnButtonDown(action); });
    return true;
}

bool Cam3DController::OnButtonUp(int button)
{
    if (!inputEnabled)
        return false;
    auto it = buttonActions.find(button);
    if (it == buttonActions.end())
        return false;
    const int action = it->second;
    NotifyObservers([action](Cam3DControllerObserver* o) { o->OnButtonUp(action); });
    return true;
}

bool Cam3DController::RunCommand(int action)
{
    switch (action) {
    case ActionTop: return ShowFace(2);
    case ActionBottom: return ShowFace(3);
    case ActionRight: return ShowFace(5);
    case ActionLeft: return ShowFace(4);
    case ActionFront: return ShowFace(1);
    case ActionBack: return ShowFace(0);
    case ActionHome: return GoHome();
    case ActionRollCounterClockwise: return RollView(-90.0);
    case ActionRollClockwise: return RollView(90.0);
    case ActionHistoryForward: return StepHistory(true);
    case ActionHistoryBack: return StepHistory(false);
    case ActionFit: return FitScene();
    case ActionToggle2D: Toggle2DMode(); return true;
    // SetButtonAction accepts every number from 0 to kLastAction, so a button may carry one
    // without a command, such as 12; it ends here.
    default: return false;
    }
}

// Compares the unit view direction with the world axes. With up (0, 0, 1), an eye at (0, 0, 10)
// looking at the origin gives n = (0, 0, -1), nu = -1 and face 2. The side axis has unit length
// only while front and up are perpendicular, which faces 4 and 5 rely on.
int Cam3DController::CurrentFace()
{
    if (!cameraOperations)
        return -1;
    const Vector3 u = cameraOperations->GetWorldUp().Normalized();
    const Vector3 f = cameraOperations->GetWorldFront().Normalized();
    const Vector3 s = Vector3::Cross(f, u);
    const CameraParameters& c = cameraOperations->GetCurrentCamera();
    const Vector3 n = (c.target - c.eye).Normalized();
    auto is = [](double dot, double value) { return std::fabs(dot - value) <= kZeroThreshold; };
    const double nu = n.Dot(u);
    const double nf = n.Dot(f);
    const double ns = n.Dot(s);
    if (is(nu, 1.0))
        return 3;
    if (is(nu, -1.0))
        return 2;
    if (is(nf, 1.0))
        return 1;
    if (is(nf, -1.0))
        return 0;
    if (is(ns, 1.0))
        return 5;
    if (is(ns, -1.0))
        return 4;
    return -1;
}

// Call this after the shot has been started, as it works on the current one, and only with
// cameraOperations set, which the callers have checked.
void Cam3DController::AttachRewindObserver()
{
    if (rewindHistory && cameraOperations->SetShotObserver(rewindObserver.get()))
        commandShot = cameraOperations->GetCurrentShot();
}

bool Cam3DController::StartViewAlign(int face, double rollDegrees)
{
    if (!cameraOperations)
        return false;
    if (rewindHistory)
        rewindHistory->Record(cameraOperations->GetCurrentCamera());
    ViewAlignShotParameters p;
    // The order is the face numbering of CurrentFace, so RollView aligns to the face it found. A
    // face of -1 sets no flag and leaves only the roll angle.
    bool* flags[6] = {&p.alongFront, &p.againstFront, &p.alongUp, &p.againstUp, &p.alongSide, &p.againstSide};
    if (face >= 0 && face < 6)
        *flags[face] = true;
    p.duration = 0.4;
    p.rollAngle = rollDegrees;
    p.turnAngle = 0.0;
    p.custom = false;
    // Standard views keep the model in view and, like the navigation they
    // interrupt, the scene upright unless free rotation is asked for.
    p.fit = true;
    p.keepFrame = parameters.navigationMode != kModeObject || parameters.keepSceneUpright;
    cameraOperations->RunViewAlignShot(p);
    AttachRewindObserver();
    return true;
}

bool Cam3DController::ShowFace(int face)
{
    return StartViewAlign(face, 0.0);
}

bool Cam3DController::RollView(double degrees)
{
    if (!cameraOperations)
        return false;
    return StartViewAlign(CurrentFace(), degrees);
}

bool Cam3DController::GoHome()
{
    if (!cameraOperations)
        return false;
    if (rewindHistory)
        rewindHistory->Record(cameraOperations->GetCurrentCamera());
    TransitionShotParameters p;
    p.destination = cameraOperations->GetHomeCamera();
    p.easeFraction = 1.0;
    p.duration = 0.5;
    cameraOperations->RunTransitionShot(p);
    AttachRewindObserver();
    return true;
}

bool Cam3DController::FitScene()
{
    if (!cameraOperations)
        return false;
    if (rewindHistory)
        rewindHistory->Record(cameraOperations->GetCurrentCamera());
    cameraOperations->FitScene();
    AttachRewindObserver();
    if (pivotBall) {
        const CameraParameters& camera = cameraOperations->GetCurrentCamera();
        // Reads the pivot after the fit, so that the ball matches the camera as FitScene left it.
        pivotBall->SetPosition(camera.pivot);
        pivotBall->UpdateScale(camera);
    }
    return true;
}

bool Cam3DController::StepHistory(bool forward)
{
    if (!cameraOperations || !rewindHistory)
        return false;
    // The step moves the history's position first, and the camera is then read from the new
    // position. At either end the step fails and the view stays.
    if (!(forward ? rewindHistory->StepForward() : rewindHistory->StepBack()))
        return false;
    CameraParameters c;
    if (!rewindHistory->GetCurrentCamera(c))
        return false;
    // Only the local copy is made upright; it serves as the destination of the shot.
    if (parameters.navigationMode != kModeObject || parameters.keepSceneUpright)
        c.MakeUpright(cameraOperations->GetApplicationParameters()->up);
    TransitionShotParameters p;
    p.destination = c;
    p.easeFraction = 1.0;
    p.duration = 0.5;
    // No Record and no rewind observer here, unlike the other view commands: the destination comes
    // from the history, and recording it would add an entry for merely stepping.
    cameraOperations->RunTransitionShot(p);
    return true;
}

bool Cam3DController::AddObserver(Cam3DControllerObserver* observer)
{
    // The set holds each pointer once, so adding an observer twice still notifies it once.
    if (!observer)
        return false;
    observers.insert(observer);
    return true;
}

void Cam3DController::RemoveObserver(Cam3DControllerObserver* observer)
{
    observers.erase(observer);
}

bool Cam3DController::SetButtonAction(int button, int action)
{
    if (action < 0 || action > kLastAction)
        return false;
    buttonActions[button] = action;
    return true;
}

bool Cam3DController::GetCenterPivotOnSelection() const
{
    return cameraOperations && cameraOperations->GetApplicationParameters()->centerPivotOnSelection;
}

void Cam3DController::SetCenterPivotOnSelection(bool on)
{
    if (cameraOperations)
        cameraOperations->GetApplicationParameters()->centerPivotOnSelection = on;
}

// Iterating over a copy keeps the loop valid when the set changes; an observer added during a
// round is first told in the next one.
template <typename Notify>
void Cam3DController::NotifyObservers(Notify notify)
{
    // Observers may remove themselves while being told.
    const std::set<Cam3DControllerObserver*> current = observers;
    for (Cam3DControllerObserver* o : current)
        notify(o);
}

} // namespace Navora
