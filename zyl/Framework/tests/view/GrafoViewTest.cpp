/*
 * Drives the view widget, its navigation renderer and the coordinate helper, and compares painted
 * frames, pixels and camera values with numbers worked out beforehand. A test that needs a window
 * passes REQUIRE_DISPLAY first, then takes an initialized view from ShownView, places the camera
 * with LookAt and lets WaitFrames run the event loop until frames are painted. The painted-frame
 * counter is the main evidence for whether a repaint was drawn, dropped or held back. The
 * animation pause count and the frame holds are static state of the view class, so a test has to
 * leave both released for the tests after it.
 */
#include "GrafoView.h"
#include "ZylGrafoRenderer.h"

#include "ADevMatrix.h"
#include "ARenderCamera.h"

#include "ViewContextTestSupport.h"
#include "ViewTestDisplay.h"

#include "File.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "IImage.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A view that opens up its protected parts and counts animation steps.
class TestView : public zyl::GrafoView {
public:
    using zyl::GrafoView::animateTimeout;
    // Steps that got through to animate(); a timeout that is swallowed by a pause or comes too
    // early leaves it unchanged.
    int animations = 0;
    void animate(double elapsed) override
    {
        // Counts first and then hands on to the base class, so the view animates as it would
        // without the counter.
        ++animations;
        zyl::GrafoView::animate(elapsed);
    }
};

// Makes a view, shows it and initializes it, in that order, so that the graphics context is set up
// on a window that is already visible. The caller owns the view.
std::unique_ptr<TestView> ShownView(int width = 320, int height = 240)
{
    auto view = std::make_unique<TestView>();
    view->resize(width, height);
    view->show();
    QElapsedTimer t;
    t.start();
    // Waits at most 2 seconds for the window and then carries on regardless; callers find a failed
    // start through their own assertions.
    while (!view->isVisible() && t.elapsed() < 2000)
        QApplication::processEvents();
    viewtest::UseFrameEffects();
    view->Initialize(zyl::File::ApplicationFolder().c_str(), 1.0, false);
    viewtest::UseFrameEffects();
    view->setSlowDownEnabled(false);
    return view;
}

// Runs the event loop until the given number of further frames has been painted. After 10 seconds
// it gives up without failing, so a test that depends on the frames must check framesPainted()
// itself.
void WaitFrames(TestView& view, int frames)
{
    QElapsedTimer t;
    t.start();
    // Relative to the frames already painted, since showing the view can have drawn some.
    const int target = view.framesPainted() + frames;
    while (view.framesPainted() < target && t.elapsed() < 10000) {
        // Asked for again on each pass, because Qt merges pending updates into one paint and a
        // single request would not bring several frames.
        view.update();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Sets the camera from an eye point and a target point, with z as the up direction. The view must
// therefore not be vertical, or up and view direction would be parallel.
void LookAt(zyl::GrafoGraphicsContext& gc, float ex, float ey, float ez, float tx, float ty, float tz)
{
    gc.Camera()->SetViewPoint(zyl::ViewPoint<float>(zyl::Vec<3, float>(ex, ey, ez), zyl::Vec<3, float>(tx, ty, tz),
                                                    zyl::Vec<3, float>(0, 0, 1)));
}

// Covers the way from Initialize to pixels: a red cube must show in the middle of the captured
// frame.
TEST(GrafoView, DrawsTheWorldOnItsOwnWindow)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    ASSERT_TRUE(view->IsInitialized());
    ASSERT_NE(view->GetGC(), nullptr);
    EXPECT_FALSE(view->Initialize(zyl::File::ApplicationFolder().c_str(), 1.0, false)); // once only
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(1.0f, 0.0f, 0.0f));
    // The eye is 400 units south of the cube and 250 above the target, looking down at it, so the
    // cube covers the middle of the picture and the corner shows something else.
    LookAt(*view->GetGC(), 500, 100, 300, 500, 500, 50);
    WaitFrames(*view, 3);
    ASSERT_GE(view->framesPainted(), 3);
    zyl::IImagePtr shot = view->GetGC()->screenShot(nullptr);
    ASSERT_TRUE(shot);
    // Compared with the context's own device width rather than the 320 asked for, because the
    // screenshot is measured in device pixels.
    ASSERT_EQ(int(shot->width()), view->GetGC()->DeviceWidth());
    const viewtest::Rgb middle = viewtest::ImagePixel(*shot, shot->width() / 2, shot->height() / 2);
    const viewtest::Rgb corner = viewtest::ImagePixel(*shot, 2, 2);
    EXPECT_GT(middle.r, 150) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_LT(middle.g, 60);
    // Guards against a frame filled with one red colour, which would pass the two checks on the
    // middle pixel.
    EXPECT_FALSE(corner == middle);
    EXPECT_GE(view->Fps(), 0.0);
    view->hide();
    // A hidden view reports exactly zero, not the last rate measured while it was visible.
    EXPECT_EQ(view->Fps(), 0.0);
}

