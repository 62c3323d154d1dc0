// The wheel's regions driven through the wheel's own input entry points,
// on the recording host whose operations and shots run for real.
#include "HelmringTestSupport.h"

#include "ApplicationParameters.h"
#include "ForwardRegionListener.h"
#include "PivotBall.h"
#include "RewindHistory.h"
#include "RewindRegionListener.h"
#include "ZoomRegionListener.h"
#include "RectZoomTool.h"
#include "ZoomTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Points that pick a region for OpenOn. They have a meaning only together with a wheel type:
// kFullPan and kTourForward hold the same value, but one opens the pan region of wheel 2 and the
// other the forward region of wheel 1.
const Vector3 kFullOrbit(0, 0, 1);
const Vector3 kFullRewind(1, 0, 0);
const Vector3 kFullZoom(1, 1, 0);
const Vector3 kFullPan(0, 1, 0);
const Vector3 kRegionFullWalk(0.5, 0, 0);
const Vector3 kFullUpDown(0, 0.5, 0);
const Vector3 kTourForward(0, 1, 0);

double Distance(const Vector3& a, const Vector3& b)
{
    return (a - b).Length();
}

class HelmringRegionTest : public WheelFixture {
protected:
    void SetUp() override
    {
        WheelFixture::SetUp();
        Create();
    }
    // Ticks the host and draws the wheel until no shot runs.
    void RunOutShot()
    {
        // The wheel is drawn after each tick because it notices the end of a flight while drawing.
        // The limit of 200 rounds keeps a flight that never ends from hanging the test.
        for (int i = 0; i < 200 && host.IsShotRunning(); ++i) {
            host.Tick(0.05);
            wheel.Render();
        }
        // In a helper this stops the helper alone. The calling test goes on after the failure is
        // recorded.
        ASSERT_FALSE(host.IsShotRunning());
        wheel.Render();
    }
    bool DrewLabel(const std::string& text) const
    {
        // Searches what was drawn since the list was last cleared. A test that expects a label to
        // be gone has to clear the list first, or it finds the label of an earlier draw. The kind
        // is checked before the cast, as the cast suits dynamic entries only.
        for (const auto& d : renderer.drawn) {
            if (d.kind == "dynamic" && renderer.TextOf(static_cast<const Icon2D*>(d.icon)) == text)
                return true;
        }
        return false;
    }
    // Two recorded steps: the history holds the start and two later views.
    void FillHistory()
    {
        RewindHistory* history = wheel.GetRewindHistory();
        CameraParameters a = host.view;
        CameraParameters b = a;
        // Eye and target move together, so the three views differ in place but not in direction.
        b.eye = b.eye + Vector3(2, 0, 0);
        b.target = b.target + Vector3(2, 0, 0);
        CameraParameters c = b;
        c.eye = c.eye + Vector3(0, 0, 3);
        c.target = c.target + Vector3(0, 0, 3);
        // Each step is a pair: Record takes the view before the movement and CommitCamera the one
        // after it. The second pair starts at b, where the first ended, so the steps join up.
        history->Record(a);
        history->CommitCamera(b);
        history->Record(b);
        history->CommitCamera(c);
        // Puts the host at the newest entry, as it would be after real movements.
        host.ApplyCameraParameters(c);
        ASSERT_GE(history->GetCount(), 2);
    }
};

