/*
 * Runs camera shots on a fake host whose clock the tests move by hand, and compares the cameras
 * they write with positions worked out on paper. Unless a test changes it, the view starts at (0,
 * -10, 0), looks at the origin with up +z and is 8 by 6 in size. A test fills a parameter struct,
 * starts the shot with a Run call, attaches an observer afterwards if needed and steps time with
 * Tick or RunOut. A tick shows the time elapsed before it, so a 2 s shot stepped by 0.5 takes five
 * ticks.
 */
#include "CameraPath.h"
#include "KeyframeShot.h"
#include "NavoraMath.h"
#include "ShotMath.h"
#include "ShotTestHost.h"
#include "VectorExpect.h"
#include "ZoomRectShot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Navora;

namespace {

using navoratest::ExpectNear;

// Slow at both ends: Ease(0.25) is about 0.146, Ease(0.5) is 0.5 and Ease(0.75) is about 0.854. It
// is written out here so that the library's progress is not checked against itself.
double Ease(double s)
{
    return (std::sin((s - 0.5) * kPi) + 1.0) / 2.0;
}

} // namespace

TEST(ShotTest, ProgressRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Plain progress eases elapsed / duration. Eased progress first divides that quotient by the
    // ease fraction and stops at 1: 0.5 of 2 with ease 0.5 gives 0.25 / 0.5 = 0.5, and Ease(0.5)
    // is 0.5. A fraction of 0 or NaN counts as a move already complete, while the shot goes on
    // running until its duration is over.
    const struct {
        double elapsed, duration, ease;
        double plain, eased;
        bool running;
    } cases[] = {
        {0.0, 2.0, 1.0, 0.0, 0.0, true},        {0.5, 2.0, 1.0, Ease(0.25), Ease(0.25), true},
        {1.0, 2.0, 0.5, 0.5, 1.0, true}, // the eased move is complete at half the time
        {0.5, 2.0, 0.5, Ease(0.25), 0.5, true}, {1.5, 2.0, 0.5, Ease(0.75), 1.0, true},
        {2.0, 2.0, 0.5, 1.0, 1.0, false}, // the tick that reaches the duration ends the shot
        {0.0, 0.0, 1.0, 1.0, 1.0, false}, // duration 0: the full move at once
        {0.0, -1.0, 1.0, 1.0, 1.0, false},      {0.0, nan, 1.0, 1.0, 1.0, false}, // never an undefined progress
        {0.5, 2.0, nan, Ease(0.25), 1.0, true}, {0.5, 2.0, 0.0, Ease(0.25), 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.duration << " ease " << c.ease);
        // Starts as the opposite of the expected value, so a function that does not write the flag
        // fails the check.
        bool running = !c.running;
        EXPECT_DOUBLE_EQ(c.plain, ShotMath::PlainProgress(c.elapsed, c.duration, running));
        EXPECT_EQ(c.running, running);
        running = !c.running;
        EXPECT_DOUBLE_EQ(c.eased, ShotMath::EasedProgress(c.elapsed, c.duration, c.ease, running));
        EXPECT_EQ(c.running, running);
    }
}

TEST(ShotTest, TrackShotCamerasAtGivenTimes)
{
    // Each tick shows the progress of the time elapsed before it.
    const struct {
        int placement;
        bool keepTarget;
    } cases[] = {{0, false}, {1, false}, {2, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement " << c.placement << " keep " << c.keepTarget);
        ShotTestHost host;
        const CameraParameters key = host.view;
        TrackShotParameters p;
        p.direction = 0; // right: V x up = (0,10,0) x (0,0,1) -> +x
        p.placement = c.placement;
        p.duration = 2.0;
        p.distance = 10.0;
        p.keepTarget = c.keepTarget;
        ASSERT_TRUE(host.RunTrackShot(p));
        // Placement slides the whole path relative to the start camera: 0 begins there, 1 has its
        // middle there and 2 ends there. With placement 1 and a distance of 10 the move runs from
        // x -5 to 5.
        const double k = c.placement * 0.5;
        const double progressAt[] = {0.0, Ease(0.25), 0.5, Ease(0.75), 1.0};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(host.IsShotRunning());
            host.Tick(0.5);
            const double x = (progressAt[i] - k) * 10.0;
            ExpectNear(Vector3(x, -10, 0), host.view.eye);
            if (c.keepTarget)
                EXPECT_EQ(key.target, host.view.target);
            else
                ExpectNear(Vector3(x, 0, 0), host.view.target);
            EXPECT_EQ(key.up, host.view.up);
            EXPECT_EQ(key.orthoWidth, host.view.orthoWidth);
        }
        EXPECT_FALSE(host.IsShotRunning());
    }
}

TEST(ShotTest, DurationZeroEndsOnTheFirstTickWithTheFullMove)
{
    ShotTestHost host;
    std::vector<std::string> log;
    LoggingShotObserver observer("zoom", &log);
    ZoomShotParameters p;
    p.direction = 0;
    p.placement = 0;
    p.duration = 0.0;
    p.zoomFraction = 0.5;
    ASSERT_TRUE(host.RunZoomShot(p));
    ASSERT_TRUE(host.SetShotObserver(&observer));
    host.Tick(0.1);
    EXPECT_FALSE(host.IsShotRunning());
    ExpectNear(Vector3(0, -5, 0), host.view.eye);
    ExpectNear(Vector3(0, 0, 0), host.view.target);
    EXPECT_DOUBLE_EQ(4.0, host.view.orthoWidth); // half the distance, half the size
    EXPECT_EQ(1, observer.calls);
    ExpectNear(Vector3(0, -5, 0), observer.last.eye);
    host.Tick(0.1);
    EXPECT_EQ(1, observer.calls);
}