// A render callback that asks for another paint while a frame is drawn.
class NestedPainter : public zyl::IGraphicsContextRenderCallback {
public:
    // The widget is only borrowed and must outlive the callback.
    explicit NestedPainter(QWidget* w) : widget(w) {}
    void BeforeRenderWorld(double, bool) override
    {
        // sendEvent delivers at once, unlike update(), which would queue the paint until after the
        // frame. This is what puts the second paint inside the first.
        QPaintEvent paint(widget->rect());
        QApplication::sendEvent(widget, &paint);
        // Counted after the nested event has returned. If the view did render again in it, this
        // callback would be entered recursively.
        ++nested;
    }
    void AfterRenderWorld(double, bool) override {}
    QWidget* widget;
    int nested = 0;
};

// Sends one paint whose rendering triggers another; only the outer one may count as a frame.
TEST(GrafoView, APaintDuringAFrameIsDropped)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    WaitFrames(*view, 1);
    NestedPainter painter(view.get());
    view->GetGC()->AddRenderCallback(&painter);
    const int before = view->framesPainted();
    QPaintEvent paint(view->rect());
    QApplication::sendEvent(view.get(), &paint);
    // Taken off before the local painter goes out of scope, so the context is not left with a
    // pointer to a dead callback.
    view->GetGC()->RemoveRenderCallback(&painter);
    // One call shows both that the frame reached the callback and that the nested paint did not
    // start a rendering of its own.
    EXPECT_EQ(painter.nested, 1);
    EXPECT_EQ(view->framesPainted(), before + 1);
}

// Checks that the pending-repaint flag is set by a request and cleared by the frame, so that later
// requests are not swallowed as already pending.
TEST(GrafoView, EveryRepaintRequestAfterAFrameRepaints)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    WaitFrames(*view, 1);
    // Without the animation timer, the frames in the loop can be put down to postUpdate and not to
    // a running animation.
    view->stopAnimateTimer();
    // One round would not be enough: a flag left set by the first frame shows up only when the
    // next request is made.
    for (int round = 0; round < 3; ++round) {
        view->postUpdate();
        EXPECT_TRUE(view->repaintRequested());
        const int before = view->framesPainted();
        QElapsedTimer t;
        t.start();
        while (view->framesPainted() == before && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // An expose the window system queued meanwhile can draw a frame too.
        EXPECT_GE(view->framesPainted(), before + 1) << "round " << round;
        EXPECT_FALSE(view->repaintRequested()) << "round " << round;
    }
}

