/*
 * Drives the shot editor's actions the way the board, the dialog's buttons and a user would, and
 * checks that shot, storyboard and dialog agree afterwards. A typical test adds a sequence through
 * the fixture, opens a shot with the board's EditShot, triggers an action on the editor or board
 * and then compares the shot's fields with what the dialog shows. Values entered in the dialog
 * stay pending until an action stores them, which several tests rely on. A BoxAnswerer has to
 * exist before the call that may ask a question, and a wheel lent to the fixture's editor is taken
 * back before it goes out of scope.
 */
#include "ShotEditorTestSupport.h"

#include "Helmring.h"
#include "WalkRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <string>
#include <vector>

using Navora::Sequence;
using Navora::ShotPropertiesDialog;
using Navora::StoryboardShot;
using shoteditortest::BoxAnswerer;

namespace {

class ShotEditorActionsTest : public ::testing::Test {
protected:
    shoteditortest::EditorFixture f;
};

// Returns the names in playing order, so one comparison after a move catches a lost or doubled
// shot as well as a misplaced one.
std::vector<std::wstring> Names(const Sequence* s)
{
    std::vector<std::wstring> names;
    for (const StoryboardShot* shot : s->shots)
        names.push_back(shot->name);
    return names;
}

// Eye and target share x, and nothing else varies, so eye.x alone tells which of several cameras
// ended up in a shot.
Navora::CameraParameters ShotCameraAt(double x)
{
    Navora::CameraParameters c;
    c.eye = Navora::Vector3(x, -10, 2);
    c.target = Navora::Vector3(x, 0, 0);
    c.up = Navora::Vector3(0, 0, 1);
    return c;
}

TEST_F(ShotEditorActionsTest, ARecordedWalkBecomesTheEditedShot)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    // Type and placement start with values that a taken walk must replace; the checks for
    // RecordedWalk and 0 below would mean little if the shot began that way.
    shot->type = StoryboardShot::PanZoom;
    shot->targetCameraPos = 2;
    f.board->EditShot(shot);

    Navora::WalkRecorder recorder;
    recorder.initialCamera = ShotCameraAt(0);
    recorder.cameras = {ShotCameraAt(1), ShotCameraAt(2), ShotCameraAt(3)};
    // These are steps between cameras, not times. The initial camera becomes element 0 at time 0,
    // and the running sums 0.5, 1.0 and 1.33 belong to the three cameras after it, which makes
    // four elements.
    recorder.timeSteps = {0.5, 0.5, 0.33};
    f.editor->TakeRecordedWalk(&recorder);

    EXPECT_EQ(shot->type, StoryboardShot::RecordedWalk);
    EXPECT_EQ(shot->targetCameraPos, 0);
    EXPECT_EQ(shot->camera.eye.x, 0.0);
    // Stops the test on a wrong count, since the loop below indexes four elements.
    ASSERT_EQ(shot->recordedElements.size(), 4u);
    const double times[] = {0.0, 0.5, 1.0, 1.33};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(shot->recordedElements[i].elapsedTime, times[i], 1e-12) << i;
        EXPECT_EQ(shot->recordedElements[i].camera.eye.x, static_cast<double>(i)) << i;
    }
    // The last camera is reached at 1.33, yet the shot lasts 1.4: the duration goes up to the next
    // tenth, so the end of the walk is not cut off.
    EXPECT_NEAR(shot->duration, 1.4, 1e-12);
    // The dialog shows the walk.
    EXPECT_EQ(f.Dialog()->GetMotionType(), 2);
    EXPECT_NEAR(f.Dialog()->GetDuration(), 1.4, 1e-12);
}

