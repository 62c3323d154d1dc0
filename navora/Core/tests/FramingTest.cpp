/*
 * Checks the geometry with which CameraOperations frames spheres and boxes, levels the camera,
 * recentres the pivot and decides whether the scene is in view. The Compute tests pass a camera in
 * and inspect it afterwards; the Fit tests seed GetCurrentCamera() and read the destination of the
 * transition that FakeHost records. The tests for recentring and levelling set host.view instead,
 * which the host hands out when queried. Expected positions are worked out from the angles, or
 * checked through plane distances by SideDistances.
 */
#include "FakeHost.h"
#include "VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Navora;

namespace {

using navoratest::ExpectNear;

// Camera at the origin looking along -z, y up, all four angles equal.
CameraParameters LookingDownMinusZ(double angle)
{
    // The target is only 1 unit away, so a fit that moves it to the framed object is noticeable.
    CameraParameters c;
    c.eye = Vector3(0, 0, 0);
    c.target = Vector3(0, 0, -1);
    c.up = Vector3(0, 1, 0);
    c.pivot = c.target;
    c.leftAngle = c.rightAngle = c.topAngle = c.bottomAngle = angle;
    return c;
}

struct FrustumDistances {
    double left, right, top, bottom;
};

// Signed distances of a point from the four side planes of a camera
// (positive inside), from the plane normals themselves.
FrustumDistances SideDistances(const CameraParameters& c, const Vector3& p)
{
    const Vector3 d = (c.target - c.eye).Normalized();
    const Vector3 u = c.up.Normalized();
    const Vector3 s = Vector3::Cross(d, u).Normalized();
    const double L = c.leftAngle * kDegToRad, R = c.rightAngle * kDegToRad;
    const double T = c.topAngle * kDegToRad, B = c.bottomAngle * kDegToRad;
    const Vector3 q = p - c.eye;
    // Each normal points into the frustum. With all angles at 22.5, the point (0, 0, -10) seen
    // from the origin gives 10 * sin(22.5) = 3.83 for all four sides.
    return {Vector3::Dot(q, s * std::cos(L) + d * std::sin(L)), Vector3::Dot(q, s * -std::cos(R) + d * std::sin(R)),
            Vector3::Dot(q, u * -std::cos(T) + d * std::sin(T)), Vector3::Dot(q, u * std::cos(B) + d * std::sin(B))};
}

} // namespace

TEST(FramingTest, IsAxisAlignedAgainstTheFirstWorldPair)
{
    FakeHost host;
    struct Case {
        Vector3 v;
        double tol;
        bool aligned;
    };
    // The first vector's cosine with the x axis is 0.995, which falls 0.005 short of 1: inside a
    // tolerance of 0.01, outside the tiny one. The rows with lengths 2 and 3 show that length does
    // not matter, (0, 0, -3) that the opposite direction counts too, and the row with tolerance 0
    // that an exact match passes.
    const Case cases[] = {
        {{0.995, 0.0998, 0}, 0.01, true},
        {{0.995, 0.0998, 0}, 1.1920928955078125e-7, false},
        {{0, 0, -3}, 1.1920928955078125e-7, true}, // along up x front
        {{0, 2, 0}, 0.0, true},
        {{1, 1, 0}, 0.01, false},
        {{1, 0, 0}, -1.0, false}, // negative: never
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.aligned, host.IsAxisAligned(c.v, c.tol)) << c.v.x << "," << c.v.y << "," << c.v.z << " " << c.tol;
    // The alternative pair never counts.
    host.Parameters().altUp = Vector3(1, 1, 0).Normalized();
    host.Parameters().useSceneFrame = false;
    // The vector lies exactly along altUp, so the result would be true if that axis were
    // consulted.
    EXPECT_FALSE(host.IsAxisAligned(Vector3(1, 1, 0), 0.01));
}