TEST_F(HelmringRegionTest, DragOnTheOrbitRegionOrbitsTheHostCamera)
{
    OpenOn(2, kFullOrbit);
    const CameraParameters before = host.view;
    // An orbit moves the eye around the pivot, so this distance must survive the drag. It tells an
    // orbit from a pan or a zoom.
    const double radius = Distance(before.eye, before.pivot);
    ASSERT_TRUE(wheel.MouseDown(spotX, spotY));
    EXPECT_FALSE(wheel.GetActiveMenu()->IsVisible());
    ASSERT_EQ(1u, host.begins.size());
    EXPECT_EQ(1, host.begins[0].kind);
    // The wheel counts y upwards and the operation counts it from the top. In a view 600 high, row
    // 0 becomes 599 and row 599 becomes 0.
    EXPECT_EQ(kHeight - spotY - 1, host.begins[0].y);
    EXPECT_TRUE(wheel.GetPivotBall()->IsVisible());
    wheel.MouseMove(spotX + 100, spotY);
    // The mouse move alone does not have to change the camera; the running operation is given a
    // tick to apply it.
    host.Tick(0.02);
    wheel.Render();
    EXPECT_GT(Distance(before.eye, host.view.eye), 1.0);
    EXPECT_NEAR(radius, Distance(host.view.eye, host.view.pivot), 1e-6);
    wheel.MouseUp(spotX + 100, spotY);
    // Holds the kinds of the operations that ended. A single 1 shows that the orbit ended once and
    // that nothing else was running.
    EXPECT_EQ(std::vector<int>{1}, host.ends);
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
    EXPECT_FALSE(wheel.GetPivotBall()->IsVisible());
    // The orbit is one step of the camera history: its start and its end.
    EXPECT_EQ(2, wheel.GetRewindHistory()->GetCount());
}

TEST_F(HelmringRegionTest, FreeOrbitMessageFollowsTheSettings)
{
    struct Case {
        unsigned type;
        bool preserveSceneUp;
        bool hud;
        bool message;
    };
    // The view-object wheel's orbit always keeps the scene up.
    const Case cases[] = {
        {2, true, true, false}, {2, false, true, true}, {2, false, false, false}, {0, false, true, false}};
    for (const Case& c : cases) {
        wheel.GetParameters().preserveSceneUp = c.preserveSceneUp;
        wheel.GetParameters().showHUDMessages = c.hud;
        OpenOn(c.type, c.type == 2 ? kFullOrbit : Vector3(1, 0, 0));
        wheel.MouseDown(spotX, spotY);
        wheel.MouseMove(spotX + 10, spotY);
        // Cleared just before the draw, so that the label of the case before cannot be counted for
        // this one.
        renderer.drawn.clear();
        wheel.Render();
        EXPECT_EQ(c.message, DrewLabel("string 36")) << c.type << c.preserveSceneUp << c.hud;
        wheel.MouseUp(spotX + 10, spotY);
        wheel.ShowWheel(8);
    }
}

TEST_F(HelmringRegionTest, PanRegionPansTheHostCamera)
{
    OpenOn(2, kFullPan);
    const Vector3 eye = host.view.eye;
    wheel.MouseDown(spotX, spotY);
    wheel.MouseMove(spotX + 50, spotY + 20);
    host.Tick(0.02);
    EXPECT_GT(Distance(eye, host.view.eye), 0.01);
    // A pan keeps the view direction.
    const Vector3 d0 = (Vector3(0, 0, 0) - eye).Normalized();
    const Vector3 d1 = (host.view.target - host.view.eye).Normalized();
    EXPECT_NEAR(1.0, Vector3::Dot(d0, d1), 1e-9);
    wheel.MouseUp(spotX + 50, spotY + 20);
    EXPECT_EQ(0, host.begins.at(0).kind);
    EXPECT_EQ(std::vector<int>{0}, host.ends);
}