TEST(ShotTest, ShotEndedEarlyKeepsItsCameraAndTellsItsObserverOnce)
{
    ShotTestHost host;
    // The observer writes into the host's own log, which puts its call in order with the beginning
    // and end of the shot.
    LoggingShotObserver observer("orbit", &host.log);
    OrbitShotParameters p;
    p.placement = 0;
    p.duration = 4.0;
    p.horizontalAngle = 90.0;
    ASSERT_TRUE(host.RunOrbitShot(p));
    ASSERT_TRUE(host.SetShotObserver(&observer));
    host.Tick(1.0);
    host.Tick(1.0);
    const CameraParameters midway = host.view;
    ASSERT_TRUE(host.EndShot());
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_EQ(1, observer.calls);
    host.Tick(1.0);
    host.Tick(1.0);
    EXPECT_EQ(1, observer.calls);
    EXPECT_EQ(midway.eye, host.view.eye);
    EXPECT_EQ((std::vector<std::string>{"begin shot", "finished orbit", "end shot"}), host.log);
}

TEST(ShotTest, ShotReplacedWhileRunningEndsFirstAndOnce)
{
    ShotTestHost host;
    std::vector<std::string>& log = host.log;
    LoggingShotObserver first("first", &log);
    LoggingShotObserver second("second", &log);
    SpinShotParameters spin;
    spin.duration = 3.0;
    spin.angle = 45.0;
    ASSERT_TRUE(host.RunSpinShot(spin));
    // Each observer is set after its own Run call and belongs to that shot alone. Starting the
    // track shot finishes the first one, and the second is told later, when the track shot runs
    // out.
    ASSERT_TRUE(host.SetShotObserver(&first));
    host.Tick(1.0);
    host.Tick(1.0);
    TrackShotParameters track;
    track.duration = 1.0;
    track.distance = 2.0;
    ASSERT_TRUE(host.RunTrackShot(track));
    ASSERT_TRUE(host.SetShotObserver(&second));
    host.RunOut(0.25);
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(1, second.calls);
    // The old shot is closed completely, observer included, before the new one begins, so the
    // begin and end notices do not nest.
    EXPECT_EQ((std::vector<std::string>{"begin shot", "finished first", "end shot", "begin shot", "finished second",
                                        "end shot"}),
              log);
}

TEST(ShotTest, InvalidPlacementOrDirectionEndsWithoutWritingTheCamera)
{
    ShotTestHost host;
    const CameraParameters before = host.view;
    TrackShotParameters track;
    track.direction = 4;
    track.duration = 1.0;
    track.distance = 3.0;
    // Bad values are accepted when the shot starts and are found at the first tick, which ends it.
    // Zero applies at the end shows that no camera was written, not even an unchanged one.
    ASSERT_TRUE(host.RunTrackShot(track));
    host.Tick(0.1);
    EXPECT_FALSE(host.IsShotRunning());
    CraneShotParameters crane;
    crane.placement = 3;
    crane.duration = 1.0;
    crane.verticalDistance = 3.0;
    ASSERT_TRUE(host.RunCraneShot(crane));
    host.Tick(0.1);
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_EQ(0, host.applies);
    EXPECT_EQ(before.eye, host.view.eye);
}

TEST(ShotTest, CraneDownEndsBelowAndAhead)
{
    ShotTestHost host;
    CraneShotParameters p;
    p.direction = 0;
    p.placement = 0;
    p.duration = 1.0;
    p.verticalDistance = 4.0;
    // The way forward is this ratio times the vertical distance, 0.5 * 4 = 2. The new eye (1, -8,
    // -4) is sqrt(1 + 64 + 16) = 9 away from the old target, so the new target lies 9 ahead, at y
    // -8 + 9 = 1.
    p.forwardRatio = 0.5;
    p.sidewaysDistance = 1.0;
    ASSERT_TRUE(host.RunCraneShot(p));
    host.RunOut(0.1);
    // Down by 4, forward (+y) by 2, right (+x) by 1; the target ahead at the
    // same distance along the unchanged view direction.
    ExpectNear(Vector3(1, -8, -4), host.view.eye);
    // The target ahead along the unchanged view direction, as far as the
    // start target now is.
    ExpectNear(Vector3(1, 1, -4), host.view.target);
    EXPECT_EQ(host.view.target, host.view.pivot);
}

TEST(ShotTest, OrbitLookingAlongTheWorldUpTurnsAboutTheCameraUp)
{
    ShotTestHost host;
    // Looking straight down is parallel to the world up, so their cross product is zero and gives
    // no axis to tilt about. The camera's up (0, 1, 0) supplies one, and a quarter turn carries
    // the eye from z 10 to z 0.
    host.view.eye = Vector3(0, 0, 10);
    host.view.target = Vector3(0, 0, 0);
    host.view.up = Vector3(0, 1, 0);
    OrbitShotParameters p;
    p.duration = 1.0;
    p.verticalAngle = 90.0;
    ASSERT_TRUE(host.RunOrbitShot(p));
    for (const CameraParameters& c : host.RunOut(0.25))
        EXPECT_TRUE(IsFinite(c));
    // A vertical quarter turn about the horizontal axis of the view, which
    // only exists because the camera's up stood in for the world up.
    EXPECT_NEAR(10.0, (host.view.eye - host.view.target).Length(), 1e-9);
    EXPECT_NEAR(0.0, host.view.eye.z, 1e-9);
    EXPECT_EQ(Vector3(0, 0, 0), host.view.target);
}

