/*
 * Checks the storyboard's model from naming up to playback: sequence timing, shot order and
 * ownership, edits through the board, observers, and the fades and motions of single shots. Tests
 * of the model build sequences and stories directly, while tests of the board go through a fixture
 * that joins it to a fake renderer, editor and host. Objects made with new are handed to a
 * sequence, story or board that then owns them, and what is removed comes back to the test to
 * free.
 */
#include "CameraPath.h"
#include "StoryboardTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// The caller owns the result until it passes it to AddSequence.
Sequence* NamedSequence(const std::wstring& name)
{
    auto* s = new Sequence();
    s->name = name;
    return s;
}

} // namespace

TEST(StoryboardNaming, NewSequencesFillTheFirstGapAndShotsCountPerSequence)
{
    StoryboardFixture f;
    Story* story = f.board->GetStory();
    ASSERT_NE(nullptr, story);
    story->AddSequence(NamedSequence(L"Sequence #1"));
    story->AddSequence(NamedSequence(L"Sequence #3"));
    // With #1 and #3 taken, a name made from the count plus one would be #3 again, so the search
    // has to look for the free number 2. The new sequence is not in the story yet when it is
    // named.
    Sequence fresh;
    f.board->NameNewSequence(story, &fresh);
    EXPECT_EQ(L"Sequence #2", fresh.name);

    Sequence* first = story->GetSequence(0);
    Sequence* second = story->GetSequence(1);
    StoryboardShot* a = f.board->AddNewShot(first, false);
    StoryboardShot* b = f.board->AddNewShot(first, false);
    // The second sequence has no shots, so its numbering starts at 1 again although the first
    // already holds two.
    StoryboardShot* c = f.board->AddNewShot(second, false);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(L"Shot #1", a->name);
    EXPECT_EQ(L"Shot #2", b->name);
    EXPECT_EQ(L"Shot #1", c->name);
}

TEST(StoryboardNaming, FormatsFromTheStringTableAndTheirFallbacks)
{
    struct Case {
        std::wstring format;
        std::wstring expected;
    };
    // A format is used only if it takes exactly one number; otherwise the built-in one steps in,
    // so a bad translation can neither read a missing argument nor give every shot the same name.
    const Case cases[] = {
        {L"", L"Shot #1"},              // empty text: built-in format
        {L"Take %d", L"Take 1"},        // translated format
        {L"%d%% take", L"1% take"},     // escaped percent
        {L"Take %s", L"Shot #1"},       // a conversion with no argument behind it
        {L"Take %d of %d", L"Shot #1"}, // two numbers asked for
        {L"Take", L"Shot #1"},          // no number: every name would collide
    };
    for (const Case& c : cases) {
        StoryboardFixture f;
        f.renderer.strings[75] = c.format;
        Sequence sequence;
        StoryboardShot shot;
        // The sequence is empty in each case, so the number is 1 throughout and the format alone
        // decides the result.
        f.board->NameNewShot(&sequence, &shot);
        // Narrowing each wide character is enough for the failure message, as these formats are
        // plain ASCII.
        EXPECT_EQ(c.expected, shot.name) << std::string(c.format.begin(), c.format.end());
    }
    Storyboard bare; // no renderer at all
    Sequence sequence;
    StoryboardShot shot;
    bare.NameNewShot(&sequence, &shot);
    EXPECT_EQ(L"Shot #1", shot.name);
}

TEST(SequenceDuration, SetDurationScalesEveryShotsTiming)
{
    Sequence s;
    for (int i = 0; i < 2; ++i) {
        auto* shot = new StoryboardShot();
        shot->duration = 5.0;
        shot->speed = 4.0;
        shot->transitionDuration = 1.0;
        s.AddShot(shot);
    }
    EXPECT_DOUBLE_EQ(10.0, s.GetDuration());
    // Going from 10 to 20 gives a factor of 2: durations and transitions double (5 to 10, 1 to 2)
    // while speed halves (4 to 2), so speed times duration stays 20 for each shot.
    s.SetDuration(20.0);
    for (StoryboardShot* shot : s.shots) {
        EXPECT_DOUBLE_EQ(10.0, shot->duration);
        EXPECT_DOUBLE_EQ(2.0, shot->transitionDuration);
        EXPECT_DOUBLE_EQ(2.0, shot->speed);
    }
    EXPECT_DOUBLE_EQ(20.0, s.GetDuration());

    // Waiting times count; a sequence of no length is left alone.
    s.shots[0]->waitingTime = 1.5;
    EXPECT_DOUBLE_EQ(21.5, s.GetDuration());
    Sequence empty;
    empty.type = Sequence::CameraPathType;
    EXPECT_EQ(0.0, empty.GetDuration());
    // A total of 0 gives no factor to scale by, since 5 / 0 is not finite, so the call must leave
    // the sequence as it was.
    empty.SetDuration(5.0);
    EXPECT_EQ(0.0, empty.GetDuration());
}