// Nests two holds and checks that releasing the inner one does not let frames through, while
// releasing the outer one delivers the repaint asked for in between.
TEST(GrafoView, HeldFramesAreDrawnOnceTheLastHoldEnds)
{
    REQUIRE_DISPLAY();
    auto a = ShownView();
    WaitFrames(*a, 1);
    a->stopAnimateTimer();
    const int beforeA = a->framesPainted();
    // Processes events for 200 ms, giving a frame that should be held the chance to appear before
    // the counter is compared.
    const auto settle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    {
        // The holds end with their scopes, so the braces here decide when each one is released.
        zyl::GrafoView::FrameHold outer;
        {
            zyl::GrafoView::FrameHold inner;
            EXPECT_TRUE(zyl::GrafoView::framesHeld());
            // Both ways to a frame are tried under the hold: an update queued in the event loop
            // and a paint event delivered directly.
            a->update();
            QPaintEvent paint(a->rect());
            QApplication::sendEvent(a.get(), &paint);
            settle();
        }
        // The outer hold still lasts: nothing is drawn yet.
        settle();
        EXPECT_TRUE(zyl::GrafoView::framesHeld());
        EXPECT_EQ(a->framesPainted(), beforeA);
    }
    // Only the flag is checked at once; the held frame still needs the event loop, which the wait
    // below runs.
    EXPECT_FALSE(zyl::GrafoView::framesHeld());
    // The frame asked for meanwhile comes without another request.
    QElapsedTimer t;
    t.start();
    while (a->framesPainted() == beforeA && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(a->framesPainted(), beforeA + 1);
    // A release without a hold leaves frames free.
    zyl::GrafoView::releaseFrames();
    EXPECT_FALSE(zyl::GrafoView::framesHeld());
    // WaitFrames does not report a timeout, so the counter is compared again to prove that frames
    // really flow.
    const int after = a->framesPainted();
    WaitFrames(*a, 1);
    EXPECT_GE(a->framesPainted(), after + 1);
}

// The pause count belongs to the class, so two views that were never shown are enough. The
// timeouts are called by hand; no event loop runs, and each step can be put down to one call.
TEST(GrafoView, ThePauseCounterHoldsEveryView)
{
    TestView a, b;
    a.setSlowDownEnabled(false);
    b.setSlowDownEnabled(false);
    a.startAnimateTimer();
    b.startAnimateTimer();
    // Stopping and starting again must leave one working timer in each view; the test below goes
    // on from the restarted state.
    a.stopAnimateTimer();
    b.stopAnimateTimer();
    a.startAnimateTimer();
    b.startAnimateTimer();
    // Unpausing with nothing paused stays at 0. If it fell to -1, the next pause would only bring
    // it back to 0 and hold nothing.
    EXPECT_EQ(zyl::GrafoView::unpauseAnimation(), 0);
    EXPECT_EQ(zyl::GrafoView::pauseAnimationCount(), 0);
    zyl::GrafoView::pauseAnimation();
    zyl::GrafoView::pauseAnimation();
    // Longer than the animation interval, so the timeouts that follow would be due if it were not
    // for the pause.
    QThread::msleep(15);
    a.animateTimeout();
    b.animateTimeout();
    EXPECT_EQ(a.animations + b.animations, 0);
    // The return value is the number of pauses left: two pauses less one leaves 1, and the views
    // stay held.
    EXPECT_EQ(zyl::GrafoView::unpauseAnimation(), 1);
    QThread::msleep(15);
    a.animateTimeout();
    EXPECT_EQ(a.animations, 0);
    // The last pause ends here, which makes the count 0 and lets the timeouts through again.
    EXPECT_EQ(zyl::GrafoView::unpauseAnimation(), 0);
    // The paused time is not made up afterwards: the next tick comes only
    // after another interval.
    a.animateTimeout();
    EXPECT_EQ(a.animations, 0);
    QThread::msleep(15);
    a.animateTimeout();
    b.animateTimeout();
    // One step each, although several intervals went by during the pause.
    EXPECT_EQ(a.animations, 1);
    EXPECT_EQ(b.animations, 1);
    a.stopAnimateTimer();
    b.stopAnimateTimer();
}

// Applies a camera, reads it back and passes the record on to a separate render camera, then
// checks that unusable cameras are refused.
TEST(ZylGrafoRenderer, CameraQueryGivesBackWhatWasApplied)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    zyl::ZylGrafoRenderer* renderer = view->navigationRenderer();
    ASSERT_NE(renderer, nullptr);
    Navora::CameraParameters applied;
    applied.eye = Navora::Vector3(10, -200, 80);
    applied.target = Navora::Vector3(30, 40, 5);
    applied.up = Navora::Vector3(0, 0, 1);
    renderer->ApplyCamera(applied);
    Navora::CameraParameters queried;
    // Set to a value that QueryCamera would not produce by itself, to show below that the field is
    // left alone.
    queried.projection = 1;
    renderer->QueryCamera(queried);
    for (const auto& pair : {std::make_pair(applied.eye, queried.eye), std::make_pair(applied.target, queried.target),
                             std::make_pair(applied.up, queried.up)}) {
        EXPECT_NEAR(pair.first.x, pair.second.x, 1e-4);
        EXPECT_NEAR(pair.first.y, pair.second.y, 1e-4);
        EXPECT_NEAR(pair.first.z, pair.second.z, 1e-4);
    }
    // The query reports the target as the pivot; the applied record did not set one.
    EXPECT_EQ(queried.pivot.x, queried.target.x);
    EXPECT_EQ(queried.pivot.z, queried.target.z);
    EXPECT_EQ(queried.projection, 1); // left as the caller had it
    EXPECT_EQ(queried.orthoBlend, 0.0);
    // Half angles, as the navigation library's record holds them.
    EXPECT_NEAR(queried.topAngle, view->GetGC()->Camera()->GetFovVertical() * 57.29577951308232 / 2, 1e-4);
    // A tolerance of zero: the vertical angles are the same number on both sides of the view axis.
    EXPECT_NEAR(queried.bottomAngle, queried.topAngle, 0.0);
    EXPECT_NEAR(queried.leftAngle, view->GetGC()->Camera()->GetFovHorizontal() * 57.29577951308232 / 2, 1e-4);
    // A record queried from the camera gives a render camera the camera's
    // own vertical field of view back.
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> copy(new Grafo::Devices::ARenderCamera);
    // Back to perspective, because the field of view compared below has no meaning for the
    // orthographic projection that 1 selects.
    queried.projection = 0;
    renderer->setCameraParameters(copy.get(), &queried);
    // The x component of the render camera's field of view holds the vertical angle, in radians.
    EXPECT_NEAR(copy->FieldOfView().x, view->GetGC()->Camera()->GetFovVertical(), 1e-4);

    // Degenerate cameras leave the camera where it was.
    struct Case {
        const char* name;
        Navora::Vector3 eye, target, up;
    };
    // In the first case the view direction has length zero; in the second, up and view direction
    // are parallel, so no sideways axis can be formed from them; the third brings in a NaN
    // coordinate.
    const Case cases[] = {
        {"eye on target", {5, 5, 5}, {5, 5, 5}, {0, 0, 1}},
        {"up along the view", {0, 0, 100}, {0, 0, 0}, {0, 0, 1}},
        {"not a number", {std::nan(""), 0, 0}, {1, 1, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Navora::CameraParameters bad;
        bad.eye = c.eye;
        bad.target = c.target;
        bad.up = c.up;
        renderer->ApplyCamera(bad);
        Navora::CameraParameters after;
        renderer->QueryCamera(after);
        // The values of the camera applied at the start. None of the cases has -200 as eye y or 30
        // as target x, so a camera taken over even in part is noticed.
        EXPECT_NEAR(after.eye.y, -200, 1e-4) << c.name;
        EXPECT_NEAR(after.target.x, 30, 1e-4) << c.name;
    }
}

// The renderer takes y counted from the bottom row, the widget counts from the top. In a view 200
// rows high the widget row is 199 - y: 50 becomes 149, and 0 becomes the last row, 199.
TEST(ZylGrafoRenderer, CursorWarpsCountRowsFromTheBottom)
{
    REQUIRE_DISPLAY();
    auto view = ShownView(300, 200);
    zyl::ZylGrafoRenderer* renderer = view->navigationRenderer();
    ASSERT_NE(renderer, nullptr);
    struct Case {
        int x, y, widgetY;
    };
    for (const Case& c : {Case{0, 0, 199}, Case{10, 199, 0}, Case{150, 50, 149}, Case{299, 100, 99}}) {
        ASSERT_TRUE(renderer->SetCursorPosition(c.x, c.y));
        QApplication::processEvents();
        // Reads the real cursor position back from the window system, so the conversion to global
        // coordinates is tested along with the flip.
        const QPoint at = view->mapFromGlobal(QCursor::pos());
        EXPECT_EQ(at, QPoint(c.x, c.widgetY)) << c.x << "," << c.y;
    }
    EXPECT_FALSE(renderer->OpenUCSMenu(1, 1));
    EXPECT_TRUE(renderer->EndMouseoverComponent());
    EXPECT_TRUE(renderer->BeginMouseoverComponent(true));
}

// The function is static and works on plain vectors, so this test needs neither a view nor a
// display.
TEST(ZylGrafoRenderer, RayMeetsTheTrianglePlaneUnlessParallel)
{
    using V = Navora::Vector3;
    struct Case {
        const char* name;
        V origin, direction;
        bool hit;
        V point;
    };
    // The triangle lies level at z = 10, so a hit must have z 10 and a normal along the z axis.
    const V a(0, 0, 10), b(10, 0, 10), c(0, 10, 10);
    // The slanted ray starts at z 20 and falls 2 per step, so it needs 5 steps to reach z 10 and
    // arrives at (5, 5, 10). Its direction has not length 1, which must not change the point.
    const Case cases[] = {
        {"straight down", V(2, 3, 50), V(0, 0, -1), true, V(2, 3, 10)},
        {"slanted, unnormalised", V(0, 0, 20), V(1, 1, -2), true, V(5, 5, 10)},
        {"from below", V(1, 1, 0), V(0, 0, 5), true, V(1, 1, 10)},
        {"parallel above", V(0, 0, 20), V(1, 0, 0), false, V()},
        {"parallel in the plane", V(-5, 1, 10), V(1, 0, 0), false, V()},
        {"no direction", V(0, 0, 20), V(0, 0, 0), false, V()},
    };
    for (const Case& k : cases) {
        // Marker values no case expects as a hit, used to see whether a miss writes to the
        // results.
        V hit(-1, -1, -1), normal(-1, -1, -1);
        const bool got = zyl::ZylGrafoRenderer::RayTrianglePlane(k.origin, k.direction, a, b, c, hit, normal);
        EXPECT_EQ(got, k.hit) << k.name;
        if (!k.hit) {
            EXPECT_EQ(hit.x, -1) << k.name; // untouched, never NaN
            continue;
        }
        EXPECT_NEAR(hit.x, k.point.x, 1e-9) << k.name;
        EXPECT_NEAR(hit.y, k.point.y, 1e-9) << k.name;
        EXPECT_NEAR(hit.z, k.point.z, 1e-9) << k.name;
        // Only the axis is checked; whether the normal points up or down is left open.
        EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12) << k.name;
    }
    V hit, normal;
    // Two equal corners span no plane, so even a ray pointing straight at them gets no hit.
    EXPECT_FALSE(zyl::ZylGrafoRenderer::RayTrianglePlane(V(0, 0, 5), V(0, 0, -1), a, a, c, hit, normal));
}

} // namespace

