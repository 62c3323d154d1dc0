// Matrices, projections, cameras, boxes and plane sets in the layer's
// conventions (row vectors, left-handed, clip depth 0 to 1). No OpenGL.

#include <cmath>

#include <gtest/gtest.h>

#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "ARenderCamera.h"
#include "SBox3.h"
#include "XPlaneSet.h"

using namespace Grafo;
using namespace Grafo::Objects;
using Grafo::Devices::ARenderCamera;

namespace {

// Compares each component with its own absolute tolerance, so one call can report up to three
// failures. The default of 1e-3 suits coordinates in the hundreds; results that carry more
// rounding pass a wider one.
void ExpectNear(const vec3<float>& a, const vec3<float>& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Pi / 180: multiplying an angle in degrees by it gives radians, so 90 * Degree is about 1.5708.
constexpr float Degree = 0.017453292519943295f;

} // namespace

TEST(GrafoViewMatrix, StartViewLooksDownNegativeZWithYUp)
{
    // Eye and target differ only in z, by 550 - (-450) = 1000, so the target must land at view
    // depth 1000.
    const vec3<float> eye(500, 500, 550), target(500, 500, -450);
    ADevMatrix m;
    // The direction is passed at unit length but up is a million units long. The call is asserted
    // because every later check reads m.
    ASSERT_TRUE(ADevMatrix::ComputeViewMatrix(eye, Normalize(target - eye), vec3<float>(0, 1e6f, 0), m));
    ExpectNear(ADevMatrix::TransformCoord(eye, m), vec3<float>(0, 0, 0));
    ExpectNear(ADevMatrix::TransformCoord(target, m), vec3<float>(0, 0, 1000));
    // +y stays up; Direct3D's look-at turns +x to the left here.
    ExpectNear(ADevMatrix::TransformNormal(vec3<float>(0, 1, 0), m), vec3<float>(0, 1, 0));
    // The view's x axis is up cross direction: (0, 1, 0) x (0, 0, -1) = (-1, 0, 0). Looking down
    // -z therefore mirrors world x.
    ExpectNear(ADevMatrix::TransformNormal(vec3<float>(1, 0, 0), m), vec3<float>(-1, 0, 0));
    // Any length of up gives the same matrix.
    for (float length : {1e-3f, 1.0f, 10.0f}) {
        ADevMatrix n;
        ASSERT_TRUE(ADevMatrix::ComputeViewMatrix(eye, Normalize(target - eye), vec3<float>(0, length, 0), n));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(n.Data()[i], m.Data()[i], 1e-4f);
    }
    // LookAtMatrix takes a target point where ComputeViewMatrix takes a direction. The results are
    // compared with ==, although up has length 1 here and 1e6 in m.
    EXPECT_EQ(ADevMatrix::LookAtMatrix(eye, target, vec3<float>(0, 1, 0)), m);
}

TEST(GrafoViewMatrix, UpParallelToTheDirectionFailsAndLeavesTheMatrix)
{
    // A matrix other than identity, so that a failing call which reset its output would be noticed
    // as well.
    ADevMatrix m = ADevMatrix::Translation(1, 2, 3);
    const ADevMatrix before = m;
    // Three inputs that leave no usable x axis: up along the direction, up against it, and a
    // direction of length zero.
    EXPECT_FALSE(ADevMatrix::ComputeViewMatrix(vec3<float>(0, 0, 0), vec3<float>(0, 1, 0), vec3<float>(0, 2, 0), m));
    EXPECT_FALSE(ADevMatrix::ComputeViewMatrix(vec3<float>(0, 0, 10), vec3<float>(0, 0, -1), vec3<float>(0, 0, 1), m));
    EXPECT_FALSE(ADevMatrix::ComputeViewMatrix(vec3<float>(0, 0, 0), vec3<float>(0, 0, 0), vec3<float>(0, 1, 0), m));
    EXPECT_EQ(m, before);
}

TEST(GrafoMatrices, MultiplyAppliesTheFirstFirstAndInvertUndoes)
{
    const ADevMatrix t = ADevMatrix::Translation(10, 0, 0), r = ADevMatrix::RotationZ(90 * Degree);
    // Translate, then rotate: (1, 0, 0) -> (11, 0, 0) -> (0, 11, 0).
    ExpectNear(ADevMatrix::TransformCoord(vec3<float>(1, 0, 0), ADevMatrix::Multiply(t, r)), vec3<float>(0, 11, 0));
    // The reverse order turns (1, 0, 0) into (0, 1, 0) first and then moves it to (10, 1, 0), so
    // swapping the factors cannot go unnoticed.
    ExpectNear(ADevMatrix::TransformCoord(vec3<float>(1, 0, 0), ADevMatrix::Multiply(r, t)), vec3<float>(10, 1, 0));
    // Translation, rotation and unequal scales together: an inverse that only transposed the
    // rotation part would not pass.
    const ADevMatrix m = ADevMatrix::Multiply(ADevMatrix::Multiply(t, r), ADevMatrix::Scaling(2, 3, 4));
    ADevMatrix inverse;
    ASSERT_TRUE(ADevMatrix::Invert(m, inverse));
    const ADevMatrix product = ADevMatrix::Multiply(m, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.Data()[i], ADevMatrix().Data()[i], 1e-5f);
    // A zero scale on y makes the determinant 0. Invert must refuse and leave its output alone,
    // which is still the identity a new ADevMatrix starts as.
    ADevMatrix singular = ADevMatrix::Scaling(1, 0, 1), untouched;
    EXPECT_FALSE(ADevMatrix::Invert(singular, untouched));
    EXPECT_TRUE(ADevMatrix::IsIdentity(untouched));
}

TEST(GrafoProjection, PerspectiveMapsNearToZeroAndFarToOne)
{
    // With the last argument false, the 60 degrees are the vertical angle and the width follows
    // from the aspect.
    const ADevMatrix p = ADevMatrix::ComputeFOVProjection(60 * Degree, 2.0f, 1.0f, 100.0f, false);
    EXPECT_NEAR(ADevMatrix::TransformCoord(vec3<float>(0, 0, 1), p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(ADevMatrix::TransformCoord(vec3<float>(0, 0, 100), p).z, 1.0f, 1e-6f);
    // The top edge of a vertical 60 degree view at distance 10.
    EXPECT_NEAR(ADevMatrix::TransformCoord(vec3<float>(0, 10 * std::tan(30 * Degree), 10), p).y, 1.0f, 1e-5f);
    // The right edge: aspect 2 doubles the width.
    EXPECT_NEAR(ADevMatrix::TransformCoord(vec3<float>(20 * std::tan(30 * Degree), 0, 10), p).x, 1.0f, 1e-5f);

    // The camera is given nothing but the matrices, so near, far, angle and aspect have to be
    // recovered from the projection.
    ARenderCamera camera(new SharedMatrix(ADevMatrix()), new SharedMatrix(p));
    EXPECT_NEAR(camera.Near(), 1.0f, 1e-4f);
    // Far has the loosest tolerance: the matrix holds it through a depth scale of 100 / 99, and
    // the small distance of that from 1 magnifies rounding.
    EXPECT_NEAR(camera.Far(), 100.0f, 1e-2f);
    // x is the vertical angle here; the horizontal one would be 2 * atan(2 * tan(30 degrees)),
    // about 98 degrees.
    EXPECT_NEAR(camera.FieldOfView().x, 60 * Degree, 1e-5f);
    EXPECT_NEAR(camera.Aspect(), 2.0f, 1e-5f);
    EXPECT_FALSE(camera.IsOrthographic());

    // With true, the 60 degrees span the width instead: at distance 10 the right edge lies at 10 *
    // tan(30 degrees) = 5.77, not at 11.55 as above.
    const ADevMatrix h = ADevMatrix::ComputeFOVProjection(60 * Degree, 2.0f, 1.0f, 100.0f, true);
    EXPECT_NEAR(ADevMatrix::TransformCoord(vec3<float>(10 * std::tan(30 * Degree), 0, 10), h).x, 1.0f, 1e-5f);
}

TEST(GrafoProjection, ScreenQuadCameraCoversTheUnitSquare)
{
    // eye (0.5, 0.5, -1) looking at the unit square, ortho 1 x 1, near 0,
    // far 2: (0, 0) is the bottom-left, (1, 1) the top-right of the view.
    const ADevMatrix view =
        ADevMatrix::LookAtMatrix(vec3<float>(0.5f, 0.5f, -1), vec3<float>(0.5f, 0.5f, 0), vec3<float>(0, 1, 0));
    const ADevMatrix projection = ADevMatrix::ComputeOrthoProjection(1, 1, 0, 2, true);
    const ADevMatrix vp = ADevMatrix::Multiply(view, projection);
    // The corner is half a unit left of and below the eye, which is the full half extent of a 1 x
    // 1 view. The square lies 1 away in a range of 2, hence depth 0.5.
    ExpectNear(ADevMatrix::TransformCoord(vec3<float>(0, 0, 0), vp), vec3<float>(-1, -1, 0.5f));
    ExpectNear(ADevMatrix::TransformCoord(vec3<float>(1, 1, 0), vp), vec3<float>(1, 1, 0.5f));
    ARenderCamera camera(new SharedMatrix(view), new SharedMatrix(projection));
    EXPECT_TRUE(camera.IsOrthographic());
    EXPECT_NEAR(camera.Near(), 0.0f, 1e-6f);
    EXPECT_NEAR(camera.Far(), 2.0f, 1e-5f);
    // Eye, direction and up are recovered from the view matrix alone.
    ExpectNear(camera.Eye(), vec3<float>(0.5f, 0.5f, -1));
    ExpectNear(camera.ViewDirection(), vec3<float>(0, 0, 1));
    ExpectNear(camera.Up(), vec3<float>(0, 1, 0));
}

TEST(GrafoProjection, OverlayCameraMapsPixelsFromTheTopLeft)
{
    const float w = 200, h = 100;
    ADevMatrix view;
    // Up is -y so that pixel rows grow downwards. With the view along -z, the x axis becomes (0,
    // -1, 0) x (0, 0, -1) = (1, 0, 0), so x still grows to the right.
    ASSERT_TRUE(ADevMatrix::ComputeViewMatrix(vec3<float>(w * 0.5f, h * 0.5f, 0), vec3<float>(0, 0, -1),
                                              vec3<float>(0, -1, 0), view));
    // The eye sits at the centre (100, 50): pixel (0, 0) becomes (-100, 50) in view space, and
    // dividing by the half extents gives (-1, 1).
    const ADevMatrix vp = ADevMatrix::Multiply(view, ADevMatrix::ComputeOrthoProjection(w, h, 0, 1, true));
    // Clip (-1, 1) is the top-left pixel corner, (1, -1) the bottom-right.
    ExpectNear(ADevMatrix::TransformCoord(vec3<float>(0, 0, 0), vp), vec3<float>(-1, 1, 0));
    ExpectNear(ADevMatrix::TransformCoord(vec3<float>(w, h, 0), vp), vec3<float>(1, -1, 0));
}

TEST(GrafoBoxes, EmptyBoxesAndCorners)
{
    SBox3 box;
    EXPECT_TRUE(box.IsEmpty());
    // Including an empty box must add nothing; otherwise its limits would leak into the union.
    box.IncludeBox(SBox3());
    EXPECT_TRUE(box.IsEmpty());
    box.IncludePoint(vec3<float>(1, 2, 3));
    EXPECT_FALSE(box.IsEmpty());
    // This box does not contain the point (1, 2, 3), so the result takes limits from both: x from
    // -1 to 1, y from 0 to 5, z from 0 to 3.
    box.IncludeBox(SBox3(vec3<float>(-1, 0, 0), vec3<float>(0, 5, 1)));
    EXPECT_EQ(box.Min(), vec3<float>(-1, 0, 0));
    EXPECT_EQ(box.Max(), vec3<float>(1, 5, 3));
    EXPECT_EQ(box.Center(), vec3<float>(0, 2.5f, 1.5f));
    EXPECT_EQ(box[0], box.Min());
    EXPECT_EQ(box[7], box.Max());
    // The bits of a corner index choose the maximum: bit 0 for x, bit 1 for y, bit 2 for z. So 1
    // takes only the x maximum, and 6 takes those of y and z.
    EXPECT_EQ(box[1], vec3<float>(1, 0, 0));
    EXPECT_EQ(box[6], vec3<float>(-1, 5, 3));
    // One inverted axis is enough to make a box empty.
    EXPECT_TRUE(SBox3(vec3<float>(0, 0, 0), vec3<float>(1, -1, 1)).IsEmpty());
    // Comparisons with NaN are false, so the emptiness test has to be phrased so that a NaN limit
    // counts as empty.
    EXPECT_TRUE(SBox3(vec3<float>(0, NAN, 0), vec3<float>(1, 1, 1)).IsEmpty());
}

TEST(GrafoPlanes, FrustumOfTheDrawContextCullsBoxes)
{
    // View, projection and planes are plain arithmetic, so the context works here without a
    // device.
    Devices::ADrawContext context(nullptr);
    const ADevMatrix view = ADevMatrix::LookAtMatrix(vec3<float>(0, 0, 0), vec3<float>(0, 0, 1), vec3<float>(0, 1, 0));
    // At 90 degrees and aspect 1 the view reaches as far to each side as it is deep: x and y run
    // from -z to z.
    context.SetViewProjection(view, ADevMatrix::ComputeFOVProjection(90 * Degree, 1, 1, 100, false));
    const XPlaneSet<float>& planes = context.ViewPlanes();
    EXPECT_FALSE(planes.IsOutside(SBox3(vec3<float>(-1, -1, 10), vec3<float>(1, 1, 12))));
    EXPECT_TRUE(planes.IsOutside(SBox3(vec3<float>(-1, -1, -12), vec3<float>(1, 1, -10)))) << "behind";
    // At depth 12 the view ends at x = 12, well short of 50.
    EXPECT_TRUE(planes.IsOutside(SBox3(vec3<float>(50, -1, 10), vec3<float>(52, 1, 12)))) << "to the side";
    EXPECT_TRUE(planes.IsOutside(SBox3(vec3<float>(-1, -1, 200), vec3<float>(1, 1, 210)))) << "beyond far";
    // The flag drops the near and far tests. At depth 200 the side planes are 200 out, so the same
    // box now counts as visible.
    EXPECT_FALSE(planes.IsOutside(SBox3(vec3<float>(-1, -1, 200), vec3<float>(1, 1, 210)), true))
        << "near and far skipped";
    EXPECT_TRUE(planes.IsOutside(SBox3()));
    // Near plane: through z = 1, pointing along +z.
    EXPECT_NEAR(planes.Distance(XPlaneSet<float>::Near, vec3<float>(0, 0, 3)), 2.0f, 1e-4f);
    ExpectNear(context.ViewPosition(), vec3<float>(0, 0, 0));
    ExpectNear(context.ViewDirection(), vec3<float>(0, 0, 1));
    vec3<float> corners[4];
    // The corners lie on the far plane, where depth 100 gives half extents of 100. Index 0 is the
    // top left and 3 the bottom right.
    context.ViewPlaneFarthestCorners(corners);
    ExpectNear(corners[0], vec3<float>(-100, 100, 100), 0.05f);
    ExpectNear(corners[3], vec3<float>(100, -100, 100), 0.05f);
}

TEST(GrafoLightCamera, EnclosesTheBoxLookingAlongTheLight)
{
    ARenderCamera camera;
    const SBox3 box(vec3<float>(0, 0, 0), vec3<float>(100, 50, 20));
    // The light direction is not of unit length; the camera must still report it normalized.
    ASSERT_TRUE(ARenderCamera::ComputeLightCamera(camera, vec3<float>(1, 1, -1), box));
    ExpectNear(camera.ViewDirection(), Normalize(vec3<float>(1, 1, -1)));
    const ADevMatrix vp = ADevMatrix::Multiply(camera.ViewMatrix(), camera.ProjectionMatrix());
    for (int i = 0; i < 8; ++i) {
        const vec3<float> c = ADevMatrix::TransformCoord(box[i], vp);
        // A tightly fitted box may touch the clip edges, so x and y get a little slack for
        // rounding. Depth gets none and must stay within 0 to 1.
        EXPECT_LE(std::fabs(c.x), 1.0001f);
        EXPECT_LE(std::fabs(c.y), 1.0001f);
        EXPECT_GE(c.z, 0.0f);
        EXPECT_LE(c.z, 1.0f);
    }
    // A zero direction gives nothing to look along. The next call has a usable direction, so there
    // it is the empty box that is refused.
    EXPECT_FALSE(ARenderCamera::ComputeLightCamera(camera, vec3<float>(0, 0, 0), box));
    EXPECT_FALSE(ARenderCamera::ComputeLightCamera(camera, vec3<float>(0, 0, -1), SBox3()));
}