TEST(SequenceShots, CameraPathsMakeKeyFramesAndShowTheComputedTiming)
{
    Sequence s;
    s.type = Sequence::CameraPathType;
    CameraParameters c;
    c.up = Vector3(0, 0, 1);
    for (int i = 0; i < 3; ++i) {
        c.eye = Vector3(30.0 * i, 0, 0);
        c.target = c.eye + Vector3(0, 10, 0);
        auto* shot = new StoryboardShot(c);
        // Set to something other than KeyFrame on purpose, to show that adding to a camera path
        // overwrites the type.
        shot->type = StoryboardShot::ZoomIn;
        shot->speedControl = i == 0 ? CameraPath::SetSpeed : CameraPath::SetTime;
        shot->speed = 6.0;
        shot->duration = 4.0;
        s.AddShot(shot);
    }
    for (StoryboardShot* shot : s.shots) {
        EXPECT_EQ(StoryboardShot::KeyFrame, shot->type);
        EXPECT_EQ(s.path, shot->path);
    }
    // Set speed: the time is computed (5f/3a for a segment ramping both ways
    // is not this case: key 0 ramps up only); set time: the speed is.
    EXPECT_NEAR(s.path->GetKeyTime(0, false), s.shots[0]->duration, 1e-12);
    // The value the shot asked for is compared exactly, the computed one with a tolerance. For
    // shot 0 speed is the input and duration the result; for shot 1 it is the other way round.
    EXPECT_EQ(6.0, s.shots[0]->speed);
    EXPECT_EQ(4.0, s.shots[1]->duration);
    EXPECT_NEAR(s.path->GetKeySpeed(1), s.shots[1]->speed, 1e-12);
    EXPECT_GT(s.shots[1]->speed, 0.0);
    EXPECT_NEAR(s.path->GetDuration(), s.GetDuration(), 1e-12);

    // Inserting in the middle keeps the shot's own type.
    auto* inserted = new StoryboardShot(c);
    inserted->type = StoryboardShot::Orbit;
    // The old shot 1 moves to position 2, and its keyIndex has to follow, or it would point at
    // another shot's key.
    s.InsertShot(1, inserted);
    EXPECT_EQ(StoryboardShot::Orbit, inserted->type);
    EXPECT_EQ(1u, inserted->keyIndex);
    EXPECT_EQ(2u, s.shots[2]->keyIndex);
}

