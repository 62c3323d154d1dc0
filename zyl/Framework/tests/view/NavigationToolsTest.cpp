// The navigation tools in a 3D view: the camera model of NavToolBase run
// with fixed time steps, and the ID-buffer selector over gizmos of the
// view's graphics context.

#include "GrafoView.h"
#include "Tools/NavToolBase.h"
#include "Tools/RectSelectionManipulator.h"
#include "Tools/ToolManager.h"
#include "Utils/IDBufferSelector.h"
#include "ZylView.h"

#include "ViewContextTestSupport.h"

#include "File.h"
#include "GrafoGraphicsContext.h"
#include "HighlightingManager.h"
#include "ICamera.h"
#include "RectGizmo.h"
#include "TriadGizmo.h"
#include "ViewTestDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using V3 = zyl::Vec<3, float>;

// Builds a view the tests can drive by hand: it is shown, initialised and left with its animation
// clock stopped, so time passes only where a test calls animate. Slow-down is switched off as
// well, because the tests compare exact positions after fixed steps. The caller owns the view.
std::unique_ptr<zyl::GrafoView> ShownView(bool tileCache, int width = 320, int height = 240)
{
    auto view = std::make_unique<zyl::GrafoView>();
    view->resize(width, height);
    view->show();
    QElapsedTimer t;
    t.start();
    // The wait ends after two seconds even if the window never becomes visible, so a display that
    // maps nothing cannot hang the test run.
    while (!view->isVisible() && t.elapsed() < 2000)
        QApplication::processEvents();
    viewtest::UseFrameEffects();
    view->Initialize(zyl::File::ApplicationFolder().c_str(), 1.0, tileCache);
    viewtest::UseFrameEffects();
    view->setSlowDownEnabled(false);
    // The animation clock stays out of the tests: they step the tool.
    view->stopAnimateTimer();
    return view;
}

// The tool with its motion model opened up.
class OpenNavTool : public zyl::NavToolBase {
public:
    using zyl::NavToolBase::Orbit;
    using zyl::NavToolBase::Pan;
    using zyl::NavToolBase::Pitch;
    using zyl::NavToolBase::Zoom;
};

float Length(const V3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Puts the tool at a known placement with +z up. The cases call it first in each round, so that
// rates and positions from the round before do not leak into the next.
void Look(zyl::NavToolBase& tool, const V3& eye, const V3& target)
{
    tool.SetViewPoint(zyl::ViewPoint<float>(eye, target, V3(0, 0, 1)));
}

// Fixture with an empty world and the opened-up tool as the view's default tool. The tool is a
// plain member that the fixture owns, and since members go in reverse order it is destroyed before
// the view. TearDown therefore takes it out of the tool manager while both still exist.
class CameraModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        view = ShownView(false);
        ASSERT_NE(view->GetGC(), nullptr);
        ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
        // A suspended tool would leave the camera alone, and the motion tests would then fail for
        // the wrong reason.
        ASSERT_FALSE(tool.suspended());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp ended early, for instance without a display, and then
        // there is no view to clear.
        if (view)
            view->EmptyToolManager();
    }
    // Advances the motion model by n steps of dt seconds each. The results depend on both numbers,
    // not just on their product, because every step applies its own decay.
    void Steps(int n, double dt)
    {
        for (int i = 0; i < n; ++i)
            tool.animate(dt);
    }
    std::unique_ptr<zyl::GrafoView> view;
    OpenNavTool tool;
};

// The world is empty, so nothing re-anchors the orbit centre.
TEST_F(CameraModel, TakingTheCameraOverGivesItsSphericalPlacement)
{
    // theta is the angle of the eye around the target, counted from +x towards +y, and phi the
    // angle down from +z. An eye at (0, 100, 100) gives theta = pi/2 and phi = pi/4. The last case
    // lies on the -y side and expects 3*pi/2, so theta is reported as a positive angle and not as
    // -pi/2.
    struct Case {
        V3 eye, target;
        float theta, phi;
    } cases[] = {
        {V3(100, 0, 0), V3(0, 0, 0), 0.f, 1.5707964f},
        {V3(0, 100, 100), V3(0, 0, 0), 1.5707964f, 0.7853982f},
        {V3(-100, 0, 0), V3(0, 0, 0), 3.1415927f, 1.5707964f},
        {V3(0, -100, -100), V3(0, 0, 0), 4.712389f, 2.3561945f},
    };
    for (const Case& c : cases) {
        Look(tool, c.eye, c.target);
        EXPECT_NEAR(tool.cameraState().theta, c.theta, 1e-4f) << c.eye.x << "," << c.eye.y << "," << c.eye.z;
        EXPECT_NEAR(tool.Cam_Phi(), c.phi, 1e-4f) << c.eye.x << "," << c.eye.y << "," << c.eye.z;
        EXPECT_NEAR(tool.cameraState().distance, Length(c.eye - c.target), 1e-3f);
    }
}