TEST_F(ShotEditorActionsTest, AWalkOnATenthKeepsItsDuration)
{
    Sequence* s = f.AddSequence(1);
    f.board->EditShot(s->GetShot(0));
    Navora::WalkRecorder recorder;
    recorder.initialCamera = ShotCameraAt(0);
    recorder.cameras = {ShotCameraAt(1), ShotCameraAt(2), ShotCameraAt(3)};
    // The counterpart to the rounding up above: taken literally, the tiny excess over 0.3 would be
    // raised to 0.4. The sum has to count as exactly three tenths.
    recorder.timeSteps = {0.1, 0.1, 0.1}; // 0.30000000000000004
    f.editor->TakeRecordedWalk(&recorder);
    EXPECT_NEAR(s->GetShot(0)->duration, 0.3, 1e-12);
}

// A camera path whose third key frame keeps its speed; moving it in front
// of the first key frame needs the user's word.
class KeyFrameMoveTest : public ShotEditorActionsTest {
protected:
    void SetUp() override
    {
        path = f.AddSequence(3, Sequence::CameraPathType);
        moved = path->GetShot(2);
        // Speed control 0 is "Keep speed", which needs a key frame before it to take the speed
        // from; that is why it is refused at the front of a path.
        moved->speedControl = 0;
        // Rebuilt after the control is set, so the tests start from a path that already takes it
        // into account.
        path->RebuildCameraPath();
    }
    Sequence* path = nullptr;
    // Held as a pointer rather than an index, so it still means the same key frame after a move
    // has changed the order.
    StoryboardShot* moved = nullptr;
};

