/*
 * Drives a PivotBall with a fake host, a recording renderer and timers fired by hand, so that
 * size, fading, draw order, delayed hiding and the label can be checked without a window or real
 * waiting. The fixture connects the ball to host and renderer and holds one camera, which tests
 * copy and alter. Tests that need the label call Create first, and those that check fading set
 * position and scale beforehand.
 */
#include "FakeHost.h"
#include "PivotBall.h"
#include "TimerPlatform.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace Navora;

namespace {

// Fires the one-shot timers the ball starts when the test says so.
class ManualTimers : public TimerPlatform {
public:
    // Install returns the platform that was active before; the destructor puts it back, so the
    // replacement lasts as long as the object's scope.
    ManualTimers() { previous = TimerPlatform::Install(this); }
    ~ManualTimers() override { TimerPlatform::Install(previous); }
    std::uintptr_t StartTimer(unsigned milliseconds) override
    {
        lastPeriod = milliseconds;
        running.insert(next);
        return next++;
    }
    void KillTimer(std::uintptr_t id) override { running.erase(id); }
    void FireAll()
    {
        // Loops over a copy of the ids, because a tick may lead to KillTimer, which erases from
        // running and would invalidate the iterator of a loop over the set itself.
        const std::set<std::uintptr_t> ids = running;
        for (std::uintptr_t id : ids)
            IntervalTimer::TimerProc(id);
    }
    std::set<std::uintptr_t> running;
    unsigned lastPeriod = 0;

private:
    std::uintptr_t next = 1;
    TimerPlatform* previous = nullptr;
};

class PivotBallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ball.cameraOperations = &host;
        ball.renderer = &renderer;
        host.Parameters().viewWidth = 800;
        host.Parameters().viewHeight = 600;
        // Looking down -z from the origin, 45 degrees each way.
        camera.eye = Vector3(0, 0, 0);
        camera.target = Vector3(0, 0, -10);
        camera.up = Vector3(0, 1, 0);
        camera.pivot = Vector3(0, 0, -10);
        camera.leftAngle = camera.rightAngle = camera.topAngle = camera.bottomAngle = 22.5;
    }
    // Runs while the renderer member is still alive, so the ball can give its label back to it.
    void TearDown() override { ball.Destroy(); }

    FakeHost host;
    WidgetTestRenderer renderer;
    PivotBall ball;
    CameraParameters camera;
};

TEST_F(PivotBallTest, StartsHiddenGreyWithTheSphereAndRings)
{
    EXPECT_FALSE(ball.IsVisible());
    EXPECT_EQ(ResourceIcon3D::MeshSphere, ball.sphere.GetMeshType());
    EXPECT_EQ(ResourceIcon3D::MeshRings, ball.rings.GetMeshType());
    EXPECT_FLOAT_EQ(0.168f, ball.sphere.GetMaterial().red);
    EXPECT_FLOAT_EQ(1.0f, ball.sphere.GetMaterial().opacity);
    EXPECT_FLOAT_EQ(0.5f, ball.rings.GetMaterial().opacity);
    EXPECT_EQ(42, ball.labelStringId);
}

TEST_F(PivotBallTest, ScaleIsTwoPercentOfTheLargerViewExtent)
{
    ball.SetPosition(Vector3(0, 0, -10));
    // At distance 10 the extent is 2 x 0.41421 x 10 = 8.284, and 8.284 x 0.025 gives a scale of
    // about 0.207.
    ball.UpdateScale(camera);
    // W = H = 2 tan(22.5 deg) x 10.
    EXPECT_NEAR(2.0 * std::tan(22.5 * M_PI / 180.0) * 10.0 * 0.025, ball.GetScale(), 1e-12);
    // In the orthographic case the extents come from the camera's own width and height: the
    // larger, 40 x 0.025, gives 1.0, where 30 would give 0.75. The distance to the ball plays no
    // part.
    CameraParameters ortho = camera;
    ortho.projection = 1;
    ortho.orthoWidth = 40;
    ortho.orthoHeight = 30;
    ball.UpdateScale(ortho);
    EXPECT_DOUBLE_EQ(1.0, ball.GetScale());
}

TEST_F(PivotBallTest, FadesAsTheCameraComesClose)
{
    ball.SetPosition(Vector3(0, 0, -10));
    ball.UpdateScale(camera);
    struct Case {
        double eyeZ; // distance to the ball: 10 + eyeZ... the ball is at -10
        double opacity;
    };
    // Here r is the eye's distance to the ball divided by 10. The sine's argument is (4r - 0.5) x
    // pi, so it climbs from -pi/2 at r = 0 to pi/2 at r = 0.25, and opacity rises smoothly from 0
    // to 1. Beyond 0.25 it stays at 1. For eye z = -8 the distance is 2, r is 0.2 and the argument
    // 0.3 pi.
    const Case cases[] = {
        {0.0, 1.0},                                  // r = 1
        {-7.5, 1.0},                                 // r = 0.25
        {-8.0, (std::sin(0.3 * M_PI) + 1.0) / 2.0},  // r = 0.2: about 0.905
        {-9.0, (std::sin(-0.1 * M_PI) + 1.0) / 2.0}, // r = 0.1: about 0.345
        {-10.0, 0.0},                                // r = 0
    };
    for (const Case& c : cases) {
        CameraParameters near = camera;
        near.eye.z = c.eyeZ;
        ball.UpdateOpacity(near);
        EXPECT_NEAR(c.opacity, ball.sphere.GetMaterial().opacity, 1e-6) << c.eyeZ;
    }
    EXPECT_NEAR(0.905, (std::sin(0.3 * M_PI) + 1.0) / 2.0, 5e-4);
    EXPECT_NEAR(0.345, (std::sin(-0.1 * M_PI) + 1.0) / 2.0, 5e-4);
}

