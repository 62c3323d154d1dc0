/*
 * Exercises the click, drag, wheel and rectangle zoom tools against one simulated view, history
 * and pivot ball. A test binds a tool, feeds it button, key and wheel events, then ticks the
 * host's clock and calls Render, because timed work such as a shot or the end of a wheel zoom is
 * noticed there. What the tool asked for is read from the host's lists of moves and shots, and
 * what it did from the view itself. Mouse positions given to the tools count y upwards, while
 * those that reach the host count it downwards.
 */
#include "DynamicIcon2D.h"
#include "MouseWheelZoomTool.h"
#include "PivotBall.h"
#include "RectZoomTool.h"
#include "RewindHistory.h"
#include "ToolTestHost.h"
#include "ZoomTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Navora;

namespace {

// A view of 1600 x 900 pixels looking from (0, -10, 0) at the origin; every
// pick hits the plane through the target.
class ZoomToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Tick(1.0); // the clock away from zero: stopwatches run
        // Makes picks succeed at any pixel, so a press finds a point to zoom about.
        renderer.sceneHit = [](int, int) { return true; };
        ball.cameraOperations = &host;
        ball.renderer = &renderer;
        history.SetCameraOperations(&host);
        history.SetViewSize(1600, 900);
    }

    // Tools in a test share the fixture's host, renderer, history and ball. The fixture outlives
    // the tools, which are locals of the test body.
    void Bind(Tool& tool)
    {
        tool.SetCameraOperations(&host);
        tool.SetRenderer(&renderer);
        tool.SetRewindHistory(&history);
        tool.SetPivotBall(&ball);
    }
    void RunShot(Tool& tool)
    {
        // At most 200 ticks of 0.05, or 10 seconds of host time, so a shot that fails to end makes
        // a test fail instead of hang.
        for (int i = 0; i < 200 && host.IsShotRunning(); ++i) {
            host.Tick(0.05);
            tool.Render();
        }
        // One more Render after the clock stops, so that the tool sees the finished shot and can
        // clean up even if the loop did not run.
        tool.Render();
    }
    // Turns a tool's y into the host's: 450 becomes 449 and 500 becomes 399, so moving up makes
    // the host's value smaller.
    static int FlipY(int y) { return 900 - y - 1; }
    int ZoomMoves() const
    {
        int n = 0;
        // Kind 5 is the operation the zoom tools run; the comparison adds 1 for each such move.
        for (const ToolTestHost::Move& m : host.moves)
            n += m.kind == 5;
        return n;
    }

    ToolTestHost host;
    ToolTestRenderer renderer;
    PivotBall ball;
    RewindHistory history;
};

TEST_F(ZoomToolTest, AClickZoomsInByAThirdAndWithShiftOutByAHalf)
{
    struct Case {
        bool shift;
        int direction;
        double fraction;
        double ratio; // of the distance to the pivot
    };
    // Zooming in flies a third of the way, leaving 2/3 of the distance; zooming out backs off by
    // half of it, giving 1.5 times. A distance of 10 would become about 6.67 or 15.
    const Case cases[] = {{false, 0, 1.0 / 3.0, 2.0 / 3.0}, {true, 1, 0.5, 1.5}};
    for (const Case& c : cases) {
        ZoomTool tool;
        Bind(tool);
        tool.SetDragThreshold(4);
        // History and shots are emptied for each case, so the counts below belong to this click
        // alone.
        history.Clear();
        host.zoomShots.clear();
        if (c.shift)
            tool.OnKeyDown(0);
        ASSERT_TRUE(tool.OnLeftButtonDown(800, 450));
        EXPECT_TRUE(ball.IsVisible());
        const double before = host.PivotDistance();
        // Three pixels against a threshold of 4: the press is still a click, and the zoom is
        // decided only at the release.
        EXPECT_FALSE(tool.OnMouseMove(803, 450)); // within the threshold
        EXPECT_TRUE(tool.OnLeftButtonUp(803, 450));
        EXPECT_EQ(0, ZoomMoves());
        ASSERT_EQ(1u, host.zoomShots.size());
        const ZoomShotParameters& p = host.zoomShots[0];
        EXPECT_EQ(c.direction, p.direction);
        EXPECT_EQ(0, p.placement);
        EXPECT_DOUBLE_EQ(0.5, p.duration);
        EXPECT_DOUBLE_EQ(c.fraction, p.zoomFraction);
        EXPECT_TRUE(tool.IsShotRunning());
        EXPECT_TRUE(ball.IsVisible()); // the ball stays while the shot runs
        RunShot(tool);
        EXPECT_FALSE(tool.IsShotRunning());
        EXPECT_FALSE(ball.IsVisible());
        EXPECT_NEAR(before * c.ratio, host.PivotDistance(), 1e-9);
        EXPECT_EQ(2, history.GetCount());
        if (c.shift)
            tool.OnKeyUp(0);
        // Puts the view back, so that the second case starts from the same place as the first.
        host.view.eye = Vector3(0, -10, 0);
        host.view.target = Vector3(0, 0, 0);
    }
}

