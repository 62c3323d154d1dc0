/*
 * Playback is tested here with time moved by hand: the host's tick moves the camera, then the
 * board's draw paints the frame and advances the playback. Frame bundles these two calls and reads
 * the fade out of what the recording renderer collected, while StillShots builds sequences of
 * known length, so that a test reaches a given moment by counting frames. The seeking tests place
 * the playback with SeekPlayback before the tick and compare the resulting camera with one worked
 * out separately. Where a test both ticks and draws, the tick comes first.
 */
#include "CameraPath.h"
#include "StoryboardTestHost.h"

#include <gtest/gtest.h>

#include <set>

using namespace Navora;

namespace {

// One frame: the camera operations tick, then the storyboard draws (and
// advances). Returns the fade drawn in this frame, 0 when none.
double Frame(StoryboardFixture& f, double seconds, float* level = nullptr)
{
    // The draw works on the state the tick leaves and may itself start the next shot, so swapping
    // the two would shift fades and shot changes by a frame.
    f.host.Tick(seconds);
    // The recorder accumulates, so without this the loop below could find the fade of an earlier
    // frame.
    f.renderer.drawn.clear();
    f.board->Draw(true);
    // The first geometry entry counts as the fade. Without one the result is 0 and level keeps its
    // old value.
    for (const RecordingRenderer::Drawn& d : f.renderer.drawn)
        if (d.kind == "geometry") {
            if (level)
                *level = d.level;
            return d.opacity;
        }
    return 0.0;
}

// The one second transition shows as half a second on each side of a shot change. Tests that need
// a cut or another length overwrite the fields on the returned sequence.
Sequence* StillShots(StoryboardFixture& f, int count, double duration = 3.0)
{
    Sequence* s = f.AddSequence(L"Stills", count);
    for (StoryboardShot* shot : s->shots) {
        shot->type = StoryboardShot::Still;
        shot->duration = duration;
        shot->transitionType = StoryboardShot::FadeFromBlack;
        shot->transitionDuration = 1.0;
    }
    return s;
}

} // namespace

TEST(StoryboardPlayback, FadesToBlackHalfASecondInAndOut)
{
    StoryboardFixture f;
    Sequence* s = StillShots(f, 2);
    ASSERT_TRUE(f.board->PlaySequence(s));
    // A value that is neither black (0) nor white (1), so the check of level fails if no fade
    // geometry was drawn.
    float level = -1;
    EXPECT_DOUBLE_EQ(1.0, Frame(f, 0.0, &level)); // starts fully black
    EXPECT_EQ(0.0f, level);
    // Halfway through the half second of clearing: 1 - 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(0.5, Frame(f, 0.25), 1e-9);
    EXPECT_EQ(0.0, Frame(f, 0.25)); // clear after 0.5 s
    double mid = 0.0;
    for (int i = 0; i < 30; ++i)
        mid = Frame(f, 0.05);
    EXPECT_EQ(0.0, mid); // 2.0 s: mid-shot, no fade
    double late = 0.0;
    for (int i = 0; i < 18; ++i)
        late = Frame(f, 0.05); // 2.9 s: fading out towards the next
    EXPECT_GT(late, 0.9);
    EXPECT_LE(late, 1.0);
    // The move ends; the next shot starts covered and clears in 0.5 s.
    double alpha = 0.0;
    // At 2.9 s of 3.0 the change is about two frames away; the limit of 20 keeps a playback that
    // hangs from looping forever. The draw that switches shots also paints the new shot's cover,
    // so alpha ends as the fade of that very frame.
    for (int i = 0; i < 20 && f.board->GetCurrentShot() != s->GetShot(1); ++i)
        alpha = Frame(f, 0.05);
    EXPECT_EQ(s->GetShot(1), f.board->GetCurrentShot());
    EXPECT_DOUBLE_EQ(1.0, alpha);
    EXPECT_NEAR(0.5, Frame(f, 0.25), 1e-9);

    // A cut never fades; white fades at level 1.
    s->GetShot(1)->transitionType = StoryboardShot::Cut;
    // PlayShot is accepted although a shot is already running, and restarts it with the changed
    // transition.
    ASSERT_TRUE(f.board->PlayShot(s->GetShot(1)));
    EXPECT_EQ(0.0, Frame(f, 0.0));
    s->GetShot(0)->transitionType = StoryboardShot::FadeFromWhite;
    ASSERT_TRUE(f.board->PlayShot(s->GetShot(0)));
    // level still holds the 0 of the black fade, so reading 1 below proves that this frame wrote
    // it.
    EXPECT_DOUBLE_EQ(1.0, Frame(f, 0.0, &level));
    EXPECT_EQ(1.0f, level);
}

