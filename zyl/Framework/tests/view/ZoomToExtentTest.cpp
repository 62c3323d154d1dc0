/*
 * Checks ZylView::ExtentDisplacement, which works out how far the eye must move right, forward and
 * up to frame a box. The first test compares displacements with values worked out by hand; the
 * second expects false and an untouched output for unusable input.
 */
#include "ZylView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using V = zyl::Vec<3, float>;

zyl::BBox<3, float> Box(V min, V max)
{
    zyl::BBox<3, float> box;
    box.min = min;
    box.max = max;
    return box;
}

TEST(ZoomToExtent, EyeDisplacementFramesTheBoxAboveTheGround)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float quarter = float(M_PI / 2);
    // Half of this angle has tangent 0.5, so a radius of 5 needs a distance of 5 / 0.5 = 10 and
    // the eye moves 100 - 10 = 90 forward. The narrower of the two fields decides.
    const float narrow = float(2 * std::atan(0.5));
    struct Case {
        const char* name;
        zyl::BBox<3, float> box;
        float fovX, fovY, ground;
        // Up follows the higher of box centre and ground: ground 2 over centre 0 gives 2, ground
        // -7 gives 0.
        V expected; // right, forward, up
    };
    // The camera stands 100 south of the origin looking north; a box of
    // diagonal 10 seen with a 90 degree field of view needs a distance of 5.
    const Case cases[] = {
        {"centred box", Box(V(-3, -4, 0), V(3, 4, 0)), quarter, quarter, -inf, V(0, 95, 0)},
        {"ground above the centre", Box(V(-3, -4, 0), V(3, 4, 0)), quarter, quarter, 2, V(0, 95, 2)},
        {"ground below the centre", Box(V(-3, -4, 0), V(3, 4, 0)), quarter, quarter, -7, V(0, 95, 0)},
        {"box to the east", Box(V(7, -4, 0), V(13, 4, 0)), quarter, quarter, -inf, V(10, 95, 0)},
        {"narrower horizontal field", Box(V(-3, -4, 0), V(3, 4, 0)), narrow, quarter, -inf, V(0, 90, 0)},
        {"narrower vertical field", Box(V(-3, -4, 0), V(3, 4, 0)), quarter, narrow, -inf, V(0, 90, 0)},
    };
    const zyl::ViewPoint<float> vp(V(0, -100, 0), V(0, 0, 0), V(0, 0, 1));
    for (const Case& c : cases) {
        float d[3] = {-1, -1, -1};
        ASSERT_TRUE(zyl::ZylView::ExtentDisplacement(vp, c.fovX, c.fovY, c.box, c.ground, d)) << c.name;
        EXPECT_NEAR(d[0], c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(d[1], c.expected.y, 1e-3) << c.name;
        EXPECT_NEAR(d[2], c.expected.z, 1e-3) << c.name;
    }
}

TEST(ZoomToExtent, InvalidBoxesAndDirectionlessCamerasAreIgnored)
{
    const float nan = std::nanf("");
    const zyl::ViewPoint<float> vp(V(0, -100, 0), V(0, 0, 0), V(0, 0, 1));
    float d[3] = {7, 7, 7};
    // The first three boxes have min above max on one axis each, x, y and then z. NaN compares
    // false with everything, so a plain min > max test would let the fourth through.
    for (const zyl::BBox<3, float>& box :
         {Box(V(1, 0, 0), V(0, 1, 1)), Box(V(0, 1, 0), V(1, 0, 1)), Box(V(0, 0, 1), V(1, 1, 0)),
          Box(V(nan, 0, 0), V(1, 1, 1)), zyl::BBox<3, float>()})
        EXPECT_FALSE(zyl::ZylView::ExtentDisplacement(vp, 1, 1, box, 0, d));
    // Eye and target coincide, which leaves no viewing direction; the box is valid, so the camera
    // alone causes the refusal.
    zyl::ViewPoint<float> still;
    still.eye = still.target = V(1, 1, 1);
    EXPECT_FALSE(zyl::ZylView::ExtentDisplacement(still, 1, 1, Box(V(0, 0, 0), V(1, 1, 1)), 0, d));
    EXPECT_EQ(d[0], 7);
}

} // namespace
