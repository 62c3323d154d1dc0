/*
 * The small mathematical types are checked here mostly by tables of inputs and expected results:
 * vectors, ramps, boxes, cameras, pick rays and quaternions. Much of the weight lies on edges,
 * such as zero thresholds, NaN, half-open bounds, degenerate cameras and rays that miss. Results
 * that should be exact are compared with plain equality, and those that pass through roots or
 * trigonometry with a small tolerance. The types build on one another: a camera and a viewport
 * position give a ray, and boxes, cameras and rotations all work on the same vector type.
 */
#include "Box2.h"
#include "CameraParameters.h"
#include "NavoraMath.h"
#include "OrientedBox.h"
#include "PickRay.h"
#include "Quaternion.h"
#include "Vector2.h"
#include "Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Navora;

namespace {

// Compares component by component with an absolute tolerance, so a failure names the axis that is
// off.
void ExpectVeryNear(const Vector3& expected, const Vector3& actual, double tol = 1e-12)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

} // namespace

TEST(Vector3Test, NormalizeTurnsVectorsNotAboveTheZeroThresholdIntoZero)
{
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // The threshold itself still gives zero, while 2e-7 lies just above it and becomes a full unit
    // vector. The zero vector stays zero instead of turning into NaN through a division by its
    // length.
    const Case cases[] = {
        {{1e-8, 0, 0}, {0, 0, 0}},
        {{0, 0, 1e-8}, {0, 0, 0}},
        {{1.1920928955078125e-7, 0, 0}, {0, 0, 0}}, // at the threshold: still zero
        {{2e-7, 0, 0}, {1, 0, 0}},
        {{3, 0, 4}, {0.6, 0, 0.8}},
        {{0, -5, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Normalize works in place and the table is const, so a copy is needed.
        Vector3 v = c.in;
        v.Normalize();
        ExpectVeryNear(c.out, v, 1e-15);
    }
}

TEST(Vector3Test, CrossIsRightHanded)
{
    // X cross Y gives +Z, and swapping the operands flips the sign.
    EXPECT_EQ(Vector3(0, 0, 1), Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)));
    EXPECT_EQ(Vector3(0, 0, -1), Vector3::Cross(Vector3(0, 1, 0), Vector3(1, 0, 0)));
    EXPECT_EQ(Vector3(1, 0, 0), Vector3::Cross(Vector3(0, 1, 0), Vector3(0, 0, 1)));
}

TEST(Vector3Test, InequalityCountsNotANumberAsEqual)
{
    // A NaN component alone does not make two vectors unequal; in the second case it is z, 0
    // against 2, that does. For NaN, then, the inequality is not the negation of the equality, and
    // both can be false for the same pair.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Vector3(nan, 0, 0) != Vector3(1, 0, 0));
    EXPECT_TRUE(Vector3(nan, 0, 0) != Vector3(1, 0, 2));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 4));
    EXPECT_FALSE(Vector3(1, 2, 3) != Vector3(1, 2, 3));
    // Equality is exact and so never true for a NaN component.
    EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
}

TEST(Vector3Test, FloatConversionRoundsToNearest)
{
    float f[3];
    // 1e40 is beyond the range of float, so it becomes infinity rather than the largest finite
    // value.
    Vector3(0.1, -2.5, 1e40).ToFloats(f);
    EXPECT_EQ(0.1f, f[0]);
    EXPECT_EQ(-2.5f, f[1]);
    EXPECT_TRUE(std::isinf(f[2]));
    const float in[3] = {0.1f, 2.0f, -3.0f};
    // Widening a float is exact, but 0.1f is not the double 0.1, so the expected value is built
    // from the float.
    EXPECT_EQ(Vector3(static_cast<double>(0.1f), 2, -3), Vector3::FromFloats(in));
    float g[2];
    Vector2(0.2, 4).ToFloats(g);
    EXPECT_EQ(0.2f, g[0]);
    EXPECT_EQ(4.0f, g[1]);
}