TEST(StoryboardPlayback, ACameraPathEndsAtItsLastKeyUnlessItWaitsThere)
{
    // With no wait the last key takes up no time, so it is the end of the move and does not become
    // the current shot: 2 shots are seen. A wait of 2 s gives it a stretch of its own, and 3 are
    // seen.
    for (double lastWait : {0.0, 2.0}) {
        StoryboardFixture f;
        Sequence* s = f.AddSequence(L"Path", 3, Sequence::CameraPathType);
        s->GetShot(2)->waitingTime = lastWait;
        // The wait was changed after the sequence was made, so the path is rebuilt to take it in
        // before playing.
        s->RebuildCameraPath();
        ASSERT_TRUE(f.board->PlaySequence(s));
        std::set<StoryboardShot*> played;
        // 400 frames of 0.1 s allow 40 s, a bound that ends the loop if the playback does not.
        for (int i = 0; i < 400 && f.board->IsPlaying(); ++i) {
            played.insert(f.board->GetCurrentShot());
            Frame(f, 0.1);
        }
        EXPECT_FALSE(f.board->IsPlaying());
        // The current shot may be null while playing, and would otherwise be counted as a shot.
        played.erase(nullptr);
        EXPECT_EQ(lastWait > 0 ? 3u : 2u, played.size()) << lastWait;
        EXPECT_EQ(lastWait > 0, played.count(s->GetShot(2)) == 1);
    }
}

TEST(StoryboardPlayback, LoopRepeatsStoriesAndShots)
{
    StoryboardFixture f;
    Sequence* a = StillShots(f, 1, 0.5);
    Sequence* b = StillShots(f, 1, 0.5);
    f.board->SetLooping(true);
    ASSERT_TRUE(f.board->PlayFirstStory());
    std::vector<StoryboardShot*> order;
    for (int i = 0; i < 40 && order.size() < 3; ++i) {
        // Only changes of the shot are noted, so five frames on one shot leave a single entry. The
        // third entry can only come from the story starting over.
        if (order.empty() || order.back() != f.board->GetCurrentShot())
            order.push_back(f.board->GetCurrentShot());
        Frame(f, 0.1);
    }
    EXPECT_EQ((std::vector<StoryboardShot*>{a->GetFirstShot(), b->GetFirstShot(), a->GetFirstShot()}), order);

    f.board->StopPlayback();
    ASSERT_TRUE(f.board->PlayShot(b->GetFirstShot()));
    // Three seconds is six times the length of this shot, so it is still playing only if the loop
    // repeats the single shot.
    for (int i = 0; i < 30; ++i)
        Frame(f, 0.1);
    EXPECT_TRUE(f.board->IsPlaying());
    f.board->SetLooping(false);
    // Turning the loop off does not cut the running pass short; the 3 s leave ample time for it to
    // finish.
    for (int i = 0; i < 30; ++i)
        Frame(f, 0.1);
    EXPECT_FALSE(f.board->IsPlaying());
    EXPECT_EQ("stopped", f.observer.log.back());
}