TEST(ShotTest, OrbitTurnsHorizontallyAboutTheWorldUp)
{
    ShotTestHost host;
    OrbitShotParameters p;
    p.duration = 1.0;
    p.horizontalAngle = 90.0;
    ASSERT_TRUE(host.RunOrbitShot(p));
    host.RunOut(0.5);
    // V = (0, 10, 0) turned by -90 degrees about +z: (10, 0, 0); the eye
    // sits at target - V.
    ExpectNear(Vector3(-10, 0, 0), host.view.eye);
    ExpectNear(Vector3(0, 0, 1), host.view.up);
}

TEST(ShotTest, LookAroundUpsideDownTurnsTheOtherWay)
{
    double endX[2] = {0, 0};
    // The same yaw runs twice, upright and with up reversed. The eye stays put and the target
    // keeps its distance of 10, so x ends at 10 * sin(30 degrees) = 5 in size. The sign of the
    // first run is left open; the second must have the opposite one.
    for (int upsideDown = 0; upsideDown < 2; ++upsideDown) {
        ShotTestHost host;
        if (upsideDown)
            host.view.up = Vector3(0, 0, -1);
        LookShotParameters p;
        p.duration = 1.0;
        p.yawAngle = 30.0;
        ASSERT_TRUE(host.RunLookShot(p));
        host.RunOut(0.5);
        EXPECT_EQ(Vector3(0, -10, 0), host.view.eye);
        EXPECT_NEAR(10.0, (host.view.target - host.view.eye).Length(), 1e-9);
        endX[upsideDown] = host.view.target.x;
    }
    EXPECT_NEAR(10.0 * std::sin(30.0 * kDegToRad), std::fabs(endX[0]), 1e-9);
    EXPECT_NEAR(-endX[0], endX[1], 1e-9);
}

TEST(ShotTest, SpinKeepsTheTargetOneUnitAhead)
{
    ShotTestHost host;
    SpinShotParameters p;
    p.duration = 1.0;
    p.angle = 90.0;
    ASSERT_TRUE(host.RunSpinShot(p));
    host.RunOut(0.5);
    EXPECT_EQ(Vector3(0, -10, 0), host.view.eye);
    // (0, 1, 0) turned by -90 degrees about +z.
    ExpectNear(Vector3(1, -10, 0), host.view.target);
    EXPECT_EQ(host.view.target, host.view.pivot);
}

TEST(ShotTest, ZoomTargetIsNudgedOffTheEye)
{
    ShotTestHost host;
    // A pivot beside the eye at its depth: the zoom carries the eye onto the
    // pivot's depth, where the target would fall on the eye.
    host.view.pivot = Vector3(5, -10, 0);
    // The eye goes half of the way to the pivot, from 0 to 2.5 in x, and stays at depth -10. The
    // target is kept one threshold ahead along the view, so that eye and target still define a
    // direction.
    ZoomShotParameters p;
    p.duration = 0.5;
    p.zoomFraction = 0.5;
    ASSERT_TRUE(host.RunZoomShot(p));
    for (const CameraParameters& c : host.RunOut(0.25)) {
        EXPECT_TRUE(IsFinite(c));
        ExpectNear(Vector3(0, kZeroThreshold, 0), c.target - c.eye, 1e-15);
    }
    ExpectNear(Vector3(2.5, -10, 0), host.view.eye);
}

TEST(ShotTest, OrthographicZoomStopsShortOfThePivot)
{
    ShotTestHost host;
    host.view.projection = 1;
    ZoomShotParameters p;
    p.duration = 0.5;
    // A fraction of 3 would carry the eye through the pivot and turn the width negative. The move
    // is held just short of the pivot, so distance and width shrink to the threshold times their
    // start values, 10 and 8.
    p.zoomFraction = 3.0;
    ASSERT_TRUE(host.RunZoomShot(p));
    host.RunOut(0.25);
    EXPECT_TRUE(IsFinite(host.view));
    EXPECT_GT(host.view.orthoWidth, 0.0);
    EXPECT_NEAR(10.0 * kZeroThreshold, (host.view.pivot - host.view.eye).Length(), 1e-12);
    EXPECT_NEAR(8.0 * kZeroThreshold, host.view.orthoWidth, 1e-12);
}

TEST(ShotTest, ZoomAboutAPivotOnTheEyeKeepsTheSizes)
{
    ShotTestHost host;
    // The sizes scale with the distance to the pivot, and a ratio of two such distances is 0 / 0
    // here. They have to stay exactly 8 and 6 instead.
    host.view.pivot = host.view.eye;
    ZoomShotParameters p;
    p.duration = 0.5;
    p.zoomFraction = 0.5;
    ASSERT_TRUE(host.RunZoomShot(p));
    for (const CameraParameters& c : host.RunOut(0.25)) {
        EXPECT_TRUE(IsFinite(c));
        EXPECT_EQ(8.0, c.orthoWidth);
        EXPECT_EQ(6.0, c.orthoHeight);
    }
}