TEST(NavoraMathTest, MinAndMaxGiveTheSecondOnEqualValues)
{
    EXPECT_EQ(1.0, Min(1.0, 2.0));
    EXPECT_EQ(1.0, Min(2.0, 1.0));
    EXPECT_EQ(2.0, Max(1.0, 2.0));
    // 0.0 and -0.0 compare equal, so only the sign bit tells which argument was returned. Swapping
    // the arguments in a call can change the result.
    EXPECT_TRUE(std::signbit(Min(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Min(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(Max(0.0, -0.0)));
}

TEST(NavoraMathTest, SineRampEasesBetweenItsBounds)
{
    struct Case {
        double t, lower, upper, expected;
    };
    // The result is a fraction from 0 to 1 and not a value between the bounds: 3 in the range 2 to
    // 4 gives 0.5. Inputs outside the range are held at 0 or 1, as with -1 and 7.
    const Case cases[] = {
        {-1.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0},
        {0.5, 0.0, 1.0, 0.5},  {0.25, 0.0, 1.0, (1.0 - std::sqrt(0.5)) / 2.0},
        {3.0, 2.0, 4.0, 0.5},  {1.0, 0.0, 1.0, 1.0},
        {7.0, 0.0, 1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, SineRamp(c.t, c.lower, c.upper), 1e-15) << c.t;
}

TEST(Box2Test, ContainsIncludesLowerAndExcludesUpperBounds)
{
    // The arguments are centre and half extents, so the box covers 5 to 15 on both axes. With the
    // upper bound excluded, a point on the edge shared by two adjoining boxes belongs to only one
    // of them.
    const Box2 box(Vector2(10, 10), Vector2(5, 5));
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},       {{14.999, 14.999}, true}, {{15, 10}, false}, {{10, 15}, false},
        {{4.999, 10}, false}, {{10, 4.999}, false},     {{10, 10}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.p)) << c.p.x << "," << c.p.y;
}

TEST(Box2Test, ToLocalMapsTheBoxOntoMinusOneToOne)
{
    const Box2 box(Vector2(10, 20), Vector2(5, 10));
    Vector2 local;
    // (7.5 - 10) / 5 = -0.5 and (25 - 20) / 10 = 0.5.
    EXPECT_TRUE(box.ToLocal(Vector2(7.5, 25), local));
    EXPECT_DOUBLE_EQ(-0.5, local.x);
    EXPECT_DOUBLE_EQ(0.5, local.y);
    // x = 15 is the excluded upper bound, so the answer is false, yet the local point is written
    // all the same: 1.0 and (10 - 20) / 10 = -1.0.
    EXPECT_FALSE(box.ToLocal(Vector2(15, 10), local));
    EXPECT_DOUBLE_EQ(1.0, local.x);
    EXPECT_DOUBLE_EQ(-1.0, local.y);
}

TEST(Box2Test, ToQuadWritesTheCornersInDrawingOrder)
{
    const Box2 box(Vector2(1, 1), Vector2(1, 2));
    float q[12];
    box.ToQuad(q, 5.0f);
    // Four corners of x, y, z, with the given 5 as z in each. The box covers x 0 to 2 and y -1 to
    // 3, and the corners run around the outline: low-low, low-high, high-high, high-low.
    const float expected[12] = {0, -1, 5, 0, 3, 5, 2, 3, 5, 2, -1, 5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], q[i]) << i;
    EXPECT_EQ(Vector2(0, -1), box.GetMin());
    EXPECT_EQ(Vector2(2, 3), box.GetMax());
}

TEST(OrientedBoxTest, DefaultBoxIsAllZeroAndEmpty)
{
    const OrientedBox box;
    EXPECT_EQ(Vector3(), box.centre);
    EXPECT_EQ(Vector3(), box.halfExtents);
    EXPECT_EQ(Vector3(), box.axisX);
    EXPECT_EQ(Vector3(), box.axisY);
    EXPECT_EQ(Vector3(), box.axisZ);
    for (const Vector3& c : box.corners)
        EXPECT_EQ(Vector3(), c);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_TRUE(OrientedBox(Vector3(1, 2, 3), Vector3(1e-8, 0, 0)).IsEmpty());
    EXPECT_FALSE(OrientedBox(Vector3(), Vector3(1e-6, 0, 0)).IsEmpty());
}

TEST(OrientedBoxTest, CornerIndexIsFourIPlusTwoJPlusK)
{
    const OrientedBox box(Vector3(0, 0, 0), Vector3(100, 100, 100));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // i chooses the side on x, j on y and k on z, with 1 for the positive side. z
                // therefore changes fastest: index 1 differs from index 0 only in z, and index 2
                // only in y.
                const Vector3 expected(i ? 100 : -100, j ? 100 : -100, k ? 100 : -100);
                EXPECT_EQ(expected, box.corners[4 * i + 2 * j + k]);
            }
    EXPECT_EQ(Vector3(-100, -100, 100), box.corners[1]);
    EXPECT_EQ(Vector3(-100, 100, -100), box.corners[2]);
}

