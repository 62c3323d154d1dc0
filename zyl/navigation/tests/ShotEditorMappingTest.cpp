/*
 * Checks how values pass between a shot and the dialog, in both directions. Sync(true) stores the
 * dialog in the shot and Sync(false) shows the shot in the dialog; tables of cases run many
 * motions through one shot and one dialog. The dialog holds magnitudes with separate direction
 * boxes, while the shot holds signed numbers, and which box feeds which field depends on the
 * motion. The remaining tests cover what camera paths do differently, storing on a change of shot,
 * defaults for a newly chosen motion, and length units.
 */
#include "ShotEditorTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include <cmath>
#include <string>
#include <vector>

using Navora::Sequence;
using Navora::ShotPropertiesDialog;
using Navora::StoryboardShot;

namespace {

// The dialog's cinematic motions and motion types by index.
enum Motion { ZoomIn, ZoomOut, TrackLeft, TrackRight, CraneUp, CraneDown, LookAround, Orbit, PanZoom };
// Used directly as the dialog's indices, so the order matters. The motions above apply to
// Cinematic; the other two leave the motion box as it was.
enum MotionType { Cinematic, Still, Walk };

// What the user set in the dialog of a sequence of shots.
struct DialogInput {
    // Rows fill this struct by position and may stop early; fields left out take the defaults
    // given here.
    int motionType = Cinematic;
    int motion = ZoomIn;
    // Their meaning depends on the motion. A crane reads them as up/down, in/out and left/right,
    // pan and zoom as left/right, up/down and a zoom percentage, while tracks and zooms use just
    // the first.
    double d1 = 0, d2 = 0, d3 = 0;
    // Indices of the direction boxes, 0 or 1. The sign they stand for differs by motion: left is
    // positive for pan and zoom but negative for a crane's third distance.
    int dir1 = 0, dir2 = 0, dir3 = 0;
    // The tick box of a crane's sideways distance. Pan and zoom stores its third distance even
    // when this is false.
    bool third = false;
    bool lock = false;
    int lrDir = 0;
    double lrAngle = 0;
    int udDir = 0;
    double udAngle = 0;
};

// The shot's motion fields.
struct Motion6 {
    int type;
    // Signed, with the direction in the sign. For pan and zoom inOut is a fraction, so 0.5 stands
    // for 50 % in the dialog; for the other motions it is a distance.
    double leftRight, upDown, inOut, lrAngle, udAngle;
    bool lookAtCoi;
};

struct ApplyCase {
    const char* name;
    DialogInput input;
    Motion6 stored;
};

// Sets the controls the motion does not use as well, so nothing from an earlier row remains in the
// dialog.
void Enter(ShotPropertiesDialog* d, const DialogInput& in)
{
    d->SetMotionType(in.motionType);
    d->SetCinematicMotion(in.motion);
    d->SetDistance1(in.d1);
    d->SetDistance2(in.d2);
    d->SetDistance3(in.d3);
    d->SetDistance1Direction(in.dir1);
    d->SetDistance2Direction(in.dir2);
    d->SetDistance3Direction(in.dir3);
    d->SetDistance3Enabled(in.third);
    d->SetLockedOnCenter(in.lock);
    d->SetLeftRightDirection(in.lrDir);
    d->SetLeftRightAngle(in.lrAngle);
    d->SetUpDownDirection(in.udDir);
    d->SetUpDownAngle(in.udAngle);
}

// The order must follow Motion6. The five middle values are all doubles, so a swapped pair would
// compile and just compare the wrong fields.
Motion6 Stored(const StoryboardShot& s)
{
    return {s.type,           s.leftRightDistance, s.upDownDistance, s.inOutDistance,
            s.leftRightAngle, s.upDownAngle,       s.lookAtCoi};
}

void ExpectMotion(const Motion6& actual, const Motion6& expected, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(actual.type, expected.type);
    EXPECT_DOUBLE_EQ(actual.leftRight, expected.leftRight);
    EXPECT_DOUBLE_EQ(actual.upDown, expected.upDown);
    EXPECT_DOUBLE_EQ(actual.inOut, expected.inOut);
    EXPECT_DOUBLE_EQ(actual.lrAngle, expected.lrAngle);
    EXPECT_DOUBLE_EQ(actual.udAngle, expected.udAngle);
    EXPECT_EQ(actual.lookAtCoi, expected.lookAtCoi);
}

class ShotEditorMappingTest : public ::testing::Test {
protected:
    shoteditortest::EditorFixture f;
};

// Example: pan and zoom with 4 to the right, 6 up and 50 % in is stored as -4, -6 and 0.5. An
// unticked third distance makes a crane's sideways step 0 even though its box holds 2, and the
// lock is kept for cranes and tracks but dropped for zooms, pan and zoom, and look around.
TEST_F(ShotEditorMappingTest, DialogValuesBecomeTheShotsMotionBySignAndType)
{
    // Every row also leaves values in controls the type does not use: they
    // must not reach the shot.
    const ApplyCase cases[] = {
        {"crane, third distance unticked",
         {Cinematic, CraneUp, 5, 3, 2, 1, 1, 0, false, true, 1, 20, 1, 20},
         {StoryboardShot::CraneUp, 0, 5, 3, 0, 0, true}},
        {"crane, third distance to the left",
         {Cinematic, CraneDown, 5, 3, 2, 0, 0, 0, true, false},
         {StoryboardShot::CraneDown, -2, 5, 3, 0, 0, false}},
        {"crane, third distance to the right",
         {Cinematic, CraneUp, 5, 3, 2, 0, 0, 1, true, true},
         {StoryboardShot::CraneUp, 2, 5, 3, 0, 0, true}},
        {"pan and zoom, right, up, in 50 %",
         {Cinematic, PanZoom, 4, 6, 50, 1, 0, 0, false, true},
         {StoryboardShot::PanZoom, -4, -6, 0.5, 0, 0, false}},
        {"pan and zoom, left, down, out 50 %",
         {Cinematic, PanZoom, 4, 6, 50, 0, 1, 1},
         {StoryboardShot::PanZoom, 4, 6, -0.5, 0, 0, false}},
        {"look around, angles signed by their boxes",
         {Cinematic, LookAround, 9, 9, 9, 1, 1, 1, true, true, 1, 30, 0, 10},
         {StoryboardShot::LookAround, 0, 0, 0, -30, 10, false}},
        {"orbit",
         {Cinematic, Orbit, 0, 0, 0, 0, 0, 0, false, false, 0, 30, 1, 15},
         {StoryboardShot::Orbit, 0, 0, 0, 30, -15, false}},
        {"track left keeps the lock",
         {Cinematic, TrackLeft, 7, 2, 0, 0, 0, 0, false, true},
         {StoryboardShot::TrackLeft, 7, 0, 0, 0, 0, true}},
        {"track right", {Cinematic, TrackRight, 7}, {StoryboardShot::TrackRight, 7, 0, 0, 0, 0, false}},
        {"zoom in", {Cinematic, ZoomIn, 9}, {StoryboardShot::ZoomIn, 0, 0, 9, 0, 0, false}},
        {"zoom out ignores the lock",
         {Cinematic, ZoomOut, 9, 0, 0, 0, 0, 0, false, true},
         {StoryboardShot::ZoomOut, 0, 0, 9, 0, 0, false}},
        {"still",
         {Still, PanZoom, 4, 6, 50, 1, 1, 1, true, true, 1, 5, 1, 5},
         {StoryboardShot::Still, 0, 0, 0, 0, 0, false}},
        {"recorded walk", {Walk, CraneUp, 4, 6, 50}, {StoryboardShot::RecordedWalk, 0, 0, 0, 0, 0, false}},
    };
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    f.editor->Edit(s, shot, false, false);
    ShotPropertiesDialog* d = f.Dialog();
    ASSERT_NE(d, nullptr);
    for (const ApplyCase& c : cases) {
        // Motion values of an earlier row stay in the shot unless cleared.
        shot->leftRightDistance = shot->upDownDistance = shot->inOutDistance = 99;
        // No row expects 99, so a field that the editor fails to clear stands out.
        shot->leftRightAngle = shot->upDownAngle = 99;
        Enter(d, c.input);
        // Stores directly from the dialog, with no change of shot or closing involved.
        ASSERT_TRUE(f.editor->Sync(true));
        ExpectMotion(Stored(*shot), c.stored, c.name);
    }
}

struct ShowCase {
    const char* name;
    Motion6 shot;
    DialogInput shown; // motion -1: not compared (left as it was)
};

// The reverse mapping: a crane's sideways -2 shows as 2 at index 0 with the tick set, and 0 shows
// as unticked. Still and recorded walk rows carry a 1 in each number and the lock, yet the dialog
// must show zeros and no lock.
TEST_F(ShotEditorMappingTest, ShotMotionShowsAsMagnitudesAndDirectionBoxes)
{
    const ShowCase cases[] = {
        {"pan and zoom in/out 0.5 shows 50 %",
         {StoryboardShot::PanZoom, -4, 6, 0.5, 0, 0, false},
         {Cinematic, PanZoom, 4, 6, 50, 1, 1, 0, true}},
        {"pan and zoom the other way",
         {StoryboardShot::PanZoom, 4, -6, -0.5, 0, 0, false},
         {Cinematic, PanZoom, 4, 6, 50, 0, 0, 1, true}},
        {"look around -30 shows 30 at index 1",
         {StoryboardShot::LookAround, 0, 0, 0, -30, 12, false},
         {Cinematic, LookAround, 0, 0, 0, 0, 0, 0, false, false, 1, 30, 0, 12}},
        {"orbit",
         {StoryboardShot::Orbit, 0, 0, 0, 30, -12, false},
         {Cinematic, Orbit, 0, 0, 0, 0, 0, 0, false, false, 0, 30, 1, 12}},
        {"crane to the left",
         {StoryboardShot::CraneDown, -2, 5, 3, 0, 0, true},
         {Cinematic, CraneDown, 5, 3, 2, 0, 0, 0, true, true}},
        {"crane to the right",
         {StoryboardShot::CraneUp, 2, 5, 3, 0, 0, false},
         {Cinematic, CraneUp, 5, 3, 2, 0, 0, 1, true}},
        {"crane without side step is unticked",
         {StoryboardShot::CraneUp, 0, 5, 3, 0, 0, false},
         {Cinematic, CraneUp, 5, 3, 0, 0, 0, 0, false}},
        {"track",
         {StoryboardShot::TrackRight, 7, 0, 0, 0, 0, true},
         {Cinematic, TrackRight, 7, 0, 0, 0, 0, 0, false, true}},
        {"zoom", {StoryboardShot::ZoomOut, 0, 0, 9, 0, 0, false}, {Cinematic, ZoomOut, 9}},
        {"still", {StoryboardShot::Still, 1, 1, 1, 1, 1, true}, {Still, -1}},
        {"recorded walk", {StoryboardShot::RecordedWalk, 1, 1, 1, 1, 1, true}, {Walk, -1}},
    };
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    f.editor->Edit(s, shot, false, false);
    ShotPropertiesDialog* d = f.Dialog();
    ASSERT_NE(d, nullptr);
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        shot->type = c.shot.type;
        shot->leftRightDistance = c.shot.leftRight;
        shot->upDownDistance = c.shot.upDown;
        shot->inOutDistance = c.shot.inOut;
        shot->leftRightAngle = c.shot.lrAngle;
        shot->upDownAngle = c.shot.udAngle;
        shot->lookAtCoi = c.shot.lookAtCoi;
        // Read before the sync because Still and Walk have no motion to show; the box must then
        // keep what the previous row left in it.
        const int motionBefore = d->GetCinematicMotion();
        ASSERT_TRUE(f.editor->Sync(false));
        const DialogInput& e = c.shown;
        EXPECT_EQ(d->GetMotionType(), e.motionType);
        EXPECT_EQ(d->GetCinematicMotion(), e.motion >= 0 ? e.motion : motionBefore);
        EXPECT_DOUBLE_EQ(d->GetDistance1(), e.d1);
        EXPECT_DOUBLE_EQ(d->GetDistance2(), e.d2);
        EXPECT_DOUBLE_EQ(d->GetDistance3(), e.d3);
        // Controls that the motion does not use are compared too: they must go back to zero and
        // not keep values from the row before.
        EXPECT_EQ(d->GetDistance1Direction(), e.dir1);
        EXPECT_EQ(d->GetDistance2Direction(), e.dir2);
        EXPECT_EQ(d->GetDistance3Direction(), e.dir3);
        EXPECT_EQ(d->IsDistance3Enabled(), e.third);
        EXPECT_EQ(d->IsLockedOnCenter(), e.lock);
        EXPECT_EQ(d->GetLeftRightDirection(), e.lrDir);
        EXPECT_DOUBLE_EQ(d->GetLeftRightAngle(), e.lrAngle);
        EXPECT_EQ(d->GetUpDownDirection(), e.udDir);
        EXPECT_DOUBLE_EQ(d->GetUpDownAngle(), e.udAngle);
        // Only key frames show their own speed.
        EXPECT_DOUBLE_EQ(d->GetKeyFrameSpeed(), 1.0);
    }
}

