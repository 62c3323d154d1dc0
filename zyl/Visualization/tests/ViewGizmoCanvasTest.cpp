// The gizmo bases and the single canvas gizmos in a graphics context: a new
// gizmo's state, docking, buttons (hit test, press and release, fading,
// faces), labels, tooltips and the animated image gizmo.
#include "GizmoTestSupport.h"
#include "ViewContextTestSupport.h"

#include <QImage>

#include "AnimatedImageGizmo.h"
#include "ButtonGizmo.h"
#include "FixedRenderList.h"
#include "GroupNode.h"
#include "LabelGizmo.h"
#include "LogCapture.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

using namespace viewtest;
using gizmotest::Creator;
using gizmotest::Mouse;
using gizmotest::Rgba;
using gizmotest::SolidImage;
using zyl::ButtonGizmo;
using zyl::MouseEvent;
using zyl::Vec;

namespace {

constexpr int CanvasWidth = 320;
constexpr int CanvasHeight = 600;

// A 2D gizmo that counts its geometry updates.
class CountingGizmo : public zyl::AGizmo2D {
public:
    explicit CountingGizmo(GrafoGraphicsContext* context) : AGizmo2D(context) {}
    int updates = 0;

protected:
    void OnGeomChanged() override
    {
        ++updates;
        AGizmo2D::OnGeomChanged();
    }
};

class CanvasGizmos : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        Creator();
        context = MakeContext(CanvasWidth, CanvasHeight);
    }
    std::unique_ptr<TestContext> context;
};

} // namespace

TEST_F(CanvasGizmos, ANewGizmoIsUnitSizedUnrotatedAndIgnoresEvents)
{
    CountingGizmo gizmo(context.get());
    EXPECT_EQ(gizmo.Size(), (Vec<3, float>(1, 1, 1)));
    EXPECT_EQ(gizmo.Position(), (Vec<3, float>(0, 0, 0)));
    EXPECT_EQ(gizmo.RotateZ(), 0.f);
    EXPECT_EQ(gizmo.Dock(), 0);
    EXPECT_FALSE(gizmo.Is3D());
    EXPECT_EQ(gizmo.GC(), context.get());
    EXPECT_TRUE(gizmo.Update(1, 2, 3));
    const MouseEvent e = Mouse(0, 0);
    EXPECT_FALSE(gizmo.OnMouseButtonDown(e));
    EXPECT_FALSE(gizmo.OnMousePosition(e));
    EXPECT_FALSE(gizmo.OnMouseButtonUp(e));
    EXPECT_FALSE(gizmo.OnMouseButtonDoubleClick(e));
    EXPECT_FALSE(gizmo.IsMouseOver(e));
    EXPECT_FALSE(gizmo.KeyTest(Qt::Key_A));
    // The node draws in the gizmo's own back-to-front list.
    EXPECT_NE(dynamic_cast<zyl::FixedRenderList*>(gizmo.GetGroupNode()->World()), nullptr);
}

TEST_F(CanvasGizmos, DockingFollowsTheBottomAndRightEdgesAndOnlyAChangeUpdates)
{
    CountingGizmo gizmo(context.get());
    gizmo.SetSize(50, 40);
    gizmo.SetPosition(10, 20);
    gizmo.updates = 0;
    gizmo.SetDock(zyl::AGizmo2D::DockBottom);
    EXPECT_EQ(gizmo.updates, 1);
    EXPECT_EQ(gizmo.Position(), (Vec<3, float>(10, 560, 0)));
    // The same dock state again: no geometry update, so a grown view is not
    // followed until the next one.
    context->Resize(CanvasWidth, 700);
    gizmo.SetDock(zyl::AGizmo2D::DockBottom);
    EXPECT_EQ(gizmo.updates, 1);
    EXPECT_EQ(gizmo.Position().y, 560.f);
    // Both flags: the bottom-right corner.
    gizmo.SetDock(zyl::AGizmo2D::DockBottom | zyl::AGizmo2D::DockRight);
    EXPECT_EQ(gizmo.Position(), (Vec<3, float>(CanvasWidth - 50, 660, 0)));
    // Other bits change nothing.
    gizmo.SetDock(1 | 4);
    gizmo.SetPosition(7, 9);
    EXPECT_EQ(gizmo.Position(), (Vec<3, float>(7, 9, 0)));
}