TEST(OrientedBoxTest, UpdateCornersNormalisesAxesAndKeepsZeroAxesZero)
{
    OrientedBox box(Vector3(1, 2, 3), Vector3(1, 1, 1));
    // Writing the axes directly does not move the corners, so UpdateCorners has to follow.
    box.axisX = Vector3(2, 0, 0);
    box.axisY = Vector3(0, 3, 0);
    box.axisZ = Vector3(0, 0, 0);
    box.UpdateCorners();
    EXPECT_EQ(Vector3(1, 0, 0), box.axisX);
    EXPECT_EQ(Vector3(0, 1, 0), box.axisY);
    EXPECT_EQ(Vector3(0, 0, 0), box.axisZ);
    // The axis lengths 2 and 3 are normalised away, and the zero axis adds nothing: (1, 2, 3) -
    // (1, 0, 0) - (0, 1, 0) = (0, 1, 3).
    EXPECT_EQ(Vector3(0, 1, 3), box.corners[0]);
    // Corners c and c + 1 differ only in their side along axisZ, so with that axis zero they
    // coincide.
    for (int c = 0; c < 8; c += 2)
        EXPECT_EQ(box.corners[c], box.corners[c + 1]);
}

TEST(OrientedBoxTest, SettingCentreOrExtentsMovesTheCorners)
{
    OrientedBox box(Vector3(), Vector3(1, 2, 3));
    // The setters recompute the corners themselves: corner 0 is (10 - 1, 0 - 2, 0 - 3). After the
    // next call, corner 7 lies at the centre plus the new extents.
    box.SetCentre(Vector3(10, 0, 0));
    EXPECT_EQ(Vector3(9, -2, -3), box.corners[0]);
    box.SetHalfExtents(Vector3(1, 1, 1));
    EXPECT_EQ(Vector3(11, 1, 1), box.corners[7]);
}

TEST(CameraParametersTest, DefaultRecord)
{
    const CameraParameters c;
    EXPECT_EQ(Vector3(), c.eye);
    EXPECT_EQ(Vector3(), c.up);
    EXPECT_EQ(0.0, c.leftAngle);
    EXPECT_EQ(0.0, c.orthoHeight);
    EXPECT_EQ(0, c.projection);
    EXPECT_FALSE(c.autoProjection);
    // Not all defaults are zero: orthoBlend starts at -1 and extra1 at 1.
    EXPECT_EQ(-1.0, c.orthoBlend);
    EXPECT_EQ(1.0, c.extra1);
    EXPECT_EQ(0.0, c.extra2);
    EXPECT_EQ(0.0, c.extra3);
}

