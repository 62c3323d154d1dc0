/*
 * Runs the camera operations on a recording host and compares the camera they leave with values
 * worked out by hand. Each test sets up the view, begins an operation by its kind number, feeds it
 * cursor positions or a device push, and ticks the host, which is when the camera moves. The start
 * view is 10 units from the target and the viewport is 1000 pixels square, so 100 pixels are 0.1
 * of the view in most expectations. The later tests use degenerate input such as a view of zero
 * size, a pivot on the eye and a view straight down, where the camera has to stay finite.
 */
#include "Cam3DControllerOperation.h"
#include "FlyOperation.h"
#include "HeightOperation.h"
#include "NavoraMath.h"
#include "Quaternion.h"
#include "RollOperation.h"
#include "ShotTestHost.h"
#include "VectorExpect.h"
#include "ZoomOperation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Navora;

namespace {

using navoratest::ExpectNear;

// The recording host with a square 1000-pixel view, looking along +y at the
// origin from 10 units away, world up +z.
struct OperationHost : ShotTestHost {
    OperationHost()
    {
        parameters.viewWidth = 1000;
        parameters.viewHeight = 1000;
    }
    // Call it after kind 5 has begun. The tests use the result without a null check, so that kind
    // has to yield a ZoomOperation.
    ZoomOperation* Zoom() { return dynamic_cast<ZoomOperation*>(GetOperation(5)); }
};

} // namespace

TEST(OperationTest, FactoryMakesEveryKind)
{
    // Kinds 0 to 10 exist. The range reaches one below and two above, so that unknown kinds are
    // seen to give null. Create returns an owning pointer, which is why the result goes straight
    // into a unique_ptr.
    for (int kind = -1; kind <= 12; ++kind) {
        std::unique_ptr<Operation> op(Operation::Create(kind));
        EXPECT_EQ(kind >= 0 && kind <= 10, op != nullptr) << kind;
    }
    std::unique_ptr<Operation> device(Operation::Create(10));
    auto* combined = dynamic_cast<Cam3DControllerOperation*>(device.get());
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(3u, combined->GetChildCount());
    // An index one past the last child gives null instead of reading beyond the children.
    EXPECT_EQ(nullptr, combined->GetChild(3));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(combined->GetChild(i)->deviceMode);
}

TEST(OperationTest, ZoomStopsAtTheClosestRatioAndPushesThroughPastTheDeadBand)
{
    OperationHost host;
    ASSERT_TRUE(host.BeginOperation(5, 500, 500));
    const double b = 1.015;
    const double m = 0.05;
    // p = (start.x - x) + (y - start.y): moving right by n pixels gives -n.
    host.MoveOperation(500 + 201, 500, 5);
    host.Tick(0.02);
    const double k201 = std::pow(b, -201.0);
    EXPECT_GT(k201, m);
    ExpectNear(Vector3(0, -10 * k201, 0), host.view.eye);
    ExpectNear(Vector3(0, 0, 0), host.view.target);
    EXPECT_NEAR(1.0 - (k201 - m) / (1.0 - m), host.Zoom()->GetZoomState(), 1e-12);
    const Vector3 closest = host.view.eye;

    // The minimum is reached about 201.2 pixels in, and the dead band takes 50 more. All three
    // values, up to 251, lie within it, so the camera must stay exactly where the step at 201 left
    // it.
    for (int p : {202, 230, 251}) {
        SCOPED_TRACE(p);
        host.MoveOperation(500 + p, 500, 5);
        host.Tick(0.02);
        EXPECT_EQ(closest, host.view.eye); // refused: the camera stays
        EXPECT_EQ(1.0, host.Zoom()->GetZoomState());
    }
    // 300 pixels: 98.8 beyond the closest point, 48 past the dead band.
    host.MoveOperation(500 + 300, 500, 5);
    host.Tick(0.02);
    const double u = 48.0 / 1000.0;
    // With u = 0.048 the eye is at y = -0.02 and the target, kept 0.05 ahead, at y = 0.03. The
    // target has passed the pivot, and from here the push grows by pixels instead of by the power.
    ExpectNear(Vector3(0, 10 * (u - m), 0), host.view.eye, 1e-12); // through the pivot
    ExpectNear(host.view.eye + Vector3(0, m, 0), host.view.target, 1e-12);
    EXPECT_NEAR(1.0 + u, host.Zoom()->GetZoomState(), 1e-12);

    // Dragging back to the start restores the start camera exactly.
    host.MoveOperation(500, 500, 5);
    host.Tick(0.02);
    ExpectNear(Vector3(0, -10, 0), host.view.eye, 1e-12);
    EXPECT_EQ(0.0, host.Zoom()->GetZoomState());
}

