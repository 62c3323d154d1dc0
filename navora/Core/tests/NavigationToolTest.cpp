/*
 * Plays button, move and key events into the navigation tools and checks what they pass on to a
 * recording host, a recording renderer, the pivot ball and the rewind history. The typical path is
 * a press that begins a host operation, moves that are forwarded to it, a Tick that moves the
 * camera, a Render that lets the tool draw and catch up, and a release that ends the operation and
 * completes a rewind step. The centre and look-at tools start a camera shot on release instead, so
 * their tests keep ticking and drawing until it ends. Tool events count rows from the bottom of
 * the view, while the recorded operations count them from the top.
 */
#include "CenterTool.h"
#include "DynamicIcon2D.h"
#include "LookAtTool.h"
#include "LookMoveTool.h"
#include "LookTool.h"
#include "OrbitTool.h"
#include "PanTool.h"
#include "PivotBall.h"
#include "RewindHistory.h"
#include "ToolTestHost.h"
#include "WalkTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Navora;

namespace {

// A view of 1600 x 900 pixels whose camera looks from (0, -10, 0) at the
// origin; a tool bound to it with a pivot ball and a rewind history.
class NavigationToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Tick(1.0); // the clock away from zero: stopwatches run
        ball.cameraOperations = &host;
        ball.renderer = &renderer;
        history.SetCameraOperations(&host);
        history.SetRenderer(&renderer);
        history.SetViewSize(1600, 900);
        history.SetThumbnailSize(64);
    }
    void TearDown() override { history.Clear(); }

    // Hands the tool the addresses of fixture members, so it must not outlive the fixture. Each
    // tool here is a local of its test body and is destroyed first.
    void Bind(Tool& tool)
    {
        tool.SetCameraOperations(&host);
        tool.SetRenderer(&renderer);
        tool.SetRewindHistory(&history);
        tool.SetPivotBall(&ball);
    }
    // Ticks the host and draws the tool until the host's shot ends.
    void RunShot(Tool& tool)
    {
        // The bound of 200 steps of 0.05 gives a shot 10 simulated seconds, so one that never ends
        // fails the checks that follow instead of hanging the run.
        for (int i = 0; i < 200 && host.IsShotRunning(); ++i) {
            host.Tick(0.05);
            tool.Render();
        }
        // Gives the tool a draw with the shot already over, even when the loop body never ran. The
        // callers then check state that the tool updates on drawing.
        tool.Render();
    }
    // Turns a row counted from the bottom into one counted from the top, and back: 0 becomes 899,
    // and 450 becomes 449. The expected rows of host.begins and host.moves are written through it.
    static int FlipY(int y) { return 900 - y - 1; }

    // The order of declaration matters: members are destroyed in reverse, so the history and the
    // ball go before the renderer and the host whose addresses they hold.
    ToolTestHost host;
    ToolTestRenderer renderer;
    PivotBall ball;
    RewindHistory history;
};

TEST_F(NavigationToolTest, EveryToolAsksForItsCursor)
{
    struct Case {
        std::unique_ptr<Tool> tool;
        CursorID cursor;
    };
    // These tools are never bound, so the same table also shows that a press without a host is
    // refused and leaves the tool idle.
    Case cases[] = {
        {std::make_unique<OrbitTool>(), CursorOrbit},
        {std::make_unique<PanTool>(), CursorPan},
        {std::make_unique<LookTool>(), CursorLook},
        {std::make_unique<LookMoveTool>(), CursorLook},
        {std::make_unique<WalkTool>(), CursorWalk},
        {std::make_unique<CenterTool>(), CursorArrow},
        {std::make_unique<LookAtTool>(), CursorLookAtSurface},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.cursor, c.tool->GetCursor());
        // Nothing to do without the host's services: not taken.
        EXPECT_FALSE(c.tool->OnLeftButtonDown(10, 10));
        EXPECT_FALSE(c.tool->IsActive());
    }
    EXPECT_FALSE(LookAtTool().WrapsCursor());
    EXPECT_TRUE(OrbitTool().WrapsCursor());
}