TEST_F(ShotEditorMappingTest, ShownValuesStoreBackUnchanged)
{
    // Shown and stored again without a change, each motion keeps its
    // values: pan and zoom's 0.5 as 50 %, a look to the right as 30 at
    // index 1.
    const Motion6 shots[] = {
        {StoryboardShot::PanZoom, -4, 6, 0.5, 0, 0, false},    {StoryboardShot::PanZoom, 4, -6, -0.25, 0, 0, false},
        {StoryboardShot::LookAround, 0, 0, 0, -30, 12, false}, {StoryboardShot::Orbit, 0, 0, 0, 45, -10, false},
        {StoryboardShot::CraneDown, -2, 5, 3, 0, 0, true},     {StoryboardShot::CraneUp, 2.5, 5, 3, 0, 0, false},
        {StoryboardShot::TrackLeft, 7, 0, 0, 0, 0, true},      {StoryboardShot::ZoomIn, 0, 0, 12.3, 0, 0, false},
    };
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    f.editor->Edit(s, shot, false, false);
    for (const Motion6& m : shots) {
        shot->type = m.type;
        shot->leftRightDistance = m.leftRight;
        shot->upDownDistance = m.upDown;
        shot->inOutDistance = m.inOut;
        shot->leftRightAngle = m.lrAngle;
        shot->upDownAngle = m.udAngle;
        shot->lookAtCoi = m.lookAtCoi;
        ASSERT_TRUE(f.editor->Sync(false));
        // Writes back what the line before has just shown. For the second row, -0.25 becomes 25 at
        // index 1 and then -0.25 again; a sign or percentage handled differently in the two
        // directions would break the match.
        ASSERT_TRUE(f.editor->Sync(true));
        ExpectMotion(Stored(*shot), m, "round trip");
    }
}

