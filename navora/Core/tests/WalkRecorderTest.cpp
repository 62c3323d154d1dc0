/*
 * Drives a WalkRecorder mostly through the storyboard that owns it, on a host whose clock moves
 * only when a test ticks it. Cameras reach the recorder either from a running operation, tick by
 * tick, or straight through OnUpdateOperation, and finishing turns them into recorded elements of
 * the shot being edited. The tests then check that shot, the returned key and mouse results, and
 * the observer's log. Recording has to be started on the board before GetWalkRecorder gives
 * anything, and finishing or cancelling makes it null again.
 */
#include "FakeHost.h"
#include "StoryboardTestHost.h"
#include "WalkRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Navora;

namespace {

// The clock-driven host with operations that move the eye one unit a tick.
class WalkHost : public ShotTestHost {
public:
    Operation* CreateOperation(int kind) override { return new FakeOperation(kind, &log); }
};

struct WalkFixture : StoryboardFixture {
    WalkFixture()
    {
        // The host has to be in place and a shot opened for editing before a test records, because
        // a finished walk is written into the edited shot.
        board->SetCameraOperations(&walkHost);
        sequence = AddSequence(L"A", 1);
        shot = sequence->GetFirstShot();
        board->EditShot(shot);
    }
    ~WalkFixture()
    {
        // The board lives in the base class and would outlive walkHost, since derived members are
        // destroyed first. Shutting it down and releasing it here lets it go while the host it
        // points to still exists.
        board->Shutdown();
        board.reset();
    }
    WalkHost walkHost;
    Sequence* sequence = nullptr;
    StoryboardShot* shot = nullptr;
};

// A camera on the x axis looking along +y at a target 10 units ahead. Two of these differ only by
// a shift in x, so a test can tell from eye.x which one it got.
CameraParameters CameraAt(double x)
{
    CameraParameters c;
    c.eye = Vector3(x, 0, 0);
    c.target = Vector3(x, 10, 0);
    c.up = Vector3(0, 0, 1);
    c.pivot = c.target;
    return c;
}

} // namespace

TEST(WalkRecorder, StartingARecordingConnectsItToTheOperations)
{
    WalkFixture f;
    ASSERT_TRUE(f.board->StartRecording());
    WalkRecorder* recorder = f.board->GetWalkRecorder();
    ASSERT_NE(nullptr, recorder);
    EXPECT_TRUE(recorder->IsAttached());
    ASSERT_TRUE(f.walkHost.BeginOperation(3, 10, 10));
    f.walkHost.Tick(0.25);
    f.walkHost.Tick(0.25);
    EXPECT_EQ(2u, recorder->cameras.size());
    // Steps are the time since the previous update, not running totals; the totals appear only in
    // the shot's elements.
    EXPECT_EQ((std::vector<double>{0.25, 0.25}), recorder->timeSteps);
    EXPECT_EQ(recorder->cameras.front().eye, recorder->initialCamera.eye);

    // Return finishes into the edited shot and leaves the key to others.
    EXPECT_FALSE(f.board->OnKeyDown(Storyboard::KeyReturn));
    EXPECT_EQ(nullptr, f.board->GetWalkRecorder());
    EXPECT_EQ(StoryboardShot::RecordedWalk, f.shot->type);
    // Two cameras give three elements: the initial camera at time 0, then the recorded ones at
    // 0.25 and 0.5.
    ASSERT_EQ(3u, f.shot->recordedElements.size());
    EXPECT_EQ(0.0, f.shot->recordedElements[0].elapsedTime);
    EXPECT_EQ(0.5, f.shot->recordedElements[2].elapsedTime);
    EXPECT_DOUBLE_EQ(0.5, f.shot->duration);
    // Detached: further updates reach nothing that is gone.
    f.walkHost.Tick(0.25);
    f.walkHost.EndOperation(3);
    EXPECT_EQ("recording finished", f.observer.log.back());
}

TEST(WalkRecorder, NearlyEqualCamerasAreSkippedWithTheirTime)
{
    WalkRecorder r;
    CameraParameters a = CameraAt(0);
    a.autoProjection = true;
    r.OnUpdateOperation(1, 0.1, a);
    CameraParameters same = a;
    same.eye.x += 1e-5; // squared distance 1e-10: nearly equal
    r.OnUpdateOperation(2, 0.3, same);
    r.OnUpdateOperation(5, 0.2, CameraAt(1));
    ASSERT_EQ(2u, r.cameras.size());
    // The skipped update's 0.3 seconds are dropped, not added to the following step, so the walk
    // lasts 0.3 and not 0.6.
    EXPECT_EQ((std::vector<double>{0.1, 0.2}), r.timeSteps);
    EXPECT_EQ(a.eye, r.initialCamera.eye);
    // The camera went in with autoProjection set; the stored copy has it cleared.
    EXPECT_FALSE(r.cameras[0].autoProjection);
    EXPECT_FALSE(r.OnMouseEvent());
}