TEST_F(ZoomToolTest, ADragZoomsTowardsThePressAndGivesTheSettingsBack)
{
    ZoomTool tool;
    Bind(tool);
    tool.SetDragThreshold(4);
    ASSERT_TRUE(tool.OnLeftButtonDown(800, 450));
    const double before = host.PivotDistance();
    EXPECT_TRUE(tool.OnMouseMove(800, 500)); // up: in
    EXPECT_EQ(1, ZoomMoves());
    EXPECT_EQ(FlipY(500), host.moves.back().y);
    // The distance is compared only after a tick, since the host advances the view with its clock.
    host.Tick(0.05);
    EXPECT_LT(host.PivotDistance(), before);
    host.Settings().zoomFactor = 2.0; // changed during the drag
    host.Settings().viewWidth = 1280; // and the view resized
    EXPECT_TRUE(tool.OnLeftButtonUp(800, 500));
    EXPECT_TRUE(host.zoomShots.empty());
    // The release restores the zoom factor but must not undo the new view width. Writing back a
    // whole saved copy of the settings would fail the next check.
    EXPECT_DOUBLE_EQ(1.015, host.Settings().zoomFactor);
    EXPECT_EQ(1280, host.Settings().viewWidth);
    EXPECT_FALSE(ball.IsVisible());
    EXPECT_EQ(2, history.GetCount());
}

TEST_F(ZoomToolTest, LimitsKeepTheZoomOutNearTheTargetSphereAndStopAtTheClosestPoint)
{
    struct Case {
        Vector3 centre;
        double limit;
    };
    // Half-angles of 45 degrees and a target sphere of radius 10.
    const Case cases[] = {{Vector3(0, 0, 0), 10.0}, {Vector3(0, 20, 0), 0.0}};
    for (const Case& c : cases) {
        // The previous case moved the eye and the release changed the settings, so both are set
        // afresh.
        host.view.eye = Vector3(0, -10, 0);
        host.view.target = Vector3(0, 0, 0);
        host.view.leftAngle = host.view.rightAngle = host.view.topAngle = host.view.bottomAngle = 45.0;
        host.Settings().targetRadius = 10.0;
        host.Settings().targetCenter = c.centre;
        ZoomTool tool;
        Bind(tool);
        tool.zoomLimits = true;
        DynamicIcon2D maxIn, maxOut;
        // The tool only points to these labels, and the checks below compare addresses to see
        // which one it shows.
        tool.maxInLabel = &maxIn;
        tool.maxOutLabel = &maxOut;
        ASSERT_TRUE(tool.OnLeftButtonDown(800, 450));
        EXPECT_NEAR(c.limit, host.Settings().zoomTargetDistance, 1e-9);
        // The host's own limit is switched off while the tool applies its distance, and is on
        // again after the release.
        EXPECT_FALSE(host.Settings().zoomLimitEnabled);
        const Vector3 start = host.view.eye;
        host.Tick(0.05);
        tool.Render();
        if (c.limit == 0.0)
            EXPECT_EQ(&maxOut, tool.hudLabel); // no room from the start
        else
            EXPECT_EQ(nullptr, tool.hudLabel);
        tool.OnMouseMove(800, 0); // far down: out
        host.Tick(0.05);
        tool.Render();
        // The limit counts from where the drag began, not from the target, so the eye stops
        // exactly that far from start.
        EXPECT_NEAR(c.limit, (host.view.eye - start).Length(), 1e-9);
        EXPECT_EQ(&maxOut, tool.hudLabel);
        tool.OnMouseMove(800, 900); // far up: in, past the closest point
        host.Tick(0.05);
        tool.Render();
        EXPECT_EQ(&maxIn, tool.hudLabel);
        // The view looks along +y, so a positive value means that the pivot is still in front of
        // the eye.
        EXPECT_GT(Vector3::Dot(host.view.pivot - host.view.eye, Vector3(0, 1, 0)), 0.0); // not pushed through
        tool.OnLeftButtonUp(800, 900);
        // The largest double leaves the zoom out without a practical limit once the drag is over.
        EXPECT_EQ(std::numeric_limits<double>::max(), host.Settings().zoomTargetDistance);
        EXPECT_TRUE(host.Settings().zoomLimitEnabled);
    }
}