TEST(OperationTest, ZoomOutFollowsThePowerAndStopsAtTheLimit)
{
    {
        OperationHost host;
        ASSERT_TRUE(host.BeginOperation(5, 500, 500));
        host.MoveOperation(400, 500, 5); // p = 100
        host.Tick(0.02);
        ExpectNear(Vector3(0, -10 * std::pow(1.015, 100.0), 0), host.view.eye, 1e-9);
        ExpectNear(Vector3(0, 0, 0), host.view.target, 1e-9);
        EXPECT_NEAR(4.432, (host.view.eye - host.view.target).Length() / 10.0, 1e-3);
    }
    {
        OperationHost host;
        host.view.eye = Vector3(0, -8, 0);
        host.Settings().zoomTargetDistance = 10.0;
        ASSERT_TRUE(host.BeginOperation(5, 500, 500));
        // Unlimited, 1.015^200 is about 19.6 and would put the eye some 157 units away. It stops
        // at 18 instead, the starting 8 plus the 10 of zoomTargetDistance, and the state reads -1.
        host.MoveOperation(500, 700, 5); // p = 200: far beyond
        host.Tick(0.02);
        ExpectNear(Vector3(0, -18, 0), host.view.eye);
        EXPECT_EQ(-1.0, host.Zoom()->GetZoomState());
    }
}

TEST(OperationTest, OrthographicZoomScalesTheViewAndRefusesWhenTooClose)
{
    OperationHost host;
    host.view.projection = 1;
    ASSERT_TRUE(host.BeginOperation(5, 500, 500));
    host.MoveOperation(600, 500, 5); // p = -100
    host.Tick(0.02);
    const double k = std::pow(1.015, -100.0);
    EXPECT_NEAR(0.2256, k, 1e-4);
    // The view shrinks instead of the eye coming closer: 8 x 6 becomes about 1.8 x 1.35. Both
    // sides take the same factor, which keeps the aspect ratio.
    EXPECT_NEAR(8.0 * k, host.view.orthoWidth, 1e-9);
    EXPECT_NEAR(6.0 * k, host.view.orthoHeight, 1e-9);
    ExpectNear(Vector3(0, 1, 0), (host.view.target - host.view.eye).Normalized());
    host.EndOperation(5);

    OperationHost close;
    close.view.projection = 1;
    // The eye starts only 0.04 from the target. Even ten pixels inwards are then refused, with the
    // state at 1 and the eye exactly where it was.
    close.view.eye = Vector3(0, -0.04, 0);
    ASSERT_TRUE(close.BeginOperation(5, 500, 500));
    close.MoveOperation(510, 500, 5);
    close.Tick(0.02);
    EXPECT_EQ(1.0, close.Zoom()->GetZoomState());
    EXPECT_EQ(Vector3(0, -0.04, 0), close.view.eye);
}

TEST(OperationTest, EndOperationKeepsTheCameraWhereTheLastTickLeftIt)
{
    for (int kind : {0, 1, 2, 4, 5, 9}) {
        SCOPED_TRACE(kind);
        OperationHost host;
        ASSERT_TRUE(host.BeginOperation(kind, 500, 500));
        host.MoveOperation(560, 470, kind);
        host.Tick(0.02);
        const CameraParameters moved = host.view;
        // Without this check a kind that ignored the drag would pass the comparisons below
        // trivially.
        EXPECT_FALSE(CameraParameters::IsNearlyEqual(moved, host.GetHomeCamera()));
        ASSERT_TRUE(host.EndOperation(kind));
        EXPECT_FALSE(host.IsOperationActive(kind));
        // The tick after the end must change nothing. The comparisons are exact, since the
        // finished operation may not write the camera again, not even with a rounded copy.
        host.Tick(0.02);
        EXPECT_EQ(moved.eye, host.view.eye);
        EXPECT_EQ(moved.target, host.view.target);
        EXPECT_EQ(moved.up, host.view.up);
    }
}