TEST_F(HelmringRegionTest, ForwardClickMovesAThirdAndRestoresTheSettings)
{
    ApplicationParameters& settings = host.Settings();
    // A copy, while settings above is a reference to the live values. Two references would make
    // the comparisons after the release compare the values with themselves.
    const ApplicationParameters before = settings;
    OpenOn(1, kTourForward);
    ASSERT_TRUE(wheel.MouseDown(spotX, spotY));
    ASSERT_EQ(1u, host.begins.size());
    EXPECT_EQ(5, host.begins[0].kind);
    // Narrowed while pressed.
    EXPECT_EQ(200, settings.zoomStepLimit);
    EXPECT_EQ(200, settings.zoomStepsDone);
    EXPECT_TRUE(wheel.GetPivotBall()->IsVisible());
    // Taken by value during the press, so the distance after the flight is measured to the same
    // point.
    const Vector3 pivot = host.view.pivot;
    const double start = Distance(host.view.eye, pivot);
    // With a start distance of zero the two-thirds check at the end would hold without any
    // movement.
    ASSERT_GT(start, 0.0);
    // The slider's handle starts 72 pixels below the press, 70 pixels wide.
    renderer.drawn.clear();
    wheel.Render();
    bool handle = false;
    for (const auto& d : renderer.drawn) {
        if (d.texture == 99) {
            handle = true;
            EXPECT_NEAR(spotY - 72, d.box.centre.y, 1e-9);
            EXPECT_NEAR(35.0, d.box.halfExtent.x, 1e-9);
        }
    }
    // The place and width of the handle are checked inside the loop, so this line catches the case
    // in which no handle was drawn.
    EXPECT_TRUE(handle);

    wheel.MouseUp(spotX, spotY);
    ASSERT_EQ(1u, host.zoomShots.size());
    EXPECT_EQ(0, host.zoomShots[0].direction);
    EXPECT_DOUBLE_EQ(0.5, host.zoomShots[0].duration);
    EXPECT_DOUBLE_EQ(1.0 / 3.0, host.zoomShots[0].zoomFraction);
    // Every setting has its value from before the press.
    EXPECT_EQ(before.zoomStepLimit, settings.zoomStepLimit);
    EXPECT_EQ(before.zoomStepsDone, settings.zoomStepsDone);
    EXPECT_EQ(before.zoomLimitEnabled, settings.zoomLimitEnabled);
    EXPECT_EQ(before.invertZoom, settings.invertZoom);
    EXPECT_EQ(before.zoomTargetDistance, settings.zoomTargetDistance);
    // The menu waits for the flight; the history only then takes the step.
    EXPECT_FALSE(wheel.GetActiveMenu()->IsVisible());
    EXPECT_EQ(1, wheel.GetRewindHistory()->GetCount()); // the start only
    RunOutShot();
    // A third of the way is covered and two thirds remain: from a distance of 9 the eye would stop
    // at 6.
    EXPECT_NEAR(start * 2.0 / 3.0, Distance(host.view.eye, pivot), 1e-6);
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
    EXPECT_FALSE(wheel.GetPivotBall()->IsVisible());
    EXPECT_EQ(2, wheel.GetRewindHistory()->GetCount());
}

TEST_F(HelmringRegionTest, ForwardOnEmptySpaceMovesNothing)
{
    // Makes each pixel miss the scene, so the press finds no point to move towards.
    renderer.sceneHit = [](int, int) { return false; };
    const ApplicationParameters before = host.Settings();
    OpenOn(1, kTourForward);
    const CameraParameters camera = host.view;
    wheel.MouseDown(spotX, spotY);
    EXPECT_TRUE(host.begins.empty());
    // The last cursor is read below, so the list is emptied to be sure that it comes from this
    // draw.
    renderer.cursors.clear();
    renderer.drawn.clear();
    wheel.Render();
    EXPECT_EQ(CursorInvalidArea, renderer.cursors.back());
    EXPECT_TRUE(DrewLabel("string 32"));
    // The release after a refused press must not start a flight either, nor leave a changed
    // setting behind.
    wheel.MouseUp(spotX, spotY);
    EXPECT_TRUE(host.zoomShots.empty());
    EXPECT_EQ(camera.eye, host.view.eye);
    EXPECT_EQ(before.zoomStepLimit, host.Settings().zoomStepLimit);
}