TEST_F(ZoomToolTest, WheelNotchesAreAVirtualDragThatEndsHalfASecondAfterTheLastOne)
{
    MouseWheelZoomTool tool;
    Bind(tool);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(tool.OnMouseWheel(800, 450, 120));
    ASSERT_EQ(1u, host.begins.size());
    EXPECT_EQ(FlipY(450), host.begins[0].y);
    EXPECT_EQ(FlipY(450) - 20, host.moves.back().y);
    EXPECT_EQ(800, host.moves.back().x);
    tool.OnMouseWheel(900, 100, -120); // the anchor stays
    // One notch back takes 4 of the 20 pixels away. The new mouse position is ignored and x stays
    // at 800.
    EXPECT_EQ(FlipY(450) - 16, host.moves.back().y);
    EXPECT_EQ(800, host.moves.back().x);

    // 0.3 seconds after the last notch the zoom is still on; the second tick makes it 0.6, past
    // the half second, and the next Render ends it.
    host.Tick(0.3);
    EXPECT_TRUE(tool.OnMouseMove(1000, 500)); // swallowed while zooming
    EXPECT_TRUE(tool.OnLeftButtonDown(1000, 500));
    EXPECT_TRUE(tool.OnLeftButtonUp(1000, 500));
    tool.Render();
    EXPECT_TRUE(tool.IsActive());
    host.Tick(0.3);
    tool.OnMouseMove(1010, 500); // moving does not keep it going
    tool.Render();
    EXPECT_FALSE(tool.IsActive());
    EXPECT_EQ(std::vector<int>{5}, host.ends);
    EXPECT_TRUE(host.zoomShots.empty());
    EXPECT_FALSE(ball.IsVisible());
    EXPECT_EQ(2, history.GetCount());
    // With the zoom over, mouse moves are left to others again.
    EXPECT_FALSE(tool.OnMouseMove(1000, 500));
}

TEST_F(ZoomToolTest, ACentredRectangleKeepsTheViewsAspect)
{
    RectZoomTool tool;
    Bind(tool);
    ASSERT_TRUE(tool.OnLeftButtonDown(800, 450));
    EXPECT_TRUE(tool.OnKeyDown(1)); // Ctrl: centred
    EXPECT_TRUE(tool.OnMouseMove(810, 451));
    // The mouse is 10 pixels right of the centre, so the width is 20, and the height follows from
    // the view: 20 * 900 / 1600 = 11.25. The single pixel of vertical movement is too little to
    // matter.
    EXPECT_FLOAT_EQ(20.0f, tool.right - tool.left);
    EXPECT_FLOAT_EQ(11.25f, tool.top - tool.bottom);
    EXPECT_FLOAT_EQ(790.0f, tool.rectangle[0][0]);
    // Half the height above the centre: 450 + 5.625.
    EXPECT_FLOAT_EQ(455.625f, tool.rectangle[0][1]);
    // The outline runs one pixel outside the rectangle's left edge at 790.
    EXPECT_FLOAT_EQ(789.0f, tool.outline[0][0]);
    renderer.geometry.clear();
    tool.Render();
    // The rectangle, its outline and the two-vertex lines of the cross that marks the centre.
    ASSERT_EQ(4u, renderer.geometry.size());
    EXPECT_EQ(4u, renderer.geometry[0].count);
    EXPECT_FLOAT_EQ(1.0f, renderer.geometry[0].material.red);
    EXPECT_FLOAT_EQ(0.0f, renderer.geometry[1].material.red);
    EXPECT_EQ(Renderer::OutlineOnTop, renderer.geometry[0].material.drawMode);
    EXPECT_EQ(kTextureNone, renderer.geometry[0].material.texture);
    EXPECT_EQ(2u, renderer.geometry[2].count); // the cross
    // The cross reaches 10 pixels above the press at 450.
    EXPECT_FLOAT_EQ(460.0f, renderer.geometry[2].positions[1]);
    // Too large for the view: the whole view.
    tool.OnMouseMove(1700, 451);
    // 900 pixels from the centre would make the rectangle 1800 wide, more than the view's 1600.
    EXPECT_FLOAT_EQ(1600.0f, tool.right - tool.left);
    EXPECT_FLOAT_EQ(900.0f, tool.top - tool.bottom);
    EXPECT_TRUE(tool.OnKeyUp(1));
    EXPECT_EQ(1, tool.mode);
    // Key 8 is Escape; it drops the open rectangle before the tool goes out of scope.
    tool.OnKeyDown(8);
}