TEST(ShotTest, PanZoomPastTheTargetAndWithTheTargetOnTheEye)
{
    {
        ShotTestHost host;
        PanZoomShotParameters p;
        p.duration = 0.5;
        // The eye would pass the target, so the shot puts the target 1 ahead of the eye from its
        // first tick. At the end the eye is at -10 + 15 = 5 and the target at 6, both shifted
        // sideways by 2.
        p.zoomDistance = 15.0; // beyond the target 10 ahead
        p.sidewaysDistance = 2.0;
        ASSERT_TRUE(host.RunPanZoomShot(p));
        host.Tick(0.25); // progress 0: the moved target shows
        ExpectNear(Vector3(0, -9, 0), host.view.target);
        host.RunOut(0.25);
        ExpectNear(Vector3(2, 5, 0), host.view.eye);
        ExpectNear(Vector3(2, 6, 0), host.view.target);
        EXPECT_NEAR(8.0, host.view.orthoWidth, 1e-9); // the distance stays 1
    }
    {
        ShotTestHost host;
        // With no distance between eye and target there is no view direction to move along. The
        // shot ends at its first tick and writes nothing.
        host.view.target = host.view.eye;
        PanZoomShotParameters p;
        p.duration = 5.0;
        p.zoomDistance = 1.0;
        ASSERT_TRUE(host.RunPanZoomShot(p));
        host.Tick(0.25);
        EXPECT_FALSE(host.IsShotRunning());
        EXPECT_EQ(0, host.applies);
    }
}

// The view draws no frames while nothing moves: a move begun after seconds
// of standing still takes its whole duration from when it began, also when
// the first frames come late.
TEST(ShotTest, AShotBegunAfterTheViewStoodStillTakesItsWholeDuration)
{
    for (const double still : {0.0, 5.0}) {
        SCOPED_TRACE(still);
        ShotTestHost host;
        // Lets time pass before the shot begins. If those 5 s counted towards the shot, the move
        // of 0.5 s would be over at its first frame.
        host.clock.Advance(still);
        PanZoomShotParameters p;
        p.duration = 0.5;
        p.zoomDistance = 5.0;
        ASSERT_TRUE(host.RunPanZoomShot(p));
        host.clock.Advance(0.05); // the first frame after the call
        double ran = 0.0;
        // The cap keeps a shot that does not end from hanging the test. The first pass ticks by 0
        // because the clock has already been advanced by 0.05, and ran counts that 0.05 instead of
        // the step.
        for (int i = 0; i < 100 && host.IsShotRunning(); ++i) {
            const double step = i == 0 ? 0.0 : 0.04;
            host.Tick(step);
            ran += i == 0 ? 0.05 : step;
        }
        EXPECT_FALSE(host.IsShotRunning());
        EXPECT_GE(ran, 0.5) << "the shot ran " << ran << " s of its 0.5";
        EXPECT_LE(ran, 0.5 + 2 * 0.04 + 1e-9);
        ExpectNear(Vector3(0, -5, 0), host.view.eye);
    }
}

TEST(ShotTest, TransitionWithEaseHalfArrivesAtHalfTimeAndHolds)
{
    ShotTestHost host;
    CameraParameters destination = host.view;
    destination.eye = Vector3(20, 0, 0);
    destination.target = Vector3(20, 10, 5);
    destination.pivot = destination.target;
    destination.up = Vector3(0, 0, 1);
    destination.leftAngle = 30.0;
    destination.orthoWidth = 2.0;
    destination.projection = 1;
    TransitionShotParameters p;
    p.destination = destination;
    // An ease fraction of 0.5 squeezes the move into the first of its 2 seconds. For the second
    // one the shot keeps running and holds the destination, which the last three ticks check.
    p.easeFraction = 0.5;
    p.duration = 2.0;
    ASSERT_TRUE(host.RunTransitionShot(p));
    host.Tick(0.5); // shows progress 0
    ExpectNear(Vector3(0, -10, 0), host.view.eye);
    host.Tick(0.5); // elapsed 0.5: s = 0.25 of a move complete at 0.5 -> eased 0.5
    EXPECT_NEAR(10.0, host.view.target.x, 1e-9);
    EXPECT_EQ(1, host.view.projection);
    for (int i = 0; i < 3; ++i) {
        host.Tick(0.5); // elapsed 1.0, 1.5, 2.0
        ExpectNear(destination.eye, host.view.eye, 1e-9);
        ExpectNear(destination.target, host.view.target, 1e-9);
        EXPECT_DOUBLE_EQ(30.0, host.view.leftAngle);
        EXPECT_DOUBLE_EQ(2.0, host.view.orthoWidth);
    }
    EXPECT_FALSE(host.IsShotRunning());
}

TEST(ShotTest, ViewAlignToTheTopLooksDownWithUpWhereTheCameraLooked)
{
    // World up +z, front +y. The camera looks along +x.
    ShotTestHost host;
    host.view.eye = Vector3(-10, 0, 0);
    host.view.target = Vector3(0, 0, 0);
    host.view.pivot = host.view.target;
    ViewAlignShotParameters p;
    p.alongUp = true;
    p.duration = 1.0;
    ASSERT_TRUE(host.RunViewAlignShot(p));
    for (const CameraParameters& c : host.RunOut(0.25))
        EXPECT_TRUE(IsFinite(c));
    ExpectNear(Vector3(0, 0, 10), host.view.eye);
    ExpectNear(Vector3(0, 0, 0), host.view.target);
    ExpectNear(Vector3(1, 0, 0), host.view.up);
}