TEST(OperationTest, DollyTakesTheLargerDeltaAndVerticalOnATie)
{
    const struct {
        int dx, dy;
        double expected;
    } cases[] = {{100, -100, -0.1}, {100, 50, 0.1}, {-30, 20, -0.03}, {0, 0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        OperationHost host;
        ASSERT_TRUE(host.BeginOperation(4, 500, 500));
        host.MoveOperation(500 + c.dx, 500 + c.dy, 4);
        host.Tick(0.02);
        ExpectNear(Vector3(0, -10 + 4.0 * c.expected, 0), host.view.eye);
        // The target moves by the same amount as the eye, so the viewing distance stays 10.
        ExpectNear(Vector3(0, 4.0 * c.expected, 0), host.view.target);
    }
}

TEST(OperationTest, DeviceDollyWithThePivotOnTheEyeIsDamped)
{
    OperationHost host;
    host.view.pivot = host.view.eye;
    ASSERT_TRUE(host.BeginOperation(10, 0, 0));
    host.MoveOperation3D(Vector3(0, 0, -1), Vector3(), 10);
    host.Tick(0.02);
    // -0.5 * -1 * 4 = 2 units, damped to 0.2 of that.
    ExpectNear(Vector3(0, -10 + 0.4, 0), host.view.eye, 1e-9);
}

TEST(OperationTest, DeviceOrthographicPushScalesTheView)
{
    OperationHost host;
    host.view.projection = 1;
    ASSERT_TRUE(host.BeginOperation(10, 0, 0));
    host.MoveOperation3D(Vector3(0, 0, 0.5), Vector3(), 10);
    host.Tick(0.02);
    // A push of 0.5 counts as 4 * 0.5 = 2 units on a distance of 10, so the width grows from 8 to
    // 9.6 while the eye stays in place.
    EXPECT_NEAR(8.0 * (10.0 + 4.0 * 0.5) / 10.0, host.view.orthoWidth, 1e-9);
    ExpectNear(Vector3(0, -10, 0), host.view.eye, 1e-9);
}

TEST(OperationTest, DeviceFlyFarFromTheSceneMovesFaster)
{
    OperationHost host;
    host.Settings().cam3DNavigationMode = 2;
    host.Settings().sceneCenter = Vector3(0, 90, 0); // 100 from the eye
    host.Settings().sceneRadius = 10.0;
    ASSERT_TRUE(host.BeginOperation(10, 0, 0));
    host.MoveOperation3D(Vector3(0, 0, 0.1), Vector3(), 10);
    host.Tick(0.02);
    // The last factor, 10, is the distance of 100 to the scene centre over its radius of 10. The
    // step is 0.1 * 1.25 * 10 = 1.25, which puts the eye at y = -8.75.
    ExpectNear(Vector3(0, -10 + 0.1 * 1.25 * 10.0, 0), host.view.eye, 1e-9);
}

TEST(OperationTest, DeviceWalkLookingStraightDownMovesAlongTheScreenUp)
{
    OperationHost host;
    host.Settings().cam3DNavigationMode = 1;
    // The view runs along the world up, so its horizontal part has no length and cannot be
    // normalised. The walk has to take its forward direction from the camera's up instead.
    host.view.eye = Vector3(0, 0, 10);
    host.view.target = Vector3(0, 0, 0);
    host.view.up = Vector3(0, 1, 0);
    host.Settings().sceneRadius = 1000.0; // inside the scene: no scaling
    ASSERT_TRUE(host.BeginOperation(10, 0, 0));
    host.MoveOperation3D(Vector3(0, 0.2, 0.4), Vector3(), 10);
    host.Tick(0.02);
    EXPECT_TRUE(IsFinite(host.view));
    // Forward along the screen up (+y), vertical along the world up.
    ExpectNear(Vector3(0, 0.5, 10 + 0.25), host.view.eye, 1e-9);
}

TEST(OperationTest, RollByAQuarterViewTurnsAboutTheViewAxis)
{
    OperationHost host;
    host.view.pivot = Vector3(1, 0, 0);
    ASSERT_TRUE(host.BeginOperation(9, 500, 500));
    // 250 of 1000 pixels is a quarter of the view, and at 5 radians per view width that makes 1.25
    // radians.
    host.MoveOperation(750, 500, 9);
    host.Tick(0.02);
    host.Tick(0.02);        // the angle comes from the drag since the start
    const double a = -1.25; // right-hand turn about the start view +y
    ExpectNear(Vector3(std::sin(a), 0, std::cos(a)), host.view.up);
    const Vector3 P(1, 0, 0);
    // Written out by hand so that the expectation does not depend on the Quaternion class. It
    // turns about +y: the target, at (-1, 0, 0) from the pivot, ends near (0.68, 0, -0.95).
    auto turn = [&](const Vector3& v) {
        return Vector3(v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a));
    };
    ExpectNear(P + turn(Vector3(0, -10, 0) - P), host.view.eye);
    ExpectNear(P + turn(Vector3(0, 0, 0) - P), host.view.target);
    EXPECT_EQ(P, host.view.pivot);
    auto* roll = dynamic_cast<RollOperation*>(host.GetOperation(9));
    ASSERT_NE(nullptr, roll);
    EXPECT_EQ(Vector3(0, 0, 1), roll->GetStartUp());
}

