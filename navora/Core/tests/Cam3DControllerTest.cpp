// The 3D-mouse controller fed from recorded device event streams: the axis
// filter, starting, feeding and ending the device operation, the modes, the
// warning label, the pivot ball and the button commands.
#include "Cam3DController.h"
#include "Cam3DControllerObserver.h"
#include "DynamicIcon2D.h"
#include "HelmringTestSupport.h"
#include "NavigationCodes.h"
#include "PivotBall.h"
#include "RewindHistory.h"
#include "ShotTestHost.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Navora;

namespace {

// One motion event as the device reports it (raw axis units).
struct DeviceEvent {
    // Raw device units here; the recording observer reuses the type for filtered and scaled
    // values.
    Vector3 translation;
    Vector3 rotation;
};

// Writes down the operation and shot calls before passing them on to ShotTestHost, so the camera
// still moves as usual while tests compare the order of calls and their arguments. The update
// request is the exception: it is only counted.
class DeviceHost : public ShotTestHost {
public:
    struct Motion {
        Vector3 translation;
        Vector3 rotation;
    };
    DeviceHost()
    {
        // Stopwatches read a start at time 0 as never started.
        clock.Advance(10.0);
    }
    bool BeginOperation(int kind, int x, int y) override
    {
        log.push_back("begin " + std::to_string(kind));
        return ShotTestHost::BeginOperation(kind, x, y);
    }
    bool MoveOperation3D(const Vector3& t, const Vector3& r, int kind) override
    {
        log.push_back("move " + std::to_string(kind));
        motions.push_back({t, r});
        return ShotTestHost::MoveOperation3D(t, r, kind);
    }
    bool EndOperation(int kind) override
    {
        log.push_back("end " + std::to_string(kind));
        return ShotTestHost::EndOperation(kind);
    }
    bool RunViewAlignShot(const ViewAlignShotParameters& p) override
    {
        aligns.push_back(p);
        return ShotTestHost::RunViewAlignShot(p);
    }
    bool RunTransitionShot(const TransitionShotParameters& p) override
    {
        transitions.push_back(p);
        return ShotTestHost::RunTransitionShot(p);
    }
    void RequestApplicationUpdate() override { ++updates; }

    std::vector<Motion> motions;
    std::vector<ViewAlignShotParameters> aligns;
    std::vector<TransitionShotParameters> transitions;
    int updates = 0;
};

// Motions go to a list of their own, so log holds just buttons and mode changes, and a test can
// compare it whole even after a navigation has run.
class RecordingControllerObserver : public Cam3DControllerObserver {
public:
    void OnMotion(double tx, double ty, double tz, double rx, double ry, double rz) override
    {
        motions.push_back({Vector3(tx, ty, tz), Vector3(rx, ry, rz)});
    }
    void OnButtonDown(int action) override { log.push_back("down " + std::to_string(action)); }
    void OnButtonUp(int action) override { log.push_back("up " + std::to_string(action)); }
    void OnNavigationModeChanged(int mode) override { log.push_back("mode " + std::to_string(mode)); }
    std::vector<DeviceEvent> motions;
    std::vector<std::string> log;
};

class ControllerTest : public ::testing::Test {
protected:
    // The ball and the controller get their collaborators before Create, which on a bare
    // controller returns false. The observer joins last, so anything told during Create is not
    // recorded.
    void SetUp() override
    {
        history.SetCameraOperations(&host);
        history.SetRenderer(&renderer);
        ball.cameraOperations = &host;
        ball.renderer = &renderer;
        ASSERT_TRUE(ball.Create());
        controller.SetCameraOperations(&host);
        controller.SetRewindHistory(&history);
        controller.SetPivotBall(&ball);
        controller.SetRenderer(&renderer);
        ASSERT_TRUE(controller.Create());
        controller.AddObserver(&observer);
    }
    void TearDown() override
    {
        controller.Destroy();
        ball.Destroy();
    }
    // Feeds a stream; returns what OnMotion answered for each event.
    std::vector<bool> Feed(const std::vector<DeviceEvent>& stream)
    {
        std::vector<bool> answers;
        // Each event is copied, because OnMotion takes its vectors as variables it may change and
        // the stream must stay as recorded.
        for (DeviceEvent e : stream) {
            answers.push_back(controller.OnMotion(e.translation, e.rotation));
            host.Tick(0.02);
        }
        return answers;
    }

