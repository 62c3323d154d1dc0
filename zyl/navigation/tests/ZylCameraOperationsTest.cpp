/*
 * Starts a manager over a recording host renderer and checks what its camera operations derive
 * from the world extent: scene and target boxes, radius, pivot and home camera. The extent goes
 * into the renderer, RecalculateGlobalBounds turns it into application parameters, and
 * GetHomeCamera is built on those unless a home was stored. Start has to run before ops or App()
 * is used; the test without a renderer does the same steps by hand. The closing test needs no
 * manager and checks the controller observer alone.
 */
#include "ZylCameraOperations.h"

#include "ApplicationParameters.h"
#include "CameraParameters.h"
#include "ShotParameters.h"
#include "ViewManager.h"
#include "ZylCam3DControllerObserver.h"
#include "ZylNavoraManager.h"

#include "NavDialogTestSupport.h"
#include "NavoraManagerTestHost.h"
#include "ScratchFolder.h"

#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace navmgrtest;
using Navora::Vector3;

namespace {

bool AllFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The height above the box's top at which a 45 degree view spans size.
double HomeHeight(float size)
{
    // Half of 45 degrees is pi/8, whose tangent is about 0.4142, so a size of 100 gives 120.71.
    // The arithmetic stays in float because EXPECT_DOUBLE_EQ allows only a few units in the last
    // place, and a result worked out in double would differ by more.
    return size / (2.0f * std::tan(static_cast<float>(M_PI / 8.0)));
}

class ZylCameraOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        store = std::make_unique<QSettings>(QString::fromStdString(scratch.file("ops.ini")), QSettings::IniFormat);
    }

    // The extent is set before startUp because the pivot test expects it to be in effect with no
    // recalculation of its own. A failed ASSERT leaves only this helper; the calling test goes on.
    void Start(const zyl::BBox<3, float>& extent)
    {
        renderer.extent = extent;
        manager = std::make_unique<TestManager>(&view, nullptr);
        ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
        ops = dynamic_cast<zyl::ZylCameraOperations*>(manager->cameraOperations());
        ASSERT_NE(nullptr, ops);
    }

    Navora::ApplicationParameters& App() { return *ops->GetApplicationParameters(); }

    plenviatest::ScratchFolder scratch{"navmgr-ops"};
    navhosttest::GuiAppFirst app;
    QWidget view;
    HostRenderer renderer;
    std::unique_ptr<QSettings> store;
    // Declared after the view, renderer and store it is given pointers to, so it is destroyed
    // before them. ops is a plain pointer obtained from it and must not be used once it is reset.
    std::unique_ptr<TestManager> manager;
    zyl::ZylCameraOperations* ops = nullptr;
};

TEST_F(ZylCameraOperationsTest, TheWorldExtentIsRaisedByHalfItsHeight)
{
    Start(zyl::BBox<3, float>({0, 0, 0}, {100, 50, 20}));
    ops->RecalculateGlobalBounds();
    // The box centre is (50, 25, 10); half the height of 20 lifts it to z = 20, while the half
    // extents stay as they are.
    EXPECT_EQ(Vector3(50, 25, 20), App().sceneCenter);
    EXPECT_EQ(Vector3(50, 25, 20), App().targetCenter);
    EXPECT_EQ(Vector3(50, 25, 20), App().sceneBox.centre);
    EXPECT_EQ(Vector3(50, 25, 10), App().sceneBox.halfExtents);
    EXPECT_EQ(Vector3(50, 25, 10), App().targetBox.halfExtents);
    // The radius is the largest half extent, here 50 along x, not the box's diagonal.
    EXPECT_EQ(50.0, App().sceneRadius);
    EXPECT_EQ(50.0, App().targetRadius);
    EXPECT_EQ(50.0, App().sceneHalfExtent);

    const Navora::CameraParameters& home = ops->GetHomeCamera();
    EXPECT_EQ(50.0, home.eye.x);
    EXPECT_EQ(25.0, home.eye.y);
    EXPECT_NEAR(150.71, home.eye.z, 0.005);
    // The raised box reaches from z = 10 to z = 30, so the eye stands 120.71 above 30, which makes
    // 150.71.
    EXPECT_DOUBLE_EQ(HomeHeight(100.0f) + 30.0, home.eye.z);
    EXPECT_EQ(Vector3(50, 25, 20), home.target);
    EXPECT_EQ(Vector3(0, 1, 0), home.up);
}