TEST_F(KeyFrameMoveTest, CancelLeavesThePathAsItWas)
{
    // Created before MoveShot because the question is asked inside that call. It answers with the
    // given button and records what was asked.
    BoxAnswerer answerer(QMessageBox::Cancel);
    f.board->MoveShot(moved, path->GetShot(0));
    EXPECT_EQ(answerer.asked, 1);
    EXPECT_EQ(answerer.title, QStringLiteral("Question"));
    EXPECT_EQ(answerer.text, QStringLiteral("The first key frame in a camera cannot use \"Keep speed\" speed control. "
                                            "Please select a different speed control."));
    // With Cancel as the default, confirming the box by keyboard without reading it leaves the
    // path unchanged.
    EXPECT_EQ(answerer.defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(Names(path), (std::vector<std::wstring>{L"Shot #1", L"Shot #2", L"Shot #3"}));
    EXPECT_EQ(moved->speedControl, 0);
}

TEST_F(KeyFrameMoveTest, OkMovesAndOpensTheNewFirstKeyFrameWithSetSpeed)
{
    BoxAnswerer answerer(QMessageBox::Ok);
    f.board->MoveShot(moved, path->GetShot(0));
    EXPECT_EQ(answerer.asked, 1);
    // Taking the third out of 1, 2, 3 and putting it before the first gives 3, 1, 2.
    EXPECT_EQ(Names(path), (std::vector<std::wstring>{L"Shot #3", L"Shot #1", L"Shot #2"}));
    EXPECT_EQ(f.editor->GetShot(), moved);
    ASSERT_NE(f.Dialog(), nullptr);
    EXPECT_TRUE(f.Dialog()->isVisible());
    EXPECT_EQ(f.Dialog()->GetSpeedControl(), 2);
    // The new control reaches the shot itself, not just the dialog's buttons, so the first key
    // frame no longer keeps its speed even if the user changes nothing more.
    EXPECT_EQ(moved->speedControl, 2);
}

TEST_F(KeyFrameMoveTest, MovingTheFirstAwayAsksForTheSecond)
{
    StoryboardShot* second = path->GetShot(1);
    second->speedControl = 0;
    // In this test the third key frame stays in the path's middle despite the name of its pointer.
    // Giving it control 1 leaves the second as the one key frame that can cause the question.
    moved->speedControl = 1;
    BoxAnswerer answerer(QMessageBox::Ok);
    // A null target means the end of the path: 1, 2, 3 becomes 2, 3, 1, and the second key frame
    // moves up to the front without being moved itself.
    f.board->MoveShot(path->GetShot(0), nullptr);
    EXPECT_EQ(answerer.asked, 1);
    EXPECT_EQ(Names(path), (std::vector<std::wstring>{L"Shot #2", L"Shot #3", L"Shot #1"}));
    EXPECT_EQ(second->speedControl, 2);
}

TEST_F(KeyFrameMoveTest, OnlyMovesThatMakeAKeepingKeyFrameFirstAsk)
{
    struct Case {
        const char* name;
        int sequenceType;
        int movedIndex;
        int beforeIndex; // -1: to the end
        int movedControl;
        int secondControl;
    };
    // A question needs three things together: a camera path, a different key frame at the front,
    // and control 0 on that new first one. Each row lacks at least one of them. In the last row
    // the first key frame has control 0 but stays first, so nothing changes and nothing is asked.
    const Case cases[] = {
        {"a sequence of shots never asks", Sequence::Shots, 2, 0, 0, 0},
        {"a key frame that sets its time", Sequence::CameraPathType, 2, 0, 1, 1},
        {"not in front of the first", Sequence::CameraPathType, 2, 1, 0, 1},
        {"the first stays where it is", Sequence::CameraPathType, 0, 1, 1, 0},
        {"onto itself", Sequence::CameraPathType, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sequence for each row keeps the speed controls of one case out of the next.
        Sequence* s = f.AddSequence(3, c.sequenceType);
        s->GetShot(static_cast<std::size_t>(c.movedIndex))->speedControl = c.movedControl;
        // If the second shot is the one being moved, its control has just been set and must not be
        // overwritten here.
        if (c.movedIndex != 1)
            s->GetShot(1)->speedControl = c.secondControl;
        // Cancel makes a question asked by mistake visible twice: in the count and in the refused
        // result.
        BoxAnswerer answerer(QMessageBox::Cancel);
        StoryboardShot* shot = s->GetShot(static_cast<std::size_t>(c.movedIndex));
        StoryboardShot* before = c.beforeIndex < 0 ? nullptr : s->GetShot(static_cast<std::size_t>(c.beforeIndex));
        // Calls the check directly instead of MoveShot, so the rows test the decision without
        // reordering the sequence.
        EXPECT_TRUE(f.editor->ConfirmKeyFrameMove(s, shot, before));
        EXPECT_EQ(answerer.asked, 0);
    }
}

TEST_F(ShotEditorActionsTest, ThePreviewButtonStartsAndStopsAPreview)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    shot->type = StoryboardShot::ZoomIn;
    shot->SetDefaultMotion();
    f.board->EditShot(shot);
    f.Dialog()->SetDuration(5.0);
    // ApplyLoop is a toggle: with no preview running it stores the dialog and starts one, and the
    // second call below stops it. Board and dialog each hold a previewing state, and the two must
    // change together.
    f.editor->ApplyLoop();
    EXPECT_TRUE(f.board->IsPreviewing());
    EXPECT_EQ(f.board->GetCurrentShot(), shot);
    // The preview stored the dialog first.
    EXPECT_DOUBLE_EQ(shot->duration, 5.0);
    EXPECT_TRUE(f.Dialog()->IsPreviewing());
    f.editor->ApplyLoop();
    EXPECT_FALSE(f.board->IsPreviewing());
    EXPECT_FALSE(f.Dialog()->IsPreviewing());
}

TEST_F(ShotEditorActionsTest, ThePreviewLayoutKeepsTheBottomCentreAndComesBack)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    shot->type = StoryboardShot::ZoomIn;
    shot->SetDefaultMotion();
    f.board->EditShot(shot);
    ShotPropertiesDialog* d = f.Dialog();
    d->move(200, 100);
    // Delivers events still waiting from opening and moving the dialog, so the geometry taken next
    // is settled and later differences come from the layout change.
    QCoreApplication::sendPostedEvents();
    const QRect before = d->frameGeometry();

    f.editor->SetPlaybackLayout(true);
    const QRect during = d->frameGeometry();
    EXPECT_LT(during.height(), before.height());
    // Bottom edges are compared as y + height because QRect::bottom() is one less than that for
    // historical reasons in Qt.
    EXPECT_EQ(during.y() + during.height(), before.y() + before.height());
    // Halving in integers can lose a pixel. A width going from 300 to 201 at x 0 moves x to 49,
    // which puts the centre at 149 instead of 150.
    EXPECT_LE(std::abs((during.x() + during.width() / 2) - (before.x() + before.width() / 2)), 1);

    f.editor->SetPlaybackLayout(false);
    EXPECT_EQ(d->frameGeometry().topLeft(), before.topLeft());
    EXPECT_EQ(d->frameGeometry().size(), before.size());
}