    // Members are destroyed from the bottom up, so the controller goes before the ball, history,
    // renderer, host and timers declared above it.
    WheelTimers timers;
    DeviceHost host;
    WidgetTestRenderer renderer;
    RewindHistory history;
    PivotBall ball;
    Cam3DController controller;
    RecordingControllerObserver observer;
};

} // namespace

TEST(Cam3DAxisFilter, DeadZoneAndSensitivity)
{
    struct Case {
        double raw;
        double filtered;
    };
    // The dead zone is subtracted, not just cut out: 105 gives (105 - 5) x 0.0009 = 0.09 and 15
    // gives 10 x 0.0009 = 0.009. The output therefore grows from 0 at the edge, where exactly 5
    // still counts as rest, without a jump.
    const Case cases[] = {
        {105.0, 0.09}, {-105.0, -0.09}, {4.9, 0.0}, {-4.9, 0.0}, {5.0, 0.0}, {0.0, 0.0}, {15.0, 0.009},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.filtered, Cam3DController::FilterAxis(c.raw, 5.0, 0.0009), 1e-12) << c.raw;
}

// Mode 3 has translation factors but no rotation factors. Outside its table a getter answers zero
// and a setter does nothing, which is why a twist in the 2D mode comes to nothing.
TEST(Cam3DParameters, FactorsByModeAndOutsideTheTable)
{
    Cam3DControllerParameters p;
    EXPECT_EQ(Vector3(0.6, 0.5, 0.8), p.GetTranslationScale(0));
    EXPECT_EQ(Vector3(0.8, 0.8, 1.0), p.GetTranslationScale(3));
    EXPECT_EQ(Vector3(0.2, 0.2, 0.2), p.GetRotationScale(2));
    EXPECT_EQ(Vector3(0, 0, 0), p.GetRotationScale(3));
    p.SetRotationScale(3, Vector3(1, 1, 1));
    EXPECT_EQ(Vector3(0, 0, 0), p.GetRotationScale(3));
    p.SetTranslationScale(-1, Vector3(1, 1, 1));
    EXPECT_EQ(Vector3(0, 0, 0), p.GetTranslationScale(-1));
    p.SetTranslationScale(1, Vector3(1, 2, 3));
    EXPECT_EQ(Vector3(1, 2, 3), p.GetTranslationScale(1));
}

// The first event off rest begins the operation without moving anything, so four events up to rest
// give three moves. The event that returns to rest still sends a zero motion before the end, and
// the idle one after it sends nothing, though OnMotion answers true for all five.
TEST_F(ControllerTest, RecordedPushStartsFeedsAndEndsTheDeviceOperation)
{
    const std::vector<DeviceEvent> stream = {
        {{105, 0, 0}, {0, 0, 0}},                                  // starts only
        {{105, 0, 0}, {0, 0, 0}},                                  // moves
        {{105, 4.9, -30}, {0, 0, 0}}, {{4.9, -4.9, 0}, {0, 0, 0}}, // back at rest: ends
        {{0, 0, 0}, {0, 0, 0}},                                    // idle
    };
    const CameraParameters start = host.view;
    EXPECT_EQ(std::vector<bool>(5, true), Feed(stream));

    EXPECT_EQ((std::vector<std::string>{"begin 10", "move 10", "move 10", "move 10", "end 10"}), host.log);
    ASSERT_EQ(3u, host.motions.size());
    EXPECT_NEAR(0.054, host.motions[0].translation.x, 1e-12); // (105 - 5) x 0.0009 x 0.6
    EXPECT_NEAR(0.054, host.motions[1].translation.x, 1e-12);
    EXPECT_EQ(0.0, host.motions[1].translation.y);
    // -30 loses the dead zone to give -25, then x 0.0009 = -0.0225, then x 0.8 = -0.018; y at 4.9
    // is inside the dead zone and stays exactly 0.
    EXPECT_NEAR(-0.025 * 0.9 * 0.8, host.motions[1].translation.z, 1e-12);
    EXPECT_EQ(Vector3(0, 0, 0), host.motions[2].translation); // the closing zero motion
    EXPECT_FALSE(controller.IsNavigating());
    EXPECT_FALSE(host.IsOperationActive(OperationDevice));

    // Observers hear every filtered event, the starting one included.
    ASSERT_EQ(5u, observer.motions.size());
    EXPECT_NEAR(0.054, observer.motions[0].translation.x, 1e-12);
    EXPECT_EQ(Vector3(0, 0, 0), observer.motions[3].translation);

    // The camera moved, and the move is one rewind step.
    EXPECT_FALSE(CameraParameters::IsNearlyEqual(start, host.view));
    EXPECT_EQ(2, history.GetCount());
}