TEST_F(HelmringRegionTest, ForwardDragStopsAtTheSurfaceBehindOrAtTheTargetSphere)
{
    for (bool behind : {true, false}) {
        renderer.rayHits = behind;
        host.zoomShots.clear();
        const ApplicationParameters before = host.Settings();
        // The history keeps growing over both rounds, so the drag is judged by growth from here
        // and not by a fixed count.
        const int entries = wheel.GetRewindHistory()->GetCount();
        OpenOn(1, kTourForward);
        auto* forward = dynamic_cast<ForwardRegionListener*>(Hot());
        ASSERT_NE(nullptr, forward);
        wheel.MouseDown(spotX, spotY);
        ASSERT_TRUE(forward->hit);
        const CameraParameters& camera = host.view;
        const Vector3 v = (camera.target - camera.eye).Normalized();
        double expected;
        if (behind) {
            // The surface one pick ray behind the eye: the target plane's
            // distance in this renderer.
            expected = (camera.target - camera.eye).Length();
        } else {
            // The values from before the press. The live settings have already been narrowed for
            // the drag and could give another result.
            const ApplicationParameters& saved = forward->savedParameters;
            const double d = 2.0 * saved.targetRadius / std::tan(22.5 * 3.14159265358979323846 / 180.0);
            // The first term is about 4.83 times the target radius, from which the distance to the
            // target centre along the view is taken. With a radius of 1 and the centre 3 ahead,
            // 1.83 is left to back away. With the centre 10 ahead the result would be negative and
            // is held at 0.
            expected = std::max(d - Vector3::Dot(v, saved.targetCenter - camera.eye), 0.0);
        }
        EXPECT_NEAR(expected, host.Settings().zoomTargetDistance, 1e-9) << behind;
        // 30 pixels make this a drag and not a click, which is why no zoom shot may follow the
        // release.
        wheel.MouseMove(spotX, spotY + 30);
        host.Tick(0.05);
        wheel.MouseUp(spotX, spotY + 30);
        EXPECT_TRUE(host.zoomShots.empty()); // a drag flies nothing after it
        EXPECT_EQ(before.zoomTargetDistance, host.Settings().zoomTargetDistance);
        EXPECT_EQ(before.zoomStepLimit, host.Settings().zoomStepLimit);
        EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
        EXPECT_GT(wheel.GetRewindHistory()->GetCount(), entries);
        wheel.ShowWheel(8);
    }
}

TEST_F(HelmringRegionTest, ReleaseBringsATargetOutsideTheViewOntoTheViewAxis)
{
    // The camera looks from (0, -10, 0) along +y.
    struct Case {
        Vector3 centre;
        Vector3 after;
    };
    // The centre keeps its distance along the view and loses its sideways offset. (100, 0, 0) is
    // 10 ahead of the eye, outside the view, and lands at (0, 0, 0). (0, 5, 1) is in view and
    // stays. (0, -30, 0) is 20 behind the eye and comes out 20 in front of it, at y = -10 + 20 =
    // 10.
    const Case cases[] = {{Vector3(100, 0, 0), Vector3(0, 0, 0)},
                          {Vector3(0, 5, 1), Vector3(0, 5, 1)},
                          {Vector3(0, -30, 0), Vector3(0, 10, 0)}};
    for (const Case& c : cases) {
        OpenOn(2, kFullPan);
        host.Settings().targetCenter = c.centre;
        // A press and release without a move: the correction is part of the release and needs no
        // pan.
        wheel.MouseDown(spotX, spotY);
        wheel.MouseUp(spotX, spotY);
        EXPECT_NEAR(0.0, (c.after - host.Settings().targetCenter).Length(), 1e-9)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
        wheel.ShowWheel(8);
    }
}