TEST_F(ShotEditorMappingTest, CommonValuesAndNamesGoBothWays)
{
    Sequence* s = f.AddSequence(2);
    // The second shot is used so that the name "Shot #2" proves the dialog shows the shot passed
    // in and not the first of the sequence.
    StoryboardShot* shot = s->GetShot(1);
    shot->transitionType = StoryboardShot::FadeFromWhite;
    shot->transitionDuration = 2.5;
    shot->targetCameraPos = 2;
    shot->duration = 12.5;
    f.editor->Edit(s, shot, true, false);
    ShotPropertiesDialog* d = f.Dialog();
    EXPECT_EQ(d->GetShotName(), QStringLiteral("Shot #2"));
    EXPECT_EQ(d->GetSequenceName(), QStringLiteral("Sequence"));
    EXPECT_EQ(d->GetSequenceType(), 0);
    EXPECT_TRUE(d->IsSequenceTypeSelectable());
    EXPECT_EQ(d->GetTransition(), StoryboardShot::FadeFromWhite);
    EXPECT_DOUBLE_EQ(d->GetTransitionDuration(), 2.5);
    EXPECT_EQ(d->GetKeyFramePlacement(), 2);
    EXPECT_DOUBLE_EQ(d->GetDuration(), 12.5);

    // From here the values go the other way. Each differs from what was shown above, so none of
    // the checks after the sync can pass on an old value.
    d->SetShotName(QStringLiteral("Approach"));
    d->SetSequenceName(QStringLiteral("Harbour"));
    d->SetTransition(StoryboardShot::Cut);
    d->SetKeyFramePlacement(1);
    d->SetDuration(4.0);
    ASSERT_TRUE(f.editor->Sync(true));
    EXPECT_EQ(shot->name, L"Approach");
    EXPECT_EQ(s->name, L"Harbour");
    EXPECT_EQ(shot->transitionType, StoryboardShot::Cut);
    EXPECT_EQ(shot->targetCameraPos, 1);
    EXPECT_DOUBLE_EQ(shot->duration, 4.0);
}