TEST_F(CanvasGizmos, AButtonCountsTheMouseOverItWithItsEdgesIncluded)
{
    ButtonGizmo button(context.get(), 24, 24, SolidImage(8, 8, Rgba{255, 255, 255, 255}), false, 0.6f);
    button.SetPosition(Vec<3, float>(10, 10, 0));
    EXPECT_EQ(button.Size(), (Vec<3, float>(24, 24, 1)));
    const struct {
        float x, y;
        bool over;
    } cases[] = {{10, 10, true},    {34, 34, true},     {22, 22, true}, {34.5f, 20, false},
                 {9.9f, 20, false}, {20, 34.1f, false}, {20, 9, false}};
    for (const auto& c : cases)
        EXPECT_EQ(button.IsMouseOver(Mouse(c.x, c.y)), c.over) << c.x << ", " << c.y;
}

TEST_F(CanvasGizmos, OnlyALeftPressOnTheButtonIsReleasedByIt)
{
    ButtonGizmo button(context.get(), 24, 24, SolidImage(8, 8, Rgba{255, 255, 255, 255}), false, 0.6f);
    EXPECT_FALSE(button.OnMouseButtonUp(Mouse(5, 5))) << "no press before";
    EXPECT_FALSE(button.OnMouseButtonDown(Mouse(5, 5, 2))) << "the right button";
    EXPECT_FALSE(button.OnMouseButtonDown(Mouse(30, 5))) << "beside the button";
    EXPECT_TRUE(button.OnMouseButtonDown(Mouse(5, 5)));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(button.OnMouseButtonUp(Mouse(5, 5, 2)));
    EXPECT_TRUE(button.OnMouseButtonUp(Mouse(50, 50)));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(button.OnMouseButtonUp(Mouse(5, 5)));
    // A left double click over a canvas gizmo is taken.
    EXPECT_TRUE(button.OnMouseButtonDoubleClick(Mouse(5, 5)));
    EXPECT_FALSE(button.OnMouseButtonDoubleClick(Mouse(5, 5, 2)));
}

TEST_F(CanvasGizmos, OpacityFadesToTheMinimumOutsideTheRegionAndToOneInside)
{
    ButtonGizmo button(context.get(), 24, 24, SolidImage(8, 8, Rgba{255, 255, 255, 255}), false, 0.6f);
    button.SetActiveRegion(zyl::BBox<2, float>(Vec<2, float>(0, 0), Vec<2, float>(100, 30)));
    // The first update (building the faces) has the mouse at (0, 0), over
    // the button at the origin: its hover face starts at the minimum.
    EXPECT_EQ(button.NormalOpacity(), 0.f);
    EXPECT_FLOAT_EQ(button.HoverOpacity(), 0.6f);
    EXPECT_EQ(button.ActiveOpacity(), 0.f);
    // In the region (beside the button): rises toward 1 by 6.67 x dt of the rest.
    button.Update(50, 10, 0.03);
    EXPECT_NEAR(button.NormalOpacity(), 0.6f + 0.4f * 0.03f * 6.6666665f, 1e-5f);
    double t = 0.03;
    for (int i = 0; i < 40; ++i)
        button.Update(50, 10, t += 0.03);
    // Each step covers a fifth of the rest: close to 1 but not there ...
    EXPECT_NEAR(button.NormalOpacity(), 1.f, 1e-4f);
    // ... until a step of the time constant (0.15 s) or more, which is
    // limited to 1 and stays there.
    button.Update(50, 10, t += 0.2);
    EXPECT_EQ(button.NormalOpacity(), 1.f);
    button.Update(50, 10, t += 0.03);
    EXPECT_EQ(button.NormalOpacity(), 1.f);
    // Away: falls toward 0.6 and never below, even with a long step.
    button.Update(500, 500, t += 0.03);
    EXPECT_LT(button.NormalOpacity(), 1.f);
    EXPECT_GT(button.NormalOpacity(), 0.6f);
    button.Update(500, 500, t += 5);
    EXPECT_FLOAT_EQ(button.NormalOpacity(), 0.6f);
    // Over the button: the hover face carries the opacity, the normal none.
    for (int i = 0; i < 40; ++i)
        button.Update(5, 5, t += 0.03);
    EXPECT_EQ(button.NormalOpacity(), 0.f);
    EXPECT_NEAR(button.HoverOpacity(), 1.f, 1e-4f);
    button.Update(5, 5, t += 0.2);
    EXPECT_EQ(button.HoverOpacity(), 1.f);
    EXPECT_EQ(button.ActiveOpacity(), 0.f);
}