TEST(StoryboardPlayback, PauseAndResumeContinueAtTheSavedTime)
{
    StoryboardFixture f;
    Sequence* s = StillShots(f, 2);
    ASSERT_TRUE(f.board->PlaySequence(s));
    Frame(f, 0.0);
    // 12 frames of 0.1 s give 1.2 s, well inside the first shot of 3 s.
    for (int i = 0; i < 12; ++i)
        Frame(f, 0.1);
    ASSERT_TRUE(f.board->PausePlayback());
    EXPECT_TRUE(f.board->IsPaused());
    EXPECT_FALSE(f.host.IsShotRunning());
    EXPECT_EQ("paused", f.observer.log.back());
    // A second pause is refused, so it can't overwrite the saved time.
    EXPECT_FALSE(f.board->PausePlayback());
    // 5 s is longer than the whole shot. If this time leaked into the playback, the elapsed time
    // below would not be 1.2.
    f.host.Tick(5.0); // time passes while paused
    ASSERT_TRUE(f.board->ResumePlayback());
    EXPECT_EQ("resumed", f.observer.log.back());
    ASSERT_TRUE(f.host.IsShotRunning());
    EXPECT_EQ(s->GetShot(0), f.board->GetCurrentShot());
    EXPECT_NEAR(1.2, f.host.GetCurrentShot()->GetElapsedTime(), 1e-9);
    // Only the newest entry is compared: resuming disables the editor again.
    EXPECT_EQ(std::vector<std::string>({"disabled"}),
              std::vector<std::string>(f.editor.log.end() - 1, f.editor.log.end()));
    // Stopping a pause enables the editor again.
    ASSERT_TRUE(f.board->PausePlayback());
    // A paused playback still counts as something to stop, so this succeeds although no shot is
    // running.
    ASSERT_TRUE(f.board->StopPlayback());
    EXPECT_EQ("enabled", f.editor.log.back());
    EXPECT_FALSE(f.board->IsPaused());
}

TEST(StoryboardPlayback, APreviewRestoresTheCamera)
{
    StoryboardFixture f;
    Sequence* s = StillShots(f, 2, 0.5);
    // The copy has to be taken first, because the preview moves the view at once, before any tick.
    const CameraParameters before = f.host.view;
    StoryboardShot* shot = s->GetShot(1);
    ASSERT_TRUE(f.board->PreviewShot(shot, false));
    EXPECT_EQ(shot->camera.eye, f.host.view.eye);
    EXPECT_EQ("layout on", f.editor.log.back());
    for (int i = 0; i < 20 && f.board->IsPlaying(); ++i)
        Frame(f, 0.1);
    EXPECT_FALSE(f.board->IsPlaying());
    EXPECT_EQ(before.eye, f.host.view.eye);
    EXPECT_EQ("layout off", f.editor.log.back());

    // With the preview loop it repeats whatever the loop button says; a
    // pause stops it and restores the camera too.
    ASSERT_TRUE(f.board->PreviewShot(shot, true));
    // 2 s is four passes of the 0.5 s shot, so without the loop the preview would be over.
    for (int i = 0; i < 20; ++i)
        Frame(f, 0.1);
    EXPECT_TRUE(f.board->IsPreviewing());
    ASSERT_TRUE(f.board->PausePlayback());
    // Pausing a preview ends it instead of saving a position, so there is nothing to resume.
    EXPECT_FALSE(f.board->IsPaused());
    EXPECT_FALSE(f.board->IsPreviewing());
    EXPECT_EQ(before.eye, f.host.view.eye);
}

TEST(StoryboardPlayback, PresentationModeDrawsNothingWhilePlaying)
{
    StoryboardFixture f;
    Sequence* s = StillShots(f, 1);
    // The strip is made visible so that an empty frame comes from the presentation mode, not from
    // a hidden strip.
    f.board->SetVisible(true);
    f.board->SetMode(Storyboard::Presentation);
    ASSERT_TRUE(f.board->PlaySequence(s));
    // Reset after the start, so that only the drawing of the next frame is counted.
    f.renderer.begins = 0;
    Frame(f, 0.0);
    EXPECT_EQ(0, f.renderer.begins);
    EXPECT_EQ(CursorBlank, f.renderer.GetCurrentCursor());
}

TEST(StoryboardPlayback, GoToShotGlidesThereInAQuarterSecond)
{
    StoryboardFixture f;
    Sequence* s = StillShots(f, 2);
    StoryboardShot* target = s->GetShot(1);
    ASSERT_TRUE(f.board->GoToShotCamera(target));
    // 0.5 s is twice the length of the glide. No draw is needed: the host's ticks alone bring the
    // camera there.
    for (int i = 0; i < 5; ++i)
        f.host.Tick(0.1);
    EXPECT_FALSE(f.host.IsShotRunning());
    EXPECT_NEAR(target->camera.eye.x, f.host.view.eye.x, 1e-9);
    ASSERT_TRUE(f.board->PlayShot(target));
    EXPECT_FALSE(f.board->GoToShotCamera(target)); // refused while playing
}