TEST_F(ShotEditorMappingTest, ACameraPathsTransitionBelongsToItsFirstKeyFrame)
{
    Sequence* s = f.AddSequence(3, Sequence::CameraPathType);
    // First and middle key frames get different fades, so the dialog's value tells which of the
    // two it was read from.
    s->GetShot(0)->transitionType = StoryboardShot::FadeFromBlack;
    s->GetShot(0)->transitionDuration = 1.0;
    StoryboardShot* middle = s->GetShot(1);
    middle->transitionType = StoryboardShot::FadeFromWhite;

    f.editor->Edit(s, middle, false, false);
    ShotPropertiesDialog* d = f.Dialog();
    // The dialog shows the path's transition, not the key frame's own.
    EXPECT_EQ(d->GetTransition(), StoryboardShot::FadeFromBlack);
    d->SetTransition(StoryboardShot::FadeFromWhite);
    d->SetTransitionDuration(2.5);
    d->SetWaitingTime(1.5);
    d->SetViewBehavior(2);
    ASSERT_TRUE(f.editor->Sync(true));
    EXPECT_EQ(s->GetShot(0)->transitionType, StoryboardShot::FadeFromWhite);
    EXPECT_DOUBLE_EQ(s->GetShot(0)->transitionDuration, 2.5);
    // The key frame's own fade is replaced by a cut, as a transition applies to the path as a
    // whole and is kept on its first key frame.
    EXPECT_EQ(middle->transitionType, StoryboardShot::Cut);
    EXPECT_EQ(middle->type, StoryboardShot::KeyFrame);
    EXPECT_DOUBLE_EQ(middle->waitingTime, 1.5);
    EXPECT_EQ(middle->viewTransition, 2);
    // Storing also writes the sequence's values, and that must not turn the path back into a
    // sequence of shots.
    EXPECT_EQ(s->type, Sequence::CameraPathType);
}