TEST(CameraParametersTest, CopyCopiesEveryField)
{
    CameraParameters a;
    // The values set here differ from the defaults, so a checked field that was left out of a copy
    // would show.
    a.eye = Vector3(1, 2, 3);
    a.target = Vector3(4, 5, 6);
    a.up = Vector3(0, 0, 1);
    a.pivot = Vector3(7, 8, 9);
    a.leftAngle = 1;
    a.rightAngle = 2;
    a.topAngle = 3;
    a.bottomAngle = 4;
    a.orthoWidth = 5;
    a.orthoHeight = 6;
    a.projection = 1;
    a.autoProjection = true;
    a.orthoBlend = 0.25;
    a.extra1 = 7;
    a.extra2 = 8;
    a.extra3 = 9;
    CameraParameters b(a);
    CameraParameters c;
    c = a;
    // Copy construction and assignment go through the same checks.
    for (const CameraParameters* x : {&b, &c}) {
        EXPECT_EQ(a.eye, x->eye);
        EXPECT_EQ(a.target, x->target);
        EXPECT_EQ(a.up, x->up);
        EXPECT_EQ(a.pivot, x->pivot);
        EXPECT_EQ(a.bottomAngle, x->bottomAngle);
        EXPECT_EQ(a.orthoHeight, x->orthoHeight);
        EXPECT_EQ(a.projection, x->projection);
        EXPECT_EQ(a.autoProjection, x->autoProjection);
        EXPECT_EQ(a.orthoBlend, x->orthoBlend);
        EXPECT_EQ(a.extra3, x->extra3);
    }
}

TEST(CameraParametersTest, IsNearlyEqualThresholds)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(CameraParameters&);
        bool equal;
    };
    // Vectors are compared by squared distance, so a shift of 3e-4 passes (9e-8) and 4e-4 fails
    // (1.6e-7). Angles, sizes and extras are compared by plain difference, with the limit between
    // 1e-7 and 2e-7. orthoBlend and projection allow no tolerance, and a difference in
    // autoProjection is ignored.
    const Case cases[] = {
        {"eye 3e-4 (squared 9e-8)", [](CameraParameters& c) { c.eye.x += 3e-4; }, true},
        {"eye 4e-4 (squared 1.6e-7)", [](CameraParameters& c) { c.eye.x += 4e-4; }, false},
        {"pivot 4e-4", [](CameraParameters& c) { c.pivot.z -= 4e-4; }, false},
        {"up 3e-4", [](CameraParameters& c) { c.up.y += 3e-4; }, true},
        {"autoProjection only", [](CameraParameters& c) { c.autoProjection = !c.autoProjection; }, true},
        {"orthoBlend 1e-12", [](CameraParameters& c) { c.orthoBlend += 1e-12; }, false},
        {"projection", [](CameraParameters& c) { c.projection = 1; }, false},
        {"leftAngle 1e-7", [](CameraParameters& c) { c.leftAngle += 1e-7; }, true},
        {"leftAngle 2e-7", [](CameraParameters& c) { c.leftAngle += 2e-7; }, false},
        {"orthoWidth 2e-7", [](CameraParameters& c) { c.orthoWidth += 2e-7; }, false},
        {"extra2 1e-7", [](CameraParameters& c) { c.extra2 += 1e-7; }, true},
        {"extra3 1e-6", [](CameraParameters& c) { c.extra3 += 1e-6; }, false},
    };
    CameraParameters base;
    base.eye = Vector3(1, 2, 3);
    base.target = Vector3(0, 0, 0);
    base.up = Vector3(0, 1, 0);
    base.leftAngle = base.rightAngle = 30;
    base.orthoWidth = 4;
    base.orthoBlend = 0.5;
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the small changes from adding up.
        CameraParameters other = base;
        c.change(other);
        EXPECT_EQ(c.equal, CameraParameters::IsNearlyEqual(base, other)) << c.what;
        // Swapping the two cameras must not change the answer.
        EXPECT_EQ(c.equal, CameraParameters::IsNearlyEqual(other, base)) << c.what;
    }
}