TEST(OperationTest, OrthographicPanMovesByTheViewWidthWhateverThePivot)
{
    // The two depths differ by a factor of 50 but must give the same step: 0.1 of the view times
    // the width of 8 is 0.8. Dragging right moves the camera left.
    for (double pivotDepth : {1.0, 50.0}) {
        OperationHost host;
        host.view.projection = 1;
        host.view.pivot = Vector3(0, -10 + pivotDepth, 0);
        ASSERT_TRUE(host.BeginOperation(0, 500, 500));
        host.MoveOperation(600, 500, 0); // fx = 0.1
        host.Tick(0.02);
        // The view's left vector is up x view = (-1, 0, 0).
        ExpectNear(Vector3(-0.8, -10, 0), host.view.eye);
        ExpectNear(Vector3(-0.8, 0, 0), host.view.target);
    }
}

TEST(OperationTest, Zoom2DWaitsForTenPixelsAndPrefersVertical)
{
    OperationHost host;
    host.view.projection = 1;
    ASSERT_TRUE(host.BeginOperation(6, 500, 500));
    // The sum of both deltas has to exceed ten before a direction is chosen: 5 + 5 is not enough,
    // while 6 + 6 is.
    host.MoveOperation(505, 505, 6); // 10 pixels: undecided
    host.Tick(0.02);
    EXPECT_EQ(8.0, host.view.orthoWidth);
    host.MoveOperation(506, 506, 6); // 12, a tie: vertical, from y 506
    host.Tick(0.02);
    EXPECT_EQ(8.0, host.view.orthoWidth);
    host.MoveOperation(900, 526, 6); // x is ignored now
    host.Tick(0.02);
    // The count starts again where the direction was decided, so 526 - 506 gives 20 steps, about
    // 1.105 times the width. The base is 1.005 in single precision; the double value would miss
    // the tolerance of 1e-12.
    EXPECT_NEAR(8.0 * std::pow(1.0049999952316284, 20), host.view.orthoWidth, 1e-12);
    EXPECT_NEAR(6.0 * std::pow(1.0049999952316284, 20), host.view.orthoHeight, 1e-12);
}

TEST(OperationTest, HeightClampsAtTheBandAndRefusesUntilTheDragReverses)
{
    OperationHost host;
    host.Settings().targetCenter = Vector3(0, 0, 0);
    host.Settings().targetRadius = 5.0;
    host.Settings().lockToSelection = true; // keep this target
    ASSERT_TRUE(host.BeginOperation(7, 500, 500));
    auto* height = dynamic_cast<HeightOperation*>(host.GetOperation(7));
    ASSERT_NE(nullptr, height);
    EXPECT_EQ(-5.0, height->minHeight);
    EXPECT_EQ(5.0, height->maxHeight);
    // Drag down in large steps: q = d |d| = 10000 -> 10000 / 1000 * 10 * 0.02 = 2 down a step.
    int y = 500;
    // Each step is measured from the previous tick and not from the press: the drag grows to 300
    // pixels, yet every tick moves 2 units. The offset runs 2, 4, 6, and the third step would put
    // the eye at -6.
    for (int i = 0; i < 3; ++i) {
        y += 100;
        host.MoveOperation(500, y, 7);
        host.Tick(0.02);
    }
    EXPECT_NEAR(-5.0, host.view.eye.z, 1e-9); // clamped on the crossing step
    EXPECT_NEAR(6.0, height->heightOffset, 1e-9);
    const double offset = height->heightOffset;
    y += 100;
    host.MoveOperation(500, y, 7);
    host.Tick(0.02);
    // The offset stands still as well as the eye. If it went on growing, the user would have to
    // drag all of that back before the view rose again.
    EXPECT_EQ(offset, height->heightOffset); // refused
    EXPECT_TRUE(height->belowMinLatch);
    EXPECT_NEAR(-5.0, host.view.eye.z, 1e-9);
    EXPECT_EQ(0.0, height->GetHeightFraction());
    // Reversing releases the latch; the step that crossed the band (to an
    // offset of 6) is worked off before the eye rises: 2 up gives -4.
    y -= 100;
    host.MoveOperation(500, y, 7);
    host.Tick(0.02);
    EXPECT_FALSE(height->belowMinLatch);
    EXPECT_NEAR(-4.0, host.view.eye.z, 1e-9);
    EXPECT_GT(height->GetHeightFraction(), 0.0);
}