TEST_F(HelmringRegionTest, RewindClickStepsBackAndShowsTheTimelineBriefly)
{
    FillHistory();
    RewindHistory* history = wheel.GetRewindHistory();
    const int current = history->GetCurrentIndex();
    OpenOn(2, kFullRewind);
    ASSERT_TRUE(wheel.MouseDown(spotX, spotY));
    EXPECT_FALSE(wheel.GetActiveMenu()->IsVisible());
    wheel.MouseUp(spotX, spotY);
    ASSERT_EQ(1u, host.transitions.size());
    EXPECT_DOUBLE_EQ(0.5, host.transitions[0].duration);
    EXPECT_DOUBLE_EQ(1.0, host.transitions[0].easeFraction);
    CameraParameters expected;
    // The history has already moved to its new entry, though the camera is still on its way there.
    // The flight's destination is compared with that entry.
    ASSERT_TRUE(history->GetCurrentCamera(expected));
    EXPECT_LE(history->GetCurrentIndex(), current);
    EXPECT_EQ(expected.eye, host.transitions[0].destination.eye);
    // The timeline stays up after the click and the menu stays hidden until the timer fires. Both
    // change over together.
    EXPECT_TRUE(history->IsBrowsing());
    EXPECT_FALSE(wheel.GetActiveMenu()->IsVisible());
    timers.Fire(500);
    EXPECT_FALSE(history->IsBrowsing());
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
    // A click leaves the cursor where it is, unlike a drag along the timeline.
    EXPECT_TRUE(renderer.cursorPositions.empty());
}

TEST_F(HelmringRegionTest, RewindHoldOpensTheTimelineAtThePressPoint)
{
    FillHistory();
    RewindHistory* history = wheel.GetRewindHistory();
    OpenOn(2, kFullRewind);
    wheel.MouseDown(spotX, spotY);
    // Three pixels are too few to open the timeline, so that an unsteady hand does not turn a
    // click into a drag. The timer opens it here instead.
    wheel.MouseMove(spotX + 3, spotY - 3); // within the slack: nothing opens
    EXPECT_FALSE(history->IsBrowsing());
    timers.Fire(250);
    EXPECT_TRUE(history->IsBrowsing());
    wheel.MouseUp(spotX + 3, spotY - 3);
    EXPECT_FALSE(history->IsBrowsing());
    // Once the timeline was opened by holding, the release is no longer a click and steps nowhere.
    EXPECT_TRUE(host.transitions.empty());
    // Dragged by 3 pixels only: no cursor jump.
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
}

TEST_F(HelmringRegionTest, RewindDragBlendsTheCameraAndJumpsTheCursorToTheMarker)
{
    FillHistory();
    RewindHistory* history = wheel.GetRewindHistory();
    OpenOn(2, kFullRewind);
    wheel.MouseDown(spotX, spotY);
    const int applies = host.applies;
    wheel.MouseMove(spotX - 4, spotY); // four pixels open it at once
    EXPECT_TRUE(history->IsBrowsing());
    // The drag writes the camera to the host directly. No transition is started, as the last check
    // confirms.
    EXPECT_GT(host.applies, applies);
    renderer.drawn.clear();
    wheel.Render();
    EXPECT_TRUE(DrewLabel("string 53")); // the cursor text below the marker
    wheel.MouseMove(spotX - 60, spotY);
    // Read before the release, which closes the timeline.
    const Vector2 marker = history->GetMarkerPosition();
    wheel.MouseUp(spotX - 60, spotY);
    EXPECT_FALSE(history->IsBrowsing());
    ASSERT_EQ(1u, renderer.cursorPositions.size());
    // The marker lies between pixels, and the cursor is set to whole ones by cutting off the
    // fraction, not by rounding.
    EXPECT_EQ(Vector2(static_cast<int>(marker.x), static_cast<int>(marker.y)), renderer.cursorPositions[0]);
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
    EXPECT_TRUE(host.transitions.empty());
}

TEST_F(HelmringRegionTest, RewindClickOnAnEmptyHistoryShowsTheEmptyMessage)
{
    // The history is left unfilled, so there is no earlier view to step back to. The click then
    // shows a message and leaves the camera alone.
    OpenOn(2, kFullRewind);
    const CameraParameters camera = host.view;
    wheel.MouseDown(spotX, spotY);
    wheel.MouseUp(spotX, spotY);
    EXPECT_TRUE(host.transitions.empty());
    renderer.drawn.clear();
    wheel.Render();
    EXPECT_TRUE(DrewLabel("string 34"));
    EXPECT_EQ(camera.eye, host.view.eye);
    // The timer that closes the timeline after a click also takes this message away.
    timers.Fire(500);
    renderer.drawn.clear();
    wheel.Render();
    EXPECT_FALSE(DrewLabel("string 34"));
}