TEST_F(ControllerTest, SettingsAreOverriddenOnlyWhileNavigating)
{
    ApplicationParameters& app = host.Settings();
    app.cam3DNavigationMode = 2;
    app.orbitKeepUpright = false;
    app.orbitKeepUp = false;
    Feed({{{0, 0, 0}, {50, 0, 0}}});
    ASSERT_TRUE(controller.IsNavigating());
    EXPECT_EQ(0, app.cam3DNavigationMode);
    EXPECT_TRUE(app.orbitKeepUpright);
    EXPECT_TRUE(app.orbitKeepUp);
    // Disabling the input ends the navigation and restores them.
    EXPECT_TRUE(controller.SetInputEnabled(false));
    EXPECT_FALSE(controller.IsNavigating());
    EXPECT_EQ(2, app.cam3DNavigationMode);
    EXPECT_FALSE(app.orbitKeepUpright);
    Vector3 t(105, 0, 0);
    Vector3 r(0, 0, 0);
    EXPECT_FALSE(controller.OnMotion(t, r));
    EXPECT_EQ(Vector3(105, 0, 0), t);               // refused events are left as they came
    EXPECT_FALSE(controller.SetInputEnabled(true)); // the previous state
    EXPECT_TRUE(controller.IsInputEnabled());
}

// In mode 3 the rotation factors are zero, so a twist leaves nothing to act on and cannot start a
// navigation, while a push carrying a twist pans with zero rotation. Toggling remembers the mode
// it left, here 1, and goes back to it.
TEST_F(ControllerTest, TwoDModeIgnoresRotationsAndTogglesBack)
{
    controller.SetNavigationMode(1);
    controller.Toggle2DMode();
    EXPECT_EQ(3, controller.GetNavigationMode());
    EXPECT_EQ((std::vector<std::string>{"mode 1", "mode 3"}), observer.log);
    // A pure twist does nothing in 2D.
    Feed({{{0, 0, 0}, {200, 200, 200}}, {{0, 0, 0}, {200, 200, 200}}});
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(controller.IsNavigating());
    // A push pans with the 2D factors.
    Feed({{{0, 105, 0}, {200, 0, 0}}, {{0, 105, 0}, {200, 0, 0}}});
    ASSERT_EQ(1u, host.motions.size());
    EXPECT_NEAR(0.072, host.motions[0].translation.y, 1e-12); // 0.09 x 0.8
    EXPECT_EQ(Vector3(0, 0, 0), host.motions[0].rotation);
    controller.Toggle2DMode();
    EXPECT_EQ(1, controller.GetNavigationMode());
    EXPECT_FALSE(controller.IsNavigating()); // the mode change ended it
    // Modes outside 0..3 are told but not taken.
    controller.SetNavigationMode(7);
    // The observer hears 7 although the mode stays 1, so the told value is not proof of the
    // current mode; GetNavigationMode is.
    EXPECT_EQ(1, controller.GetNavigationMode());
    EXPECT_EQ("mode 7", observer.log.back());
}

TEST_F(ControllerTest, WalkModeOnAnOrthographicCamera)
{
    controller.SetNavigationMode(1);
    host.view.projection = 1;
    host.GetCurrentCamera().projection = 1;

    // With the automatic switch cleared the user is told and nothing moves.
    host.Settings().autoPerspectiveFor3DMouse = false;
    Feed({{{0, 0, 105}, {0, 0, 0}}, {{0, 0, 105}, {0, 0, 0}}});
    EXPECT_FALSE(controller.IsNavigating());
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(observer.motions.empty());
    ASSERT_NE(nullptr, controller.GetHudLabel());
    EXPECT_EQ("string 104", renderer.TextOf(controller.GetHudLabel()));
    EXPECT_TRUE(controller.Render());
    ASSERT_FALSE(renderer.drawn.empty());
    EXPECT_EQ(controller.GetHudLabel(), renderer.drawn.back().icon);
    EXPECT_DOUBLE_EQ(host.Settings().viewWidth / 2.0, renderer.drawn.back().box.centre.x);
    // The count is taken before the timer fires, so the rise shows that taking the label away
    // asked for a redraw, not something earlier.
    const int updates = host.updates;
    timers.Fire(500);
    EXPECT_EQ(nullptr, controller.GetHudLabel());
    EXPECT_GT(host.updates, updates);

    // With it set (the default) the camera turns perspective and walks.
    host.Settings().autoPerspectiveFor3DMouse = true;
    Feed({{{0, 0, 105}, {0, 0, 0}}, {{0, 0, 105}, {0, 0, 0}}});
    EXPECT_TRUE(controller.IsNavigating());
    EXPECT_EQ(0, host.view.projection);
    // The log has no trace of the refused events; after the switch the first event starts and the
    // second moves, as in the other modes.
    EXPECT_EQ((std::vector<std::string>{"begin 10", "move 10"}), host.log);
    EXPECT_EQ(1, host.Settings().cam3DNavigationMode);
}