TEST(OperationTest, UprightOrbitTurnsByTheWholeDragWhateverTheTicks)
{
    // The same 100 pixels arrive in one move or in four moves of 25. Adding up the turn since the
    // start again on each tick would give different results for the two.
    for (int ticks : {1, 4}) {
        OperationHost host;
        ASSERT_TRUE(host.BeginOperation(1, 500, 500));
        for (int i = 1; i <= ticks; ++i) {
            host.MoveOperation(500 + 100 * i / ticks, 500, 1);
            host.Tick(0.02);
        }
        // Q(0.5, +z) applied: a turn by -0.5 rad about the up through the pivot.
        const Quaternion q(Vector3(0, 0, 1), 0.5);
        ExpectNear(q.Rotate(Vector3(0, -10, 0)), host.view.eye);
        ExpectNear(Vector3(0, 0, 1), host.view.up);
        // Returning to the first pixel has to bring back the start camera, since the angle is
        // taken from the whole drag.
        host.MoveOperation(500, 500, 1);
        host.Tick(0.02);
        ExpectNear(Vector3(0, -10, 0), host.view.eye);
    }
}

TEST(OperationTest, UprightOrbitUpsideDownTurnsTheOtherWay)
{
    double x[2];
    for (int upsideDown = 0; upsideDown < 2; ++upsideDown) {
        OperationHost host;
        host.view.up = Vector3(0, 0, upsideDown ? -1 : 1);
        ASSERT_TRUE(host.BeginOperation(1, 500, 500));
        host.MoveOperation(550, 500, 1);
        host.Tick(0.02);
        x[upsideDown] = host.view.eye.x;
    }
    EXPECT_NEAR(-x[0], x[1], 1e-9);
    // The mirrored positions would also agree if neither camera had moved. 50 pixels turn by 0.25
    // radians, which shifts the eye by about 2.5, well over the limit of 1.
    EXPECT_GT(std::fabs(x[0]), 1.0);
}

TEST(OperationTest, OrbitSnapsOntoAnAlignedViewAndHoldsForTheMargin)
{
    OperationHost host;
    host.Settings().orbitSnap = true;
    // Looking 10 degrees to the right of +y, horizontally.
    const double off = 10.0 * kDegToRad;
    host.view.eye = Vector3(-10 * std::sin(off), -10 * std::cos(off), 0);
    ASSERT_TRUE(host.BeginOperation(1, 500, 500));
    int x = 500;
    // The heading is the angle from +y towards +x, so it is zero exactly when the view is aligned.
    auto heading = [&] {
        const Vector3 v = (host.view.target - host.view.eye).Normalized();
        return std::atan2(v.x, v.y);
    };
    int aligned = -1;
    for (int i = 0; i < 40 && aligned < 0; ++i) {
        // Two pixels turn by 0.01 radians. The start heading of about 0.1745 is no multiple of
        // that, so plain turning would step from 0.0045 to -0.0055; only a snap can satisfy the
        // 1e-12 below.
        x -= 2; // drag left: towards +y
        host.MoveOperation(x, 500, 1);
        host.Tick(0.02);
        if (std::fabs(heading()) < 1e-12)
            aligned = i;
    }
    ASSERT_GE(aligned, 0) << "never snapped";
    // The hold: 22 further steps of 0.002 stay below the 0.045 margin.
    for (int i = 0; i < 22; ++i) {
        x -= 2;
        host.MoveOperation(x, 500, 1);
        host.Tick(0.02);
        EXPECT_NEAR(0.0, heading(), 1e-12) << i;
    }
    // The 23rd passes it by 0.001: released at half speed, 0.001 / 2 * 5 rad.
    x -= 2;
    host.MoveOperation(x, 500, 1);
    host.Tick(0.02);
    EXPECT_NEAR(0.0025, std::fabs(heading()), 1e-9);
}