// Shots added together make the same camera path as shots added one by
// one, with one rebuild.
TEST(SequenceShots, ShotsAddedTogetherMakeTheSamePathAsOneByOne)
{
    Sequence single;
    Sequence together;
    single.type = together.type = Sequence::CameraPathType;
    std::vector<std::unique_ptr<StoryboardShot>> list;
    CameraParameters c;
    c.up = Vector3(0, 0, 1);
    for (int i = 0; i < 4; ++i) {
        c.eye = Vector3(25.0 * i, 5.0 * i, 0);
        c.target = c.eye + Vector3(0, 10, 0);
        for (Sequence* s : {&single, &together}) {
            auto shot = std::make_unique<StoryboardShot>(c);
            shot->speedControl = i % 2 == 0 ? CameraPath::SetTime : CameraPath::KeepSpeed;
            shot->duration = 3.0 + i;
            // Both sequences get equal shots but need their own objects, because each sequence
            // owns what it is given.
            if (s == &single)
                single.AddShot(shot.release());
            else
                list.push_back(std::move(shot));
        }
    }
    together.AddShots(std::move(list));
    ASSERT_EQ(4u, together.GetShotCount());
    // Without this check, two null paths would compare equal in the loop below and pass.
    ASSERT_TRUE(together.path);
    EXPECT_DOUBLE_EQ(single.GetDuration(), together.GetDuration());
    for (size_t i = 0; i < 4; ++i) {
        const StoryboardShot* a = single.shots[i];
        const StoryboardShot* b = together.shots[i];
        EXPECT_EQ(StoryboardShot::KeyFrame, b->type);
        EXPECT_EQ(together.path, b->path);
        EXPECT_EQ(i, b->keyIndex);
        EXPECT_DOUBLE_EQ(a->duration, b->duration);
        EXPECT_DOUBLE_EQ(a->speed, b->speed);
    }
    // Taken out, a shot is the caller's; the rest stay the sequence's.
    std::unique_ptr<StoryboardShot> taken(together.RemoveShot(together.shots[1]));
    EXPECT_EQ(3u, together.GetShotCount());
    EXPECT_EQ(Sequence::npos, together.IndexOfShot(taken.get()));
}

// A story's sequences move behind another story's in their order, at once;
// the first story keeps nothing and frees nothing it gave away.
TEST(StorySequences, TakeSequencesOfMovesAllInOrder)
{
    Story to;
    Story from;
    auto* kept = new Sequence();
    kept->name = L"kept";
    to.AddSequence(kept);
    std::vector<Sequence*> moved;
    for (int i = 0; i < 3; ++i) {
        auto* s = new Sequence();
        s->name = L"moved " + std::to_wstring(i);
        from.AddSequence(s);
        moved.push_back(s);
    }
    to.TakeSequencesOf(from);
    to.TakeSequencesOf(to); // nothing
    EXPECT_TRUE(from.IsEmpty());
    ASSERT_EQ(4u, to.GetSequenceCount());
    EXPECT_EQ(kept, to.GetSequence(0));
    // The offset of 1 skips the kept sequence, which stays in front.
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i], to.GetSequence(i + 1));
    // Now the receiving story's: taken out of it, handed back, deleted.
    std::unique_ptr<Sequence> back(to.RemoveSequence(moved[1]));
    EXPECT_EQ(moved[1], back.get());
    EXPECT_TRUE(to.DeleteSequence(moved[2]));
    EXPECT_EQ(2u, to.GetSequenceCount());
}

TEST(StoryboardSequences, AddSequencesOfAppendsAfterTheStorysOwn)
{
    StoryboardFixture f;
    f.AddSequence(L"Existing", 1);
    Story read;
    for (int i = 0; i < 2; ++i) {
        auto* s = new Sequence();
        s->name = L"Read " + std::to_wstring(i);
        read.AddSequence(s);
    }
    // The board takes the sequences over, so the story they were read into must end up empty, or
    // both would own them.
    f.board->AddSequencesOf(read);
    EXPECT_TRUE(read.IsEmpty());
    const Story* story = f.board->GetStory();
    ASSERT_EQ(3u, story->GetSequenceCount());
    EXPECT_EQ(L"Existing", story->GetSequence(0)->name);
    EXPECT_EQ(L"Read 0", story->GetSequence(1)->name);
    EXPECT_EQ(L"Read 1", story->GetSequence(2)->name);
}

TEST(SequenceShots, MovesKeepOrderWhenTheTargetIsNotThere)
{
    Sequence s;
    StoryboardShot* shots[3];
    for (auto*& shot : shots) {
        shot = new StoryboardShot();
        s.AddShot(shot);
    }
    // Lives on the stack and belongs to no sequence, so the calls below must neither store nor
    // delete it.
    StoryboardShot stranger;
    s.MoveShot(shots[0], &stranger);
    s.MoveShot(shots[0], shots[0]);
    EXPECT_EQ(shots[0], s.shots[0]);
    // A null target means the end: the order 0, 1, 2 becomes 1, 2, 0. Naming shot 1 as the target
    // then puts shot 0 back in front of it.
    s.MoveShot(shots[0], nullptr);
    EXPECT_EQ(shots[0], s.shots[2]);
    s.MoveShot(shots[0], shots[1]);
    EXPECT_EQ(shots[0], s.shots[0]);
    EXPECT_EQ(nullptr, s.RemoveShot(&stranger));
    EXPECT_FALSE(s.DeleteShot(&stranger));
}