TEST_F(ZylCameraOperationsTest, TheOverrideIsTakenAsItIs)
{
    Start(zyl::BBox<3, float>({0, 0, 0}, {100, 50, 20}));
    manager->setGlobalBoundsOverride(zyl::BBox<3, float>({-10, -10, 0}, {10, 10, 4}));
    zyl::BBox<3, float> back;
    EXPECT_TRUE(manager->globalBoundsOverride(back));
    EXPECT_EQ(4.0f, back.max[2]);
    ops->RecalculateGlobalBounds();
    // No lift here: z from 0 to 4 is centred at 2, where the lift used for the world extent would
    // have given 4.
    EXPECT_EQ(Vector3(0, 0, 2), App().sceneCenter);
    EXPECT_EQ(Vector3(10, 10, 2), App().sceneBox.halfExtents);
    EXPECT_EQ(10.0, App().sceneRadius);

    manager->clearGlobalBoundsOverride();
    // When there is no override the call returns false and leaves the caller's box as it was,
    // still empty.
    zyl::BBox<3, float> untouched;
    EXPECT_FALSE(manager->globalBoundsOverride(untouched));
    EXPECT_TRUE(untouched.isEmpty());
    ops->RecalculateGlobalBounds();
    EXPECT_EQ(Vector3(50, 25, 20), App().sceneCenter);
}

TEST_F(ZylCameraOperationsTest, ThePivotFollowsOnlyBoundsThatMoved)
{
    Start(zyl::BBox<3, float>({0, 0, 0}, {100, 50, 20}));
    EXPECT_EQ(Vector3(50, 25, 20), ops->GetCurrentCamera().pivot);
    EXPECT_EQ(Vector3(50, 25, 20), ops->GetPivot());
    // A pivot placed by hand survives a recalculation as long as the bounds stay the same.
    ops->GetCurrentCamera().pivot = Vector3(1, 2, 3);
    ops->RecalculateGlobalBounds();
    EXPECT_EQ(Vector3(1, 2, 3), ops->GetCurrentCamera().pivot) << "unchanged bounds";
    renderer.extent = zyl::BBox<3, float>({0, 0, 0}, {10, 10, 10});
    ops->RecalculateGlobalBounds();
    // The new bounds are centred at (5, 5, 5) and lifted by 5, and the home camera's pivot moves
    // along with the current one.
    EXPECT_EQ(Vector3(5, 5, 10), ops->GetCurrentCamera().pivot);
    EXPECT_EQ(Vector3(5, 5, 10), ops->GetHomeCamera().pivot);
}

TEST_F(ZylCameraOperationsTest, AStoredHomeIsKeptAndTheBoundsAreNoLongerAskedFor)
{
    Start(zyl::BBox<3, float>({0, 0, 0}, {100, 50, 20}));
    ops->RecalculateGlobalBounds();
    // SetCurrentAsHome takes the view's camera, so the values are put into the renderer and not
    // into ops.
    renderer.camera.eye = Vector3(7, 8, 9);
    renderer.camera.target = Vector3(7, 9, 9);
    renderer.camera.up = Vector3(0, 0, 1);
    ops->SetCurrentAsHome();
    EXPECT_TRUE(ops->IsHomeSet());
    // Recomputing from this extent would give a radius of 500, so the 50 below shows that a stored
    // home keeps GetHomeCamera from asking for the bounds.
    renderer.extent = zyl::BBox<3, float>({0, 0, 0}, {1000, 1000, 10});
    const Navora::CameraParameters& home = ops->GetHomeCamera();
    EXPECT_EQ(Vector3(7, 8, 9), home.eye);
    EXPECT_EQ(Vector3(0, 0, 1), home.up);
    EXPECT_EQ(50.0, App().sceneRadius) << "not recomputed";
}