TEST(OperationTest, FreeOrbitTurnsAboutTheScreenAxesEachTick)
{
    OperationHost host;
    host.Settings().orbitKeepUpright = false;
    ASSERT_TRUE(host.BeginOperation(1, 500, 500));
    host.MoveOperation(520, 500, 1);
    host.Tick(0.02);
    // 20 pixels are 0.02 of the view, again at 5 radians per view width, so the turn is 0.1.
    const Quaternion q(Vector3(0, 0, 1), 5.0 * 0.02);
    ExpectNear(q.Rotate(Vector3(0, -10, 0)), host.view.eye);
    EXPECT_NEAR(10.0, (host.view.eye - host.view.pivot).Length(), 1e-9);
}

TEST(OperationTest, LookTurnsAboutTheWorldUpAndLevelsARolledCamera)
{
    {
        OperationHost host;
        ASSERT_TRUE(host.BeginOperation(2, 500, 500));
        host.MoveOperation(750, 500, 2);
        host.Tick(0.02);
        // Looking is slower than orbiting: a quarter of the view gives 0.5 radians, so a full
        // width is 2 instead of 5. The eye is compared exactly because only the target may move.
        const Quaternion q(Vector3(0, 0, 1), 0.5);
        EXPECT_EQ(Vector3(0, -10, 0), host.view.eye);
        ExpectNear(Vector3(0, -10, 0) + q.Rotate(Vector3(0, 10, 0)), host.view.target);
    }
    {
        OperationHost host;
        host.view.up = Vector3(1, 0, 0); // rolled onto its side, looking level
        ASSERT_TRUE(host.BeginOperation(2, 500, 500));
        // The cursor does not leave its start, so the levelling has to come from the tick itself
        // and not from any turn.
        host.MoveOperation(500, 500, 2);
        host.Tick(0.02);
        ExpectNear(Vector3(0, 0, 1), host.view.up);
    }
}

TEST(OperationTest, WalkRampsBeyondTheDeadZone)
{
    OperationHost host;
    // With this size both 300 / 7680 = 0.0390625 and the move of 768 pixels, 0.1 of the view, come
    // out as round fractions, which allows the tight tolerances below.
    host.Settings().viewWidth = 7680;
    host.Settings().viewHeight = 7680;
    host.Settings().flyDeadZone = 300;
    host.Settings().SetWalkSpeed(1.0);
    ASSERT_TRUE(host.BeginOperation(3, 3000, 3000));
    host.MoveOperation(3000, 3000 - 768, 3); // 0.1 of the view above its start
    host.Tick(1.0);
    const double u = (0.1 - 300.0 / 7680.0) * 4.0;
    EXPECT_DOUBLE_EQ(0.24375, u);
    // Up to u = 1 the speed follows a sine ramp instead of a straight line. At speed 1 a tick of
    // one second moves the eye by g itself, about 0.14.
    const double g = (std::sin((u - 0.5) * kPi) + 1.0) / 2.0;
    EXPECT_NEAR(0.1396, g, 1e-4);
    ExpectNear(Vector3(0, -10 + g, 0), host.view.eye, 1e-12);
    auto* walk = dynamic_cast<FlyOperation*>(host.GetOperation(3));
    ASSERT_NE(nullptr, walk);
    EXPECT_TRUE(walk->IsMovingForward());
    EXPECT_EQ(7, walk->GetCursor());
    walk->SetFastMode(true);
    EXPECT_EQ(15, walk->GetCursor());
    walk->SetFastMode(false);

    // Far beyond the ramp the rate is not capped.
    host.MoveOperation(3000, 3000 - static_cast<int>((0.75 + 300.0 / 7680.0) * 7680), 3);
    const Vector3 before = host.view.eye;
    host.Tick(1.0);
    EXPECT_NEAR(3.0, host.view.eye.y - before.y, 1e-9);
}