TEST_F(ControllerTest, FlyModeWarnsWithItsOwnLabel)
{
    controller.SetNavigationMode(2);
    // The automatic projection alone is enough to get the warning; projection is not set to 1
    // here.
    host.GetCurrentCamera().autoProjection = true;
    host.Settings().autoPerspectiveFor3DMouse = false;
    Feed({{{105, 0, 0}, {0, 0, 0}}});
    ASSERT_NE(nullptr, controller.GetHudLabel());
    EXPECT_EQ("string 105", renderer.TextOf(controller.GetHudLabel()));
}

// The ball appears only after more than three rotating events, so a brief twist does not flash it.
// Of the first four twists one merely starts the navigation, leaving a count of 3; the fifth makes
// it 4.
TEST_F(ControllerTest, RotatingShowsThePivotBallAndRestHidesIt)
{
    const DeviceEvent twist{{0, 0, 0}, {0, 105, 0}};
    const DeviceEvent push{{105, 0, 0}, {0, 0, 0}};
    Feed({twist, twist, twist, twist}); // a start and three rotating events
    EXPECT_EQ(3, controller.GetRotationEventCount());
    EXPECT_FALSE(ball.IsVisible());
    Feed({twist});
    EXPECT_TRUE(ball.IsVisible());
    // Translation only: the ball stays until half a second has passed.
    Feed({push});
    EXPECT_TRUE(ball.IsVisible());
    // Two steps of 0.3 with a push between them: 0.3 is within the half second and 0.6 past it.
    // The ball would still be visible at the end if a push restarted the wait.
    host.clock.Advance(0.3);
    Feed({push});
    EXPECT_TRUE(ball.IsVisible());
    host.clock.Advance(0.3);
    Feed({push});
    EXPECT_FALSE(ball.IsVisible());
}

TEST_F(ControllerTest, WalkRotationIsReversedForLooking)
{
    controller.SetNavigationMode(1);
    // The first event only starts, so just the second is recorded: 0.09 x 0.2 = 0.018, with the
    // sign turned in mode 1.
    Feed({{{0, 0, 0}, {0, 105, 0}}, {{0, 0, 0}, {0, 105, 0}}});
    ASSERT_EQ(1u, host.motions.size());
    EXPECT_NEAR(-0.018, host.motions[0].rotation.y, 1e-12); // -(0.09 x 0.2)
    EXPECT_FALSE(ball.IsVisible());
}