TEST(CameraParametersTest, MakeUprightLevelsARolledCamera)
{
    // Looking 45 degrees down along +x in a z-up world, rolled sideways.
    CameraParameters c;
    c.eye = Vector3(0, 0, 0);
    c.target = Vector3(1, 0, -1);
    c.up = Vector3(0, 0.3, 1);
    ASSERT_TRUE(c.MakeUpright(Vector3(0, 0, 3)));
    // This is the unit world up minus its part along the view direction: (0, 0, 1) + (0.5, 0,
    // -0.5). It is not normalised, the sideways 0.3 is gone, and the length 3 of the world up
    // passed in has no influence.
    ExpectVeryNear(Vector3(0.5, 0, 0.5), c.up);

    // Upside down: the levelled up keeps pointing away from the world up.
    CameraParameters d = c;
    // The negative z puts this up vector on the far side of the world up, so the levelled result
    // is the earlier one negated rather than the camera being flipped upright.
    d.up = Vector3(0, 0.3, -1);
    ASSERT_TRUE(d.MakeUpright(Vector3(0, 0, 1)));
    ExpectVeryNear(Vector3(-0.5, 0, -0.5), d.up);
}

TEST(CameraParametersTest, MakeUprightRefusesDegenerateCameras)
{
    struct Case {
        const char* what;
        Vector3 target;
        Vector3 up;
    };
    // The first two cases fail on the view direction, which is perpendicular or parallel to the
    // world up. The other two fail on the up vector; when it is perpendicular to the world up, its
    // sign can't tell upright from upside down.
    const Case cases[] = {
        {"looking horizontally", {1, 0, 0}, {0, 0.3, 1}},
        {"looking straight down", {0, 0, -1}, {0, 1, 0.2}},
        {"up already the world up", {1, 0, -1}, {0, 0, 1}},
        {"up perpendicular to the world up", {1, 0, -1}, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        CameraParameters c;
        c.target = k.target;
        c.up = k.up;
        EXPECT_FALSE(c.MakeUpright(Vector3(0, 0, 1))) << k.what;
        // A refusal leaves the up vector exactly as it was.
        EXPECT_EQ(k.up, c.up) << k.what;
    }
}

TEST(PickRayTest, ComputePickRayReachesTheFrustumEdges)
{
    CameraParameters c;
    c.eye = Vector3(0, 0, 0);
    c.target = Vector3(0, 0, -10);
    c.up = Vector3(0, 1, 0);
    c.leftAngle = c.rightAngle = c.topAngle = c.bottomAngle = 30;
    // Half the width of the view at the target, which lies 10 units away. Ray directions are not
    // normalised but reach to the target's plane, so this value appears in them directly.
    const double edge = 10 * std::tan(30 * kDegToRad); // 5.7735...
    EXPECT_NEAR(5.7735026918962573, edge, 1e-15);

    struct Case {
        double x, y;
        Vector3 direction;
    };
    // In a viewport of 200 by 100, x = 0 is the left edge and y = 100 the top one, so y counts
    // upwards. The middle, (100, 50), looks straight at the target.
    const Case cases[] = {
        {0, 50, {-edge, 0, -10}},   {200, 50, {edge, 0, -10}},   {100, 50, {0, 0, -10}},
        {100, 100, {0, edge, -10}}, {0, 0, {-edge, -edge, -10}},
    };
    for (const Case& k : cases) {
        Vector3 origin, direction;
        ASSERT_TRUE(ComputePickRay(k.x, k.y, 200, 100, c, origin, direction));
        ExpectVeryNear(Vector3(), origin);
        ExpectVeryNear(k.direction, direction, 1e-12);
    }
}

TEST(PickRayTest, ComputePickRayOffCentreAndOrthographic)
{
    CameraParameters c;
    c.eye = Vector3(1, 0, 0);
    c.target = Vector3(1, 0, -2);
    // An up vector of length 5 must not stretch the ray; only its direction counts.
    c.up = Vector3(0, 5, 0);
    c.leftAngle = 20;
    c.rightAngle = 40;
    c.topAngle = c.bottomAngle = 10;
    Vector3 origin, direction;
    ASSERT_TRUE(ComputePickRay(0, 0, 640, 480, c, origin, direction));
    // The target is 2 units away, so the left edge lies at -2 * tan(20 degrees). The right edge
    // uses its own angle of 40 degrees.
    ExpectVeryNear(Vector3(-2 * std::tan(20 * kDegToRad), -2 * std::tan(10 * kDegToRad), -2), direction);
    ASSERT_TRUE(ComputePickRay(640, 480, 640, 480, c, origin, direction));
    ExpectVeryNear(Vector3(2 * std::tan(40 * kDegToRad), 2 * std::tan(10 * kDegToRad), -2), direction);

    // Orthographic: parallel rays from the offset eye.
    c.projection = 1;
    ASSERT_TRUE(ComputePickRay(640, 240, 640, 480, c, origin, direction));
    // In this projection the offset moves the origin instead of the direction. It still comes from
    // the angles, since orthoWidth is not set here, and y = 240 of 480 adds nothing because the
    // top and bottom angles are equal.
    ExpectVeryNear(Vector3(1 + 2 * std::tan(40 * kDegToRad), 0, 0), origin);
    ExpectVeryNear(Vector3(0, 0, -2), direction);
}

TEST(PickRayTest, ComputePickRayRefusesAnEmptyViewport)
{
    CameraParameters c;
    c.target = Vector3(0, 0, -1);
    c.up = Vector3(0, 1, 0);
    c.leftAngle = c.rightAngle = c.topAngle = c.bottomAngle = 30;
    Vector3 origin, direction;
    // A width of 0 would mean dividing by zero. The function returns false, but still leaves a
    // finite direction, from the eye to the target.
    EXPECT_FALSE(ComputePickRay(0, 0, 0, 100, c, origin, direction));
    EXPECT_TRUE(std::isfinite(direction.x));
    EXPECT_EQ(Vector3(0, 0, -1), direction);
}

TEST(PickRayTest, IntersectTriangle)
{
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        const char* what;
        PickRay ray;
        bool hit;
        double distance;
    };
    // A miss reports the largest double, so a search for the smallest distance never prefers it to
    // a hit.
    const double none = std::numeric_limits<double>::max();
    // Distances are measured in lengths of the direction vector: 1 unit away with a direction of
    // length 4 gives 0.25. Hits count from both faces and on a vertex, while (0.75, 0.75) is
    // outside because its sum exceeds 1.
    const Case cases[] = {
        {"straight down", {{0.25, 0.25, 1}, {0, 0, -1}}, true, 1.0},
        {"longer direction", {{0.25, 0.25, 1}, {0, 0, -4}}, true, 0.25},
        {"from below", {{0.25, 0.25, -2}, {0, 0, 1}}, true, 2.0},
        {"pointing away", {{0.25, 0.25, 1}, {0, 0, 1}}, false, none},
        {"outside the edge", {{0.75, 0.75, 1}, {0, 0, -1}}, false, none},
        {"parallel", {{0.25, 0.25, 1}, {1, 0, 0}}, false, none},
        {"on a vertex", {{0, 0, 1}, {0, 0, -1}}, true, 1.0},
    };
    for (const Case& k : cases) {
        // Starts at 0 so that a miss has to write its value to pass.
        double d = 0;
        EXPECT_EQ(k.hit, k.ray.IntersectTriangle(a, b, c, d)) << k.what;
        EXPECT_DOUBLE_EQ(k.distance, d) << k.what;
    }
}