TEST_F(NavigationToolTest, AConstrainedOrbitIgnoresVerticalMotionAndRestoresTheSettings)
{
    ApplicationParameters& p = host.Settings();
    // Both flags start opposite to what the constrained orbit sets at the press. Otherwise the
    // checks after the release could not tell restored settings from untouched ones.
    p.orbitKeepUpright = false;
    p.orbitKeepUp = true;
    OrbitTool tool(true);
    Bind(tool);
    ASSERT_TRUE(tool.OnLeftButtonDown(800, 450));
    EXPECT_TRUE(p.orbitAroundSaved);
    EXPECT_EQ(host.GetWorldUp(), p.orbitSavedUp);
    EXPECT_EQ(host.GetWorldFront(), p.orbitSavedFront);
    EXPECT_TRUE(p.orbitKeepUpright);
    EXPECT_FALSE(p.orbitKeepUp);
    EXPECT_TRUE(ball.IsVisible());
    ASSERT_EQ(1u, host.begins.size());
    EXPECT_EQ(1, host.begins[0].kind);
    EXPECT_EQ(FlipY(450), host.begins[0].y);

    const CameraParameters before = host.view;
    // The cursor goes 100 pixels right and 150 down, but only the horizontal part may reach the
    // host: the recorded row stays at FlipY(450) = 449 rather than 599.
    EXPECT_TRUE(tool.OnMouseMove(900, 300));
    ASSERT_EQ(1u, host.moves.size());
    EXPECT_EQ(900, host.moves[0].x);
    EXPECT_EQ(FlipY(450), host.moves[0].y); // the press row, not 300
    host.Tick(0.05);
    tool.Render();
    EXPECT_NE(before.eye, host.view.eye);
    EXPECT_NEAR(before.eye.z, host.view.eye.z, 1e-9); // turned about the up axis only

    EXPECT_TRUE(tool.OnLeftButtonUp(900, 300));
    EXPECT_FALSE(p.orbitKeepUpright);
    EXPECT_TRUE(p.orbitKeepUp);
    EXPECT_FALSE(p.orbitAroundSaved);
    EXPECT_FALSE(ball.IsVisible());
    EXPECT_EQ(std::vector<int>{1}, host.ends);
    // One rewind step: the view before and after the orbit.
    ASSERT_EQ(2, history.GetCount());
    CameraParameters last;
    history.GetCurrentCamera(last);
    EXPECT_EQ(host.view.eye, last.eye);
}

TEST_F(NavigationToolTest, AFreeOrbitFollowsBothDirections)
{
    OrbitTool tool;
    Bind(tool);
    // The tool's own flag is copied into the host's settings at the press and undone at the
    // release, so the shared setting reads true again at the end.
    tool.keepUpright = false;
    tool.OnLeftButtonDown(800, 450);
    EXPECT_FALSE(host.Settings().orbitKeepUpright);
    tool.OnMouseMove(850, 300);
    EXPECT_EQ(FlipY(300), host.moves.back().y);
    tool.OnLeftButtonUp(850, 300);
    EXPECT_TRUE(host.Settings().orbitKeepUpright);
}

TEST_F(NavigationToolTest, APanThatHitsNothingPansAboutTheTargetPlaneAndKeepsThePivot)
{
    host.view.pivot = Vector3(1, 2, 3);
    PanTool tool;
    Bind(tool);
    Vector3 origin, direction;
    // The direction is not of unit length here: origin + direction ends on the plane through the
    // target, which is y = 0 for this camera. The pivot checks below rely on that.
    ComputePickRay(1000, 600, 1600, 900, host.view, origin, direction);
    ASSERT_TRUE(tool.OnLeftButtonDown(1000, 600));
    EXPECT_EQ(1, renderer.sceneQueries);
    EXPECT_NEAR(0.0, (host.view.pivot - (origin + direction)).Length(), 1e-12);
    EXPECT_NEAR(0.0, host.view.pivot.y, 1e-9); // on the plane through the target
    const Vector3 eye = host.view.eye;
    tool.OnMouseMove(1100, 600);
    host.Tick(0.05);
    EXPECT_LT(host.view.eye.x, eye.x); // the scene follows the cursor to the right
    ASSERT_TRUE(tool.OnLeftButtonUp(1100, 600));
    // The pivot set for the drag was only temporary. The release has to put back the one from
    // before the press, or later orbits would turn about the spot last panned.
    EXPECT_EQ(Vector3(1, 2, 3), host.view.pivot);
    EXPECT_EQ(std::vector<int>{0}, host.ends);
    EXPECT_EQ(2, history.GetCount());
}

