#include "GrafoView.h"
#include "ZylGrafoRenderer.h"

#include "ViewContextTestSupport.h"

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
    int animations = 0;
    void animate(double elapsed) override
    {
        ++animations;
        zyl::GrafoView::animate(elapsed);
    }
};

bool HasDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#define REQUIRE_DISPLAY()                                                           \
    do {                                                                            \
        if (!HasDisplay())                                                          \
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";             \
    } while (0)

std::unique_ptr<TestView> ShownView(int width = 320, int height = 240)
{
    auto view = std::make_unique<TestView>();
    view->resize(width, height);
    view->show();
    QElapsedTimer t;
    t.start();
    while (!view->isVisible() && t.elapsed() < 2000)
        QApplication::processEvents();
    viewtest::UseFrameEffects();
    view->Initialize(zyl::File::ApplicationFolder().c_str(), 1.0, false);
    viewtest::UseFrameEffects();
    view->setSlowDownEnabled(false);
    return view;
}

void WaitFrames(TestView& view, int frames)
{
    QElapsedTimer t;
    t.start();
    const int target = view.framesPainted() + frames;
    while (view.framesPainted() < target && t.elapsed() < 10000) {
        view.update();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void LookAt(zyl::GrafoGraphicsContext& gc, float ex, float ey, float ez, float tx, float ty, float tz)
{
    gc.Camera()->SetViewPoint(zyl::ViewPoint<float>(zyl::Vec<3, float>(ex, ey, ez), zyl::Vec<3, float>(tx, ty, tz),
                                                    zyl::Vec<3, float>(0, 0, 1)));
}

TEST(GrafoView, DrawsTheWorldOnItsOwnWindow)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    ASSERT_TRUE(view->IsInitialized());
    ASSERT_NE(view->GetGC(), nullptr);
    EXPECT_FALSE(view->Initialize(zyl::File::ApplicationFolder().c_str(), 1.0, false)); // once only
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(1.0f, 0.0f, 0.0f));
    LookAt(*view->GetGC(), 500, 100, 300, 500, 500, 50);
    WaitFrames(*view, 3);
    ASSERT_GE(view->framesPainted(), 3);
    zyl::IImagePtr shot = view->GetGC()->screenShot(nullptr);
    ASSERT_TRUE(shot);
    ASSERT_EQ(int(shot->width()), view->GetGC()->DeviceWidth());
    const viewtest::Rgb middle = viewtest::ImagePixel(*shot, shot->width() / 2, shot->height() / 2);
    const viewtest::Rgb corner = viewtest::ImagePixel(*shot, 2, 2);
    EXPECT_GT(middle.r, 150) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_LT(middle.g, 60);
    EXPECT_FALSE(corner == middle);
    EXPECT_GE(view->Fps(), 0.0);
    view->hide();
    EXPECT_EQ(view->Fps(), 0.0);
}

// A render callback that asks for another paint while a frame is drawn.
class NestedPainter : public zyl::IGraphicsContextRenderCallback {
public:
    explicit NestedPainter(QWidget* w) : widget(w) {}
    void BeforeRenderWorld(double, bool) override
    {
        QPaintEvent paint(widget->rect());
        QApplication::sendEvent(widget, &paint);
        ++nested;
    }
    void AfterRenderWorld(double, bool) override {}
    QWidget* widget;
    int nested = 0;
};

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
    view->GetGC()->RemoveRenderCallback(&painter);
    EXPECT_EQ(painter.nested, 1);
    EXPECT_EQ(view->framesPainted(), before + 1);
}

TEST(GrafoView, EveryRepaintRequestAfterAFrameRepaints)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    WaitFrames(*view, 1);
    view->stopAnimateTimer();
    for (int round = 0; round < 3; ++round) {
        view->postUpdate();
        EXPECT_TRUE(view->repaintRequested());
        const int before = view->framesPainted();
        QElapsedTimer t;
        t.start();
        while (view->framesPainted() == before && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(view->framesPainted(), before + 1) << "round " << round;
        EXPECT_FALSE(view->repaintRequested()) << "round " << round;
    }
}