TEST(OperationTest, WalkInsideTheDeadZoneOnlyRisesWithTheUpKey)
{
    OperationHost host;
    host.Settings().SetWalkSpeed(1.0);
    ASSERT_TRUE(host.BeginOperation(3, 500, 500));
    // 29 pixels on both axes stay just inside the dead zone of 30, so neither a turn nor a step
    // may follow.
    host.MoveOperation(529, 471, 3);
    host.Tick(0.5);
    ExpectNear(Vector3(0, -10, 0), host.view.eye);
    ExpectNear(Vector3(0, 0, 0), host.view.target);
    auto* walk = dynamic_cast<FlyOperation*>(host.GetOperation(3));
    EXPECT_EQ(6, walk->GetCursor());
    host.SetOperationKey(3, true, 3);
    host.Tick(0.5);
    host.Tick(0.5);
    // Eye and target rise together, so the view direction is kept. The 0.02 is what the two ticks
    // of half a second add up to.
    ExpectNear(Vector3(0, -10, 0.02), host.view.eye);
    ExpectNear(Vector3(0, 0, 0.02), host.view.target);
}

TEST(OperationTest, WalkTracksTheCursorWrappingAroundTheView)
{
    OperationHost host;
    ASSERT_TRUE(host.BeginOperation(3, 500, 500));
    auto* walk = dynamic_cast<FlyOperation*>(host.GetOperation(3));
    host.MoveOperation(-200, 500, 3); // far left: out of the dead zone
    host.Tick(0.02);
    EXPECT_FALSE(walk->nearStart);
    // The walk works with -480 + 1000 = 520, only 20 pixels from the start. Taken as it stands,
    // the position would be 980 pixels to the left and the walk would keep turning.
    host.MoveOperation(-480, 500, 3); // wrapped once: folded x 520
    EXPECT_TRUE(walk->IsCursorNearStart());
    host.Tick(0.02);
    EXPECT_EQ(-1000, walk->wrapOffset.x);
    EXPECT_FALSE(walk->IsTurningLeft());
    EXPECT_FALSE(walk->IsTurningRight()); // offset +20 < 30
}

TEST(OperationTest, ZeroSizedViewLeavesTheCameraUnchanged)
{
    for (int kind = 0; kind <= 9; ++kind) {
        for (int zeroWidth = 0; zeroWidth < 2; ++zeroWidth) {
            SCOPED_TRACE(testing::Message() << kind << (zeroWidth ? " width" : " height"));
            OperationHost host;
            // Without a walk speed, kind 3 might stay in place for that reason alone and prove
            // nothing about the view size.
            host.Settings().SetWalkSpeed(1.0);
            host.view.projection = kind == 6 ? 1 : 0;
            // The operation begins in a valid view and loses one side only afterwards, as when a
            // window collapses during a drag. Drag fractions would otherwise divide by that zero.
            ASSERT_TRUE(host.BeginOperation(kind, 500, 500));
            (zeroWidth ? host.Settings().viewWidth : host.Settings().viewHeight) = 0;
            host.MoveOperation(560, 430, kind);
            host.Tick(0.02);
            host.Tick(0.02);
            EXPECT_TRUE(IsFinite(host.view));
            if (kind != 5 && kind != 6) { // the zooms count pixels, not fractions
                EXPECT_EQ(Vector3(0, -10, 0), host.view.eye);
                EXPECT_EQ(Vector3(0, 0, 0), host.view.target);
                EXPECT_EQ(Vector3(0, 0, 1), host.view.up);
            }
        }
    }
}