TEST(WalkRecorder, EscapeCancelsAndTakesTheKey)
{
    WalkFixture f;
    ASSERT_TRUE(f.board->StartRecording());
    // One camera is recorded first, so that cancelling has something to throw away.
    f.board->GetWalkRecorder()->OnUpdateOperation(0, 0.1, CameraAt(3));
    const int before = f.shot->type;
    EXPECT_FALSE(f.board->OnMouseDown(5, 5));
    EXPECT_FALSE(f.board->OnMouseMove(6, 5));
    EXPECT_FALSE(f.board->OnKeyDown(Storyboard::KeySpace));
    EXPECT_TRUE(f.board->OnKeyDown(Storyboard::KeyEscape));
    EXPECT_EQ(nullptr, f.board->GetWalkRecorder());
    EXPECT_EQ(before, f.shot->type);
    EXPECT_EQ("recording cancelled", f.observer.log.back());
    EXPECT_EQ(CursorArrow, f.renderer.GetCurrentCursor());
}

TEST(WalkRecorder, TimeStepsAddUpToTheNextTenth)
{
    WalkFixture f;
    ASSERT_TRUE(f.board->StartRecording());
    WalkRecorder* r = f.board->GetWalkRecorder();
    // The steps sum to 1.33. The elements keep that exact time, while the shot's duration is
    // rounded up to 1.4.
    const double steps[] = {0.5, 0.5, 0.33};
    for (int i = 0; i < 3; ++i)
        r->OnUpdateOperation(0, steps[i], CameraAt(i + 1));
    f.board->FinishRecording(r);
    ASSERT_EQ(4u, f.shot->recordedElements.size());
    const double times[] = {0.0, 0.5, 1.0, 1.33};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(times[i], f.shot->recordedElements[i].elapsedTime, 1e-12);
    EXPECT_NEAR(1.4, f.shot->duration, 1e-12);
}

TEST(WalkRecorder, AWalkWithoutTimePlaysWithoutNaN)
{
    WalkFixture f;
    ASSERT_TRUE(f.board->StartRecording());
    WalkRecorder* r = f.board->GetWalkRecorder();
    // All four elements share time 0 and the duration is 0, so any interpolation that divides by a
    // time span would divide zero by zero.
    for (int i = 0; i < 3; ++i)
        r->OnUpdateOperation(0, 0.0, CameraAt(i + 1));
    f.board->FinishRecording(r);
    EXPECT_EQ(0.0, f.shot->duration);
    ASSERT_EQ(4u, f.shot->recordedElements.size());
    ASSERT_TRUE(f.shot->Play(&f.walkHost));
    const std::vector<CameraParameters> cameras = f.walkHost.RunOut(0.1);
    ASSERT_FALSE(cameras.empty());
    for (const CameraParameters& c : cameras)
        EXPECT_TRUE(IsFinite(c));
    // Even without any time to play, the shot ends on the last recorded camera, the one at x = 3.
    EXPECT_EQ(3.0, f.walkHost.view.eye.x);
}

TEST(WalkRecorder, ARecordingWithoutCamerasLeavesTheShot)
{
    WalkFixture f;
    // A copy, not a reference, or the comparison below would hold the shot against itself.
    const StoryboardShot before = *f.shot;
    ASSERT_TRUE(f.board->StartRecording());
    EXPECT_FALSE(f.board->OnKeyDown(Storyboard::KeyReturn));
    EXPECT_EQ(before.type, f.shot->type);
    EXPECT_TRUE(f.shot->recordedElements.empty());
}

TEST(WalkRecorder, RefusedForParallelViewsWhenNotAllowedAndInPresentation)
{
    WalkFixture f;
    f.walkHost.GetCurrentCamera().projection = 1;
    f.walkHost.Settings().allowParallelNavigation = false;
    EXPECT_FALSE(f.board->CanStartRecording());
    EXPECT_FALSE(f.board->StartRecording());
    f.walkHost.Settings().allowParallelNavigation = true;
    EXPECT_TRUE(f.board->CanStartRecording());
    ASSERT_TRUE(f.board->StartRecording());
    // Starting from a parallel view switches the view to projection 0.
    EXPECT_EQ(0, f.walkHost.view.projection);
    EXPECT_FALSE(f.board->StartRecording());
    // The running recording is cancelled first, so that the refusal below comes from the
    // presentation mode and not from a recording already in progress.
    f.board->CancelRecording();
    f.board->SetMode(Storyboard::Presentation);
    EXPECT_FALSE(f.board->StartRecording());
}

TEST(WalkRecorder, DrawsTheLabelCentredAtTheBottom)
{
    WalkFixture f;
    f.board->SetViewSize(800, 600);
    ASSERT_TRUE(f.board->StartRecording());
    f.renderer.drawn.clear();
    f.board->Draw(true);
    ASSERT_EQ(1u, f.renderer.drawn.size());
    EXPECT_EQ("icon", f.renderer.drawn[0].kind);
    EXPECT_EQ(400.0, f.renderer.drawn[0].box.centre.x);
    // Half of the 800 pixel width, and 20 up from the bottom edge: y grows upwards here.
    EXPECT_EQ(20.0, f.renderer.drawn[0].box.centre.y);
}
