/*
 * Pins the starting values of the parameter records and checks that copies hold values of their
 * own. A test builds a record and compares its fields, or changes a copy and reads the source.
 * Wherever walk speed is read, a FakeClock is created first, because the speed is an animated
 * value that follows the clock. The last test does the same for the zyl records that a host uses.
 */
#include "ApplicationParameters.h"
#include "DefaultApplicationParameters.h"
#include "DefaultGyrantParameters.h"
#include "FakeClock.h"
#include "GyrantParameters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Navora;

TEST(ApplicationParametersTest, StartsWithoutSelectionOrLock)
{
    FakeClock clock;
    ApplicationParameters p;
    EXPECT_EQ(0.0, p.selectionRadius);
    EXPECT_EQ(0.0, p.lockRadius);
    EXPECT_FALSE(p.lockToSelection);
    EXPECT_TRUE(p.selectionBox.IsEmpty());
    EXPECT_TRUE(p.targetBox.IsEmpty());
    EXPECT_TRUE(p.sceneBox.IsEmpty());
    EXPECT_TRUE(p.lockBox.IsEmpty());
    EXPECT_EQ(1.0, p.targetRadius);
    EXPECT_EQ(1.0, p.sceneRadius);
    EXPECT_EQ(1.0, p.GetWalkSpeed());
}

TEST(ApplicationParametersTest, DefaultsOfTheSettings)
{
    const ApplicationParameters p;
    EXPECT_EQ(30, p.flyDeadZone);
    EXPECT_EQ(0.25, p.flyResponse);
    EXPECT_TRUE(p.flyPlanarMotion);
    EXPECT_EQ(10.0, p.lookSpeed);
    EXPECT_EQ(2.0, p.lookFactor);
    EXPECT_EQ(5.0, p.orbitSpeed);
    EXPECT_EQ(1.015, p.zoomFactor);
    EXPECT_EQ(std::numeric_limits<double>::max(), p.zoomTargetDistance);
    EXPECT_EQ(50, p.zoomStepLimit);
    EXPECT_EQ(Vector3(0, 1, 0), p.up);
    EXPECT_EQ(Vector3(1, 0, 0), p.front);
    EXPECT_EQ(Vector3(0, 1, 0), p.altUp);
    EXPECT_EQ(Vector3(1, 0, 0), p.altFront);
    EXPECT_TRUE(p.useSceneFrame);
    EXPECT_EQ(0.2617993877991494, p.orbitAccel[1]);
    EXPECT_EQ(1024, p.viewWidth);
    EXPECT_EQ(768, p.viewHeight);
    EXPECT_TRUE(p.allowProjectionChange);
    EXPECT_TRUE(p.setPivotMovesCamera);
    EXPECT_FALSE(p.smoothProjectionChange);
}

TEST(ApplicationParametersTest, HomeCameraLooksAtTheOriginUpright)
{
    const ApplicationParameters p;
    const CameraParameters& home = p.homeCamera;
    EXPECT_EQ(Vector3(1, 1, 1), home.eye);
    EXPECT_EQ(Vector3(0, 0, 0), home.target);
    // From the eye (1, 1, 1) to the origin the view direction is (-1, -1, -1); a zero dot product
    // means up is at right angles to it. The comparison is exact, so the terms have to cancel
    // without a rounding error.
    EXPECT_EQ(0.0, Vector3::Dot(home.up, home.target - home.eye));
    EXPECT_EQ(45.0, home.leftAngle);
    EXPECT_EQ(45.0, home.bottomAngle);
    EXPECT_EQ(0, home.projection);
    EXPECT_EQ(-1.0, home.orthoBlend);
}

TEST(ApplicationParametersTest, CopiesAreIndependentValues)
{
    FakeClock clock;
    ApplicationParameters source;
    source.sceneBox = OrientedBox(Vector3(50, 50, 50), Vector3(50, 50, 50));
    source.homeCamera.eye = Vector3(9, 9, 9);
    ApplicationParameters copy(source);
    // The changes go to the copy and the source is read back, which covers the animated speed, the
    // box and the nested camera.
    copy.SetWalkSpeed(10.0);
    copy.sceneBox.SetCentre(Vector3());
    copy.homeCamera.eye = Vector3();
    EXPECT_EQ(1.0, source.GetWalkSpeed());
    EXPECT_EQ(10.0, copy.GetWalkSpeed());
    // Centre 50 plus half extent 50 puts corner 7 at 100. It would be at 50 if moving the copy's
    // box had reached the source.
    EXPECT_EQ(Vector3(100, 100, 100), source.sceneBox.corners[7]);
    EXPECT_EQ(Vector3(9, 9, 9), source.homeCamera.eye);

    ApplicationParameters assigned;
    assigned = source;
    EXPECT_EQ(Vector3(100, 100, 100), assigned.sceneBox.corners[7]);
    EXPECT_EQ(Vector3(9, 9, 9), assigned.homeCamera.eye);
}

TEST(ApplicationParametersTest, WalkSpeedRampRunsOnTheClock)
{
    FakeClock clock;
    ApplicationParameters p;
    p.SetWalkSpeed(4.0);
    // The ramp runs from 4 to 1 in 0.5 seconds. After 0.25 it is halfway, 4 - 3 x 0.5 = 2.5; after
    // 0.75 it is past its end and holds 1 instead of running on to -0.5.
    p.walkSpeed.StartWith(p.GetWalkSpeed(), 1.0, 0.5, 0);
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(2.5, p.GetWalkSpeed());
    clock.Advance(0.5);
    EXPECT_EQ(1.0, p.GetWalkSpeed());
}

TEST(GyrantParametersTest, DefaultsAndCopy)
{
    GyrantParameters g;
    EXPECT_EQ(0, g.size);
    EXPECT_EQ(0, g.screenLocation);
    EXPECT_EQ(0.5f, g.minOpacity);
    EXPECT_TRUE(g.visible);
    EXPECT_EQ(120, g.mediumSize);
    EXPECT_EQ(35, g.tinySize);
    EXPECT_EQ(0.17f, g.autoSizeFactor);
    EXPECT_EQ(4, g.dragThreshold);
    EXPECT_EQ(0.5f, g.transitionDuration);
    EXPECT_EQ(0.77f, g.homePos[0]);
    EXPECT_EQ(1.4f, g.ucsMenuPosCompass[1]);
    EXPECT_EQ(0.996078f, g.compassLetterHighlightColor[2]);
    EXPECT_EQ(-0.05f, g.marginY);
    GyrantParameters copy(g);
    // Single array elements are changed, so storage shared between the two records would show in
    // the original.
    copy.homePos[0] = 0.0f;
    copy.faceColor[1] = 0.0f;
    EXPECT_EQ(0.77f, g.homePos[0]);
    EXPECT_EQ(0.89f, g.faceColor[1]);
}

TEST(DefaultParametersTest, HostRecordsKeepTheLibraryDefaults)
{
    FakeClock clock;
    zyl::DefaultApplicationParameters a;
    zyl::DefaultGyrantParameters g;
    EXPECT_EQ(1.0, a.GetWalkSpeed());
    EXPECT_EQ(170, g.largeSize);
    // The write goes through the base type while the copy is made from the derived type, so the
    // derived copy has to carry the base fields along.
    Navora::ApplicationParameters& base = a;
    base.sceneRadius = 100.0;
    zyl::DefaultApplicationParameters b(a);
    EXPECT_EQ(100.0, b.sceneRadius);
}