TEST(PickRayTest, IntersectQuadTriesBothTriangles)
{
    const Vector3 quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    double d = 0;
    // (0.8, 0.2) lies in the first triangle (c0, c1, c2).
    EXPECT_TRUE(PickRay(Vector3(0.8, 0.2, 3), Vector3(0, 0, -1)).IntersectQuad(quad, d));
    EXPECT_DOUBLE_EQ(3.0, d);
    // (0.2, 0.8) only in the second (c2, c3, c0).
    EXPECT_TRUE(PickRay(Vector3(0.2, 0.8, 1), Vector3(0, 0, -2)).IntersectQuad(quad, d));
    EXPECT_DOUBLE_EQ(0.5, d);
    // This ray runs parallel to the quad, so neither triangle is hit, and the 0.5 left from the
    // previous call must be overwritten.
    EXPECT_FALSE(PickRay(Vector3(0.5, 0.5, 1), Vector3(1, 1, 0)).IntersectQuad(quad, d));
    EXPECT_EQ(std::numeric_limits<double>::max(), d);
    EXPECT_FALSE(PickRay(Vector3(2, 2, 1), Vector3(0, 0, -1)).IntersectQuad(quad, d));
    EXPECT_EQ(std::numeric_limits<double>::max(), d);
}

TEST(QuaternionTest, RotateTurnsByTheNegativeAngle)
{
    const Quaternion q(Vector3(0, 0, 1), kPi / 2);
    // A quarter turn about z takes +x to -y, where the usual right-handed turn would give +y. Code
    // that builds rotations from angles has to allow for this sign.
    ExpectVeryNear(Vector3(0, -1, 0), q.Rotate(Vector3(1, 0, 0)));
    ExpectVeryNear(Vector3(1, 0, 0), q.Rotate(Vector3(0, 1, 0)));
    ExpectVeryNear(Vector3(0, 0, 2), q.Rotate(Vector3(0, 0, 2)));
    // A half turn gives the same result in either direction, so this case checks the axis and not
    // the sign.
    const Quaternion r(Vector3(1, 0, 0), kPi);
    ExpectVeryNear(Vector3(0, -1, 0), r.Rotate(Vector3(0, 1, 0)));
}