namespace {

// Counts the rewind steps a storyboard opens and closes.
class RewindCountingStoryboard : public Storyboard {
public:
    // One eye position per call, so the size counts the calls and the values tell which camera was
    // handed over.
    std::vector<Vector3> starts;
    std::vector<Vector3> commits;

protected:
    void RecordRewindStart(const CameraParameters& camera) override { starts.push_back(camera.eye); }
    void CommitRewindStep(const CameraParameters& camera) override { commits.push_back(camera.eye); }
};

} // namespace

TEST(StoryboardPlayback, StoryboardMovesBracketARewindStep)
{
    StoryboardFixture f;
    auto* board = new RewindCountingStoryboard();
    // The fixture takes ownership here; the raw pointer stays for reaching the two lists, which
    // the base type does not have. The new board has none of the old one's connections, so they
    // are set again before Initialize.
    f.board.reset(board);
    board->SetCameraOperations(&f.host);
    board->SetRenderer(&f.renderer);
    board->SetViewSize(800, 600);
    board->Initialize();
    Sequence* s = StillShots(f, 2, 0.5);
    const Vector3 before = f.host.view.eye;
    ASSERT_TRUE(board->GoToShotCamera(s->GetShot(1)));
    // The step opens inside GoToShotCamera, before the first tick, and with the camera as it was
    // before the glide.
    ASSERT_EQ(1u, board->starts.size());
    EXPECT_EQ(before, board->starts[0]);
    for (int i = 0; i < 5; ++i) {
        f.host.Tick(0.1);
        board->Draw(true);
    }
    // The frames go on past the end of the glide, so a second commit would show up here.
    ASSERT_EQ(1u, board->commits.size());
    EXPECT_EQ(s->GetShot(1)->camera.eye, board->commits[0]);
}

TEST(StoryboardPlayback, ReplacingTheStoryEndsAPauseThatPointsIntoIt)
{
    StoryboardFixture f;
    Sequence* s = StillShots(f, 2);
    ASSERT_TRUE(f.board->PlaySequence(s));
    Frame(f, 0.1);
    ASSERT_TRUE(f.board->PausePlayback());
    // After this s points to a sequence that no longer exists and must not be used.
    f.board->Clear(); // the paused sequence is gone
    EXPECT_FALSE(f.board->IsPaused());
    EXPECT_FALSE(f.board->ResumePlayback());
    EXPECT_EQ("stopped", f.observer.log.back());
}

namespace {

// The shot whose time holds t, of shots lasting the given seconds each.
int ShotAt(const std::vector<double>& durations, double t)
{
    // Each shot owns its start but not its end, so a time exactly on a cut belongs to the next
    // shot. With 1.03, 0.96 and 1.07 s, t = 1.1 leaves 0.07 after the first and gives 1; from 3.06
    // on the result is -1.
    for (size_t i = 0; i < durations.size(); ++i) {
        if (t < durations[i])
            return int(i);
        t -= durations[i];
    }
    return -1;
}

} // namespace