TEST_F(CameraModel, ADragGlidesByTheIntegralOfTheDecayingRate)
{
    struct Case {
        float rate;
        double dt;
        int steps;
    } cases[] = {{1.0f, 0.01, 10}, {2.0f, 0.02, 50}, {-0.5f, 0.01, 100}};
    // The cases vary sign, step length and duration, since a decay applied per step without regard
    // to dt would pass with one step length and fail with another.
    for (const Case& c : cases) {
        Look(tool, V3(100, 0, 100), V3(0, 0, 0));
        const float theta0 = tool.cameraState().theta;
        tool.Orbit(-c.rate, 0); // orbit rate theta += rate
        Steps(c.steps, c.dt);
        // Each step decays first, then integrates: dt * rate * k^i.
        const double k = std::exp(-20.0 * c.dt);
        // Closed form of the geometric sum over k^1 to k^steps. For rate 1, dt 0.01 and 10 steps,
        // k = exp(-0.2) = 0.8187 and the sum is 3.905, so theta moves by 0.03905 rad. The rate
        // left over is k^10 = 0.135, which the check on orbitTheta expects.
        const double expected = c.dt * c.rate * k * (1 - std::pow(k, c.steps)) / (1 - k);
        EXPECT_NEAR(tool.cameraState().theta - theta0, expected, 1e-4) << c.rate << " " << c.dt;
        EXPECT_NEAR(tool.cameraState().orbitTheta, c.rate * std::pow(k, c.steps), 1e-4);
        // The camera written is the one on the sphere.
        const zyl::ViewPoint<float> vp = *view->GetGC()->Camera()->GetViewPoint();
        EXPECT_NEAR(Length(vp.eye - vp.target), tool.cameraState().distance, 1e-2f);
    }
    // After a second without input the camera has practically stopped.
    Steps(100, 0.01);
    // One second multiplies the rate by exp(-20), about 2e-9, so even a rate of several units per
    // second would fall below this bound.
    EXPECT_LT(std::fabs(tool.cameraState().orbitTheta), 1e-6f);
}

// At a pole the view direction is parallel to the up vector (0, 0, 1), and the camera's sideways
// axis would be undefined. Phi must therefore stop 0.001 rad short of 0 and of pi; the second
// expected value is pi - 0.001.
TEST_F(CameraModel, PhiIsClampedShortOfThePoles)
{
    struct Case {
        float push;
        float phi;
    } cases[] = {{1000.f, 0.001f}, {-1000.f, 3.1405926f}};
    for (const Case& c : cases) {
        Look(tool, V3(100, 0, 100), V3(0, 0, 0));
        // A positive second argument lowers phi, towards the view from above. From phi = pi/4 the
        // first step alone would move it by 1000 * 0.01 * 0.8187 = 8.2 rad, far beyond the pole,
        // so the clamp has to catch a jump and not just a slow approach.
        tool.Orbit(0, c.push);
        Steps(20, 0.01);
        EXPECT_FLOAT_EQ(tool.Cam_Phi(), c.phi);
        const zyl::ViewPoint<float> vp = *view->GetGC()->Camera()->GetViewPoint();
        EXPECT_TRUE(std::isfinite(vp.eye.x) && std::isfinite(vp.eye.z));
    }
    // The distance never goes below 1.
    Look(tool, V3(10, 0, 10), V3(0, 0, 0));
    // A positive Zoom brings the camera closer. The start distance is about 14.1, and a push this
    // large would carry the eye through the target without the lower limit.
    tool.Zoom(1e6f);
    Steps(20, 0.01);
    EXPECT_FLOAT_EQ(tool.cameraState().distance, 1.f);
}