TEST_F(NavigationToolTest, ACentreReleaseOverEmptySpaceChangesNothing)
{
    CenterTool tool;
    Bind(tool);
    // Copied before the press, so the comparisons below also catch a pivot that was moved at the
    // press and not put back.
    const CameraParameters before = host.view;
    ASSERT_TRUE(tool.OnLeftButtonDown(1000, 600));
    EXPECT_FALSE(ball.IsVisible());
    EXPECT_TRUE(tool.OnLeftButtonUp(1000, 600));
    EXPECT_TRUE(host.centerShots.empty());
    EXPECT_FALSE(host.IsShotRunning());
    EXPECT_FALSE(tool.IsShotRunning());
    EXPECT_EQ(before.eye, host.view.eye);
    EXPECT_EQ(before.target, host.view.target);
    EXPECT_EQ(before.pivot, host.view.pivot);
    // While the press lasts off the model the invalid-area cursor shows.
    tool.OnLeftButtonDown(1000, 600);
    // The cursor is sent to the renderer while drawing, so the press alone is not enough to see
    // it.
    tool.Render();
    EXPECT_EQ(CursorInvalidArea, renderer.cursors.back());
    tool.OnLeftButtonUp(1000, 600);
}

TEST_F(NavigationToolTest, ACentreReleaseOverASurfaceFliesItToTheCentreAndSwallowsInputMeanwhile)
{
    // Makes the scene query report a hit at every pixel. The surface point is then the end of the
    // pick ray, computed below in the same way as for the pan.
    renderer.sceneHit = [](int, int) { return true; };
    CenterTool tool;
    Bind(tool);
    Vector3 origin, direction;
    ComputePickRay(1000, 600, 1600, 900, host.view, origin, direction);
    const Vector3 point = origin + direction;
    ASSERT_TRUE(tool.OnLeftButtonDown(1000, 600));
    EXPECT_TRUE(ball.IsVisible());
    ASSERT_TRUE(tool.OnLeftButtonUp(1000, 600));
    ASSERT_EQ(1u, host.centerShots.size());
    EXPECT_NEAR(0.0, (host.centerShots[0].center - point).Length(), 1e-12);
    EXPECT_DOUBLE_EQ(0.5, host.centerShots[0].duration);
    EXPECT_DOUBLE_EQ(1.0, host.centerShots[0].easeFraction);
    EXPECT_TRUE(tool.IsShotRunning());
    // A move during the shot is reported as taken but must not start a second shot or disturb the
    // first. It is tried before the first tick and again 0.1 into the 0.5 long flight.
    EXPECT_TRUE(tool.OnMouseMove(10, 10));
    host.Tick(0.1);
    tool.Render();
    EXPECT_TRUE(tool.OnMouseMove(20, 20));
    EXPECT_EQ(1u, host.centerShots.size());
    RunShot(tool);
    EXPECT_FALSE(tool.IsShotRunning());
    EXPECT_FALSE(ball.IsVisible());
    // The point lies on the view axis now.
    const Vector3 axis = (host.view.target - host.view.eye).Normalized();
    // The cross product of two unit vectors has the sine of the angle between them as its length,
    // so a value near zero means the point is on the line of sight.
    EXPECT_NEAR(0.0, Vector3::Cross(axis, (point - host.view.eye).Normalized()).Length(), 1e-6);
    EXPECT_EQ(2, history.GetCount());
}

TEST_F(NavigationToolTest, TheCentreToolShowsItsMessageWhileCurrent)
{
    CenterTool tool;
    Bind(tool);
    tool.Activate();
    ASSERT_NE(nullptr, tool.onObjectLabel);
    EXPECT_EQ("string 32", renderer.TextOf(tool.onObjectLabel));
    // Drops whatever was drawn up to here, so that the count of one belongs to the Render that
    // follows.
    renderer.drawn.clear();
    tool.Render();
    ASSERT_EQ(1u, renderer.drawn.size());
    // Centred across the bottom, lifted by its own height twice.
    EXPECT_DOUBLE_EQ(800.0, renderer.drawn[0].box.centre.x);
    EXPECT_DOUBLE_EQ(2 * renderer.labelHeight, renderer.drawn[0].box.centre.y);
    tool.Deactivate();
    EXPECT_EQ(nullptr, tool.onObjectLabel);
}

TEST_F(NavigationToolTest, ALookAtReleaseAwayFromThePressDoesNothing)
{
    LookAtTool tool;
    Bind(tool);
    // The tool becomes active although the press returns false, so the return value tells whether
    // the event was swallowed, not whether the press was noted.
    EXPECT_FALSE(tool.OnLeftButtonDown(800, 450)); // taken only while a shot runs
    EXPECT_TRUE(tool.IsActive());
    EXPECT_TRUE(renderer.highlighting);
    // One pixel to the side of the press is enough to cancel: the highlight ends and no shot is
    // asked for.
    tool.OnLeftButtonUp(801, 450);
    EXPECT_TRUE(host.lookAtShots.empty());
    EXPECT_FALSE(tool.IsActive());
    EXPECT_EQ(1, renderer.mouseoverEnds);

    // Escape during the press ends the highlight.
    tool.OnLeftButtonDown(800, 450);
    tool.OnKeyDown(8);
    EXPECT_FALSE(tool.IsActive());
    EXPECT_EQ(2, renderer.mouseoverEnds);
    // The key has already ended the press, so this release, although on the same pixel, finds
    // nothing to act on.
    tool.OnLeftButtonUp(800, 450);
    EXPECT_TRUE(host.lookAtShots.empty());
}