#include "Utils/CRSHelper.h"
#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"
#include "ZylNavoraManager.h"

#include <QWheelEvent>

namespace {

// Sends wheel events to the view and expects the default tool to bring the camera closer to what
// lies under the pointer.
TEST(GrafoView, TheWheelNobodyElseTakesMovesTheCameraThroughTheTool)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    ASSERT_NE(view->navoraManager(), nullptr);
    // Declared after the view and therefore destroyed before it; the tool manager has to be
    // emptied while the tool still exists.
    zyl::NavToolBase tool;
    ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(0.0f, 1.0f, 0.0f));
    LookAt(*view->GetGC(), 500, 100, 300, 500, 500, 50);
    WaitFrames(*view, 2);
    const zyl::Vec<3, float> before = view->GetGC()->Camera()->GetViewPoint()->eye;
    const QPoint middle(160, 120);
    for (int i = 0; i < 3; ++i) {
        // An angle delta of 120 is one notch of an ordinary wheel in Qt, so the loop turns the
        // wheel three notches forward.
        QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &wheel);
        WaitFrames(*view, 5);
    }
    QElapsedTimer t;
    t.start();
    // Draws for another 1.5 seconds, so that movement spread over several frames has time to
    // finish before the eye is read.
    while (t.elapsed() < 1500)
        WaitFrames(*view, 1);
    const zyl::Vec<3, float> after = view->GetGC()->Camera()->GetViewPoint()->eye;
    const float moved =
        std::sqrt((after.x - before.x) * (after.x - before.x) + (after.y - before.y) * (after.y - before.y) +
                  (after.z - before.z) * (after.z - before.z));
    EXPECT_GT(moved, 1.0f);
    // Forward, towards the pointer in the middle: closer to the target.
    const float distance = std::sqrt((after.x - 500) * (after.x - 500) + (after.y - 500) * (after.y - 500) +
                                     (after.z - 50) * (after.z - 50));
    // The eye starts about 471.7 units from the target (400 across, 250 up) and must end within 95
    // percent of that, about 448. Moving sideways or backwards would pass the check before this
    // one, but not this.
    EXPECT_LT(distance, std::sqrt(400.f * 400.f + 250.f * 250.f) * 0.95f);
    // Must come before the end of the scope, where the local tool is destroyed first and the view
    // after it.
    view->EmptyToolManager();
}