TEST_F(PivotBallTest, RenderDrawsRingsTwiceThenTheSphereAtThePivotWithHalfOpacityRings)
{
    ASSERT_TRUE(ball.Create());
    ball.SetPosition(camera.pivot);
    ball.UpdateScale(camera);
    CameraParameters near = camera;
    near.eye = Vector3(0, 0, -8);
    // Render takes its camera from the host and works out the opacity itself; the test does not
    // call UpdateOpacity. The eye is 2 away from the ball, the r = 0.2 case of the fading test.
    host.GetCurrentCamera() = near;
    ball.SetVisible(true);
    ball.Render();
    ASSERT_EQ(4u, renderer.drawn.size());
    EXPECT_EQ(&ball.rings, renderer.drawn[0].icon);
    EXPECT_EQ(Renderer::FilledNoDepth, renderer.drawn[0].drawMode);
    EXPECT_EQ(&ball.rings, renderer.drawn[1].icon);
    EXPECT_EQ(Renderer::Filled, renderer.drawn[1].drawMode);
    EXPECT_EQ(&ball.sphere, renderer.drawn[2].icon);
    EXPECT_EQ("dynamic", renderer.drawn[3].kind); // the label, flat
    // Two render passes are expected: the meshes belong to the scene pass and the flat label to
    // the overlay.
    EXPECT_EQ((std::vector<int>{Renderer::Scene, Renderer::Overlay}), renderer.renderModes);
    EXPECT_NEAR(0.905, renderer.drawn[2].opacity, 5e-4);
    // The rings keep their half opacity relative to the faded sphere: 0.905 x 0.5 is about 0.452.
    EXPECT_FLOAT_EQ(renderer.drawn[2].opacity * 0.5f, renderer.drawn[0].opacity);
    EXPECT_EQ(camera.pivot, ball.rings.GetPosition());
    EXPECT_EQ(ball.sphere.GetScale(), ball.rings.GetScale());
}

TEST_F(PivotBallTest, HiddenBallOrMissingServicesDrawNothing)
{
    ball.Render();
    ball.SetVisible(true);
    ball.renderer = nullptr;
    ball.Render();
    EXPECT_FALSE(ball.Create());
    EXPECT_TRUE(renderer.drawn.empty());
    // Put back so that TearDown destroys the ball with its renderer in place.
    ball.renderer = &renderer;
}

TEST_F(PivotBallTest, HideAfterADelayRequestsARepaint)
{
    ManualTimers timers;
    EXPECT_FALSE(ball.Hide(0.5)); // not shown: nothing starts
    EXPECT_TRUE(timers.running.empty());
    ball.SetVisible(true);
    // The delay is in seconds and the timer in milliseconds, so 0.5 starts a 500 ms timer. The
    // ball stays visible until that timer fires.
    EXPECT_TRUE(ball.Hide(0.5));
    EXPECT_EQ(500u, timers.lastPeriod);
    EXPECT_TRUE(ball.IsVisible());
    const int updates = host.updateRequests;
    timers.FireAll();
    EXPECT_FALSE(ball.IsVisible());
    EXPECT_EQ(updates + 1, host.updateRequests);
    // Showing again before the tick cancels the hide.
    ball.SetVisible(true);
    ball.Hide(0.5);
    // Showing the ball kills the pending timer; otherwise the old tick would hide a ball that was
    // just asked for.
    ball.SetVisible(true);
    EXPECT_TRUE(timers.running.empty());
    EXPECT_TRUE(ball.IsVisible());
    // No delay hides at once.
    EXPECT_TRUE(ball.Hide(0.0));
    EXPECT_FALSE(ball.IsVisible());
}

TEST_F(PivotBallTest, LabelBehindTheEyeIsPutOutsideTheView)
{
    ASSERT_TRUE(ball.Create());
    ASSERT_NE(nullptr, ball.label);
    // The camera looks down -z, so a ball at z = 5 is behind the eye, where a projection could
    // still yield a point inside the view. The label's centre goes to negative coordinates
    // instead.
    ball.SetPosition(Vector3(0, 0, 5));
    ball.PlaceLabel(camera, 800, 600);
    EXPECT_EQ(Vector2(-40, -12), ball.label->GetCenter());
    // In front, on the view axis: centred horizontally, above the ball.
    ball.SetPosition(Vector3(0, 0, -10));
    ball.UpdateScale(camera);
    ball.PlaceLabel(camera, 800, 600);
    EXPECT_NEAR(400.0, ball.label->GetCenter().x, 1e-9);
    // Screen y grows upwards here, so a value above 300, half the view height, is above the ball.
    EXPECT_GT(ball.label->GetCenter().y, 300.0);
}

TEST_F(PivotBallTest, SetTextureSwitchesTheLabel)
{
    ASSERT_TRUE(ball.Create());
    EXPECT_EQ("string 42", renderer.TextOf(ball.label));
    ball.SetTexture(40);
    EXPECT_EQ(40, ball.labelStringId);
    EXPECT_EQ("string 40", renderer.TextOf(ball.label));
    EXPECT_TRUE(ball.Destroy());
    EXPECT_EQ(nullptr, ball.label);
    // Zero live labels shows that both the replaced label 42 and the current label 40 were
    // released.
    EXPECT_EQ(0u, renderer.LiveLabels());
}

} // namespace