// Tries the same 20 degree step in both directions and counts the outcomes. One direction must be
// refused as a whole, not clamped, and the other must be carried out in full; the test does not
// fix which sign is which.
TEST_F(CameraModel, APitchStepOverTheVerticalIsDropped)
{
    // Looking steeply down towards +x: 5.7 degrees from the vertical.
    const V3 eye(-10, 0, 100), target(0, 0, 0);
    const double dt = 0.01;
    const float k = float(std::exp(-20.0 * dt));
    const float degrees = 20.f;
    int dropped = 0, tilted = 0;
    for (const float sign : {1.f, -1.f}) {
        Look(tool, eye, target);
        const float phi0 = tool.Cam_Phi();
        const V3 target0 = tool.cameraState().target;
        // Pitch takes a rate, and animate decays it by k before integrating over dt. Dividing by
        // dt * k cancels both, so the single step below turns by exactly 20 degrees: 20 / (0.01 *
        // 0.8187) is about 2443 degrees per second.
        tool.Pitch(sign * degrees / (float(dt) * k));
        tool.animate(dt);
        // The target tells the two outcomes apart: a pitch that is carried out moves it, a dropped
        // one leaves it where it was.
        if (Length(tool.cameraState().target - target0) < 1e-3f) {
            ++dropped;
            EXPECT_FLOAT_EQ(tool.Cam_Phi(), phi0);
        } else {
            ++tilted;
            // The view tilts by the step: 20 degrees farther from the vertical.
            EXPECT_NEAR(tool.Cam_Phi(), phi0 + degrees * 0.017453292f, 1e-3f);
        }
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(tilted, 1);
}

TEST_F(CameraModel, PanSpeedIsCappedAndFollowsTheViewDirection)
{
    Look(tool, V3(0, -100, 100), V3(0, 0, 0)); // looking towards +y
    const float distance = tool.cameraState().distance;
    // Pan speed grows with the distance: the first factor is the length that a 45 degree opening
    // angle spans at the target. With a distance of 141.4 that is 117.2, and s is about 4628.
    const float s = float(std::tan(3.141592653589793 / 8) * 2 * distance) * 39.5f;
    // The cap applies to the length of the pan vector, not to each axis. A drag of (-1000, 1000)
    // has length 1414 and is cut to 200 * s, but it must keep its diagonal direction, hence 0.7071
    // for both components.
    struct Case {
        float dx, dy;
        V3 direction;
        bool capped;
    } cases[] = {
        {0.f, 0.001f, V3(0, 1, 0), false},  // forward
        {0.001f, 0.f, V3(-1, 0, 0), false}, // positive dx: to the left
        {0.f, 1000.f, V3(0, 1, 0), true},
        {-1000.f, 1000.f, V3(0.70710677f, 0.70710677f, 0), true},
    };
    for (const Case& c : cases) {
        Look(tool, V3(0, -100, 100), V3(0, 0, 0));
        tool.Pan(c.dx, c.dy);
        const V3 pan = tool.cameraState().pan;
        // The camera looks down at 45 degrees, yet panning stays in the horizontal plane and never
        // changes the height.
        EXPECT_EQ(pan.z, 0.f);
        const float speed = Length(pan);
        if (c.capped)
            EXPECT_NEAR(speed, 200 * s, 200 * s * 1e-5f);
        else
            EXPECT_NEAR(speed, s * Length(V3(c.dx, c.dy, 0)), 1e-3f);
        EXPECT_NEAR(pan.x / speed, c.direction.x, 1e-4f);
        EXPECT_NEAR(pan.y / speed, c.direction.y, 1e-4f);
    }
}

// Turning the wheel sets a zoom rate and a pan rate at once. The pan keeps the spot under the
// pointer from drifting away while the distance changes.
TEST_F(CameraModel, TheWheelZoomsTowardsThePointer)
{
    const int w = view->GetGC()->DeviceWidth(), h = view->GetGC()->DeviceHeight();
    const float diag = std::sqrt(float(w * w + h * h));
    struct Case {
        QPoint pointer;
        int delta;
    } cases[] = {{QPoint(w / 2, h / 2), 120}, {QPoint(w - 10, h / 2), 120}, {QPoint(10, 10), -240}};
    for (const Case& c : cases) {
        Look(tool, V3(0, -100, 100), V3(0, 0, 0));
        const float d0 = tool.cameraState().distance;
        // The event carries a local position, used for the pointer offset, and an angle delta in
        // which 120 is one wheel notch.
        QWheelEvent wheel(QPointF(c.pointer), QPointF(view->mapToGlobal(c.pointer)), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        EXPECT_TRUE(tool.OnMouseWheel(&wheel));
        // The rate is proportional to the current distance. One notch forward at distance 141.4
        // gives -1.44 * 141.4 = -203.6, and a negative rate brings the camera closer; two notches
        // back give +407.3.
        EXPECT_NEAR(tool.cameraState().zoom, -c.delta * 12 * 0.001f * d0, 1e-3f);
        // The pan is the one of the pointer's offset from the middle.
        const float n = c.delta / 120.f;
        // The offset is measured against the diagonal and scaled by the notches. In a 320 x 240
        // view a pointer at x = 310 gives (160 - 310) / 400 * 0.08 = -0.03, and a negative dx pans
        // to the right, towards the pointer. Turning back flips the sign through n. With the
        // pointer in the middle, no pan results.
        const float dx = (w * 0.5f - c.pointer.x()) / diag * 0.08f * n;
        const float dy = (h * 0.5f - c.pointer.y()) / diag * 0.08f * n;
        // The wheel's pan is saved before the placement is reset. The expected value then comes
        // from Pan itself, so this compares the wheel's input to Pan and stays valid if Pan's own
        // scaling changes.
        const V3 before = tool.cameraState().pan;
        Look(tool, V3(0, -100, 100), V3(0, 0, 0));
        tool.Pan(dx, dy);
        EXPECT_NEAR(before.x, tool.cameraState().pan.x, 1e-3f);
        EXPECT_NEAR(before.y, tool.cameraState().pan.y, 1e-3f);
    }
    // Forward at the right edge: closer, and the target goes right (+x).
    Look(tool, V3(0, -100, 100), V3(0, 0, 0));
    const float d0 = tool.cameraState().distance;
    QWheelEvent wheel(QPointF(w - 10, h / 2), QPointF(view->mapToGlobal(QPoint(w - 10, h / 2))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    tool.OnMouseWheel(&wheel);
    Steps(50, 0.01);
    EXPECT_LT(tool.cameraState().distance, d0 * 0.95f);
    EXPECT_GT(tool.cameraState().target.x, 1.f);
}

TEST_F(CameraModel, TheHomeViewLooksStraightDownOnTheWorld)
{
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(1, 0, 0));
    // A frame is rendered before the world extent is read, and the check below makes sure the box
    // is not an empty one, whose max lies below its min.
    view->GetGC()->Render();
    const zyl::BBox<3, float> box = view->GetGC()->worldExtent();
    ASSERT_FALSE(box.max.x < box.min.x);
    tool.ResetViewPoint();
    const V3 c = (box.min + box.max) * 0.5f;
    // Height at which a 45 degree opening angle just covers the larger horizontal side of the box:
    // a side of 100 would need 100 / 0.8284 = 120.7. It is added to the middle of the box in z,
    // not to its top.
    const float height = std::max(box.max.x - box.min.x, box.max.y - box.min.y) / float(2 * std::tan(0.3926991));
    const zyl::ViewPoint<float> vp = *view->GetGC()->Camera()->GetViewPoint();
    EXPECT_NEAR(vp.eye.x, c.x, 1e-3f);
    EXPECT_NEAR(vp.eye.y, c.y, 1e-3f);
    EXPECT_NEAR(vp.eye.z, c.z + height, 1e-2f);
    EXPECT_NEAR(vp.target.z, c.z, 1e-3f);
    EXPECT_NEAR(tool.cameraState().distance, height, 1e-2f);
    // The home view sits nearer to the pole than the 0.001 limit that applies to orbiting.
    EXPECT_NEAR(tool.Cam_Phi(), 0.000001f, 1e-6f);
    // +Y is up on the screen: theta from the negated up vector.
    EXPECT_NEAR(tool.cameraState().theta, 4.712389f, 1e-3f);
}

TEST_F(CameraModel, SuspendedTheCameraStaysAndKeysAreNotTaken)
{
    Look(tool, V3(100, 0, 100), V3(0, 0, 0));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_TRUE(tool.OnKeyDown(&left));
    EXPECT_EQ(tool.cameraState().heldKeys, zyl::NavToolBase::KeyLeft);
    // A key released while another window has the focus is not reported here, so losing the focus
    // must drop the held keys or the camera would go on moving.
    tool.OnViewLostFocus();
    EXPECT_EQ(tool.cameraState().heldKeys, 0);
    // The rate is set before suspending, so that there is a glide under way that the suspended
    // tool must not carry out, nor resume afterwards.
    tool.Orbit(-1, 0);
    tool.setSuspended(true);
    EXPECT_FALSE(tool.OnKeyDown(&left));
    const V3 eye = view->GetGC()->Camera()->GetViewPoint()->eye;
    Steps(10, 0.01);
    EXPECT_EQ(view->GetGC()->Camera()->GetViewPoint()->eye, eye);
    // Moves made meanwhile (the navigation library) are taken over.
    view->GetGC()->Camera()->SetViewPoint(zyl::ViewPoint<float>(V3(0, 50, 50), V3(0, 0, 0), V3(0, 0, 1)));
    tool.setSuspended(false);
    // Resuming reads the camera as it is now: the distance becomes sqrt(50^2 + 50^2) = 70.7, and
    // the orbit rate from before is gone.
    EXPECT_NEAR(tool.cameraState().distance, Length(V3(0, 50, 50)), 1e-3f);
    EXPECT_EQ(tool.cameraState().orbitTheta, 0.f);
}

TEST_F(CameraModel, ACameraPlacedByAnotherIsTakenOverNotOverwritten)
{
    Look(tool, V3(100, 0, 100), V3(0, 0, 0));
    tool.Orbit(-1, 0);
    // After three steps the orbit rate still has exp(-0.6) = 0.55 of its value, so a glide is
    // really in progress when the camera is replaced.
    Steps(3, 0.01);
    // The document view's home view, for instance, sets the camera itself.
    const zyl::ViewPoint<float> placed(V3(0, -300, 200), V3(10, 20, 0), V3(0, 0, 1));
    view->GetGC()->Camera()->SetViewPoint(placed);
    // One step must notice that the camera is no longer the one the tool wrote, and adopt it.
    // Writing the tool's own sphere position here would throw the other placement away.
    tool.animate(0.01);
    const zyl::ViewPoint<float> vp = *view->GetGC()->Camera()->GetViewPoint();
    EXPECT_NEAR(Length(vp.eye - placed.eye), 0.f, 1e-2f);
    EXPECT_NEAR(Length(vp.target - placed.target), 0.f, 1e-2f);
    EXPECT_EQ(tool.cameraState().orbitTheta, 0.f) << "the glide of before ends there";
    EXPECT_NEAR(tool.cameraState().distance, Length(placed.eye - placed.target), 1e-2f);
}

// An overlay gizmo that takes presses inside x < 50 and lives a given number
// of updates.
class PadGizmo : public zyl::AGizmo {
public:
    // The counter belongs to the test and must outlive the gizmo, because the destructor writes to
    // it.
    PadGizmo(int lifetime, int* deleted) : zyl::AGizmo(nullptr, V3(0, 0, 0)), m_life(lifetime), m_deleted(deleted) {}
    ~PadGizmo() override { ++*m_deleted; }
    Grafo::Graphics::ARenderNode* GetRenderNode() override { return nullptr; }
    void Show() override {}
    void Hide() override {}
    bool OnMouseButtonDown(const zyl::MouseEvent& e) override
    {
        // Counts every press offered to the gizmo, also those it refuses.
        ++downs;
        return e.x < 50;
    }
    bool OnMouseButtonUp(const zyl::MouseEvent&) override
    {
        ++ups;
        return true;
    }
    bool IsMouseOver(const zyl::MouseEvent& e) override { return e.x < 50; }
    bool KeyTest(int key) override { return key == Qt::Key_K; }
    // The count drops before the comparison, so a lifetime of 3 returns true, true, false: the
    // third update is the one that ends the gizmo.
    bool Update(float, float, double) override { return --m_life > 0; }
    int downs = 0, ups = 0;

private:
    int m_life;
    int* m_deleted;
};

// Gives the tests access to the overlay list. A gizmo added here belongs to the tool, which
// deletes it when it expires or when the tool leaves the view, so the tests create gizmos with new
// and never delete them.
class OverlayTool : public zyl::NavToolBase {
public:
    using zyl::NavToolBase::MouseOverUI;
    void add(zyl::AGizmo* gizmo) { m_overlayGizmos.append(gizmo); }
    int overlays() const { return m_overlayGizmos.size(); }
};

TEST(NavToolOverlays, AGizmoThatTakesThePressKeepsTheDragAndTheReleaseAndExpires)
{
    REQUIRE_DISPLAY();
    auto view = ShownView(false);
    OverlayTool tool;
    ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
    tool.SetViewPoint(zyl::ViewPoint<float>(V3(100, 0, 100), V3(0, 0, 0), V3(0, 0, 1)));
    int deleted = 0;
    // This raw pointer is valid only until the third update; the checks on pad->ups must all come
    // before that.
    auto* pad = new PadGizmo(3, &deleted);
    tool.add(pad);
    QMouseEvent over(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(tool.MouseOverUI(&over));
    // Press on the gizmo, drag far: the camera does not move, no drag.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(tool.OnMouseButtonDown(&press));
    QMouseEvent drag(QEvent::MouseMove, QPointF(200, 150), QPointF(200, 150), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    EXPECT_TRUE(tool.OnMousePosition(&drag));
    EXPECT_EQ(tool.cameraState().orbitTheta, 0.f);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 150), QPointF(200, 150), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The release lies at x = 200, outside the pad's own area. It still reaches the pad because
    // the pad took the press, as the count of 1 below shows.
    EXPECT_FALSE(tool.OnMouseButtonUp(&release));
    EXPECT_EQ(pad->ups, 1);
    // Beside the gizmo the same drag orbits, and the release is not the gizmo's.
    QMouseEvent press2(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    tool.OnMouseButtonDown(&press2);
    // The same move event is used again, so the only difference from the first drag is where the
    // press happened.
    tool.OnMousePosition(&drag);
    EXPECT_NE(tool.cameraState().orbitTheta, 0.f);
    tool.OnMouseButtonUp(&release);
    EXPECT_EQ(pad->ups, 1);
    // Keys the tool does not know go to the gizmos.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier);
    QKeyEvent j(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier);
    EXPECT_TRUE(tool.OnKeyDown(&k));
    EXPECT_FALSE(tool.OnKeyDown(&j));
    // Three updates, then it is gone (also while the camera is frozen).
    tool.setSuspended(true);
    // These are the test's first animate calls, and the view's own clock is stopped, so exactly
    // three updates are counted. Suspending freezes the camera but must not stop the overlays from
    // ageing.
    for (int i = 0; i < 3; ++i)
        tool.animate(0.01);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(tool.overlays(), 0);
    tool.setSuspended(false);
    // Leaving the view deletes those still there.
    tool.add(new PadGizmo(100, &deleted));
    // With a lifetime of 100 and no further updates, only leaving the view can delete this gizmo,
    // which brings the counter to 2.
    view->EmptyToolManager();
    EXPECT_EQ(deleted, 2);
}

// --- The selector over gizmos: class -42 in the ID buffer.

class GizmoSelector : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        view = ShownView(true);
        ASSERT_NE(view->GetGC(), nullptr);
        // Looking straight down needs an up vector other than z, which would be parallel to the
        // view direction; +y is used here.
        view->GetGC()->Camera()->SetViewPoint(zyl::ViewPoint<float>(V3(500, 500, 550), V3(500, 500, 0), V3(0, 1, 0)));
        triad = std::make_unique<zyl::TriadGizmo>(view->GetGC(), zyl::TriadGizmo::TriadParts(15), V3(500, 500, 0));
        triad->SetSize(V3(25, 25, 25));
        triad->Show();
        view->GetGC()->Render();
        highlighting = std::make_shared<zyl::api::HighlightingManager>();
        selector = std::make_unique<zyl::IDBufferSelector>(view->GetGC(), highlighting, zyl::Color4B(0, 255, 0, 255));
    }
    void TearDown() override
    {
        // The selector and the triad were both created with the view's graphics context, so they
        // go first, while the view still exists. Resetting an empty pointer does nothing, which
        // covers a SetUp that ended early.
        selector.reset();
        triad.reset();
    }
    // Gives a pixel that the triad covers. The factor 25 matches the size set in SetUp, and the
    // result holds for the current camera only, so it has to be asked for after the camera is
    // placed.
    zyl::Vec<2, int> TriadPixel()
    {
        V3 screen;
        view->GetGC()->SceneToScreen(V3(500, 500, 0) + 25.f * (zyl::TriadGizmo::HandleOrigin() + V3(0, 0, 2.2f)),
                                     screen);
        return zyl::Vec<2, int>(int(screen.x), int(screen.y));
    }
    std::unique_ptr<zyl::GrafoView> view;
    std::unique_ptr<zyl::TriadGizmo> triad;
    std::shared_ptr<zyl::api::HighlightingManager> highlighting;
    std::unique_ptr<zyl::IDBufferSelector> selector;
};

TEST_F(GizmoSelector, RegionPicksKeepOnlySelectableClassesInAnyCornerOrder)
{
    const zyl::Vec<2, int> p = TriadPixel();
    // A square reaching 20 pixels to each side of the triad pixel, so that rounding in the
    // projection cannot miss the gizmo.
    const float x0 = float(p.x - 20), y0 = float(p.y - 20), x1 = float(p.x + 20), y1 = float(p.y + 20);
    std::set<zyl::ObjectInfo> none;
    selector->PickInRegion(zyl::Vec<2, float>(x0, y0), zyl::Vec<2, float>(x1, y1), none);
    EXPECT_TRUE(none.empty()) << "no class is selectable yet";

    selector->SetSelectableClassIDs({zyl::IDBufferSelector::GizmoClassID});
    struct Corners {
        float ax, ay, bx, by;
    } orders[] = {{x0, y0, x1, y1}, {x1, y1, x0, y0}, {x1, y0, x0, y1}, {x0, y1, x1, y0}};
    std::set<zyl::ObjectInfo> first;
    for (const Corners& c : orders) {
        std::set<zyl::ObjectInfo> picked;
        selector->PickInRegion(zyl::Vec<2, float>(c.ax, c.ay), zyl::Vec<2, float>(c.bx, c.by), picked);
        ASSERT_FALSE(picked.empty());
        for (const zyl::ObjectInfo& o : picked)
            EXPECT_EQ(o.classID(), -42);
        // The first order serves as the reference; the others must pick the very same set, not
        // merely something of the right class.
        if (first.empty())
            first = picked;
        EXPECT_EQ(picked, first);
    }
    // A one-pixel region far from the triad finds nothing.
    std::set<zyl::ObjectInfo> corner;
    // Both corners fall into pixel (2, 2) once the fractions are cut off, and the first x is the
    // larger one. Such a region must still be handled as one pixel instead of an empty or negative
    // size.
    selector->PickInRegion(zyl::Vec<2, float>(2.7f, 2.2f), zyl::Vec<2, float>(2.1f, 2.9f), corner);
    EXPECT_TRUE(corner.empty());
}

TEST_F(GizmoSelector, MouseOverAGizmoReportsItsClassAndClearsOnTheWayOff)
{
    const zyl::Vec<2, int> on = TriadPixel();
    // The return value says whether the hovered object changed, not whether there is one. That is
    // why a repeat on the same pixel gives false and moving off the triad gives true.
    EXPECT_TRUE(selector->UpdateMouseOver(on));
    EXPECT_EQ(selector->HoveredObject().classID(), -42);
    EXPECT_FALSE(selector->UpdateMouseOver(on)) << "the same pixel is not picked again";
    selector->SetMouseOverColor(zyl::Color4B(0, 0, 255, 255));
    EXPECT_FALSE(selector->UpdateMouseOver(on)) << "picked again, but the object is the same";
    EXPECT_TRUE(selector->UpdateMouseOver(zyl::Vec<2, int>(3, 3)));
    EXPECT_FALSE(selector->HoveredObject().valid());
    EXPECT_TRUE(highlighting->getMouseOver().empty());
    selector->DisableMouseOver();
    // Once disabled, even a pixel on the triad reports no change.
    EXPECT_FALSE(selector->UpdateMouseOver(on));
    EXPECT_FALSE(selector->IsMouseOverEnabled());
}

TEST(IDBufferSelector, RayPointsOfAPixel)
{
    REQUIRE_DISPLAY();
    auto view = ShownView(false);
    ASSERT_NE(view->GetGC(), nullptr);
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(1, 0, 0));
    view->GetGC()->Camera()->SetViewPoint(zyl::ViewPoint<float>(V3(500, 500, 550), V3(500, 500, 0), V3(0, 1, 0)));
    view->GetGC()->Render();
    // Picking points works without a highlighting manager, so none is passed.
    auto selector = std::make_unique<zyl::IDBufferSelector>(view->GetGC(), nullptr, zyl::Color4B());
    // A marker value that shows whether a miss touches the caller's list.
    std::vector<V3> points{V3(7, 7, 7)};
    EXPECT_FALSE(selector->PickPointsAtPixel(zyl::Vec<2, int>(1, 1), points));
    EXPECT_EQ(points.size(), 1u) << "left as it was without a hit";
    const int w = view->GetGC()->DeviceWidth(), h = view->GetGC()->DeviceHeight();
    ASSERT_TRUE(selector->PickPointsAtPixel(zyl::Vec<2, int>(w / 2, h / 2), points));
    ASSERT_FALSE(points.empty());
    // The camera looks straight down at x = y = 500, so the ray through the middle pixel has these
    // coordinates at every depth. The tolerance covers the half pixel lost when the size is
    // halved.
    EXPECT_NEAR(points.front().x, 500.f, 2.f);
    EXPECT_NEAR(points.front().y, 500.f, 2.f);
}

// --- The rubber band of the window selection tool (a document view
// without a document: the band works, nothing is selected).

QMouseEvent Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, QPointF(x, y), QPointF(x, y), button, buttons, Qt::NoModifier);
}