TEST_F(NavigationToolTest, ALookAtFliesToTheSurfaceFacingTheCameraWithinTheScene)
{
    struct Case {
        double halfExtent;
        bool clampSetting;
        double distance;
    };
    // The surface is 10 units ahead; the obstacle query of the test renderer
    // hits one unit in front of it.
    const Case cases[] = {{5.0, false, 5.0}, {50.0, false, 10.0}, {50.0, true, 0.9}};
    for (const Case& c : cases) {
        // Host, history and tool are new for each case, but the renderer is shared. That is why
        // its count of ended highlights is compared with the value read before the flight and not
        // with a fixed number.
        ToolTestHost h;
        h.Tick(1.0);
        h.sceneHalfExtent = c.halfExtent;
        h.Settings().lookAtFlag = c.clampSetting;
        RewindHistory rewind;
        rewind.SetCameraOperations(&h);
        LookAtTool tool;
        tool.SetCameraOperations(&h);
        tool.SetRenderer(&renderer);
        tool.SetRewindHistory(&rewind);
        renderer.surfacePoint = Vector3(0, 0, 0);
        renderer.surfaceNormal = Vector3(0, 1, 0); // facing away from the eye
        tool.OnLeftButtonDown(800, 450);
        tool.OnLeftButtonUp(800, 450);
        ASSERT_EQ(1u, h.lookAtShots.size());
        const LookAtShotParameters& p = h.lookAtShots[0];
        EXPECT_NEAR(c.distance, p.distance, 1e-12) << c.halfExtent;
        // The reported normal points along +y while the eye is at y = -10, so it has to be
        // reversed; otherwise the camera would fly to the far side of the surface.
        EXPECT_EQ(Vector3(0, -1, 0), p.normal);
        EXPECT_DOUBLE_EQ(0.75, p.duration);
        EXPECT_TRUE(tool.IsShotRunning());
        EXPECT_TRUE(tool.OnMouseMove(5, 5)); // swallowed while flying
        const int ends = renderer.mouseoverEnds;
        for (int i = 0; i < 100 && h.IsShotRunning(); ++i) {
            h.Tick(0.05);
            tool.Render();
        }
        tool.Render();
        EXPECT_FALSE(tool.IsShotRunning());
        EXPECT_EQ(ends + 1, renderer.mouseoverEnds);
        EXPECT_NEAR(c.distance, (h.view.eye - Vector3(0, 0, 0)).Length(), 1e-6);
        EXPECT_EQ(2, rewind.GetCount());
    }
}

TEST_F(NavigationToolTest, LookAndMoveTurnsHeldArrowsIntoASlide)
{
    LookMoveTool tool;
    Bind(tool);
    ASSERT_TRUE(tool.OnLeftButtonDown(800, 450));
    // One press begins two operations: kind 2 for the cursor and kind 8 for the arrow keys. The
    // second starts at 0 because its positions are made up from the held keys and not from the
    // cursor.
    ASSERT_EQ(2u, host.begins.size());
    EXPECT_EQ(2, host.begins[0].kind);
    EXPECT_EQ(8, host.begins[1].kind);
    EXPECT_EQ(0, host.begins[1].x);
    EXPECT_TRUE(tool.OnKeyDown(3)); // Up
    EXPECT_TRUE(tool.OnKeyDown(5)); // Right
    EXPECT_EQ(1000, host.moves.back().x);
    EXPECT_EQ(1000, host.moves.back().y);
    EXPECT_EQ(8, host.moves.back().kind);
    EXPECT_TRUE(tool.OnKeyUp(5));
    EXPECT_EQ(0, host.moves.back().x);
    EXPECT_EQ(1000, host.moves.back().y);
    EXPECT_FALSE(tool.OnKeyDown(7)); // not an arrow
    tool.speed = 0.5;
    // Up is still held and Right was released, so Left gives (-500, 500). The new speed also
    // rescales the key already down, because the whole slide is recomputed at each key event.
    EXPECT_TRUE(tool.OnKeyDown(6)); // Left
    EXPECT_EQ(-500, host.moves.back().x);
    EXPECT_EQ(500, host.moves.back().y);
    tool.OnLeftButtonUp(800, 450);
    // The operations end in the reverse of the order in which they began.
    EXPECT_EQ((std::vector<int>{8, 2}), host.ends);
    EXPECT_FALSE(tool.OnKeyDown(3)); // idle
}