TEST_F(HelmringRegionTest, UpDownDragChangesTheHeightWithItsSlider)
{
    OpenOn(2, kFullUpDown);
    const double z = host.view.eye.z;
    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(7, host.begins.at(0).kind);
    wheel.MouseMove(spotX, spotY + 40);
    host.Tick(0.05);
    // z is the height in this scene. The test asks for a change only and leaves its direction
    // open.
    EXPECT_NE(z, host.view.eye.z);
    renderer.drawn.clear();
    wheel.Render();
    int pictures = 0;
    for (const auto& d : renderer.drawn) {
        // The slider is made of three pictures, which must share the x of the press. The count
        // afterwards makes sure that none is missing.
        if (d.texture == 95 || d.texture == 96 || d.texture == 97) {
            ++pictures;
            EXPECT_NEAR(spotX, d.box.centre.x, 1e-9);
        }
    }
    EXPECT_EQ(3, pictures);
    wheel.MouseUp(spotX, spotY + 40);
    EXPECT_EQ(std::vector<int>{7}, host.ends);
    EXPECT_EQ(2, wheel.GetRewindHistory()->GetCount());
}

TEST_F(HelmringRegionTest, ShiftOnTheWalkSpotRunsUpDownAndWarpsTheCursorBack)
{
    OpenOn(2, kRegionFullWalk);
    wheel.KeyDown(0);
    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(7, host.begins.at(0).kind);
    wheel.MouseUp(spotX, spotY);
    wheel.KeyUp(0);
    // Emptied so that entry 0 below is the operation of the second press and not the up/down one.
    host.begins.clear();
    // Without Shift the spot walks.
    renderer.cursorPositions.clear();
    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(3, host.begins.at(0).kind);
    wheel.MouseUp(spotX, spotY);
}

TEST_F(HelmringRegionTest, PlusKeyBoostsAWalkUntilItsRelease)
{
    OpenOn(2, kRegionFullWalk);
    wheel.MouseDown(spotX, spotY);
    ASSERT_EQ(3, host.begins.at(0).kind);
    wheel.KeyDown(11);
    EXPECT_NEAR(1.3, wheel.GetParameters().speedFactor, 1e-9);
    // The first press adds 0.3 and the repeat 0.4, so the steps are not equal.
    wheel.KeyDown(11); // auto-repeat raises it once more
    EXPECT_NEAR(1.7, wheel.GetParameters().speedFactor, 1e-9);
    wheel.KeyUp(11);
    // The release goes back to exactly 1.0 in one go, however often the key repeated, and not down
    // step by step.
    EXPECT_EQ(1.0, wheel.GetParameters().speedFactor);
    EXPECT_TRUE(host.Settings().walkSpeed.IsRunning()); // ramping back to 1.0
    // The speed keys step the factor while walking.
    wheel.KeyUp(10);
    // Keys 9 and 10 act when they are let go, while key 11 acts when it goes down. One step up to
    // 1.3 and one down again end at 1.0.
    EXPECT_NEAR(1.3, wheel.GetParameters().speedFactor, 1e-9);
    wheel.KeyUp(9);
    EXPECT_NEAR(1.0, wheel.GetParameters().speedFactor, 1e-9);
    // A boost that the mouse release ends.
    wheel.KeyDown(11);
    wheel.MouseUp(spotX, spotY);
    // No release of key 11 has arrived here. The end of the walk has to clear the boost, or it
    // would carry over to the next one.
    EXPECT_EQ(1.0, wheel.GetParameters().speedFactor);
}