// With no layers there is no tile cache system to convert from, so the transforms must return
// their input and still report success.
TEST(CRSHelper, WithoutLayersTheSystemsCoincideAndEmptySpaceIsNoHit)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    WaitFrames(*view, 1);
    const zyl::CRSHelper helper(nullptr, view->GetGC());
    EXPECT_EQ(helper.TileCacheOffset(), (zyl::Vec<3, double>(0, 0, 0)));
    EXPECT_FALSE(helper.TileCRS());
    // Fractions that binary floating point holds exactly, so the results can be compared for
    // equality even after the conversion to float.
    const zyl::Vec<3, double> p(1.5, -2.25, 3.125);
    zyl::Vec<3, double> out;
    EXPECT_TRUE(helper.TransformTileCache2DB(p, out));
    EXPECT_EQ(out, p);
    EXPECT_TRUE(helper.TransformDB2TileCache(p, out));
    EXPECT_EQ(out, p);
    EXPECT_TRUE(helper.TransformTileCache2User(p, out));
    EXPECT_EQ(out, p);
    zyl::Vec<3, float> world;
    EXPECT_TRUE(helper.TransformDB2World(p, world));
    EXPECT_EQ(world, (zyl::Vec<3, float>(1.5f, -2.25f, 3.125f)));
    zyl::CRSHelper::Point hit;
    // A leftover value, to show that a miss overwrites the point with infinity instead of leaving
    // an old hit in it.
    hit.world.x = 7;
    EXPECT_FALSE(helper.HitTest(5, 5, hit, zyl::CRSHelper::AllTransforms));
    EXPECT_TRUE(std::isinf(hit.world.x));
    EXPECT_TRUE(std::isinf(hit.database.z));
    EXPECT_TRUE(std::isinf(hit.user.y));
    const zyl::CRSHelper blind(nullptr, nullptr);
    // Without a graphics context there is nothing to hit, and the call must return false instead
    // of using the null pointer.
    EXPECT_FALSE(blind.HitTest(5, 5, hit, zyl::CRSHelper::TileCacheTransform));
}

} // namespace