TEST_F(ControllerTest, ButtonsRunTheirCommands)
{
    // Action 22 is refused and leaves button 1 unassigned, so its press and release answer false
    // and reach no observer.
    EXPECT_FALSE(controller.SetButtonAction(1, 22));
    EXPECT_FALSE(controller.OnButtonDown(1));
    EXPECT_FALSE(controller.OnButtonUp(1));
    EXPECT_TRUE(observer.log.empty());

    ASSERT_TRUE(controller.SetButtonAction(1, 1));  // top view
    ASSERT_TRUE(controller.SetButtonAction(2, 9));  // roll clockwise
    ASSERT_TRUE(controller.SetButtonAction(3, 7));  // home
    ASSERT_TRUE(controller.SetButtonAction(4, 12)); // no command
    ASSERT_TRUE(controller.SetButtonAction(5, 11)); // history back

    // A press ends a running navigation first.
    Feed({{{105, 0, 0}, {0, 0, 0}}});
    ASSERT_TRUE(controller.IsNavigating());
    EXPECT_TRUE(controller.OnButtonDown(1));
    EXPECT_FALSE(controller.IsNavigating());
    EXPECT_TRUE(controller.IsInputEnabled());
    ASSERT_EQ(1u, host.aligns.size());
    EXPECT_TRUE(host.aligns[0].alongUp);
    EXPECT_FALSE(host.aligns[0].alongFront || host.aligns[0].againstUp);
    EXPECT_DOUBLE_EQ(0.4, host.aligns[0].duration);
    EXPECT_TRUE(controller.OnButtonUp(1));
    // Runs the shot to its end, so the face is read from a settled camera and the next command
    // starts from there.
    host.RunOut(0.05);
    // Looking down the world up now.
    EXPECT_EQ(2, controller.CurrentFace());

    // Rolling keeps the face and turns by the degrees.
    EXPECT_TRUE(controller.OnButtonDown(2));
    ASSERT_EQ(2u, host.aligns.size());
    EXPECT_TRUE(host.aligns[1].alongUp);
    EXPECT_DOUBLE_EQ(90.0, host.aligns[1].rollAngle);
    host.RunOut(0.05);

    EXPECT_TRUE(controller.OnButtonDown(3));
    ASSERT_EQ(1u, host.transitions.size());
    EXPECT_DOUBLE_EQ(0.5, host.transitions[0].duration);
    host.RunOut(0.05);

    // An assigned button without a command still answers true and is still told to observers, but
    // starts no shot.
    EXPECT_TRUE(controller.OnButtonDown(4));
    EXPECT_EQ(1u, host.transitions.size());

    // Every command was a rewind step; stepping back flies to the one
    // before.
    const int count = history.GetCount();
    EXPECT_GE(count, 4);
    EXPECT_TRUE(controller.OnButtonDown(5));
    // The newest entry has index count - 1, so one step back is count - 2: with 4 entries from 3
    // to 2. The step is flown as a transition, the second after home.
    EXPECT_EQ(count - 2, history.GetCurrentIndex());
    EXPECT_EQ(2u, host.transitions.size());
    // Observers are given the action, not the button: button 2 shows as down 9. Button 1 is the
    // only assigned one released, hence the single up.
    EXPECT_EQ((std::vector<std::string>{"down 1", "up 1", "down 9", "down 7", "down 12", "down 11"}), observer.log);
}

TEST_F(ControllerTest, DestroyEndsTheShotOfAButtonCommand)
{
    ASSERT_TRUE(controller.SetButtonAction(3, 7)); // home
    const int before = history.GetCount();
    host.Settings().homeCamera = host.view;
    host.Settings().homeCamera.eye = Vector3(0, -30, 5);
    ASSERT_TRUE(controller.OnButtonDown(3));
    // Half of the 0.5 a home shot lasts, so Destroy catches it in mid-flight and must keep that
    // halfway view as the current history entry.
    host.Tick(0.25);
    ASSERT_TRUE(host.IsShotRunning());
    const CameraParameters halfway = host.view;
    EXPECT_TRUE(controller.Destroy());
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_GT(history.GetCount(), before);
    CameraParameters last;
    ASSERT_TRUE(history.GetCurrentCamera(last));
    EXPECT_TRUE(history.IsSameCamera(last, halfway));
    ASSERT_TRUE(controller.Create()); // for the fixture's TearDown
}

TEST_F(ControllerTest, CurrentFaceOfTheSixAxes)
{
    // World up z, front y, side = front x up = x.
    struct Case {
        Vector3 direction;
        int face;
    };
    const Case cases[] = {
        {{0, 0, 1}, 3}, {{0, 0, -1}, 2}, {{0, 1, 0}, 1},  {{0, -1, 0}, 0},
        {{1, 0, 0}, 5}, {{-1, 0, 0}, 4}, {{1, 1, 0}, -1},
    };
    for (const Case& c : cases) {
        CameraParameters& camera = host.GetCurrentCamera();
        // The eye sits 10 behind the origin along the direction, so the camera looks along it: for
        // {0, 0, -1} it is at z = 10 looking down, face 2.
        camera.eye = Vector3(0, 0, 0) - c.direction * 10.0;
        camera.target = Vector3(0, 0, 0);
        EXPECT_EQ(c.face, controller.CurrentFace()) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

TEST_F(ControllerTest, LabelsComeAndGoWithTheRenderer)
{
    // A controller given no host or renderer must answer false to each of these calls rather than
    // reach for one.
    Cam3DController bare;
    EXPECT_FALSE(bare.Create());
    EXPECT_FALSE(bare.Destroy());
    EXPECT_FALSE(bare.ShowFace(0));
    EXPECT_FALSE(bare.StepHistory(true));
    EXPECT_FALSE(bare.GetCenterPivotOnSelection());
    controller.SetCenterPivotOnSelection(false);
    EXPECT_FALSE(host.Settings().centerPivotOnSelection);
    controller.RemoveObserver(&observer);
    controller.SetNavigationMode(2);
    EXPECT_TRUE(observer.log.empty());
}