// A wheel whose open menu is only an index.
class IndexWheel : public Navora::Helmring {
public:
    // Ignores the position and just stores the index, so showing HelmringNone reads back as a
    // closed wheel.
    void ShowWheel(unsigned index, int, int) override { active = index; }
    unsigned GetActiveWheelIndex() override { return active; }
    unsigned active = Navora::HelmringNone;
};

TEST_F(ShotEditorActionsTest, RecordingHidesTheDialogAndClosesAnOpenWheel)
{
    IndexWheel wheel;
    wheel.SetVisible(true);
    // An open menu and a visible wheel are two separate states; starting a recording has to clear
    // both.
    wheel.active = Navora::HelmringFullNavigation;
    f.editor->SetHelmring(&wheel);
    Sequence* s = f.AddSequence(1);
    f.board->EditShot(s->GetShot(0));
    ASSERT_TRUE(f.Dialog()->isVisible());

    f.editor->ToggleRecording();
    EXPECT_TRUE(f.board->IsRecording());
    EXPECT_FALSE(f.Dialog()->isVisible());
    // The dialog is hidden but still exists and is told about the recording, so its button is in
    // the right state when it comes back.
    EXPECT_TRUE(f.Dialog()->IsRecording());
    EXPECT_EQ(wheel.active, static_cast<unsigned>(Navora::HelmringNone));
    EXPECT_FALSE(wheel.IsVisible());

    // The record button during a recording cancels it.
    f.editor->ToggleRecording();
    EXPECT_FALSE(f.board->IsRecording());
    EXPECT_TRUE(f.Dialog()->isVisible());
    EXPECT_FALSE(f.Dialog()->IsRecording());
    // The wheel lives on this test's stack while the editor belongs to the fixture and outlives
    // it, so the editor must let go of the wheel first.
    f.editor->SetHelmring(nullptr);
}

TEST_F(ShotEditorActionsTest, ARecordingThatCannotStartLeavesTheWheelAlone)
{
    IndexWheel wheel;
    wheel.SetVisible(true);
    // Both wheel states are set to what a started recording would change. Closing the wheel before
    // knowing that the recording runs would therefore fail the checks below.
    wheel.active = Navora::HelmringFullNavigation;
    f.editor->SetHelmring(&wheel);
    Sequence* s = f.AddSequence(1);
    f.board->EditShot(s->GetShot(0));
    f.board->SetRenderer(nullptr); // no recording without a renderer
    f.editor->ToggleRecording();
    EXPECT_FALSE(f.board->IsRecording());
    EXPECT_TRUE(f.Dialog()->isVisible());
    EXPECT_EQ(wheel.active, static_cast<unsigned>(Navora::HelmringFullNavigation));
    EXPECT_TRUE(wheel.IsVisible());
    // Gives the board its renderer back, so the fixture is torn down in the state it was set up
    // in.
    f.board->SetRenderer(&f.renderer);
    f.editor->SetHelmring(nullptr);
}

TEST_F(ShotEditorActionsTest, TheCameraResetButtonTakesTheCurrentView)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    f.board->EditShot(shot);
    f.host.view = ShotCameraAt(42);
    // Set on purpose: the flag is on in the view but must be off in the camera stored in the shot.
    f.host.view.autoProjection = true;
    f.Dialog()->SetShotName(QStringLiteral("Kept"));
    // With no recording running, this call takes the host's current view as the shot's camera.
    f.editor->CancelRecording();
    EXPECT_EQ(shot->camera.eye.x, 42.0);
    EXPECT_FALSE(shot->camera.autoProjection);
    // The dialog's pending values went into the shot first.
    EXPECT_EQ(shot->name, L"Kept");
}