TEST(RectSelection, EscapeDuringADragEndsItAndHidesTheRubberBand)
{
    REQUIRE_DISPLAY();
    zyl::ZylView view;
    view.resize(320, 240);
    view.show();
    QApplication::processEvents();
    view.Initialize(zyl::File::ApplicationFolder().c_str(), 1.0, false);
    ASSERT_NE(view.GetGC(), nullptr);
    zyl::RectSelectionManipulator tool;
    EXPECT_EQ(tool.beginDragButton(), Qt::LeftButton);
    // Attaching to a document view creates the rubber band, hidden at first; it appears with the
    // press and belongs to the tool until detachView.
    ASSERT_TRUE(tool.attachView(&view));
    ASSERT_NE(tool.rubberBand(), nullptr);
    EXPECT_FALSE(tool.rubberBandShown());

    QMouseEvent press = Mouse(QEvent::MouseButtonPress, 20, 30, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(tool.OnMouseButtonDown(&press));
    EXPECT_TRUE(tool.isDragging());
    EXPECT_TRUE(tool.rubberBandShown());
    QMouseEvent move = Mouse(QEvent::MouseMove, 120, 90, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(tool.OnMousePosition(&move));
    EXPECT_EQ(tool.rubberBand()->PositionStart(), (zyl::Vec<2, float>(20, 30)));
    EXPECT_EQ(tool.rubberBand()->PositionEnd(), (zyl::Vec<2, float>(120, 90)));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(tool.OnKeyDown(&escape));
    EXPECT_FALSE(tool.isDragging());
    EXPECT_FALSE(tool.rubberBandShown()) << "the band goes with the drag";
    // The release after it is an ordinary navigation release.
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, 120, 90, Qt::LeftButton, Qt::NoButton);
    // Escape has already ended the drag, so the release that follows must not finish a selection.
    EXPECT_FALSE(tool.OnMouseButtonUp(&release));

    // A right press navigates and starts no band.
    QMouseEvent right = Mouse(QEvent::MouseButtonPress, 20, 30, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(tool.OnMouseButtonDown(&right));
    EXPECT_FALSE(tool.isDragging());
    EXPECT_FALSE(tool.rubberBandShown());
    QMouseEvent rightUp = Mouse(QEvent::MouseButtonRelease, 20, 30, Qt::RightButton, Qt::NoButton);
    // The right button is released so that its navigation is over before the next left press
    // starts a band.
    tool.OnMouseButtonUp(&rightUp);

    // Suspending hides a band that is up; leaving the view deletes it.
    EXPECT_TRUE(tool.OnMouseButtonDown(&press));
    EXPECT_TRUE(tool.rubberBandShown());
    // Suspending in the middle of a drag must not leave the band standing on the screen.
    tool.setSuspended(true);
    EXPECT_FALSE(tool.rubberBandShown());
    tool.detachView();
    EXPECT_EQ(tool.rubberBand(), nullptr);
    EXPECT_EQ(tool.view(), nullptr);
}

TEST(RectSelection, OnAViewThatIsNoDocumentViewItOnlyNavigates)
{
    REQUIRE_DISPLAY();
    auto view = ShownView(false);
    zyl::RectSelectionManipulator tool;
    // Attaching succeeds on the plain view, but no band or selector is made, so the tool must cope
    // with both being null during the press and release below.
    ASSERT_TRUE(tool.attachView(view.get()));
    EXPECT_EQ(tool.rubberBand(), nullptr);
    EXPECT_EQ(tool.selector(), nullptr);
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, 20, 30, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(tool.OnMouseButtonDown(&press));
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, 20, 30, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(tool.OnMouseButtonUp(&release));
    EXPECT_FALSE(tool.isDragging());
    tool.detachView();
}

} // namespace