TEST_F(ShotEditorMappingTest, KeyFramesShowTheirTimingAndTheFirstCannotKeepItsSpeed)
{
    Sequence* s = f.AddSequence(3, Sequence::CameraPathType);
    StoryboardShot* first = s->GetShot(0);
    StoryboardShot* second = s->GetShot(1);
    second->speedControl = 2;
    second->speed = 5.0;
    second->viewTransition = 7; // not a choice of the dialog: shown as the first
    // Run after the timing fields are set and before the dialog opens, so that the dialog shows
    // the rebuilt path.
    s->RebuildCameraPath();

    f.editor->Edit(s, second, false, false);
    ShotPropertiesDialog* d = f.Dialog();
    // The pointer is used again after the editor moves to the first key frame, which works because
    // the same dialog is kept for both.
    auto* keep = d->findChild<QRadioButton*>(QStringLiteral("keepSpeed"));
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_EQ(d->GetSpeedControl(), 2);
    // Compared with the shot's field and not with 5.0, as the rebuild may have changed the speed.
    EXPECT_DOUBLE_EQ(d->GetKeyFrameSpeed(), second->speed);
    EXPECT_EQ(d->GetViewBehavior(), 0);

    f.editor->Edit(s, first, false, false);
    EXPECT_FALSE(keep->isEnabled());
    EXPECT_FALSE(keep->isChecked());
    // Disabling the button is not enough: had it stayed checked, the next store would write "Keep
    // speed" into the first key frame.
    EXPECT_NE(d->GetSpeedControl(), 0);
}

TEST_F(ShotEditorMappingTest, LeavingAShotWritesTheDialogIntoIt)
{
    Sequence* s = f.AddSequence(2);
    StoryboardShot* a = s->GetShot(0);
    StoryboardShot* b = s->GetShot(1);
    f.board->EditShot(a);
    ASSERT_TRUE(f.editor->IsOpen());
    f.Dialog()->SetShotName(QStringLiteral("Edited"));
    f.Dialog()->SetDuration(7.0);
    // The order inside this call matters: the dialog has to be stored in the old shot before the
    // new one is shown, or the edits would be lost or land in the wrong shot.
    f.board->EditShot(b);
    EXPECT_EQ(a->name, L"Edited");
    EXPECT_DOUBLE_EQ(a->duration, 7.0);
    EXPECT_EQ(f.Dialog()->GetShotName(), QStringLiteral("Shot #2"));
    EXPECT_EQ(f.editor->GetShot(), b);
}