TEST_F(ShotEditorActionsTest, ClosingTheDialogCommitsAndHidesIt)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    f.board->EditShot(shot);
    f.Dialog()->SetShotName(QStringLiteral("Closed"));
    // Looks the button up by its object name and clicks it, so the connection from button to
    // editor is tested too.
    auto* close = f.Dialog()->findChild<QPushButton*>(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(shot->name, L"Closed");
    EXPECT_FALSE(f.Dialog()->isVisible());
    EXPECT_FALSE(f.editor->IsOpen());
    // The dialog is kept for the next shot.
    f.board->EditShot(shot);
    EXPECT_TRUE(f.editor->IsOpen());
}

TEST_F(ShotEditorActionsTest, ThePathsTotalDurationIsRescaledFromTheDialog)
{
    Sequence* path = f.AddSequence(3, Sequence::CameraPathType);
    path->RebuildCameraPath();
    f.board->EditShot(path->GetShot(1));
    // For a key frame this is the length of the whole path, not of the key frame being edited.
    const double total = f.editor->GetShotDuration();
    ASSERT_GT(total, 0.0);
    EXPECT_DOUBLE_EQ(total, path->GetDuration());
    f.editor->SetShotDuration(2.0 * total);
    EXPECT_NEAR(path->GetDuration(), 2.0 * total, 1e-6);
    // The rescaling changes the key frames' own durations, so the open dialog must be refreshed;
    // otherwise its old value would be written back at the next store.
    EXPECT_NEAR(f.Dialog()->GetDuration(), path->GetShot(1)->duration, 1e-9);
}

TEST_F(ShotEditorActionsTest, PlaybackDisablesTheDialog)
{
    Sequence* s = f.AddSequence(2);
    f.board->EditShot(s->GetShot(0));
    f.editor->SetDisabled(true);
    EXPECT_FALSE(f.Dialog()->isEnabled());
    f.editor->SetDisabled(false);
    EXPECT_TRUE(f.Dialog()->isEnabled());
}

TEST_F(ShotEditorActionsTest, NothingEditedMeansNothingToOpenOrSync)
{
    // This editor has no parent, storyboard, shot or units, so each call must cope with null and
    // report failure instead of opening a dialog.
    Navora::ZylShotEditor idle(nullptr);
    EXPECT_FALSE(idle.Open());
    EXPECT_FALSE(idle.IsOpen());
    EXPECT_EQ(idle.GetDialog(), nullptr);
    EXPECT_FALSE(idle.Sync(true));
    EXPECT_FALSE(idle.ApplyAndPreview());
    EXPECT_EQ(idle.GetLengthUnit(), zyl::Undefined);
    EXPECT_EQ(idle.GetSpeedUnit(), zyl::Undefined);
}

TEST_F(ShotEditorActionsTest, ADialogTakenByItsParentIsNotMadeAgain)
{
    // Allocated by hand because the test deletes it while the editor is still alive.
    auto* parent = new QWidget();
    Navora::ZylShotEditor editor(parent);
    editor.SetStoryboard(f.board.get());
    Sequence* s = f.AddSequence(1);
    editor.Edit(s, s->GetShot(0), false, false);
    ASSERT_TRUE(editor.Open());
    ASSERT_NE(editor.GetDialog(), nullptr);
    // Deleting a QWidget deletes its children, here the dialog too. The editor has to notice this
    // and return null rather than a dangling pointer.
    delete parent;
    EXPECT_EQ(editor.GetDialog(), nullptr);
    // The editor still has a shot to edit, yet it must not build a second dialog, since the parent
    // it would belong to is gone.
    EXPECT_FALSE(editor.Show(true));
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_FALSE(editor.Sync(true));
}

} // namespace