TEST(ShotTest, ViewAlignKeepsARolledCameraRolled)
{
    // Rolled by about 90 degrees: up close to -x while looking along +y.
    ShotTestHost host;
    // The 0.05 keeps up slightly off the axis, so the expected (-1, 0, 0) shows a snap to the
    // nearest axis and not a copy of the old up. Taking the world up +z instead would undo the
    // roll.
    host.view.up = Vector3(-1, 0, 0.05);
    ViewAlignShotParameters p;
    p.againstFront = true; // the eye goes to -front: looking along +y as now
    p.duration = 0.5;
    ASSERT_TRUE(host.RunViewAlignShot(p));
    host.RunOut(0.25);
    ExpectNear(Vector3(0, -10, 0), host.view.eye);
    // The frame axis nearest the old up played up's part.
    ExpectNear(Vector3(-1, 0, 0), host.view.up);
}

TEST(ShotTest, ViewAlignAlreadyLookingThatWayKeepsAnAxisUp)
{
    ShotTestHost host;
    host.view.up = Vector3(1, 0, 0); // on its side, one of the six axes
    ViewAlignShotParameters p;
    p.againstFront = true;
    p.keepFrame = true; // the frame's up is not turned onto the camera's
    p.duration = 0.5;
    ASSERT_TRUE(host.RunViewAlignShot(p));
    host.RunOut(0.25);
    ExpectNear(Vector3(0, -10, 0), host.view.eye);
    ExpectNear(Vector3(1, 0, 0), host.view.up);
}

TEST(ShotTest, ProjectionTransitionBlendsOrEndsAtOnce)
{
    {
        ShotTestHost host;
        host.Settings().animateProjectionChange = true;
        ProjectionTransitionShotParameters p;
        p.projection = 1;
        p.duration = 1.0;
        ASSERT_TRUE(host.RunProjectionTransitionShot(p));
        host.Tick(0.5);
        EXPECT_EQ(1, host.view.projection);
        // The new projection is set from the first tick and the blend carries the change. It
        // starts at the threshold and not at 0; half of the duration adds 0.5, and it ends at
        // exactly 1.
        EXPECT_DOUBLE_EQ(kZeroThreshold, host.view.orthoBlend);
        host.Tick(0.5);
        EXPECT_DOUBLE_EQ(std::min(1.0, kZeroThreshold + 0.5), host.view.orthoBlend);
        host.RunOut(0.5);
        EXPECT_EQ(1.0, host.view.orthoBlend);
    }
    for (bool animate : {true, false}) {
        SCOPED_TRACE(animate);
        ShotTestHost host;
        host.Settings().animateProjectionChange = animate;
        ProjectionTransitionShotParameters p;
        // One pass asks for the projection the view already has, the other for a new one with
        // animation off. Either way the shot ends at its first tick and leaves the projection at
        // 0, so with animation off the shot does not make the switch itself.
        p.projection = animate ? 0 : 1; // the projection it has, or animation off
        p.duration = 3.0;
        ASSERT_TRUE(host.RunProjectionTransitionShot(p));
        host.Tick(0.1);
        EXPECT_FALSE(host.IsShotRunning());
        EXPECT_EQ(0, host.view.projection);
        EXPECT_EQ(-1.0, host.view.orthoBlend);
    }
}

TEST(ShotTest, ClosestViewAlignSnapsAndNeverEnds)
{
    ShotTestHost host;
    // Nearly along +y, slightly turned and rolled.
    host.view.eye = Vector3(0.1, -10, 0.05);
    host.view.target = Vector3(0, 0, 0);
    host.view.pivot = host.view.target;
    host.view.up = Vector3(0.01, 0, 1);
    ClosestViewAlignShotParameters p;
    p.tolerance = 0.1;
    p.smooth = false;
    ASSERT_TRUE(host.RunClosestViewAlignShot(p));
    // Twenty ticks of 0.1 s bring the elapsed time to 2 while the progress stays 0. This shot is
    // not given a duration, so code that waits for it to finish by itself would wait in vain.
    for (int i = 0; i < 20; ++i)
        host.Tick(0.1);
    EXPECT_TRUE(host.IsShotRunning());
    EXPECT_EQ(0.0, host.GetCurrentShot()->GetProgress());
    EXPECT_NEAR(2.0, host.GetCurrentShot()->GetElapsedTime(), 1e-9);
    // The start view is off the axis by about 0.01 in x and 0.005 in z, within the tolerance of
    // 0.1. With smoothing off it has to land on +y itself and not merely closer to it.
    const Vector3 v = (host.view.target - host.view.eye).Normalized();
    ExpectNear(Vector3(0, 1, 0), v, 1e-9);
    ExpectNear(Vector3(0, 0, 1), host.view.up.Normalized(), 1e-9);
    EXPECT_TRUE(IsFinite(host.view));
}

TEST(ShotTest, ClosestViewAlignWithoutToleranceStaysDefined)
{
    ShotTestHost host;
    ClosestViewAlignShotParameters p;
    p.tolerance = 0.0;
    p.smooth = true;
    ASSERT_TRUE(host.RunClosestViewAlignShot(p));
    host.Tick(0.1);
    host.Tick(0.1);
    EXPECT_TRUE(IsFinite(host.view));
    ExpectNear(Vector3(0, -10, 0), host.view.eye);
}

TEST(ShotTest, CenterShotOnAnOrthographicCameraMovesEyeAndTargetAlike)
{
    ShotTestHost host;
    host.view.projection = 1;
    CenterShotParameters p;
    // The target goes from the origin to this centre and the eye takes the same shift: (0, -10, 0)
    // + (3, 2, 1) = (3, -8, 1). Direction and width stay, so the view only slides.
    p.center = Vector3(3, 2, 1);
    p.duration = 1.0;
    ASSERT_TRUE(host.RunCenterShot(p));
    host.RunOut(0.25);
    ExpectNear(Vector3(3, -8, 1), host.view.eye);
    ExpectNear(Vector3(3, 2, 1), host.view.target);
    EXPECT_EQ(Vector3(3, 2, 1), host.view.pivot);
    EXPECT_DOUBLE_EQ(8.0, host.view.orthoWidth);
}