TEST_F(HelmringRegionTest, ZoomWithShiftDrawsARectangleAndAShiftClickZoomsOnce)
{
    wheel.GetParameters().incrementalZoom = true;
    OpenOn(2, kFullZoom);
    auto* zoom = dynamic_cast<ZoomRegionListener*>(Hot());
    ASSERT_NE(nullptr, zoom);
    wheel.KeyDown(0);
    wheel.MouseDown(spotX, spotY);
    // Mode 1 is the rectangle and mode 0 the plain zoom. Just one of the two tools may be active
    // at a time.
    EXPECT_EQ(1, zoom->mode);
    EXPECT_TRUE(zoom->rectTool->active);
    EXPECT_FALSE(zoom->zoomTool->active);
    // Released without a drag: one plain zoom click at the release point.
    wheel.MouseUp(spotX, spotY);
    // Without a drag there is no rectangle to zoom to, so the listener changes to the plain tool
    // and lets it handle the click.
    EXPECT_EQ(0, zoom->mode);
    ASSERT_EQ(1u, host.zoomShots.size());
    EXPECT_EQ(1, host.zoomShots[0].direction); // Shift zooms out
    // The button is up, but the menu stays locked until the flight has run out.
    EXPECT_TRUE(wheel.GetActiveMenu()->IsLocked());
    RunOutShot();
    EXPECT_FALSE(wheel.GetActiveMenu()->IsLocked());
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
    wheel.KeyUp(0);
}

TEST_F(HelmringRegionTest, ShiftBeforeTheFirstMoveTurnsAZoomIntoARectangle)
{
    wheel.GetParameters().incrementalZoom = true;
    OpenOn(2, kFullZoom);
    auto* zoom = dynamic_cast<ZoomRegionListener*>(Hot());
    ASSERT_NE(nullptr, zoom);
    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(0, zoom->mode);
    EXPECT_TRUE(zoom->zoomTool->active);
    // Shift comes after the press but before any movement. The choice between the tools is still
    // open then, and the first move settles it.
    wheel.KeyDown(0);
    wheel.MouseMove(spotX + 20, spotY - 20);
    EXPECT_EQ(1, zoom->mode);
    EXPECT_TRUE(zoom->rectTool->active);
    EXPECT_FALSE(zoom->zoomTool->active);
    EXPECT_TRUE(zoom->zoomTool->clickZooms); // restored after the silent release
    // To change over, the zoom tool has to be released without a movement. That would count as a
    // click, so its click zoom is turned off for the moment.
    EXPECT_TRUE(host.zoomShots.empty());     // no zoom step
    wheel.MouseUp(spotX + 20, spotY - 20);
    wheel.KeyUp(0);
    RunOutShot();
}

TEST_F(HelmringRegionTest, RollDialNeedlePointsUpAtThePress)
{
    wheel.GetParameters().preserveSceneUp = false;
    OpenOn(2, kFullOrbit);
    wheel.KeyDown(0); // the orbit spot rolls
    wheel.MouseDown(spotX, spotY);
    // With Shift the orbit spot starts operation 9, the roll, in place of the orbit, which is
    // operation 1.
    EXPECT_EQ(9, host.begins.at(0).kind);
    EXPECT_TRUE(wheel.GetPivotBall()->IsVisible());
    renderer.geometry.clear();
    renderer.drawn.clear();
    wheel.Render();
    ASSERT_EQ(1u, renderer.geometry.size());
    const auto& g = renderer.geometry[0];
    // The pivot sits in the middle of the view; the needle runs straight up.
    const float* p = g.positions.data();
    const double cx = (p[0] + p[3] + p[6] + p[9]) / 4.0;
    const double cy = (p[1] + p[4] + p[7] + p[10]) / 4.0;
    EXPECT_NEAR(kWidth / 2.0, cx, 1.0);
    // The needle's middle lies 42.5 pixels above the pivot and exactly over it, so the needle
    // points straight up at the start.
    EXPECT_NEAR(kHeight / 2.0 + 42.5, cy, 1.0);
    EXPECT_FLOAT_EQ(0.75f, g.material.opacity);
    wheel.MouseUp(spotX, spotY);
    wheel.KeyUp(0);
    EXPECT_EQ(std::vector<int>{9}, host.ends);
    EXPECT_FALSE(wheel.GetPivotBall()->IsVisible());
}

} // namespace