namespace {

// Builds a camera record with z up and half angles in degrees: 25 to the top and bottom, 30 to the
// left and right. Tests change single fields afterwards.
Navora::CameraParameters Record(Navora::Vector3 eye, Navora::Vector3 target)
{
    Navora::CameraParameters camera;
    camera.eye = eye;
    camera.target = target;
    camera.up = Navora::Vector3(0, 0, 1);
    camera.topAngle = camera.bottomAngle = 25;
    camera.leftAngle = camera.rightAngle = 30;
    return camera;
}

// Converts records into a render camera and compares its whole projection matrix, its eye and its
// view direction with values computed here.
TEST(ZylGrafoRenderer, CameraRecordsSetViewAndProjectionOfARenderCamera)
{
    REQUIRE_DISPLAY();
    auto view = ShownView(400, 200);
    zyl::ZylGrafoRenderer* renderer = view->navigationRenderer();
    ASSERT_NE(renderer, nullptr);
    using Grafo::Objects::ADevMatrix;
    struct Case {
        const char* name;
        int projection;
        double top, bottom;
        double orthoWidth, orthoHeight;
        ADevMatrix expected;
    };
    // Taken from the device size and not from the 400 by 200 asked for, as the window may have
    // been given another size.
    const float aspect = float(view->GetGC()->DeviceWidth()) / float(view->GetGC()->DeviceHeight());
    // A perspective camera takes the larger of the two vertical half angles and doubles it: 30 and
    // 20 give 60 degrees, 10 and 22.5 give 45. Projection 1 is orthographic and uses the width and
    // height instead; both 0 and 2 are perspective.
    const Case cases[] = {
        {"orthographic", 1, 25, 25, 300, 120, ADevMatrix::ComputeOrthoProjection(300, 120, 1, 10000, true)},
        {"perspective, larger top", 0, 30, 20, 0, 0,
         ADevMatrix::ComputeFOVProjection(float(60 * M_PI / 180), aspect, 1, 10000, false)},
        {"perspective, larger bottom", 2, 10, 22.5, 0, 0,
         ADevMatrix::ComputeFOVProjection(float(45 * M_PI / 180), aspect, 1, 10000, false)},
    };
    for (const Case& c : cases) {
        Navora::CameraParameters record = Record(Navora::Vector3(100, -50, 80), Navora::Vector3(100, 150, 0));
        record.projection = c.projection;
        record.topAngle = c.top;
        record.bottomAngle = c.bottom;
        record.orthoWidth = c.orthoWidth;
        record.orthoHeight = c.orthoHeight;
        Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> camera(new Grafo::Devices::ARenderCamera);
        renderer->setCameraParameters(camera.get(), &record);
        const ADevMatrix p = camera->ProjectionMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(p(i, j), c.expected(i, j), 1e-5) << c.name << " " << i << "," << j;
        EXPECT_EQ(camera->IsOrthographic(), c.projection == 1) << c.name;
        const Grafo::vec3<float> eye = camera->Eye(), dir = camera->ViewDirection();
        EXPECT_NEAR(eye.x, 100, 1e-3) << c.name;
        EXPECT_NEAR(eye.y, -50, 1e-3) << c.name;
        EXPECT_NEAR(eye.z, 80, 1e-3) << c.name;
        // From (100, -50, 80) to (100, 150, 0) is 200 north and 80 down, a length of about 215.4.
        // The unit direction is therefore about 0.928 in y and -0.371 in z.
        const float length = std::sqrt(200.f * 200.f + 80.f * 80.f);
        EXPECT_NEAR(dir.y, 200 / length, 1e-4) << c.name;
        EXPECT_NEAR(dir.z, -80 / length, 1e-4) << c.name;
    }
    // Without a record nothing is set.
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> untouched(new Grafo::Devices::ARenderCamera);
    renderer->setCameraParameters(untouched.get(), nullptr);
    EXPECT_FALSE(untouched->Projection());
}

// Renders small pictures from cameras other than the view's and checks their size, opacity and
// content, and that the view's own camera stays put.
TEST(ZylGrafoRenderer, ShotThumbnailsShowTheSceneFromTheirCamera)
{
    REQUIRE_DISPLAY();
    auto view = ShownView(320, 240);
    zyl::ZylGrafoRenderer* renderer = view->navigationRenderer();
    ASSERT_NE(renderer, nullptr);
    // A red box around (500, 500) on the ground; the view itself looks
    // elsewhere.
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(1.0f, 0.0f, 0.0f));
    // Looking south, away from the box, so red in a thumbnail can only come from the thumbnail's
    // own camera.
    LookAt(*view->GetGC(), 500, 100, 300, 500, -300, 50);
    WaitFrames(*view, 2);
    // A copy of the view point, not the pointer: the comparison at the end needs the values from
    // before the thumbnails.
    const zyl::ViewPoint<float> before = *view->GetGC()->Camera()->GetViewPoint();
    struct Case {
        const char* name;
        Navora::CameraParameters camera;
        bool red;
    };
    const Case cases[] = {
        {"towards the box", Record(Navora::Vector3(500, 100, 300), Navora::Vector3(500, 500, 50)), true},
        {"away from it", Record(Navora::Vector3(500, 100, 300), Navora::Vector3(500, -300, 50)), false},
    };
    for (const Case& c : cases) {
        // Two sizes with different proportions, so a picture made in a fixed size or in that of
        // the view is noticed.
        for (const auto& size : {std::make_pair(126, 109), std::make_pair(62, 45)}) {
            const std::shared_ptr<zyl::IImage> image =
                renderer->sceneThumbnailImage(&c.camera, size.first, size.second);
            ASSERT_TRUE(image) << c.name;
            ASSERT_EQ(int(image->width()), size.first) << c.name;
            ASSERT_EQ(int(image->height()), size.second) << c.name;
            // Looks at the fourth byte of each 4-byte pixel, the alpha value; a single pixel below
            // 255 makes the whole result false.
            bool opaque = true;
            for (uint64_t y = 0; y < image->height(); ++y)
                for (uint64_t x = 0; x < image->width(); ++x)
                    opaque = opaque && image->lineData(y, 0)[4 * x + 3] == 255;
            EXPECT_TRUE(opaque) << c.name;
            const viewtest::Rgb middle = viewtest::ImagePixel(*image, image->width() / 2, image->height() / 2);
            // Compared with the expected flag, so the camera facing away must give a middle that
            // is not red.
            EXPECT_EQ(middle.r > 150 && middle.g < 60, c.red)
                << c.name << " " << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
        }
        Navora::DynamicIcon2D* icon = renderer->CreateSceneScreenshot(126, 109, c.camera);
        ASSERT_NE(icon, nullptr) << c.name;
        // The icon is handed back to the renderer that created it, once for each size.
        EXPECT_TRUE(renderer->DestroyIcon(icon)) << c.name;
    }
    // The view's own camera has not moved.
    const zyl::ViewPoint<float> after = *view->GetGC()->Camera()->GetViewPoint();
    // Exact equality, because a camera that was moved and then restored by calculation could be
    // slightly off.
    EXPECT_EQ(after.eye, before.eye);
    EXPECT_EQ(after.target, before.target);
    // Larger than the screen: refused.
    EXPECT_EQ(renderer->CreateSceneScreenshot(100000, 109, cases[0].camera), nullptr);
    // Without a camera record there is no thumbnail, only a null result.
    EXPECT_EQ(renderer->createSceneThumbnail(nullptr, 126, 109), nullptr);
}

} // namespace