TEST(ShotTest, RectangleZoomKeepsTheTargetOneUnitAheadUntilTheLastTick)
{
    ShotTestHost host;
    ZoomRectShotParameters p;
    p.duration = 0.75;
    p.rightOffset = 1.0;
    p.forwardOffset = 5.0;
    ASSERT_TRUE(host.RunZoomRectShot(p));
    // The zoom factor is read through the concrete class, hence the cast. The pointer is the
    // host's current shot and is used only while that shot runs, not after RunOut has ended it.
    auto* shot = dynamic_cast<ZoomRectShot*>(host.GetCurrentShot());
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(1.0, shot->GetZoomFactor());
    host.Tick(0.25);
    host.Tick(0.25);
    EXPECT_NEAR(1.0, (host.view.target - host.view.eye).Length(), 1e-12);
    EXPECT_GT(shot->GetZoomFactor(), 1.0);
    host.RunOut(0.25);
    // The eye has covered 5 of the 10 units to the pivot, so the zoom factor is 10 / 5 = 2 and the
    // width 8 / 2 = 4. The last tick also replaces the target one unit ahead with a point at the
    // pivot's depth.
    ExpectNear(Vector3(1, -5, 0), host.view.eye);
    ExpectNear(Vector3(1, 0, 0), host.view.target); // at the pivot's depth
    EXPECT_DOUBLE_EQ(4.0, host.view.orthoWidth);    // zoom factor 2
}

TEST(ShotTest, LookAtAlreadyThereEndsAtOnceAndLooksDownFromTheUp)
{
    {
        ShotTestHost host;
        LookAtShotParameters p;
        p.duration = 2.0;
        p.point = Vector3(0, 0, 0);
        p.normal = Vector3(0, -1, 0);
        // The wanted eye is point + normal * distance = (0, -10, 0), where the camera already
        // stands and looks the right way, so the 2 s are not waited out.
        p.distance = 10.0;
        ASSERT_TRUE(host.RunLookAtShot(p));
        host.Tick(0.1);
        EXPECT_FALSE(host.IsShotRunning());
        ExpectNear(Vector3(0, -10, 0), host.view.eye);
        EXPECT_EQ(Vector3(0, 0, 0), host.view.target);
    }
    {
        // Looking straight down with up +y, to a wall facing -x.
        ShotTestHost host;
        host.view.eye = Vector3(0, 0, 10);
        host.view.target = Vector3(0, 0, 0);
        host.view.up = Vector3(0, 1, 0);
        LookAtShotParameters p;
        p.duration = 1.0;
        p.point = Vector3(5, 0, 0);
        p.normal = Vector3(-1, 0, 0);
        p.distance = 4.0;
        ASSERT_TRUE(host.RunLookAtShot(p));
        for (const CameraParameters& c : host.RunOut(0.25))
            EXPECT_TRUE(IsFinite(c));
        ExpectNear(Vector3(1, 0, 0), host.view.eye);
        EXPECT_EQ(Vector3(5, 0, 0), host.view.target);
        ExpectNear(Vector3(1, 0, 0), (host.view.target - host.view.eye).Normalized());
        EXPECT_NEAR(0.0, Vector3::Dot(host.view.up, Vector3(1, 0, 0)), 1e-9);
        EXPECT_EQ(Vector3(5, 0, 0), host.view.pivot);
    }
}

namespace {

CameraParameters ShotKey(double x, int projection)
{
    CameraParameters c;
    c.eye = Vector3(x, 0, 0);
    c.target = Vector3(x, 10, 0);
    c.pivot = c.target;
    c.up = Vector3(0, 0, 1);
    c.leftAngle = c.rightAngle = c.topAngle = c.bottomAngle = 20.0 + x;
    c.projection = projection;
    c.orthoBlend = projection;
    return c;
}

} // namespace

TEST(ShotTest, KeyframeExactlyAtKeyTimesWritesTheWholeCamera)
{
    ShotTestHost host;
    KeyframeShotParameters p;
    p.cameras = {ShotKey(0, 1), ShotKey(10, 0), ShotKey(20, 1), ShotKey(30, 0)};
    // Key times are fractions of the duration: 0.5 of 4 s is reached after 2 s. At 1 s the eye is
    // therefore halfway between 0 and 10. The progress is not eased here; with Ease(0.25) the eye
    // would be at about 2.9 instead of 5.
    p.times = {0.0, 0.5, 0.75, 1.0};
    p.duration = 4.0;
    ASSERT_TRUE(host.RunKeyframeShot(p));
    const struct {
        double eyeX;
        int projection;
    } expected[] = {
        {0, 1},  // elapsed 0: key 0 whole
        {5, 1},  // elapsed 1: half-way to key 1; the projection of the camera handed in
        {10, 0}, // elapsed 2: p 0.5 = the time of key floor(3 p) = 1, projection included
        {20, 1}, // elapsed 3: p 0.75 = key 2
        {30, 0}, // elapsed 4: the end
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.eyeX);
        host.Tick(1.0);
        EXPECT_NEAR(e.eyeX, host.view.eye.x, 1e-9);
        EXPECT_NEAR(20.0 + e.eyeX, host.view.leftAngle, 1e-9);
        EXPECT_EQ(e.projection, host.view.projection);
    }
    EXPECT_FALSE(host.IsShotRunning());
}