TEST_F(CanvasGizmos, TheActiveStateShowsOnTheNextUpdateAndLeavesAtOnce)
{
    ButtonGizmo button(context.get(), 24, 24, SolidImage(8, 8, Rgba{255, 255, 255, 255}), false, 0.6f);
    const float before = button.NormalOpacity();
    button.SetActiveState(true);
    EXPECT_EQ(button.NormalOpacity(), before);
    EXPECT_EQ(button.ActiveOpacity(), 0.f);
    button.Update(500, 500, 0.1);
    EXPECT_EQ(button.NormalOpacity(), 0.f);
    EXPECT_EQ(button.HoverOpacity(), 0.f);
    EXPECT_EQ(button.ActiveOpacity(), 1.f);
    button.Activate(false);
    EXPECT_FALSE(button.IsActive());
    EXPECT_EQ(button.NormalOpacity(), 1.f);
    EXPECT_EQ(button.ActiveOpacity(), 0.f);
    // Turning on changes nothing until the next update.
    button.Activate(true);
    EXPECT_EQ(button.NormalOpacity(), 1.f);
    EXPECT_EQ(button.ActiveOpacity(), 0.f);
    // A button without an image has no faces and is not troubled.
    ButtonGizmo bare(context.get(), 24, 24, zyl::IImagePtr(), false, 0.6f);
    EXPECT_FALSE(bare.HasQuads());
    bare.Activate(true);
    EXPECT_TRUE(bare.Update(0, 0, 1));
    bare.Activate(false);
}

TEST_F(CanvasGizmos, ALabelIsNeverUnderTheMouseAndAlwaysFullyShown)
{
    zyl::LabelGizmo label(nullptr, context.get());
    label.SetText(L"Zoom", 13, zyl::GizmoImageCreator::TranslucentPlate);
    EXPECT_EQ(label.Height(), 23.f);
    EXPECT_GT(label.Width(), 20.f);
    EXPECT_TRUE(label.IsPlain());
    EXPECT_FALSE(label.IsMouseOver(Mouse(1, 1)));
    EXPECT_EQ(label.NormalOpacity(), 1.f);
    label.Update(500, 500, 10);
    EXPECT_EQ(label.NormalOpacity(), 1.f);
}

TEST_F(CanvasGizmos, ASecondTooltipReplacesTheFirst)
{
    ButtonGizmo button(context.get(), 24, 24, SolidImage(8, 8, Rgba{255, 255, 255, 255}), false, 0.6f);
    EXPECT_EQ(button.Tooltip(), nullptr);
    button.SetTooltip(L"First");
    zyl::LabelGizmo* first = button.Tooltip();
    ASSERT_NE(first, nullptr);
    const float firstWidth = first->Width();
    button.SetTooltip(L"The second tooltip");
    ASSERT_NE(button.Tooltip(), nullptr);
    EXPECT_GT(button.Tooltip()->Width(), firstWidth);
    EXPECT_EQ(button.Tooltip()->Parent(), &button);
    EXPECT_EQ(button.Tooltip()->Height(), 23.f);
}

// A quad of an image drawn in the overlay, its first row at the top.
TEST_F(CanvasGizmos, ImageQuadsShowTheImageUprightWhereTheGizmoIs)
{
    auto image = std::make_shared<zyl::Image>(2, 2, zyl::IImage::RGBA, 1);
    const unsigned char pixels[2][8] = {{255, 0, 0, 255, 255, 0, 0, 255}, {0, 255, 0, 255, 0, 255, 0, 255}};
    std::memcpy(image->lineData(0, 0), pixels[0], 8);
    std::memcpy(image->lineData(1, 0), pixels[1], 8);
    ButtonGizmo plain(context.get(), 1, 1, zyl::IImagePtr(), true, 1.0f);
    plain.InitGraphics(image, 40, 40, true);
    plain.SetPosition(Vec<3, float>(100, 200, 0));
    plain.Show();
    context->Render();
    const Frame frame = ReadFrame(context->impl().colorTarget.get());
    SaveFrameIfFailed(frame, "image-quad");
    EXPECT_TRUE(Near(RgbAt(frame, 120, 205), Rgb{255, 0, 0}, 10)) << RgbAt(frame, 120, 205);
    EXPECT_TRUE(Near(RgbAt(frame, 120, 235), Rgb{0, 255, 0}, 10)) << RgbAt(frame, 120, 235);
    EXPECT_EQ(RgbAt(frame, 95, 220), kClearBytes);
    EXPECT_EQ(RgbAt(frame, 145, 220), kClearBytes);
}

namespace {

// Three image files of one colour each in a scratch folder.
struct FrameFiles {
    FrameFiles() : folder("gizmos")
    {
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(colours[i]);
            const std::string path = folder.file("frame" + std::to_string(i) + ".png");
            image.save(QString::fromStdString(path));
            files.emplace_back(path.begin(), path.end());
        }
    }
    plenviatest::ScratchFolder folder;
    std::vector<std::wstring> files;
};

} // namespace