TEST_F(ZoomToolTest, EscapeDropsTheRectangleAndEveryKeyIsTaken)
{
    RectZoomTool tool;
    Bind(tool);
    const CameraParameters before = host.view;
    tool.OnLeftButtonDown(700, 400);
    tool.OnMouseMove(900, 500);
    EXPECT_TRUE(tool.OnKeyDown(8));
    EXPECT_FALSE(tool.IsActive());
    renderer.geometry.clear();
    tool.Render();
    EXPECT_TRUE(renderer.geometry.empty());
    // The button is still down when Escape is pressed, so its release arrives later and must not
    // start a shot.
    tool.OnLeftButtonUp(900, 500);
    EXPECT_TRUE(host.rectShots.empty());
    EXPECT_EQ(before.eye, host.view.eye);
    // Key 42 has no meaning to the tool and no rectangle is open, yet it is taken all the same.
    EXPECT_TRUE(tool.OnKeyDown(42));
    EXPECT_TRUE(tool.OnKeyUp(42));
}

TEST_F(ZoomToolTest, ARectangleOf200By100InA1600By900ViewZoomsByEight)
{
    RectZoomTool tool;
    Bind(tool);
    ASSERT_TRUE(tool.OnLeftButtonDown(700, 400));
    tool.OnMouseMove(800, 450);
    tool.OnMouseMove(900, 500);
    ASSERT_TRUE(tool.OnLeftButtonUp(900, 500));
    // The width would allow a zoom of 1600 / 200 = 8 and the height 900 / 100 = 9. The smaller one
    // is used, which keeps the whole rectangle in view.
    ASSERT_EQ(1u, host.rectShots.size());
    const ZoomRectShotParameters& p = host.rectShots[0];
    EXPECT_DOUBLE_EQ(0.75, p.duration);
    // The pick through the rectangle's centre meets the target plane 10
    // units ahead: 7/8 of that is flown.
    EXPECT_NEAR(10.0 * (1.0 - 1.0 / 8.0), p.forwardOffset, 1e-9);
    // The rectangle's centre, (800, 450), is also the view's, so the flight goes almost straight
    // ahead.
    EXPECT_NEAR(0.0, p.rightOffset, 0.01);
    EXPECT_NEAR(0.0, p.upOffset, 0.01);
    EXPECT_TRUE(tool.IsShotRunning());
    EXPECT_FALSE(ball.IsVisible());
    // Half-way the rectangle is drawn grown towards the view.
    for (int i = 0; i < 7; ++i)
        host.Tick(0.05);
    renderer.geometry.clear();
    tool.Render();
    // Only the rectangle and its outline; there is no cross in this mode.
    ASSERT_EQ(2u, renderer.geometry.size());
    // The x of the second corner minus that of the first is the drawn width, which started at 200.
    EXPECT_GT(renderer.geometry[0].positions[3] - renderer.geometry[0].positions[0], 200.0f);
    RunShot(tool);
    EXPECT_FALSE(tool.IsShotRunning());
    // Depth is measured along the viewing direction, +y. Of the 10 units 8.75 are flown, so 1.25
    // remain and 10 / 1.25 gives 8.
    const double depth = Vector3::Dot(host.view.pivot - host.view.eye, Vector3(0, 1, 0));
    EXPECT_NEAR(8.0, 10.0 / depth, 1e-6);
    EXPECT_EQ(2, history.GetCount());
}

TEST_F(ZoomToolTest, ARectangleWithoutWidthOrHeightDoesNothing)
{
    struct Case {
        int x;
        int y;
    };
    // In turn no width, no height, and neither, measured from the press at (700, 400).
    const Case cases[] = {{700, 500}, {900, 400}, {700, 400}};
    for (const Case& c : cases) {
        RectZoomTool tool;
        Bind(tool);
        const CameraParameters before = host.view;
        tool.OnLeftButtonDown(700, 400);
        // Stopping one pixel higher first gives the second case a real rectangle that then
        // collapses, so the size at the release is what counts.
        tool.OnMouseMove(c.x, c.y + 1);
        tool.OnMouseMove(c.x, c.y);
        tool.OnLeftButtonUp(c.x, c.y);
        EXPECT_TRUE(host.rectShots.empty()) << c.x << "," << c.y;
        EXPECT_FALSE(tool.IsActive());
        EXPECT_FALSE(tool.IsShotRunning());
        EXPECT_EQ(before.eye, host.view.eye);
        // The pivot is compared as well as the eye, so the press must not leave a new pivot behind
        // when nothing is zoomed.
        EXPECT_EQ(before.pivot, host.view.pivot);
    }
}

} // namespace