TEST(ShotTest, KeyframeWithoutTimesSpreadsTheKeysEvenly)
{
    ShotTestHost host;
    KeyframeShotParameters p;
    p.cameras = {ShotKey(0, 0), ShotKey(10, 0), ShotKey(20, 0)};
    p.duration = 2.0;
    ASSERT_TRUE(host.RunKeyframeShot(p));
    // Three keys over 2 s sit at 0, 1 and 2 s, so a tick of 0.5 s moves the eye by 5.
    const double xs[] = {0.0, 5.0, 10.0, 15.0, 20.0};
    for (double x : xs) {
        host.Tick(0.5);
        EXPECT_NEAR(x, host.view.eye.x, 1e-9);
    }
    EXPECT_FALSE(host.IsShotRunning());
}

namespace {

// SetTime makes the path go by the key's own duration, so start times can be added up by hand:
// after a key with duration 2 and no wait the next one starts at 2. The direction is 5 long and
// not a unit vector.
CameraPath::Key PathKey(const Vector3& eye, double duration, double wait = 0.0)
{
    CameraPath::Key k;
    k.eye = eye;
    k.direction = Vector3(0, 5, 0);
    k.up = Vector3(0, 0, 1);
    k.duration = duration;
    k.waitingTime = wait;
    k.speedControl = CameraPath::SetTime;
    return k;
}

} // namespace

TEST(ShotTest, PathShotPlaysOneKeyOfARealCameraPath)
{
    auto path = std::make_shared<CameraPath>();
    path->SetKeys(
        {PathKey(Vector3(0, 0, 0), 2.0), PathKey(Vector3(100, 0, 0), 4.0, 1.0), PathKey(Vector3(100, 60, 0), 1.0)});
    ASSERT_NEAR(2.0, path->GetKeyStartTime(1), 1e-12);

    ShotTestHost host;
    PathKeyframeShotParameters p;
    p.path = path;
    p.keyIndex = 1;
    ASSERT_TRUE(host.RunPathKeyframeShot(p));
    // A weak pointer shows whether the path still lives without keeping it alive. After both
    // resets the shot holds the remaining share, and the path goes when the shot ends.
    std::weak_ptr<CameraPath> watch = path;
    const CameraPath reference = *path; // a handle on the same keys
    path.reset();                       // the shot keeps its share
    p.path.reset();
    EXPECT_FALSE(watch.expired());
    const std::vector<CameraParameters> cameras = host.RunOut(0.5);
    // Key 1 lasts its wait and its move: 1 + 4 seconds, 11 ticks of 0.5.
    ASSERT_EQ(11u, cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        Vector3 eye, view, up;
        // Key 1 begins 2 s into the path, so tick i stands for path time 2 + 0.5 * i, from 2 at
        // the first tick to 7 at the last.
        ASSERT_TRUE(reference.Evaluate(2.0 + 0.5 * i, eye, view, up));
        ExpectNear(eye, cameras[i].eye, 1e-9);
        ExpectNear(eye + view, cameras[i].target, 1e-9);
        EXPECT_EQ(cameras[i].target, cameras[i].pivot);
    }
    ExpectNear(Vector3(100, 0, 0), cameras.front().eye, 1e-9); // starts at its key
    ExpectNear(Vector3(100, 60, 0), cameras.back().eye, 1e-9);
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_TRUE(watch.expired()); // released with the shot
}

TEST(ShotTest, PathShotOnTheLastKeyStopsAtThePathsEnd)
{
    auto path = std::make_shared<CameraPath>();
    path->SetKeys({PathKey(Vector3(0, 0, 0), 2.0), PathKey(Vector3(10, 0, 0), 2.0)});
    ShotTestHost host;
    PathKeyframeShotParameters p;
    p.path = path;
    p.keyIndex = 1; // its own time is 3 s, the path ends where it starts
    ASSERT_TRUE(host.RunPathKeyframeShot(p));
    const std::vector<CameraParameters> cameras = host.RunOut(0.5);
    // One tick shows the key and the next finds the path at its end. Running for the key's own
    // time would take more ticks on a camera that no longer moves.
    EXPECT_EQ(2u, cameras.size());
    ExpectNear(Vector3(10, 0, 0), host.view.eye, 1e-9);
}

TEST(ShotTest, PathShotOnAPathWithoutSegmentsEndsWithoutTouchingTheCamera)
{
    auto path = std::make_shared<CameraPath>();
    // A single key makes no segment, so there is nothing to play. The shot can still be started,
    // ends at its first tick and applies no camera.
    path->AddKey(PathKey(Vector3(7, 7, 7), 2.0));
    ShotTestHost host;
    const CameraParameters before = host.view;
    PathKeyframeShotParameters p;
    p.path = path;
    ASSERT_TRUE(host.RunPathKeyframeShot(p));
    host.Tick(0.5);
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_EQ(0, host.applies);
    EXPECT_EQ(before.eye, host.view.eye);
}