TEST(FramingTest, VectorUtilities)
{
    struct Case {
        Vector3 in;
        Vector3 perpendicular;
    };
    // Results are not normalised: (1, 1, -1) gives (0, 1, 1). For (1, 1, 1) the answer is the zero
    // vector, so a caller can't count on getting a usable direction.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}}, {{1, -1, 0}, {0, 0, 1}}, {{1, 1, -1}, {0, 1, 1}},
        {{1, 0, -1}, {0, 1, 0}}, {{1, 1, 0}, {0, 0, 1}}, {{1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.perpendicular, CameraOperations::AnyPerpendicular(c.in));

    // The normal has length 5 on purpose. Subtracting (v.n)n without allowing for that length
    // would leave z = 3 - 75 = -72 instead of 0.
    EXPECT_EQ(Vector3(1, 2, 0), CameraOperations::ProjectOntoPlane(Vector3(1, 2, 3), Vector3(0, 0, 5)));
    // The result has unit length, and any part of up along the view is removed first: (0, 1, 1)
    // loses its z and becomes (0, 1, 0).
    ExpectNear(Vector3(0, 1, 0), CameraOperations::PerpendicularUp(Vector3(0, 3, 0), Vector3(0, 0, -1)));
    ExpectNear(Vector3(0, 1, 0), CameraOperations::PerpendicularUp(Vector3(0, 1, 1), Vector3(0, 0, -1)));
    // Up along the view: the first fixed perpendicular.
    ExpectNear(Vector3(0, 1, 0), CameraOperations::PerpendicularUp(Vector3(0, 0, 1), Vector3(0, 0, -1)));
}

TEST(FramingTest, SphereStraightAheadOfASymmetricCamera)
{
    FakeHost host;
    CameraParameters c = LookingDownMinusZ(22.5);
    // Given with length 2 to show that forward is also an output: it comes back as a unit vector.
    Vector3 forward(0, 0, -2);
    ASSERT_TRUE(host.ComputeSphereFit(Vector3(0, 0, -10), 1.0, forward, c.up, c));
    EXPECT_EQ(Vector3(0, 0, -1), forward);
    // Sine, not tangent, because the side planes touch the sphere where its radius meets them at a
    // right angle. For radius 1 the eye stands 2.613 from the centre, at z = -7.387.
    const double distance = 1.0 / std::sin(22.5 * kDegToRad);
    EXPECT_NEAR(2.6131259297527530, distance, 1e-12);
    ExpectNear(Vector3(0, 0, -10 + distance), c.eye);
    ExpectNear(Vector3(0, 0, -10), c.target);
    EXPECT_EQ(c.target, c.pivot);
    EXPECT_EQ(Vector3(0, 1, 0), c.up);
    EXPECT_EQ(22.5, c.leftAngle);
}

TEST(FramingTest, SphereInAnOffCentreFrustumTouchesTheGoverningPlanes)
{
    FakeHost host;
    const Vector3 centre(3, -2, -10);
    // Wide vertically: the side planes govern and both touch the sphere.
    {
        // The horizontal opening is 30 + 20 = 50 degrees against 60 vertically, so left and right
        // decide the distance. The eye ends up about 2.357 from the centre in depth, which leaves
        // 2.357 * sin(30) = 1.18 to the top and bottom planes, more than the radius.
        CameraParameters c = LookingDownMinusZ(30);
        c.leftAngle = 30;
        c.rightAngle = 20;
        Vector3 forward(0, 0, -1);
        ASSERT_TRUE(host.ComputeSphereFit(centre, 1.0, forward, c.up, c));
        const FrustumDistances f = SideDistances(c, centre);
        EXPECT_NEAR(1.0, f.left, 1e-9);
        EXPECT_NEAR(1.0, f.right, 1e-9);
        EXPECT_GT(f.top, 1.0);
        EXPECT_GT(f.bottom, 1.0);
        EXPECT_EQ(Vector3(0, 0, -1), (c.target - c.eye).Normalized() - Vector3(0, 0, 0));
    }
    // Narrow vertically: top and bottom touch, the sides stay equidistant.
    {
        // Now the vertical opening is 45 degrees, less than the 50 across, so top and bottom
        // decide. The unequal side angles still need a sideways shift of the eye to balance left
        // and right, each about 1.11 from the centre.
        CameraParameters c = LookingDownMinusZ(22.5);
        c.leftAngle = 30;
        c.rightAngle = 20;
        Vector3 forward(0, 0, -1);
        ASSERT_TRUE(host.ComputeSphereFit(centre, 1.0, forward, c.up, c));
        const FrustumDistances f = SideDistances(c, centre);
        EXPECT_NEAR(1.0, f.top, 1e-9);
        EXPECT_NEAR(1.0, f.bottom, 1e-9);
        EXPECT_NEAR(f.left, f.right, 1e-9);
        EXPECT_GT(f.left, 1.0);
    }
}

TEST(FramingTest, OrthographicSphereFitScalesTheViewToTheDiameter)
{
    FakeHost host;
    CameraParameters c = LookingDownMinusZ(22.5);
    c.projection = 1;
    c.orthoWidth = 4;
    c.orthoHeight = 3;
    Vector3 forward(0, 0, -1);
    ASSERT_TRUE(host.ComputeSphereFit(Vector3(1, 1, -10), 5.0, forward, c.up, c));
    // The diameter of 10 has to fit the smaller side, the height; the width follows from the 4:3
    // shape as 10 * 4 / 3.
    EXPECT_NEAR(40.0 / 3.0, c.orthoWidth, 1e-12);
    EXPECT_NEAR(10.0, c.orthoHeight, 1e-12);
    EXPECT_EQ(Vector3(1, 1, -10), c.target);
    // The eye is still placed by the perspective rule, at radius / sin(angle), although the size
    // of the view comes from the orthographic extents.
    ExpectNear(Vector3(1, 1, -10 + 5.0 / std::sin(22.5 * kDegToRad)), c.eye);
}

// A refusal leaves both in-out arguments alone: the camera is unchanged and forward keeps its
// length of 5, not even normalised.
TEST(FramingTest, SphereFitRefusesANonPositiveRadius)
{
    FakeHost host;
    const CameraParameters before = LookingDownMinusZ(22.5);
    for (double r : {0.0, -1.0}) {
        CameraParameters c = before;
        Vector3 forward(0, 0, -5);
        EXPECT_FALSE(host.ComputeSphereFit(Vector3(0, 0, -10), r, forward, c.up, c));
        EXPECT_TRUE(CameraParameters::IsNearlyEqual(before, c));
        EXPECT_EQ(Vector3(0, 0, -5), forward);
    }
}

TEST(FramingTest, BoxFitFaceOnWithAutomaticProjectionUsesTheOrthographicOffset)
{
    FakeHost host;
    CameraParameters c = LookingDownMinusZ(22.5);
    c.eye = Vector3(0.2, -0.1, 10);
    c.target = Vector3(0.2, -0.1, 0);
    // Projection is left alone here; the automatic setting together with a view square to a box
    // face is what selects the orthographic result. The second half sets projection explicitly.
    c.autoProjection = true;
    c.orthoWidth = 4;
    c.orthoHeight = 3;
    Vector3 forward(0, 0, -1);
    Vector3 up(0, 2, 0);
    ASSERT_TRUE(host.ComputeBoxFit(Vector3(0, 0, 0), OrientedBox(Vector3(), Vector3(0.5, 0.5, 0.5)), forward, up, c));
    EXPECT_EQ(Vector3(0, 1, 0), up);
    // The cube is 1 high and 1 wide, so the height rules: 1 high and 4 / 3 wide.
    EXPECT_NEAR(4.0 / 3.0, c.orthoWidth, 1e-12);
    EXPECT_NEAR(1.0, c.orthoHeight, 1e-12);
    // The eye started off to the side at (0.2, -0.1) and must be centred on the box. Its depth is
    // not checked here.
    EXPECT_NEAR(0.0, c.eye.x, 1e-12);
    EXPECT_NEAR(0.0, c.eye.y, 1e-12);
    ExpectNear(Vector3(0, 0, 0), c.target);
    EXPECT_EQ(Vector3(0, 0, 0), c.pivot);

    // A wide box: the width rule applies.
    CameraParameters w = LookingDownMinusZ(22.5);
    w.projection = 1;
    w.orthoWidth = 4;
    w.orthoHeight = 3;
    forward = Vector3(0, 0, -1);
    up = Vector3(0, 1, 0);
    host.ComputeBoxFit(Vector3(0, 0, -10), OrientedBox(Vector3(), Vector3(4, 1, 1)), forward, up, w);
    // The box is 8 wide and 2 high. Fitting the height alone would give a width of only 2.67, so
    // the width is set to 8 and the height becomes 8 * 3 / 4.
    EXPECT_NEAR(8.0, w.orthoWidth, 1e-12);
    EXPECT_NEAR(6.0, w.orthoHeight, 1e-12);
}

TEST(FramingTest, PerspectiveBoxFitTouchesTheNearCorners)
{
    FakeHost host;
    CameraParameters c = LookingDownMinusZ(45);
    c.eye = Vector3(0, 0, 10);
    c.target = Vector3(0, 0, 0);
    Vector3 forward(0, 0, -1);
    Vector3 up(0, 1, 0);
    ASSERT_TRUE(
        host.ComputeBoxFit(Vector3(0, 0, 0), OrientedBox(Vector3(9, 9, 9), Vector3(0.5, 0.5, 0.5)), forward, up, c));
    // The 45-degree planes through the eye meet the near face's edges.
    ExpectNear(Vector3(0, 0, 1), c.eye);
    ExpectNear(Vector3(0, 0, 0), c.target);
    EXPECT_EQ(Vector3(0, 0, 0), c.pivot);
}

TEST(FramingTest, PerspectiveBoxFitKeepsEveryCornerInside)
{
    FakeHost host;
    // Four different angles, a turned box and a tilted up leave no symmetry that could hide a
    // mixed-up sign or side.
    CameraParameters c = LookingDownMinusZ(30);
    c.leftAngle = 35;
    c.rightAngle = 25;
    c.topAngle = 20;
    c.bottomAngle = 28;
    c.eye = Vector3(5, 3, 20);
    c.target = Vector3(4, 2, 0);
    c.up = Vector3(0.1, 1, 0);
    OrientedBox box(Vector3(), Vector3(3, 1, 2));
    box.axisX = Vector3(1, 0, 1);
    box.axisZ = Vector3(-1, 0, 1);
    // The axes were written directly, so the corners have to be computed again before the box is
    // used.
    box.UpdateCorners();
    Vector3 forward = c.target - c.eye;
    Vector3 up = c.up;
    ASSERT_TRUE(host.ComputeBoxFit(Vector3(1, 2, -3), box, forward, up, c));
    // The fit took the centre as a separate argument; moving the box there puts its corners in
    // world space for the distance checks.
    box.SetCentre(Vector3(1, 2, -3));
    double minLeft = 1e9, minRight = 1e9, minTop = 1e9, minBottom = 1e9;
    for (const Vector3& corner : box.corners) {
        const FrustumDistances f = SideDistances(c, corner);
        minLeft = std::min(minLeft, f.left);
        minRight = std::min(minRight, f.right);
        minTop = std::min(minTop, f.top);
        minBottom = std::min(minBottom, f.bottom);
    }
    // Zero means a corner lies on the plane; the small negative bound only allows for rounding.
    EXPECT_GE(minLeft, -1e-9);
    EXPECT_GE(minRight, -1e-9);
    EXPECT_GE(minTop, -1e-9);
    EXPECT_GE(minBottom, -1e-9);
    // One pair of opposite planes touches the box.
    const bool horizontalTight = std::fabs(minLeft) < 1e-9 && std::fabs(minRight) < 1e-9;
    const bool verticalTight = std::fabs(minTop) < 1e-9 && std::fabs(minBottom) < 1e-9;
    // The eye can come no closer once one pair of planes meets the box, while the other pair may
    // have room left. Without this check, an eye placed much too far away would pass as well.
    EXPECT_TRUE(horizontalTight || verticalTight);
    EXPECT_EQ(Vector3(1, 2, -3), c.pivot);
    // The up given at the start leans towards x and is not perpendicular to the view; the fit has
    // to correct it, and SideDistances relies on that.
    EXPECT_NEAR(0.0, Vector3::Dot(c.up, forward), 1e-12);
}

TEST(FramingTest, FitSphereRunsAHalfSecondTransitionFromTheCurrentCamera)
{
    FakeHost host;
    host.GetCurrentCamera() = LookingDownMinusZ(22.5);
    // Taken after the camera is seeded, so that only queries made by FitSphere count. A query
    // would replace the seeded camera's fields with those of host.view.
    const int queries = host.queries;
    EXPECT_TRUE(host.FitSphere(Vector3(0, 0, -10), 1.0));
    EXPECT_EQ(queries, host.queries); // no new query
    ASSERT_EQ(1u, host.transitions.size());
    const TransitionShotParameters& t = host.transitions[0];
    EXPECT_EQ(1.0, t.easeFraction);
    EXPECT_EQ(0.5, t.duration);
    ExpectNear(Vector3(0, 0, -10 + 1.0 / std::sin(22.5 * kDegToRad)), t.destination.eye);

    // ComputeSphereFit refuses a zero radius, yet FitSphere still returns true and starts a
    // transition, whose destination is then the current camera.
    EXPECT_TRUE(host.FitSphere(Vector3(0, 0, -10), 0.0));
    ASSERT_EQ(2u, host.transitions.size());
    EXPECT_TRUE(CameraParameters::IsNearlyEqual(host.GetCurrentCamera(), host.transitions[1].destination));
}

TEST(FramingTest, FitSceneUsesSpheresOrBoxesByBoundsMode)
{
    FakeHost host;
    host.GetCurrentCamera() = LookingDownMinusZ(45);
    host.FitScene();
    ASSERT_EQ(1u, host.transitions.size());
    // The refresh matters: it is what copies the host's scene centre and radius into the
    // parameters. The eye then stands 5 / sin(45) = 7.07 before the centre, at z = -12.93.
    EXPECT_EQ(1, host.globalBoundsCalls);
    ExpectNear(Vector3(0, 0, -20 + 5.0 / std::sin(45 * kDegToRad)), host.transitions[0].destination.eye);

    host.Parameters().boundsMode = 1;
    // An explicit box fit with the scene's own centre and size serves as reference; FitScene in
    // box mode must arrive at the same eye.
    host.FitBox(Vector3(0, 0, -20), OrientedBox(Vector3(), Vector3(5, 5, 5)));
    host.FitScene();
    ASSERT_EQ(3u, host.transitions.size());
    // Box fit: 45-degree planes through the near face (z = -15, half 5).
    ExpectNear(Vector3(0, 0, -10), host.transitions[2].destination.eye);
    ExpectNear(host.transitions[1].destination.eye, host.transitions[2].destination.eye);
    EXPECT_EQ(Vector3(0, 0, -20), host.transitions[2].destination.pivot);
}

TEST(FramingTest, UpdateTargetChoosesPivotSceneOrSelection)
{
    FakeHost host;
    ApplicationParameters& p = host.Parameters();
    // The scene is the target in this first step, and the selection bounds are refreshed all the
    // same.
    host.UpdateTarget();
    EXPECT_EQ(1, host.selectionBoundsCalls);
    EXPECT_EQ(5.0, p.targetRadius);
    EXPECT_EQ(Vector3(0, 0, -20), p.targetCenter);
    EXPECT_EQ(Vector3(5, 5, 5), p.targetBox.halfExtents);

    p.useSceneFrame = false;
    p.selectionRadius = 2.0;
    p.selectionCenter = Vector3(1, 1, 1);
    p.selectionBox = OrientedBox(Vector3(1, 1, 1), Vector3(2, 2, 2));
    host.UpdateTarget();
    EXPECT_EQ(2.0, p.targetRadius);
    EXPECT_EQ(Vector3(1, 1, 1), p.targetCenter);
    EXPECT_EQ(Vector3(2, 2, 2), p.targetBox.halfExtents);

    p.setPivotMovesCamera = false;
    // One overload supplies the radius, the other the box, both at the same position. Scene
    // framing is still off and the selection still set, so the next update shows that the pivot
    // takes precedence over the selection.
    host.SetPivot(0.5, Vector3(7, 0, 0));
    host.SetPivot(OrientedBox(Vector3(), Vector3(0.5, 0.5, 0.5)), Vector3(7, 0, 0));
    host.UpdateTarget();
    EXPECT_EQ(0.5, p.targetRadius);
    EXPECT_EQ(Vector3(7, 0, 0), p.targetCenter);
    EXPECT_EQ(Vector3(7, 0, 0), p.targetBox.centre);

    // Locked: nothing changes, not even the selection bounds are asked for.
    p.lockToSelection = true;
    const int calls = host.selectionBoundsCalls;
    // A marker value: without the lock, the update would put the pivot's radius of 0.5 back.
    p.targetRadius = 42.0;
    host.UpdateTarget();
    EXPECT_EQ(42.0, p.targetRadius);
    EXPECT_EQ(calls, host.selectionBoundsCalls);
}

TEST(FramingTest, FitTargetFramesTheTarget)
{
    FakeHost host;
    host.GetCurrentCamera() = LookingDownMinusZ(45);
    host.Parameters().setPivotMovesCamera = false;
    // Gives the target a radius of 2, so the eye is expected 2 / sin(45) = 2.83 before the centre,
    // at z = -27.17.
    host.SetPivot(2.0, Vector3(0, 0, -30));
    host.Parameters().targetCenter = Vector3(0, 0, -30);
    host.FitTarget();
    ASSERT_EQ(1u, host.transitions.size());
    ExpectNear(Vector3(0, 0, -30), host.transitions[0].destination.target);
    ExpectNear(Vector3(0, 0, -30 + 2.0 / std::sin(45 * kDegToRad)), host.transitions[0].destination.eye);
}

TEST(FramingTest, RecenterPivotBringsAPivotBehindTheCameraOntoTheViewAxis)
{
    FakeHost host;
    host.view.target = Vector3(0, 0, -10);
    host.view.pivot = Vector3(0, 0, 5); // behind the eye: pz = -5
    ASSERT_TRUE(host.RecenterPivot());
    ASSERT_EQ(1u, host.applied.size());
    // The new pivot lies on the view axis at the old one's distance without its sign: depth -5
    // becomes 5 ahead of the eye.
    ExpectNear(Vector3(0, 0, -5), host.applied[0].pivot);
    // The scene centre (0, 0, -20) lies beyond the new pivot.
    ExpectNear(Vector3(0, 0, -20), host.applied[0].target);
    ExpectNear(Vector3(0, 0, -5), host.GetCurrentCamera().pivot);
}

TEST(FramingTest, RecenterPivotKeepsAPivotInView)
{
    FakeHost host;
    // At depth 10 the side planes are 10 * tan(22.5) = 4.14 from the axis, so an offset of 1 is in
    // view and the 6 used below is not. When the pivot stays, nothing is applied to the host.
    host.view.pivot = Vector3(1, -1, -10);
    EXPECT_FALSE(host.RecenterPivot());
    EXPECT_TRUE(host.applied.empty());

    host.view.pivot = Vector3(6, 0, -10); // outside the 22.5-degree side plane
    EXPECT_TRUE(host.RecenterPivot());
    ExpectNear(Vector3(0, 0, -10), host.applied[0].pivot);
}

TEST(FramingTest, RecenterPivotChoosesTheTargetDistanceByTheScenesSide)
{
    FakeHost host;
    host.sceneCenter = Vector3(0, 0, -3); // between the eye and the new pivot
    host.view.pivot = Vector3(0, 40, -10);
    ASSERT_TRUE(host.RecenterPivot());
    // The pivot keeps its depth of 10 and loses only its offset of 40. The target goes to the
    // scene centre's depth of 3, nearer to the eye than the pivot.
    ExpectNear(Vector3(0, 0, -10), host.applied[0].pivot);
    ExpectNear(Vector3(0, 0, -3), host.applied[0].target);
}

TEST(FramingTest, LevelCameraRunsATransitionToTheUprightCamera)
{
    FakeHost host;
    host.view.eye = Vector3(0, 0, 0);
    host.view.target = Vector3(1, -1, 0);
    host.view.up = Vector3(0, 1, 0.3);
    ASSERT_TRUE(host.LevelCamera(0.75));
    ASSERT_EQ(1u, host.transitions.size());
    EXPECT_EQ(0.75, host.transitions[0].duration);
    EXPECT_EQ(1.0, host.transitions[0].easeFraction);
    // This is the world up with its part along the view removed: (0, 1, 0) + (0.5, -0.5, 0). It is
    // not normalised, its length being about 0.71, and the z tilt of the old up is gone.
    ExpectNear(Vector3(0.5, 0.5, 0), host.transitions[0].destination.up);

    host.view.target = Vector3(1, 0, 0); // horizontal
    // A horizontal view is left as it is: the call returns false and records no transition, even
    // with up still tilted in z.
    EXPECT_FALSE(host.LevelCamera(0.5));
    EXPECT_EQ(1u, host.transitions.size());
}

TEST(FramingTest, IsSceneOutsideView)
{
    struct Case {
        const char* what;
        Vector3 target;
        int projection;
        Vector3 sceneCenter;
        bool outside;
    };
    // The sphere has radius 1, so it is outside only when all of it is. Straddling: its centre is
    // 0.5 behind the eye, but it reaches 0.5 in front. Right plane: 0.9 beyond it sideways is 0.9
    // * cos(22.5) = 0.83 from the plane, still touching. Orthographic, half width 2: a centre at
    // 2.5 reaches in to 1.5, one at 3.5 only to 2.5. The last row is below the half height of 1.5,
    // and its depth of 100 makes no difference.
    const Case cases[] = {
        {"ahead", {0, 0, -1}, 0, {0, 0, -20}, false},
        {"looking away", {0, 0, 1}, 0, {0, 0, -20}, true},
        {"straddling the eye plane", {0, 0, 1}, 0, {0, 0, -0.5}, false},
        {"right of the frustum", {0, 0, -1}, 0, {50, 0, -10}, true},
        {"touching the right plane", {0, 0, -1}, 0, {10 * std::tan(22.5 * kDegToRad) + 0.9, 0, -10}, false},
        {"above", {0, 0, -1}, 0, {0, 30, -10}, true},
        {"ortho inside the slab", {0, 0, -1}, 1, {2.5, 0, -10}, false},
        {"ortho just beyond the slab", {0, 0, -1}, 1, {3.5, 0, -10}, true},
        {"ortho below", {0, 0, -1}, 1, {0, -3.0, -100}, true},
    };
    for (const Case& k : cases) {
        // A new host for each case starts the bounds counter at zero, so the check below proves
        // exactly one refresh per call.
        FakeHost host;
        host.sceneCenter = k.sceneCenter;
        host.sceneRadius = 1.0;
        CameraParameters c = LookingDownMinusZ(22.5);
        c.target = k.target;
        c.projection = k.projection;
        c.orthoWidth = 4;
        c.orthoHeight = 3;
        EXPECT_EQ(k.outside, host.IsSceneOutsideView(c)) << k.what;
        EXPECT_EQ(1, host.globalBoundsCalls) << k.what;
    }
}