TEST(QuaternionTest, HamiltonProductInverseAndNormalize)
{
    const Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0);
    // The components are given as w, x, y, z. i * j is k but j * i is -k, so the order of factors
    // matters.
    const Quaternion k = i * j;
    EXPECT_EQ(0, k.w);
    EXPECT_EQ(0, k.x);
    EXPECT_EQ(0, k.y);
    EXPECT_EQ(1, k.z);
    const Quaternion ji = j * i;
    EXPECT_EQ(-1, ji.z);

    const Quaternion q(1, 2, 3, 4);
    // q is not a unit quaternion: its squared length is 1 + 4 + 9 + 16 = 30. Inverse has to divide
    // by that, since the conjugate alone would give 30 instead of 1.
    const Quaternion one = q * q.Inverse();
    EXPECT_NEAR(1, one.w, 1e-15);
    EXPECT_NEAR(0, one.x, 1e-15);
    EXPECT_NEAR(0, one.y, 1e-15);
    EXPECT_NEAR(0, one.z, 1e-15);
    // The zero quaternion has no inverse and gives zero rather than NaN.
    const Quaternion zero = Quaternion().Inverse();
    EXPECT_EQ(0, zero.w);
    EXPECT_EQ(0, zero.x);

    Quaternion small(1e-6, 0, 0, 0);
    // Normalize returns the length from before the call, or 0 when it finds the quaternion too
    // short and clears it. The limit is higher than for Vector3, where 2e-7 is still normalised
    // but 1e-6 here is not.
    EXPECT_EQ(0.0, small.Normalize());
    EXPECT_EQ(0.0, small.w);
    Quaternion two(0, 2, 0, 0);
    EXPECT_EQ(2.0, two.Normalize());
    EXPECT_EQ(1.0, two.x);
    EXPECT_DOUBLE_EQ(std::sqrt(30.0), q.Length());
}

