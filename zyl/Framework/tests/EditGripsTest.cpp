// The drag arithmetic of the edit tool's grips, without a view: the
// rotation grip's angle and label, the scaling grip's factor (a box of no
// height keeps the factor 1) and a cancelled drag.

#include "Tools/DrawTools/Gizmos/RotationGrip.h"
#include "Tools/DrawTools/Gizmos/ScalingGrip.h"

#include <gtest/gtest.h>

#include <qnamespace.h>

#include <cmath>

namespace {

using V3 = zyl::Vec<3, float>;

zyl::MouseEvent Mouse(float x, float y, int button, int buttons)
{
    zyl::MouseEvent e;
    e.x = x;
    e.y = y;
    e.button = button;
    e.buttons = buttons;
    return e;
}

} // namespace

TEST(EditGrips, ARotationDragOfHundredPixelsIsOneRadian)
{
    zyl::RotationGrip grip(nullptr, 5, 6, 7, 0, 0, 1, V3(0, 0, 0), 0);
    EXPECT_EQ(grip.AxisIndex(), 2);
    EXPECT_EQ(grip.Pivot(), V3(5, 6, 7));
    // Only the left button turns.
    EXPECT_FALSE(grip.OnMouseButtonDown(Mouse(10, 50, Qt::RightButton, Qt::RightButton)));
    EXPECT_FALSE(grip.OnMousePosition(Mouse(60, 50, Qt::NoButton, Qt::RightButton)));
    EXPECT_EQ(grip.Angle(), 0.0f);

    ASSERT_TRUE(grip.OnMouseButtonDown(Mouse(10, 50, Qt::LeftButton, Qt::LeftButton)));
    ASSERT_TRUE(grip.OnMousePosition(Mouse(110, 80, Qt::NoButton, Qt::LeftButton)));
    EXPECT_FLOAT_EQ(grip.Angle(), 1.0f);
    EXPECT_EQ(grip.Label().Text(), QStringLiteral("Angle: 57.30") + QChar(0x00B0));
    ASSERT_TRUE(grip.OnMouseButtonUp(Mouse(60, 80, Qt::LeftButton, Qt::NoButton)));
    EXPECT_FLOAT_EQ(grip.Angle(), 0.5f);
    // The drag has ended: moves are not taken any more.
    EXPECT_FALSE(grip.OnMousePosition(Mouse(200, 80, Qt::NoButton, Qt::NoButton)));

    // A cancelled drag leaves no angle behind.
    ASSERT_TRUE(grip.OnMouseButtonDown(Mouse(0, 0, Qt::LeftButton, Qt::LeftButton)));
    ASSERT_TRUE(grip.OnMousePosition(Mouse(30, 0, Qt::NoButton, Qt::LeftButton)));
    grip.Cancel();
    EXPECT_EQ(grip.Angle(), 0.0f);

    EXPECT_EQ(zyl::RotationGrip(nullptr, 0, 0, 0, 0, 1, 0, V3(0, 0, 0), 0).AxisIndex(), 1);
    EXPECT_EQ(zyl::RotationGrip(nullptr, 0, 0, 0, 1, 0, 0, V3(0, 0, 0), 0).AxisIndex(), 0);
}

TEST(EditGrips, TheScaleFactorIsTheRatioOfHeightsAboveTheBase)
{
    zyl::ScalingGrip grip(nullptr, V3(1, 2, 10), V3(1, 2, 4));
    EXPECT_FALSE(grip.OnMousePosition(Mouse(0, 0, Qt::NoButton, Qt::LeftButton)));
    ASSERT_TRUE(grip.OnMouseButtonDown(Mouse(0, 0, Qt::LeftButton, Qt::LeftButton)));
    EXPECT_TRUE(grip.Dragging());
    EXPECT_FLOAT_EQ(grip.ScaleFactor(), 1.0f);
    grip.SetPosition(V3(1, 2, 16));
    EXPECT_FLOAT_EQ(grip.ScaleFactor(), 2.0f);
    EXPECT_TRUE(grip.OnMouseButtonUp(Mouse(0, 0, Qt::LeftButton, Qt::NoButton)));
    EXPECT_FALSE(grip.Dragging());
    EXPECT_FLOAT_EQ(grip.ScaleFactor(), 2.0f);

    // A cancelled drag puts the arrow back.
    ASSERT_TRUE(grip.OnMouseButtonDown(Mouse(0, 0, Qt::LeftButton, Qt::LeftButton)));
    grip.SetPosition(V3(1, 2, 40));
    grip.Cancel();
    EXPECT_EQ(grip.Position(), V3(1, 2, 16));
    EXPECT_FALSE(grip.Dragging());
}

TEST(EditGrips, ABoxOfNoHeightIsNotScaled)
{
    // The arrow stands on the base: whatever the drag, no infinite or
    // undefined factor comes out.
    zyl::ScalingGrip grip(nullptr, V3(0, 0, 3), V3(0, 0, 3));
    ASSERT_TRUE(grip.OnMouseButtonDown(Mouse(0, 0, Qt::LeftButton, Qt::LeftButton)));
    for (float z : {3.0f, 8.0f, 100.0f}) {
        grip.SetPosition(V3(0, 0, z));
        EXPECT_TRUE(std::isfinite(grip.ScaleFactor())) << z;
        EXPECT_EQ(grip.ScaleFactor(), 1.0f) << z;
    }
}