TEST(StoryboardAddNewShot, DefaultsFollowTheProjection)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 0);
    // Eye to target is 10: the zoom goes in by ceil(7.5).
    StoryboardShot* zoom = f.board->AddNewShot(s, false);
    ASSERT_NE(nullptr, zoom);
    EXPECT_EQ(StoryboardShot::ZoomIn, zoom->type);
    EXPECT_EQ(2, zoom->targetCameraPos);
    // Three quarters of the distance 10 is 7.5, rounded up to 8.
    EXPECT_EQ(8.0, zoom->inOutDistance);
    EXPECT_EQ(zoom, f.board->GetSelectedShotOf(s));
    // Passes when the shot has a thumbnail; the comparison with zoom just turns that into an
    // equality.
    EXPECT_EQ(zoom, f.board->GetShotThumbnail(zoom) ? zoom : nullptr);
    EXPECT_EQ(zoom, f.editor.GetShot());
    EXPECT_TRUE(f.editor.open);
    EXPECT_EQ("shot added", f.observer.log.back());

    f.host.view.projection = 1;
    f.host.view.autoProjection = true;
    StoryboardShot* pan = f.board->AddNewShot(s, false);
    ASSERT_NE(nullptr, pan);
    EXPECT_EQ(StoryboardShot::PanZoom, pan->type);
    EXPECT_EQ(0.5, pan->inOutDistance);
    // The host's view still has the flag set, so it is the shot's own camera that gets it cleared.
    EXPECT_FALSE(pan->camera.autoProjection);

    // Refused without an editor and in presentation mode.
    f.board->SetMode(Storyboard::Presentation);
    EXPECT_EQ(nullptr, f.board->AddNewShot(s, false));
    // Authoring comes back before the editor is taken away, so that each refusal has a single
    // cause.
    f.board->SetMode(Storyboard::Authoring);
    f.board->SetShotEditor(nullptr);
    EXPECT_EQ(nullptr, f.board->AddNewShot(s, false));
}

TEST(StoryboardEdits, DeletingTheOnlyShotRemovesItsSequence)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 1);
    Sequence* t = f.AddSequence(L"B", 3);
    // The sequence goes along with its last shot, so s must not be used after this call.
    f.board->DeleteShot(s->GetFirstShot());
    ASSERT_EQ(1u, f.board->GetStory()->GetSequenceCount());
    EXPECT_EQ(t, f.board->GetStory()->GetFirstSequence());

    f.board->DeleteSequence(t);
    EXPECT_TRUE(f.board->GetStory()->IsEmpty());
    // Every icon the storyboard made went back to the renderer; only the
    // walk-recording label stays.
    f.board->ClearStrip();
    EXPECT_EQ(1u, f.renderer.live.size());
}

TEST(StoryboardEdits, AMoveTheEditorRefusesChangesNothing)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 3);
    StoryboardShot* first = s->GetShot(0);
    StoryboardShot* last = s->GetShot(2);
    f.editor.confirm = false;
    // Emptied first, so that the exact comparison below sees just what the move itself asked of
    // the editor.
    f.editor.log.clear();
    f.board->MoveShot(last, first);
    EXPECT_EQ(last, s->GetShot(2));
    EXPECT_EQ(std::vector<std::string>{"confirm"}, f.editor.log);

    f.editor.confirm = true;
    // The moved shot lands in front of the target: last goes from position 2 to 0 and is then the
    // one in the editor.
    f.board->MoveShot(last, first);
    EXPECT_EQ(last, s->GetShot(0));
    EXPECT_EQ(last, f.editor.GetShot());
}

TEST(StoryboardEdits, AMoveConfirmedAfterTheBoardWasClosedTouchesNothing)
{
    StoryboardFixture f;
    Sequence* s = f.AddSequence(L"A", 2);
    // The question box's event loop lets the host shut the storyboard.
    f.editor.onConfirm = [&] { f.board.reset(); };
    Storyboard* board = f.board.get();
    // The board is destroyed inside this call, so MoveShot must not use its members or the shots
    // once the question returns. Afterwards board and s dangle, and only f.board may be looked at.
    board->MoveShot(s->GetShot(1), s->GetShot(0));
    EXPECT_EQ(nullptr, f.board);
}