TEST(GrafoView, ThePauseCounterHoldsEveryView)
{
    TestView a, b;
    a.setSlowDownEnabled(false);
    b.setSlowDownEnabled(false);
    a.startAnimateTimer();
    b.startAnimateTimer();
    a.stopAnimateTimer();
    b.stopAnimateTimer();
    a.startAnimateTimer();
    b.startAnimateTimer();
    EXPECT_EQ(zyl::GrafoView::unpauseAnimation(), 0);
    EXPECT_EQ(zyl::GrafoView::pauseAnimationCount(), 0);
    zyl::GrafoView::pauseAnimation();
    zyl::GrafoView::pauseAnimation();
    QThread::msleep(15);
    a.animateTimeout();
    b.animateTimeout();
    EXPECT_EQ(a.animations + b.animations, 0);
    EXPECT_EQ(zyl::GrafoView::unpauseAnimation(), 1);
    QThread::msleep(15);
    a.animateTimeout();
    EXPECT_EQ(a.animations, 0);
    EXPECT_EQ(zyl::GrafoView::unpauseAnimation(), 0);
    // The paused time is not made up afterwards: the next tick comes only
    // after another interval.
    a.animateTimeout();
    EXPECT_EQ(a.animations, 0);
    QThread::msleep(15);
    a.animateTimeout();
    b.animateTimeout();
    EXPECT_EQ(a.animations, 1);
    EXPECT_EQ(b.animations, 1);
    a.stopAnimateTimer();
    b.stopAnimateTimer();
}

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
    queried.projection = 1;
    renderer->QueryCamera(queried);
    for (const auto& pair : {std::make_pair(applied.eye, queried.eye), std::make_pair(applied.target, queried.target),
                             std::make_pair(applied.up, queried.up)}) {
        EXPECT_NEAR(pair.first.x, pair.second.x, 1e-4);
        EXPECT_NEAR(pair.first.y, pair.second.y, 1e-4);
        EXPECT_NEAR(pair.first.z, pair.second.z, 1e-4);
    }
    EXPECT_EQ(queried.pivot.x, queried.target.x);
    EXPECT_EQ(queried.pivot.z, queried.target.z);
    EXPECT_EQ(queried.projection, 1); // left as the caller had it
    EXPECT_EQ(queried.orthoBlend, 0.0);
    EXPECT_NEAR(queried.topAngle, view->GetGC()->Camera()->GetFovVertical() * 57.29577951308232, 1e-4);
    EXPECT_NEAR(queried.leftAngle, view->GetGC()->Camera()->GetFovHorizontal() * 57.29577951308232, 1e-4);

    // Degenerate cameras leave the camera where it was.
    struct Case {
        const char* name;
        Navora::Vector3 eye, target, up;
    };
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
        EXPECT_NEAR(after.eye.y, -200, 1e-4) << c.name;
        EXPECT_NEAR(after.target.x, 30, 1e-4) << c.name;
    }
}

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
        const QPoint at = view->mapFromGlobal(QCursor::pos());
        EXPECT_EQ(at, QPoint(c.x, c.widgetY)) << c.x << "," << c.y;
    }
    EXPECT_FALSE(renderer->OpenUCSMenu(1, 1));
    EXPECT_TRUE(renderer->EndMouseoverComponent());
    EXPECT_TRUE(renderer->BeginMouseoverComponent(true));
}

TEST(ZylGrafoRenderer, RayMeetsTheTrianglePlaneUnlessParallel)
{
    using V = Navora::Vector3;
    struct Case {
        const char* name;
        V origin, direction;
        bool hit;
        V point;
    };
    const V a(0, 0, 10), b(10, 0, 10), c(0, 10, 10);
    const Case cases[] = {
        {"straight down", V(2, 3, 50), V(0, 0, -1), true, V(2, 3, 10)},
        {"slanted, unnormalised", V(0, 0, 20), V(1, 1, -2), true, V(5, 5, 10)},
        {"from below", V(1, 1, 0), V(0, 0, 5), true, V(1, 1, 10)},
        {"parallel above", V(0, 0, 20), V(1, 0, 0), false, V()},
        {"parallel in the plane", V(-5, 1, 10), V(1, 0, 0), false, V()},
        {"no direction", V(0, 0, 20), V(0, 0, 0), false, V()},
    };
    for (const Case& k : cases) {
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
        EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12) << k.name;
    }
    V hit, normal;
    EXPECT_FALSE(zyl::ZylGrafoRenderer::RayTrianglePlane(V(0, 0, 5), V(0, 0, -1), a, a, c, hit, normal));
}

} // namespace

#include "Utils/CRSHelper.h"
#include "tools/DemoOrbitTool.h"
#include "Tools/ToolManager.h"
#include "ZylNavoraManager.h"

#include <QWheelEvent>

namespace {

TEST(GrafoView, TheWheelNobodyElseTakesMovesTheCameraThroughTheTool)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    ASSERT_NE(view->navoraManager(), nullptr);
    DemoOrbitTool tool;
    ASSERT_TRUE(view->GetToolManager()->SetDefaultTool(&tool));
    auto cube = viewtest::AddCube(*view->GetGC(), viewtest::vec3<float>(0.0f, 1.0f, 0.0f));
    LookAt(*view->GetGC(), 500, 100, 300, 500, 500, 50);
    WaitFrames(*view, 2);
    const zyl::Vec<3, float> before = view->GetGC()->Camera()->GetViewPoint()->eye;
    const QPoint middle(160, 120);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &wheel);
        WaitFrames(*view, 5);
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500)
        WaitFrames(*view, 1);
    const zyl::Vec<3, float> after = view->GetGC()->Camera()->GetViewPoint()->eye;
    const float moved = std::sqrt((after.x - before.x) * (after.x - before.x) +
                                  (after.y - before.y) * (after.y - before.y) +
                                  (after.z - before.z) * (after.z - before.z));
    EXPECT_GT(moved, 1.0f);
    // Closer to the target by 0.85 a notch.
    const float distance = std::sqrt((after.x - 500) * (after.x - 500) + (after.y - 500) * (after.y - 500) +
                                     (after.z - 50) * (after.z - 50));
    EXPECT_NEAR(distance, std::sqrt(400.f * 400.f + 250.f * 250.f) * std::pow(0.85f, 3.0f), 1.0f);
    view->EmptyToolManager();
}

TEST(CRSHelper, WithoutLayersTheSystemsCoincideAndEmptySpaceIsNoHit)
{
    REQUIRE_DISPLAY();
    auto view = ShownView();
    WaitFrames(*view, 1);
    const zyl::CRSHelper helper(nullptr, view->GetGC());
    EXPECT_EQ(helper.TileCacheOffset(), (zyl::Vec<3, double>(0, 0, 0)));
    EXPECT_FALSE(helper.TileCRS());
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
    hit.world.x = 7;
    EXPECT_FALSE(helper.HitTest(5, 5, hit, zyl::CRSHelper::AllTransforms));
    EXPECT_TRUE(std::isinf(hit.world.x));
    EXPECT_TRUE(std::isinf(hit.database.z));
    EXPECT_TRUE(std::isinf(hit.user.y));
    const zyl::CRSHelper blind(nullptr, nullptr);
    EXPECT_FALSE(blind.HitTest(5, 5, hit, zyl::CRSHelper::TileCacheTransform));
}

} // namespace