TEST_F(ShotEditorMappingTest, ChoosingAnotherMotionGivesTheShotThatMotionsDefaults)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    shot->type = StoryboardShot::ZoomIn;
    // Taken over unchanged, 3.0 would be read by pan and zoom as 300 %, so a change of motion has
    // to replace the old values with defaults.
    shot->inOutDistance = 3.0;
    f.board->EditShot(shot);
    auto* motion = f.Dialog()->findChild<QComboBox*>(QStringLiteral("cinematicMotion"));
    ASSERT_NE(motion, nullptr);
    // Goes through the combo box because its change signal is what makes the editor react; no Sync
    // call follows, so the shot has to change by itself.
    motion->setCurrentIndex(PanZoom); // as the user chooses it
    EXPECT_EQ(shot->type, StoryboardShot::PanZoom);
    // Pan and zoom's default zooms in by half, shown as 50 %.
    EXPECT_DOUBLE_EQ(shot->inOutDistance, 0.5);
    EXPECT_DOUBLE_EQ(f.Dialog()->GetDistance3(), 50.0);
    EXPECT_EQ(f.Dialog()->GetDistance3Direction(), 0);
}

TEST_F(ShotEditorMappingTest, ANewSequenceBecomesACameraPathFromTheDialog)
{
    auto* created = new Sequence();
    f.board->AddSequence(created);
    // Adding the shot also starts editing it, which is why the dialog can be used next without a
    // call to EditShot.
    StoryboardShot* first = f.board->AddNewShot(created, true);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(f.Dialog()->IsSequenceTypeSelectable());
    // Not stored yet when the type changes below, so the switch has to carry pending values over
    // and not reload the dialog from the shot.
    f.Dialog()->SetTransition(StoryboardShot::FadeFromWhite);
    auto* type = f.Dialog()->findChild<QComboBox*>(QStringLiteral("sequenceType"));
    ASSERT_NE(type, nullptr);
    // Index 1 is the camera path. The change must convert the sequence and turn its existing shot
    // into a key frame.
    type->setCurrentIndex(1);
    EXPECT_EQ(created->type, Sequence::CameraPathType);
    EXPECT_EQ(first->type, StoryboardShot::KeyFrame);
    // The first key frame carries the path's transition itself.
    EXPECT_EQ(first->transitionType, StoryboardShot::FadeFromWhite);
    EXPECT_EQ(f.Dialog()->GetSequenceType(), 1);
}

TEST_F(ShotEditorMappingTest, DistancesShowInTheEditorsLengthUnit)
{
    Sequence* s = f.AddSequence(1);
    StoryboardShot* shot = s->GetShot(0);
    shot->type = StoryboardShot::ZoomIn;
    // The shot keeps metres whatever the unit shown: at 0.3048 m to the foot, 30.48 m is 100 ft.
    shot->inOutDistance = 30.48;
    f.editor->SetUnits(zyl::Feet, zyl::KilometersPerHour);
    f.board->EditShot(shot);
    EXPECT_EQ(f.editor->GetLengthUnit(), zyl::Feet);
    EXPECT_EQ(f.editor->GetSpeedUnit(), zyl::KilometersPerHour);
    // Reads the spin box itself, since that holds the number the user sees in the chosen unit.
    auto* box = f.Dialog()->findChild<QDoubleSpinBox*>(QStringLiteral("distance1"));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->value(), 100.0, 1e-9);
    // The user's 50 feet reach the shot in metres.
    box->setValue(50.0);
    ASSERT_TRUE(f.editor->Sync(true));
    // 50 times 0.3048 is 15.24.
    EXPECT_NEAR(shot->inOutDistance, 15.24, 1e-9);

    // Changing units while the dialog is open must relabel its boxes at once, without opening the
    // shot again.
    f.editor->SetUnits(zyl::Meters, zyl::MilesPerHour);
    EXPECT_TRUE(box->suffix().endsWith(QStringLiteral("m")));
    EXPECT_FALSE(box->suffix().endsWith(QStringLiteral("ft")));
}

} // namespace