TEST(StoryboardEdits, SetStoryReplacesEveryStory)
{
    StoryboardFixture f;
    f.AddSequence(L"A", 2);
    auto* story = new Story();
    story->name = L"next";
    f.board->SetStory(story);
    EXPECT_EQ(story, f.board->GetStory());
    EXPECT_TRUE(story->IsEmpty());
    // Null is ignored and the current story stays, so the board is not left without one.
    f.board->SetStory(nullptr);
    EXPECT_EQ(story, f.board->GetStory());
}

TEST(StoryboardObservers, NullRefusedAndTwiceNotifiesOnce)
{
    StoryboardFixture f;
    // Destroyed before the fixture, being declared after it, so it has to be removed from the
    // board before the test ends.
    RecordingStoryboardObserver o;
    EXPECT_FALSE(f.board->AddObserver(nullptr));
    EXPECT_TRUE(f.board->AddObserver(&o));
    EXPECT_TRUE(f.board->AddObserver(&o));
    f.board->SetVisible(true);
    EXPECT_EQ(std::vector<std::string>{"shown"}, o.log);
    // The result is the number of entries removed: 1 after two adds shows that the second add was
    // accepted without storing a duplicate.
    EXPECT_EQ(1u, f.board->RemoveObserver(&o));
    EXPECT_EQ(0u, f.board->RemoveObserver(&o));
}

TEST(StoryboardShotPlay, ParametersFollowTheMotionType)
{
    ShotTestHost host;
    StoryboardShot walk(host.view);
    walk.type = StoryboardShot::RecordedWalk;
    CameraParameters c = host.view;
    // The times are unevenly spaced, and eye.x equals the time, so each recorded camera is
    // distinct.
    for (double t : {0.0, 1.0, 4.0}) {
        c.eye.x = t;
        walk.AddRecordedElement(c, t);
    }
    walk.duration = 4.0;
    ASSERT_TRUE(walk.Play(&host));
    EXPECT_TRUE(host.IsShotRunning());

    // A zoom whose eye lies on its target does not divide by zero.
    StoryboardShot zoom(host.view);
    zoom.type = StoryboardShot::ZoomIn;
    // The viewing direction now has length zero; normalising it would give 0 / 0, a NaN that
    // IsFinite catches in the cameras below.
    zoom.camera.target = zoom.camera.eye;
    zoom.inOutDistance = 5;
    // The walk has not been run out, so this also shows that a shot can start while another is
    // running.
    ASSERT_TRUE(zoom.Play(&host));
    for (const CameraParameters& cam : host.RunOut(0.1))
        EXPECT_TRUE(IsFinite(cam));

    StoryboardShot odd(host.view);
    odd.type = 12;
    EXPECT_FALSE(odd.Play(&host));
    EXPECT_FALSE(walk.Play(nullptr));
}

TEST(StoryboardShotFade, HalfTimesAndLevels)
{
    struct Case {
        int transition;
        double transitionDuration;
        double duration;
        float half;
        float level;
    };
    // The half time is half the transition, capped by the shot's duration: 4.0 in a shot of 3.0
    // counts as 3.0 and gives 1.5. Types 0 and 1 differ in level alone, and type 2 has no fade, so
    // its half time is 0.
    const Case cases[] = {
        {0, 1.0, 3.0, 0.5f, 0.0f},
        {0, 4.0, 3.0, 1.5f, 0.0f},
        {1, 1.0, 3.0, 0.5f, 1.0f},
        {2, 1.0, 3.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        StoryboardShot shot;
        shot.transitionType = c.transition;
        shot.transitionDuration = c.transitionDuration;
        shot.duration = c.duration;
        // Starting from -1, which no case expects, exposes an output that was left unwritten.
        float half = -1, level = -1;
        shot.GetTransitionFade(half, level);
        EXPECT_FLOAT_EQ(c.half, half);
        EXPECT_FLOAT_EQ(c.level, level);
    }
}