TEST_F(CanvasGizmos, AnAnimatedImageStartsVisibleOnFrameZeroWithAllFramesClear)
{
    FrameFiles files;
    zyl::AnimatedImageGizmo busy(context.get(), 10, 20, 30, 40, files.files);
    EXPECT_TRUE(busy.visible());
    EXPECT_FLOAT_EQ(busy.animateDelay(), 0.025f);
    EXPECT_EQ(busy.currentFrame(), 0);
    ASSERT_EQ(busy.frameCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(busy.frameOpacity(i), 0.f);
    EXPECT_EQ(busy.width(), 30.f);
    EXPECT_EQ(busy.height(), 40.f);
    EXPECT_EQ(busy.Position(), (Vec<3, float>(10, 20, 0)));
    busy.setAnimateDelay(0);
    busy.setAnimateDelay(-1);
    EXPECT_FLOAT_EQ(busy.animateDelay(), 0.025f);
    busy.setAnimateDelay(0.5f);
    EXPECT_FLOAT_EQ(busy.animateDelay(), 0.5f);
    // The hit test includes the edges, also for a negative size.
    EXPECT_TRUE(busy.IsMouseOver(10, 20));
    EXPECT_TRUE(busy.HitTest(40, 60));
    EXPECT_FALSE(busy.IsMouseOver(40.5f, 60));
    busy.SetSize(Vec<3, float>(-30, -40, 1));
    EXPECT_TRUE(busy.IsMouseOver(-20, -20));
    EXPECT_FALSE(busy.IsMouseOver(11, 21));
    // No files: nothing drawn, updates keep it.
    zyl::AnimatedImageGizmo empty(context.get(), 0, 0, 10, 10, {});
    EXPECT_EQ(empty.frameCount(), 0);
    EXPECT_TRUE(empty.Update(1, 1, 1));
}

TEST_F(CanvasGizmos, AnimatedFramesAdvanceOnlyAfterTheIntervalAndFade)
{
    FrameFiles files;
    zyl::AnimatedImageGizmo busy(context.get(), 10, 20, 30, 40, files.files);
    // The first update takes all the time since 0: snapped to 1 (under the
    // mouse, visible), and the frame advances.
    busy.Update(20, 30, 1.0);
    EXPECT_EQ(busy.currentFrame(), 1);
    EXPECT_EQ(busy.frameOpacity(1), 1.f);
    // 0.02 s apart: the frame stays and the opacity stays at 1 (snapped).
    double t = 1.0;
    for (int i = 0; i < 5; ++i)
        busy.Update(500, 500, t += 0.02);
    EXPECT_EQ(busy.currentFrame(), 1);
    EXPECT_EQ(busy.frameOpacity(1), 1.f);
    // 0.05 s apart: a frame each update, wrapping after the last; the
    // opacity handed on comes down toward 0.5.
    const int expected[] = {2, 0, 1, 2};
    float last = 1.f;
    for (int frame : expected) {
        busy.Update(500, 500, t += 0.05);
        EXPECT_EQ(busy.currentFrame(), frame);
        EXPECT_LT(busy.frameOpacity(frame), last);
        EXPECT_GT(busy.frameOpacity(frame), 0.5f);
        last = busy.frameOpacity(frame);
        for (int other = 0; other < 3; ++other) {
            if (other != frame) {
                EXPECT_EQ(busy.frameOpacity(other), 0.f) << other;
            }
        }
    }
    // Not visible: falls to 0 and snaps there.
    busy.setVisible(false);
    for (int i = 0; i < 30; ++i)
        busy.Update(500, 500, t += 0.05);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(busy.frameOpacity(i), 0.f);
}

TEST_F(CanvasGizmos, AnAnimatedImageDrawsItsFrameAndLeavesTheOverlayWhenDeleted)
{
    FrameFiles files;
    auto* busy = new zyl::AnimatedImageGizmo(context.get(), 100, 100, 40, 40, files.files);
    busy->Show();
    busy->Update(120, 120, 1.0); // frame 1 (green) at full opacity
    context->Render();
    const Frame frame = ReadFrame(context->impl().colorTarget.get());
    SaveFrameIfFailed(frame, "animated");
    EXPECT_TRUE(Near(RgbAt(frame, 120, 120), Rgb{0, 255, 0}, 10)) << RgbAt(frame, 120, 120);
    zyltest::LogCapture log;
    delete busy;
    EXPECT_TRUE(context->impl().heldGizmos.empty());
    EXPECT_TRUE(context->impl().overlayRenderList->NoCullingItems()->Items()->empty());
    EXPECT_EQ(log.count("Attempted to remove a gizmo node that wasn't there."), 0);
}