TEST_F(NavigationToolTest, TheLookToolSetsItsViewSettingsOnlyForTheDrag)
{
    LookTool tool;
    Bind(tool);
    // Both values differ from what the settings hold outside the drag, so the checks after the
    // release show a real restore.
    tool.invertVertical = true;
    tool.levelUp = false;
    tool.OnLeftButtonDown(800, 450);
    EXPECT_TRUE(host.Settings().lookInvert);
    EXPECT_FALSE(host.Settings().orbitKeepUp);
    tool.OnLeftButtonUp(800, 450);
    EXPECT_FALSE(host.Settings().lookInvert);
    EXPECT_TRUE(host.Settings().orbitKeepUp);
}

TEST_F(NavigationToolTest, AWalkOnACameraThatCannotTurnPerspectiveWarnsAndStartsNothing)
{
    // An orthographic camera combined with a ban on changing the projection leaves the walk no way
    // to start. Press and release are still taken, but no operation begins and no rewind entry is
    // written.
    host.view.projection = 1;
    host.Settings().allowProjectionChange = false;
    WalkTool tool;
    Bind(tool);
    DynamicIcon2D warning;
    tool.walkWarningLabel = &warning;
    EXPECT_TRUE(tool.OnLeftButtonDown(800, 450));
    EXPECT_FALSE(tool.walking);
    EXPECT_EQ(&warning, tool.hudLabel);
    EXPECT_TRUE(host.begins.empty());
    EXPECT_TRUE(tool.OnLeftButtonUp(800, 450));
    EXPECT_TRUE(host.ends.empty());
    EXPECT_EQ(0, history.GetCount());
}

TEST_F(NavigationToolTest, AWalkStartsAtItsCentreAndLeavesEntriesAtItsInterval)
{
    WalkTool tool;
    Bind(tool);
    tool.SetSnapshotInterval(1.0);
    ASSERT_TRUE(tool.OnLeftButtonDown(300, 300));
    EXPECT_TRUE(tool.walking);
    EXPECT_EQ(nullptr, tool.hudLabel);
    ASSERT_EQ(1u, host.begins.size());
    EXPECT_EQ(3, host.begins[0].kind);
    // The walk starts at a fixed place, the middle column and 180 rows up, wherever the press was.
    // The press at (300, 300) only triggers it.
    EXPECT_EQ(800, host.begins[0].x);
    EXPECT_EQ(FlipY(180), host.begins[0].y);
    EXPECT_EQ(1, history.GetCount());
    tool.OnMouseMove(800, 400); // far above the centre: forward
    // Twelve ticks of 0.1 make 1.2 seconds, which passes the interval of 1.0 once. The history
    // thus grows from the entry of the press to two, and the release adds the third.
    for (int i = 0; i < 12; ++i) {
        host.Tick(0.1);
        tool.Render();
    }
    EXPECT_EQ(CursorWalkForward, renderer.cursors.back());
    EXPECT_EQ(2, history.GetCount()); // one snapshot after a second
    EXPECT_TRUE(tool.OnKeyDown(3));
    EXPECT_FALSE(tool.OnKeyDown(11)); // fast mode is not reported as taken
    tool.OnKeyUp(11);
    tool.OnKeyUp(3);
    tool.OnLeftButtonUp(800, 400);
    EXPECT_EQ(std::vector<int>{3}, host.ends);
    EXPECT_EQ(3, history.GetCount());
}

TEST_F(NavigationToolTest, TheCursorLabelFollowsAWrappedCursorModuloTheView)
{
    OrbitTool tool;
    Bind(tool);
    DynamicIcon2D* label = renderer.AcquireLabel(51);
    ASSERT_NE(nullptr, label);
    tool.SetCursorLabel(label);
    tool.Render(); // idle: nothing drawn
    EXPECT_TRUE(renderer.drawn.empty());
    tool.OnLeftButtonDown(800, 450);
    tool.OnMouseMove(1700, -10);
    tool.Render();
    ASSERT_EQ(1u, renderer.drawn.size());
    // The position is folded back into the view: 1700 - 1600 = 100 across, and -10 + 900 = 890 up.
    // The label is then centred 64 below that point.
    EXPECT_EQ(Vector2(100, 890 - 64), renderer.drawn[0].box.centre);
    EXPECT_EQ(CursorOrbit, renderer.cursors.back());
    tool.OnLeftButtonUp(1700, -10);
    renderer.ReleaseLabel(51);
}

} // namespace