TEST(ShotTest, DegenerateCamerasNeverBecomeNaN)
{
    // Eye, target and pivot in one point, no up: every shot falls back as
    // its section says and writes numbers only.
    auto path = std::make_shared<CameraPath>();
    path->SetKeys({PathKey(Vector3(0, 0, 0), 1.0), PathKey(Vector3(0, 0, 0), 1.0)});
    // One pass for each kind of shot, on a fresh host so that no shot inherits numbers from the
    // one before. started begins as false, so a kind without a case fails at the assertion after
    // the switch.
    for (int kind = 0; kind < 16; ++kind) {
        SCOPED_TRACE(kind);
        ShotTestHost host;
        host.Settings().animateProjectionChange = true;
        // There is no direction, no up and no size: normalising one of these or dividing by it
        // would give NaN. The projection alternates with the kind, so a given shot is tried with
        // one of the two values.
        host.view.eye = host.view.target = host.view.pivot = Vector3(1, 2, 3);
        host.view.up = Vector3();
        host.view.orthoWidth = 0.0;
        host.view.projection = kind % 2;
        bool started = false;
        switch (kind) {
        case 0: {
            TrackShotParameters p;
            p.duration = 1;
            p.distance = 2;
            p.keepTarget = true;
            started = host.RunTrackShot(p);
            break;
        }
        case 1: {
            ZoomShotParameters p;
            p.duration = 1;
            p.zoomFraction = 2;
            started = host.RunZoomShot(p);
            break;
        }
        case 2: {
            CraneShotParameters p;
            p.duration = 1;
            p.verticalDistance = 2;
            p.forwardRatio = 1;
            started = host.RunCraneShot(p);
            break;
        }
        case 3: {
            OrbitShotParameters p;
            p.duration = 1;
            p.horizontalAngle = 30;
            p.verticalAngle = 30;
            started = host.RunOrbitShot(p);
            break;
        }
        case 4: {
            LookShotParameters p;
            p.duration = 1;
            p.yawAngle = 30;
            p.pitchAngle = 30;
            started = host.RunLookShot(p);
            break;
        }
        case 5: {
            SpinShotParameters p;
            p.duration = 1;
            p.axisMode = 1;
            p.angle = 30;
            started = host.RunSpinShot(p);
            break;
        }
        case 6: {
            PanZoomShotParameters p;
            p.duration = 1;
            p.zoomDistance = 5;
            started = host.RunPanZoomShot(p);
            break;
        }
        case 7: {
            TransitionShotParameters p;
            p.duration = 1;
            p.destination = host.view;
            started = host.RunTransitionShot(p);
            break;
        }
        case 8: {
            ViewAlignShotParameters p;
            p.duration = 1;
            p.alongUp = true;
            p.fit = true;
            started = host.RunViewAlignShot(p);
            break;
        }
        case 9: {
            ClosestViewAlignShotParameters p;
            p.tolerance = 0.1;
            p.smooth = true;
            p.alignUp = true;
            started = host.RunClosestViewAlignShot(p);
            break;
        }
        case 10: {
            ProjectionTransitionShotParameters p;
            p.duration = 1;
            started = host.RunProjectionTransitionShot(p);
            break;
        }
        case 11: {
            CenterShotParameters p;
            p.duration = 1;
            p.center = Vector3(1, 2, 3);
            started = host.RunCenterShot(p);
            break;
        }
        case 12: {
            ZoomRectShotParameters p;
            p.duration = 1;
            p.forwardOffset = 1;
            started = host.RunZoomRectShot(p);
            break;
        }
        case 13: {
            LookAtShotParameters p;
            p.duration = 1;
            p.point = Vector3(1, 2, 3);
            started = host.RunLookAtShot(p);
            break;
        }
        case 14: {
            KeyframeShotParameters p;
            p.duration = 1;
            p.cameras = {host.view, host.view};
            started = host.RunKeyframeShot(p);
            break;
        }
        case 15: {
            PathKeyframeShotParameters p;
            p.path = path;
            started = host.RunPathKeyframeShot(p);
            break;
        }
        }
        ASSERT_TRUE(started);
        // Two seconds in total, twice the 1 s used as a duration, so ticks after the end of a shot
        // are covered too.
        for (int i = 0; i < 8; ++i) {
            host.Tick(0.25);
            ASSERT_TRUE(IsFinite(host.view)) << "tick " << i;
        }
    }
}

TEST(ShotTest, LookAtTurnsTowardsTheFaceAllTheWay)
{
    // From looking along +y to looking along +x and down a little, at a
    // face whose normal points back up and towards -x.
    ShotTestHost host;
    LookAtShotParameters p;
    p.duration = 1.0;
    p.point = Vector3(10, 5, 3);
    p.normal = Vector3(-1, 0, 0.5);
    p.distance = 4.0;
    ASSERT_TRUE(host.RunLookAtShot(p));
    // The direction from the wanted eye to the face, about (0.894, 0, -0.447). The start view +y
    // is at right angles to it, so the cosine begins at 0 and should rise towards 1. The -2 below
    // is less than any cosine, so the first comparison passes.
    const Vector3 d = (-p.normal).Normalized();
    double previous = -2.0;
    for (int i = 0; i < 10; ++i) {
        host.Tick(0.1);
        const double along = Vector3::Dot((host.view.target - host.view.eye).Normalized(), d);
        EXPECT_GE(along, previous - 1e-12) << i; // always turning towards the face
        previous = along;
        EXPECT_NEAR(0.0, Vector3::Dot(host.view.up.Normalized(), (host.view.target - host.view.eye).Normalized()),
                    1e-9);
    }
    // Ten ticks of 0.1 s have shown the times 0 to 0.9. The eased progress there is about 0.976,
    // so the view is nearly but not quite on the face, and one more tick brings it to the end.
    EXPECT_GT(previous, 0.999); // at p = ease(0.9), before the last tick
    host.RunOut(0.1);
    ExpectNear(p.point - d * 4.0, host.view.eye);
    EXPECT_EQ(p.point, host.view.target);
    EXPECT_GT(host.view.up.z, 0.0);
}