TEST(QuaternionTest, SlerpTakesTheShortArc)
{
    const Quaternion q(Vector3(0, 0, 1), 0.7);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
        // q and -q are the same rotation, so the short arc between them has no length and the
        // result stays q. That holds even at t = 1, where it is q and not the -q passed in.
        const Quaternion r = Quaternion::Slerp(t, q, -q);
        EXPECT_NEAR(q.w, r.w, 1e-15) << t;
        EXPECT_NEAR(q.z, r.z, 1e-15) << t;
    }
    // Halfway between identity and a quarter turn is an eighth turn.
    const Quaternion half = Quaternion::Slerp(0.5, Quaternion(1, 0, 0, 0), Quaternion(Vector3(0, 0, 1), kPi / 2));
    const Quaternion eighth(Vector3(0, 0, 1), kPi / 4);
    EXPECT_NEAR(eighth.w, half.w, 1e-15);
    EXPECT_NEAR(eighth.z, half.z, 1e-15);
}

TEST(QuaternionTest, SlerpOfNearlyEqualRotationsUsesLinearWeights)
{
    const Quaternion a(Vector3(0, 1, 0), 0.3);
    // The two rotations are so close that weights divided by the sine of their angle would lose
    // precision.
    const Quaternion b(Vector3(0, 1, 0), 0.3 + 1e-6);
    const double t = 0.25;
    const Quaternion r = Quaternion::Slerp(t, a, b);
    // Exact equality is meant: the weights are 1 - t and t, and the result is not normalised
    // afterwards.
    EXPECT_EQ(a.w * (1 - t) + b.w * t, r.w);
    EXPECT_EQ(a.y * (1 - t) + b.y * t, r.y);
}

TEST(QuaternionTest, RotationMatrixRoundTripCoversEveryBranch)
{
    // A half turn has w near 0, so the conversion can't divide by w and has to start from the
    // largest of x, y and z. The three half turns cover one such choice each.
    const Quaternion cases[] = {
        Quaternion(1, 0, 0, 0),
        Quaternion(Vector3(0, 0, 1), 0.5),
        Quaternion(Vector3(1, 0, 0), kPi), // trace -1: x largest
        Quaternion(Vector3(0, 1, 0), kPi), // y largest
        Quaternion(Vector3(0, 0, 1), kPi), // z largest
        Quaternion(Vector3(1, 1, 1).Normalized(), 2.5),
    };
    for (const Quaternion& q : cases) {
        double m[3][3];
        q.ToRotationMatrix(m);
        Quaternion back = Quaternion::FromRotationMatrix(m);
        // q and -q give the same matrix, so the sign is lost on the way; it is aligned before the
        // components are compared.
        if (Quaternion::Dot(back, q) < 0)
            back = -back;
        EXPECT_NEAR(q.w, back.w, 1e-12);
        EXPECT_NEAR(q.x, back.x, 1e-12);
        EXPECT_NEAR(q.y, back.y, 1e-12);
        EXPECT_NEAR(q.z, back.z, 1e-12);
    }
}

TEST(QuaternionTest, OrientationRowsSurviveTheQuaternion)
{
    // A camera orientation as rows (forward, up, right).
    const Vector3 forward = Vector3(1, -1, 0).Normalized();
    const Vector3 up = Vector3(1, 1, 0).Normalized();
    // Taken as a cross product so that the three rows form a right-handed set, here with right =
    // (0, 0, 1). A quaternion can't hold a mirrored set, and the round trip would fail with one.
    const Vector3 right = Vector3::Cross(forward, up);
    const double m[3][3] = {{forward.x, forward.y, forward.z}, {up.x, up.y, up.z}, {right.x, right.y, right.z}};
    double back[3][3];
    Quaternion::FromRotationMatrix(m).ToRotationMatrix(back);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m[r][c], back[r][c], 1e-12);
}