// A recording's frames come at fixed steps: each one placed at its time
// shows the shot that time falls in, at every rate, across every cut (the
// ticks alone start a shot one frame late and lose what the last frame of
// the shot before ran over).
TEST(StoryboardPlayback, SeekingPlacesEachFrameInTheShotItsTimeFallsIn)
{
    // The cuts at 1.03 and 1.99 s fall between the frames at all three rates, so rounding can't
    // move a frame across a cut. At 10 fps the first lies between frames 10 and 11.
    const std::vector<double> durations = {1.03, 0.96, 1.07};
    for (double fps : {10.0, 12.0, 25.0}) {
        SCOPED_TRACE(fps);
        StoryboardFixture f;
        Sequence* s = StillShots(f, 3);
        for (size_t i = 0; i < durations.size(); ++i) {
            s->GetShot(i)->duration = durations[i];
            s->GetShot(i)->transitionType = StoryboardShot::Cut;
        }
        ASSERT_TRUE(f.board->PlaySequence(s));
        const double total = s->GetDuration();
        int mismatches = 0;
        for (int k = 0; k / fps < total; ++k) {
            // Computed afresh from k, so no rounding error builds up over the frames.
            const double t = k / fps;
            // The seek comes before the tick, and the tick then shows the camera of t itself, not
            // of t plus one step.
            ASSERT_TRUE(f.board->SeekPlayback(t)) << "frame " << k;
            // The frame: the tick of its time, the picture, then the strip.
            f.host.Tick(k == 0 ? 0.0 : 1.0 / fps);
            // The fixture's shots stand 10 apart in x, which turns the eye into a shot index: x =
            // 20 is shot 2. It is read before the draw, which may already advance the playback.
            const double shown = f.host.view.eye.x / 10.0;
            f.board->Draw(true);
            const int expected = ShotAt(durations, t);
            EXPECT_DOUBLE_EQ(shown, expected) << "frame " << k << " at " << t << " s";
            mismatches += shown != expected;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_FALSE(f.board->SeekPlayback(total + 0.01)) << "past the end";
    }
}

// A camera path placed at a time shows the path's camera of that time,
// keys with waits and the last key included.
TEST(StoryboardPlayback, SeekingAlongACameraPathFollowsThePath)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"Path", 4, Sequence::CameraPathType);
    s->GetShot(1)->waitingTime = 0.5;
    s->GetShot(3)->waitingTime = 1.0;
    s->RebuildCameraPath();
    ASSERT_TRUE(s->path);
    ASSERT_TRUE(f.board->PlaySequence(s));
    const double total = s->GetDuration();
    // The waits alone make 1.5 s, so this ensures that some travel between the keys is sampled
    // too.
    ASSERT_GT(total, 2.0);
    for (double t = 0.0; t < total; t += 0.07) {
        ASSERT_TRUE(f.board->SeekPlayback(t)) << t;
        f.host.Tick(0.07);
        Vector3 eye, direction, up;
        // The path evaluated directly is the reference. The 0.07 s of the tick do not count: the
        // first round ticks 0.07 but expects the camera of 0.
        ASSERT_TRUE(s->path->Evaluate(t, eye, direction, up));
        EXPECT_NEAR(f.host.view.eye.x, eye.x, 1e-9) << t;
        EXPECT_NEAR(f.host.view.eye.y, eye.y, 1e-9) << t;
        EXPECT_NEAR(f.host.view.eye.z, eye.z, 1e-9) << t;
        f.board->Draw(true);
    }
}

// Placing the playback of a whole story walks into its later sequences.
TEST(StoryboardPlayback, SeekingAStoryReachesItsLaterSequences)
{
    StoryboardFixture f;
    Sequence* a = StillShots(f, 1, 0.5);
    Sequence* b = StillShots(f, 2, 0.5);
    ASSERT_TRUE(f.board->PlayFirstStory());
    // Sequence a covers 0 to 0.5 s and the shots of b cover 0.5 to 1.0 and 1.0 to 1.5, so 0.75 is
    // 0.25 s into b's first shot.
    ASSERT_TRUE(f.board->SeekPlayback(0.75));
    EXPECT_EQ(f.board->GetCurrentShot(), b->GetShot(0));
    EXPECT_EQ(f.board->GetPlayedSequence(), b);
    ASSERT_TRUE(f.board->SeekPlayback(1.25));
    EXPECT_EQ(f.board->GetCurrentShot(), b->GetShot(1));
    // Seeking also goes backwards, out of b and into the sequence before it.
    ASSERT_TRUE(f.board->SeekPlayback(0.1));
    EXPECT_EQ(f.board->GetCurrentShot(), a->GetShot(0));
    // The end is exclusive: the story lasts exactly 1.5 s, so that time is already outside.
    EXPECT_FALSE(f.board->SeekPlayback(1.5));
    f.board->StopPlayback();
    EXPECT_FALSE(f.board->SeekPlayback(0.1)) << "nothing plays";
}