TEST(OperationTest, PivotAtTheEyeAndStraightDownViewsStayDefined)
{
    for (int straightDown = 0; straightDown < 2; ++straightDown) {
        for (int kind = 0; kind <= 10; ++kind) {
            SCOPED_TRACE(testing::Message() << kind << (straightDown ? " down" : " pivot at eye"));
            OperationHost host;
            host.Settings().SetWalkSpeed(1.0);
            // Straight down, the view is parallel to the world up and their cross product
            // vanishes. In the other case the distance from eye to pivot is zero. Either would
            // turn into NaN if it were normalised or divided by unchecked.
            if (straightDown) {
                host.view.eye = Vector3(0, 0, 10);
                host.view.up = Vector3(0, 1, 0);
                host.view.pivot = host.view.target;
            } else {
                host.view.pivot = host.view.eye;
            }
            ASSERT_TRUE(host.BeginOperation(kind, 500, 500));
            host.MoveOperation(540, 460, kind);
            // Every kind gets both a cursor move and a device push, whichever of them it uses, so
            // the same loop covers mouse and device operations.
            host.MoveOperation3D(Vector3(0.1, 0.2, 0.3), Vector3(0.01, 0.02, 0.03), kind);
            for (int i = 0; i < 3; ++i) {
                host.Tick(0.02);
                ASSERT_TRUE(IsFinite(host.view)) << i;
                // An eye that lands on its target would leave later steps without a view
                // direction, even though all the numbers are still finite.
                ASSERT_GT((host.view.target - host.view.eye).Length(), 0.0);
            }
        }
    }
    // Zooming about a pivot on the eye has no line to move along: the
    // camera stays.
    OperationHost host;
    host.view.pivot = host.view.eye;
    ASSERT_TRUE(host.BeginOperation(5, 500, 500));
    host.MoveOperation(400, 500, 5);
    host.Tick(0.02);
    EXPECT_EQ(Vector3(0, -10, 0), host.view.eye);
    EXPECT_EQ(Vector3(0, 0, 0), host.view.target);
}

TEST(OperationTest, DeviceTwistAboutALevelViewTurnsNothingUpright)
{
    OperationHost host;
    ASSERT_TRUE(host.BeginOperation(10, 0, 0));
    // The twist is about the view axis, which is level here and so has no part along the world up.
    // An upright orbit keeps only that part, and nothing turns.
    host.MoveOperation3D(Vector3(), Vector3(0, 0, 0.3), 10);
    host.Tick(0.02);
    ExpectNear(Vector3(0, -10, 0), host.view.eye);
    ExpectNear(Vector3(0, 0, 0), host.view.target);
    ExpectNear(Vector3(0, 0, 1), host.view.up.Normalized());

    // A turn about the camera's up does count: it has a world-up part.
    host.MoveOperation3D(Vector3(), Vector3(0, 0.2, 0), 10);
    host.Tick(0.02);
    // An orbit may not change the distance to the pivot. The check on x then shows that the camera
    // really turned.
    EXPECT_NEAR(10.0, (host.view.eye - host.view.pivot).Length(), 1e-9);
    EXPECT_GT(std::fabs(host.view.eye.x), 1.0);
}

TEST(OperationTest, ViewDeltaReportsTheDragOrTheDevicePush)
{
    OperationHost host;
    ASSERT_TRUE(host.BeginOperation(7, 500, 500));
    host.MoveOperation(600, 450, 7);
    // Starting at 1 makes it visible that GetViewDelta writes both values, including the zeros
    // expected below.
    double x = 1, y = 1;
    host.GetOperation(7)->GetViewDelta(x, y);
    EXPECT_DOUBLE_EQ(0.1, x);
    EXPECT_DOUBLE_EQ(-0.05, y);
    host.Settings().viewWidth = 0;
    host.GetOperation(7)->GetViewDelta(x, y);
    // Only the width is zero, yet both deltas are, although the height alone would still give
    // -0.05 for y.
    EXPECT_EQ(0.0, x);
    EXPECT_EQ(0.0, y);

    ASSERT_TRUE(host.BeginOperation(10, 0, 0));
    host.MoveOperation3D(Vector3(0.4, 0.2, 0), Vector3(), 10);
    host.MoveOperation3D(Vector3(0.1, 0.3, 0), Vector3(), 10);
    host.GetOperation(10)->GetViewDelta(x, y);
    // The second push replaces the first instead of adding to it: half of 0.1 is 0.05, and half of
    // 0.3 with the sign turned is -0.15. The view width is still zero here, so the device values
    // do not depend on it.
    EXPECT_DOUBLE_EQ(0.05, x);
    EXPECT_DOUBLE_EQ(-0.15, y);
    ASSERT_TRUE(host.BeginOperation(5, 0, 0));
    // Read right after the operation begins, before any move or tick, so the approach has to start
    // at zero.
    EXPECT_EQ(0.0, host.Zoom()->GetApproach());
}