// An empty, inverted, infinite or NaN extent gives way to a box of half extent 100 around the
// origin. It is not lifted, so its top is at 100 and the eye stands HomeHeight(200) above that.
TEST_F(ZylCameraOperationsTest, AnEmptyModelNavigatesAroundADefaultBox)
{
    struct Case {
        const char* name;
        zyl::BBox<3, float> extent;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"nothing loaded", zyl::BBox<3, float>()},
        {"inverted", zyl::BBox<3, float>({1, 1, 1}, {-1, -1, -1})},
        {"infinite", zyl::BBox<3, float>({-inf, 0, 0}, {inf, 1, 1})},
        {"not a number", zyl::BBox<3, float>({0, 0, std::nanf("")}, {1, 1, 1})},
    };
    for (const Case& c : cases) {
        Start(c.extent);
        ops->RecalculateGlobalBounds();
        EXPECT_EQ(Vector3(0, 0, 0), App().sceneCenter) << c.name;
        EXPECT_EQ(Vector3(100, 100, 100), App().sceneBox.halfExtents) << c.name;
        EXPECT_EQ(Vector3(100, 100, 100), App().targetBox.halfExtents) << c.name;
        EXPECT_EQ(100.0, App().sceneRadius) << c.name;
        const Navora::CameraParameters home = ops->GetHomeCamera();
        EXPECT_TRUE(AllFinite(home.eye)) << c.name;
        EXPECT_EQ(Vector3(0, 0, 0), home.target) << c.name;
        EXPECT_DOUBLE_EQ(HomeHeight(200.0f) + 100.0, home.eye.z) << c.name;

        // Framing the scene lands on finite numbers too.
        renderer.camera.eye = Vector3(0, -50, 20);
        renderer.camera.target = Vector3(0, 0, 0);
        renderer.camera.up = Vector3(0, 0, 1);
        renderer.camera.leftAngle = renderer.camera.rightAngle = 22.5;
        renderer.camera.topAngle = renderer.camera.bottomAngle = 17;
        // Gives the operations the same starting view as the renderer before the scene is framed.
        ops->GetCurrentCamera() = renderer.camera;
        manager->viewManager()->FitScene();
        ops->Update(10.0);
        ops->Update(20.0);
        EXPECT_TRUE(AllFinite(renderer.camera.eye)) << c.name;
        EXPECT_TRUE(AllFinite(renderer.camera.target)) << c.name;
        // Ends this case's manager before the next Start. From here until then ops points to
        // nothing usable.
        manager.reset();
    }
}

TEST_F(ZylCameraOperationsTest, ApplyingACameraRepaintsOnceAndShotsPauseTheViewsAnimation)
{
    Start(zyl::BBox<3, float>({0, 0, 0}, {10, 10, 10}));
    Navora::CameraParameters c;
    c.eye = Vector3(1, 2, 3);
    c.target = Vector3(1, 3, 3);
    c.pivot = Vector3(4, 5, 6);
    // Counted from here because starting up may already have repainted.
    const int before = renderer.repaints;
    ops->ApplyCameraParameters(c);
    EXPECT_EQ(before + 1, renderer.repaints);
    EXPECT_EQ(1, renderer.applied);
    EXPECT_EQ(Vector3(4, 5, 6), ops->GetPivot());
    Navora::CameraParameters read;
    ops->QueryCameraParameters(read);
    EXPECT_EQ(Vector3(1, 2, 3), read.eye);

    Navora::PanZoomShotParameters p;
    p.duration = 0.5;
    p.zoomDistance = 1.0;
    ASSERT_TRUE(ops->RunPanZoomShot(p));
    // The shot is ended without a single Update, and the view's animation must still be released:
    // one suspension when it starts, one release when it ends.
    ops->EndShot();
    ASSERT_EQ(2u, renderer.suspensions.size());
    EXPECT_TRUE(renderer.suspensions[0]);
    EXPECT_FALSE(renderer.suspensions[1]);
}

TEST_F(ZylCameraOperationsTest, WithoutAHostRendererNothingReachesTheView)
{
    manager = std::make_unique<TestManager>(&view, nullptr);
    // The fixture's renderer is never passed on, so its counters must stay at zero, and with no
    // extent to ask for the bounds fall back to the default box.
    ASSERT_TRUE(manager->startUp(nullptr, false, store.get()));
    ops = dynamic_cast<zyl::ZylCameraOperations*>(manager->cameraOperations());
    ASSERT_NE(nullptr, ops);
    EXPECT_EQ(nullptr, manager->renderer());
    Navora::CameraParameters c;
    c.eye = Vector3(1, 1, 1);
    ops->ApplyCameraParameters(c);
    ops->RecalculateGlobalBounds();
    EXPECT_EQ(Vector3(100, 100, 100), App().sceneBox.halfExtents);
    EXPECT_TRUE(AllFinite(ops->GetHomeCamera().eye));
    EXPECT_EQ(0, renderer.repaints);
    EXPECT_EQ(0, renderer.applied);
}

// The saved state starts at -1 and must remain so for both mode values, since there is no bar
// whose axes state could be kept.
TEST(ZylCam3DControllerObserverTest, WithoutANavigationBarModesChangeNothing)
{
    zyl::ZylCam3DControllerObserver observer(nullptr, nullptr);
    EXPECT_EQ(-1, observer.GetSavedAxesState());
    observer.OnNavigationModeChanged(1);
    observer.OnNavigationModeChanged(9);
    EXPECT_EQ(-1, observer.GetSavedAxesState());
}

} // namespace
