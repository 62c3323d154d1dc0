/*
 * Drives a ShotPropertiesDialog through its named child widgets and checks both what it shows and
 * what it asks of its owner. Setters put state into the dialog, UpdateControls then works out
 * visibility, enabling and texts, so the tests call it before they look at those. User actions are
 * imitated by clicks and by changes made directly on the child widgets; they reach RecordingOwner,
 * which logs the name of each action in order. Tests that compare the whole log clear it first
 * where earlier steps may have filled it.
 */
#include "ShotPropertiesDialog.h"

#include "ChangePathDurationDialog.h"
#include "ShotDialogOwner.h"

#include "NavDialogTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <map>
#include <string>
#include <vector>

using Navora::ShotPropertiesDialog;

namespace {

// The shot editor side: units, a sequence duration and a log of calls.
class RecordingOwner : public Navora::ShotDialogOwner {
public:
    zyl::Unit GetLengthUnit() const override { return lengthUnit; }
    zyl::Unit GetSpeedUnit() const override { return speedUnit; }
    double GetShotDuration() override { return shotDuration; }
    void SetShotDuration(double seconds) override
    {
        log.push_back("SetShotDuration");
        newDurations.push_back(seconds);
    }
    void UpdateDialog() override { log.push_back("UpdateDialog"); }
    bool ApplyAndPreview() override
    {
        log.push_back("ApplyAndPreview");
        return true;
    }
    void ApplyLoop() override { log.push_back("ApplyLoop"); }
    void ToggleRecording() override { log.push_back("ToggleRecording"); }
    void CancelRecording() override { log.push_back("CancelRecording"); }
    void Apply() override
    {
        log.push_back("Apply");
        // Reads the duration at the moment of the call, so a test sees what an owner would get
        // while the window is closing.
        if (dialog)
            applied.push_back(dialog->GetDuration());
    }

    zyl::Unit lengthUnit = zyl::Meters;
    zyl::Unit speedUnit = zyl::KilometersPerHour;
    double shotDuration = 30.0;
    // Not owned. While it is null, Apply is still logged but no duration is recorded.
    ShotPropertiesDialog* dialog = nullptr;
    std::vector<std::string> log;
    std::vector<double> newDurations;
    std::vector<double> applied;
};

// Keeps one dialog and its recording owner for a single test; gtest builds a new fixture for each
// test, so no dialog state carries over.
class ShotDialogTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the dialog already exists here and can be handed
    // back to the owner.
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        owner.dialog = &dialog;
    }
    template <typename T = QWidget>
    T* Child(const char* name)
    {
        // The search covers nested children too. A wrong name or type is reported with the name,
        // but EXPECT does not stop the test, so the null still goes back to the caller.
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Shown: not hidden by the dialog's own state (the dialog itself is not
    // on screen in these tests).
    bool Shown(const char* name) { return !Child(name)->isHidden(); }

    // The order of these members matters. A QWidget needs a QApplication before it is constructed,
    // so this one stands ahead of the dialog. The owner also comes first, because the dialog takes
    // its address and is destroyed before it.
    navhosttest::GuiAppFirst app;
    RecordingOwner owner;
    ShotPropertiesDialog dialog{&owner, nullptr};
};

// Each row is matched letter by letter with the columns. Motion 4, "nnynynyyyn", shows distance1,
// distance2, distance3Check, direction3 and lockOnCenter and hides the other five.
TEST_F(ShotDialogTest, TheMotionGridFollowsTheCinematicMotion)
{
    // One letter per control of the columns below (y shown, n hidden), the
    // two label texts, and whether direction 3 and distance 3 are enabled.
    struct Row {
        int motion;
        const char* shown;
        const char* label1;
        const char* label2;
        bool thirdEnabled;
    };
    const Row rows[] = {
        {0, "nnynnnnnnn", "Distance:", "", false},
        {1, "nnynnnnnnn", "Distance:", "", false},
        {2, "nnynnnnnyn", "Distance:", "", false},
        {3, "nnynnnnnyn", "Distance:", "", false},
        {4, "nnynynyyyn", "Distance Up:", "Distance Back:", true},
        {5, "nnynynyyyn", "Distance Down:", "Distance Forward:", true},
        {6, "yynnnnnnny", "", "", false},
        {7, "yynnnnnnny", "", "", false},
        {8, "nnyyyynynn", "", "", true},
    };
    const char* const columns[] = {"leftRight",  "upDown",         "distance1",  "direction1",   "distance2",
                                   "direction2", "distance3Check", "direction3", "lockOnCenter", "leftRightAngle"};
    // Set once for all rows, so a disabled third distance can only come from the motion. Motion 8
    // enables it while its check box is hidden; motions 4 and 5 show the box.
    dialog.SetDistance3Enabled(true);
    // The rows share one dialog, so each also proves that controls of the row before are hidden
    // again: going from 5 to 6 must take distance1 away and bring leftRight.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.motion);
        dialog.SetCinematicMotion(r.motion);
        dialog.UpdateControls();
        std::string shown;
        for (const char* c : columns)
            shown += Shown(c) ? 'y' : 'n';
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(Child<QLabel>("distanceLabel1")->text(), QLatin1String(r.label1));
        EXPECT_EQ(Child<QLabel>("distanceLabel2")->text(), QLatin1String(r.label2));
        EXPECT_EQ(Shown("distance3"), r.motion == 4 || r.motion == 5 || r.motion == 8);
        EXPECT_EQ(Child("direction3")->isEnabled(), r.thirdEnabled);
        EXPECT_EQ(Child("distance3")->isEnabled(), r.thirdEnabled);
    }
}

TEST_F(ShotDialogTest, StillAndRecordedWalkHideTheWholeGrid)
{
    const char* const grid[] = {"distanceLabel1", "direction1",   "distance1",       "distanceLabel2",
                                "direction2",     "distance2",    "distance3Check",  "direction3",
                                "distance3",      "leftRight",    "leftRightAngle",  "upDown",
                                "upDownAngle",    "lockOnCenter", "cinematicMotion", "placement"};
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        // Motion 8 would show and enable the third direction and distance, as the grid test has
        // it, so hiding and disabling them here must come from the motion type.
        dialog.SetCinematicMotion(8);
        dialog.SetMotionType(type);
        dialog.UpdateControls();
        for (const char* name : grid)
            EXPECT_FALSE(Shown(name)) << name;
        EXPECT_FALSE(Child("direction3")->isEnabled());
        EXPECT_FALSE(Child("distance3")->isEnabled());
        EXPECT_EQ(Shown("record"), type == 2);
        EXPECT_EQ(Shown("cameraReset"), type != 2);
    }
    // The loop left the motion type at 2, the one that shows this button.
    EXPECT_EQ(Child<QPushButton>("record")->text(), QStringLiteral("Start Recording"));
    dialog.SetRecording(true);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QPushButton>("record")->text(), QStringLiteral("Cancel Recording"));
    // The reset button's text depends on motion type and placement: type 1 gives the position
    // text, and type 0 with placement 1 the half-way text.
    dialog.SetMotionType(1);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QPushButton>("cameraReset")->text(), QStringLiteral("Reset Position"));
    dialog.SetMotionType(0);
    dialog.SetKeyFramePlacement(1);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QPushButton>("cameraReset")->text(), QStringLiteral("Reset Half-way"));
}

TEST_F(ShotDialogTest, CameraPathsShowTheKeyFrameAndTheTotalDuration)
{
    dialog.SetSequenceType(1, true);
    // Speed control 2 makes the speed the value to edit, so the time to the next key frame is
    // locked.
    dialog.SetSpeedControl(2);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QGroupBox>("generalGroup")->title(), QStringLiteral("Camera path"));
    EXPECT_EQ(Child<QLabel>("sequenceNameLabel")->text(), QStringLiteral("Name:"));
    EXPECT_FALSE(Shown("motionGroup"));
    EXPECT_FALSE(Shown("shotName"));
    EXPECT_TRUE(Shown("keyFrameGroup"));
    EXPECT_TRUE(Shown("changeDuration"));
    EXPECT_TRUE(Shown("sequenceTypeRow"));
    EXPECT_EQ(Child<QComboBox>("transition")->itemText(2), QStringLiteral("Cut to path"));
    EXPECT_TRUE(Child("speed")->isEnabled());
    EXPECT_FALSE(Child("timeToNext")->isEnabled());
    EXPECT_TRUE(Child("changeDuration")->isEnabled());
    // UpdateControls also calls back into the owner, and does so last. Tests that expect an exact
    // log must allow for this entry.
    EXPECT_EQ(owner.log.back(), "UpdateDialog");

    // The zero duration comes from the owner, not from a setter, so it is seen only once
    // UpdateControls asks again.
    owner.shotDuration = 0.0;
    dialog.SetPreviewing(true);
    dialog.UpdateControls();
    EXPECT_FALSE(Child("changeDuration")->isEnabled());
    EXPECT_FALSE(Shown("keyFrameGroup"));
    EXPECT_FALSE(Shown("generalGroup"));
    EXPECT_FALSE(Shown("sequenceTypeRow"));
    EXPECT_FALSE(Child("loop")->isEnabled());
    EXPECT_EQ(Child<QPushButton>("preview")->text(), QStringLiteral("Stop Preview"));

    dialog.SetPreviewing(false);
    // Passing false takes away the type row that was shown above with true; the transition texts
    // change back from path to shot wording as well.
    dialog.SetSequenceType(0, false);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QGroupBox>("generalGroup")->title(), QStringLiteral("General"));
    EXPECT_EQ(Child<QComboBox>("transition")->itemText(0), QStringLiteral("Fade from black into shot"));
    EXPECT_FALSE(Shown("sequenceTypeRow"));
    EXPECT_FALSE(Shown("keyFrameGroup"));
    EXPECT_TRUE(Shown("motionGroup"));
    EXPECT_TRUE(Child("loop")->isEnabled());
}

TEST_F(ShotDialogTest, DistancesAndSpeedsShowInTheOwnersUnits)
{
    owner.lengthUnit = zyl::Feet;
    owner.speedUnit = zyl::KilometersPerHour;
    // The dialog was built while the owner still answered metres, so it has to take up the new
    // units before values are compared.
    dialog.UpdateUnitSuffixes();
    // Setters and getters speak metres whatever the spin box shows. A foot is 0.3048 m, so 3.048 m
    // shows as 10, and a typed 20 comes back as 6.096 m.
    dialog.SetDistance1(3.048);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>("distance1")->value(), 10.0);
    EXPECT_EQ(Child<QDoubleSpinBox>("distance1")->suffix(), QStringLiteral(" ft"));
    EXPECT_DOUBLE_EQ(dialog.GetDistance1(), 3.048);
    Child<QDoubleSpinBox>("distance1")->setValue(20.0);
    EXPECT_DOUBLE_EQ(dialog.GetDistance1(), 6.096);

    // Speeds go in and out as metres per second; the factor to km/h is 3.6, so a typed 72 comes
    // back as 20.
    dialog.SetKeyFrameSpeed(10.0); // 36 km/h
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>("speed")->value(), 36.0);
    EXPECT_EQ(Child<QDoubleSpinBox>("speed")->suffix(), QStringLiteral(" km/h"));
    Child<QDoubleSpinBox>("speed")->setValue(72.0);
    EXPECT_DOUBLE_EQ(dialog.GetKeyFrameSpeed(), 20.0);
}

TEST_F(ShotDialogTest, PercentageSuffixStaysUntilACraneMotion)
{
    dialog.SetCinematicMotion(8);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QDoubleSpinBox>("distance3")->suffix(), QStringLiteral(" %"));
    EXPECT_EQ(Child<QComboBox>("direction3")->itemText(0), QStringLiteral("Percentage In"));
    // Motion 0 hides distance3, so the old suffix is not seen. Only a motion that uses the box for
    // a length, such as 4, puts the length unit back.
    dialog.SetCinematicMotion(0);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QDoubleSpinBox>("distance3")->suffix(), QStringLiteral(" %"));
    dialog.SetCinematicMotion(4);
    dialog.UpdateControls();
    EXPECT_EQ(Child<QDoubleSpinBox>("distance3")->suffix(), QStringLiteral(" m"));
    EXPECT_EQ(Child<QComboBox>("direction3")->itemText(1), QStringLiteral("Right"));
}

TEST_F(ShotDialogTest, LongAndFineTimesSurviveOpeningAndClosing)
{
    owner.dialog = &dialog;
    // QDoubleSpinBox clamps to its maximum, 99.99 unless changed, and rounds to its decimals. The
    // exact comparisons show that neither alters a long time such as 200 or 9999999.5, nor a fine
    // one such as 7.25.
    for (double seconds : {200.0, 7.25, 9999999.5, 0.1}) {
        SCOPED_TRACE(seconds);
        dialog.SetDuration(seconds);
        dialog.SetTransitionDuration(seconds);
        dialog.SetWaitingTime(seconds);
        dialog.UpdateControls();
        EXPECT_EQ(dialog.GetDuration(), seconds);
        EXPECT_EQ(dialog.GetTransitionDuration(), seconds);
        EXPECT_EQ(dialog.GetWaitingTime(), seconds);
        // The time must also hold when the sequence becomes a camera path. Going back to type 0
        // lets the next value start from a shot again.
        dialog.SetSequenceType(1, false);
        EXPECT_EQ(dialog.GetDuration(), seconds);
        dialog.SetSequenceType(0, false);
    }
    EXPECT_EQ(Child<QDoubleSpinBox>("duration")->maximum(), ShotPropertiesDialog::kMaximumSeconds);
    EXPECT_EQ(Child<QDoubleSpinBox>("transitionTime")->maximum(), ShotPropertiesDialog::kMaximumSeconds);

    // Closing the window applies like "Close"; the owner reads the 200 s.
    dialog.SetDuration(200.0);
    // UpdateControls has logged calls in the loop; without clearing, the exact comparison after
    // closing would fail.
    owner.log.clear();
    dialog.show();
    EXPECT_TRUE(dialog.close());
    EXPECT_EQ(owner.log, (std::vector<std::string>{"Apply"}));
    // The window is already closed, but click() still works on a hidden button, so a second Apply
    // with the same 200 s follows.
    Child<QPushButton>("close")->click();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"Apply", "Apply"}));
    EXPECT_EQ(owner.applied, (std::vector<double>{200.0, 200.0}));

    // A value the user typed is what comes back.
    Child<QDoubleSpinBox>("duration")->setValue(12.5);
    EXPECT_EQ(dialog.GetDuration(), 12.5);
}

TEST_F(ShotDialogTest, SettersAndGettersFollowTheirRules)
{
    dialog.SetSequenceType(1, false);
    // An out-of-range type also discards the second argument: the row stays unselectable although
    // true is passed.
    dialog.SetSequenceType(2, true); // ignored entirely
    EXPECT_EQ(dialog.GetSequenceType(), 1);
    EXPECT_FALSE(dialog.IsSequenceTypeSelectable());
    EXPECT_TRUE(Child("sequenceTypeRow")->isHidden());
    dialog.SetSequenceType(0, false);

    EXPECT_EQ(dialog.GetSpeedControl(), 1); // none checked
    // While this flag is on, asking for control 0 reads back as 1; with it off, 0 is kept. Turning
    // it on again leaves a control of 2 alone.
    dialog.SetKeepSpeedAvailable(true);
    dialog.SetSpeedControl(0);
    EXPECT_EQ(dialog.GetSpeedControl(), 1);
    dialog.SetKeepSpeedAvailable(false);
    dialog.SetSpeedControl(0);
    EXPECT_EQ(dialog.GetSpeedControl(), 0);
    dialog.SetSpeedControl(2);
    EXPECT_EQ(dialog.GetSpeedControl(), 2);
    dialog.SetKeepSpeedAvailable(true);
    EXPECT_EQ(dialog.GetSpeedControl(), 2);

    dialog.SetTransitionDuration(3.5);
    // Transition 2 hides the time box but keeps its 3.5 s. The out-of-range 7 below is ignored, so
    // 2 remains.
    dialog.SetTransition(2);
    dialog.UpdateControls();
    EXPECT_FALSE(Shown("transitionTime"));
    EXPECT_EQ(dialog.GetTransitionDuration(), 3.5);
    dialog.SetTransition(7);
    EXPECT_EQ(dialog.GetTransition(), 2);

    // One setter fills both boxes, the shot's duration and the key frame's time to next.
    dialog.SetDuration(7.5);
    EXPECT_EQ(Child<QDoubleSpinBox>("duration")->value(), 7.5);
    EXPECT_EQ(Child<QDoubleSpinBox>("timeToNext")->value(), 7.5);

    dialog.SetShotName(QStringLiteral("Opening"));
    EXPECT_EQ(dialog.GetShotName(), QStringLiteral("Opening"));
    dialog.SetTotalDuration(12.5);
    EXPECT_EQ(Child<QLabel>("totalDurationValue")->text(), QStringLiteral("12.5 seconds"));

    // Setters reach no slot.
    owner.log.clear();
    // The same change of motion type made on the combo box does call ApplyAndPreview, so the
    // setters have to keep their own changes from reaching the owner.
    dialog.SetMotionType(2);
    dialog.SetCinematicMotion(3);
    dialog.SetSequenceType(1, true);
    dialog.SetWaitingTime(4.0);
    EXPECT_TRUE(owner.log.empty());
}

TEST_F(ShotDialogTest, UserChangesReachTheOwner)
{
    // setCurrentIndex on the widget emits the same change signal as a user's choice, unlike the
    // dialog's own setters.
    Child<QComboBox>("motionType")->setCurrentIndex(1);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"ApplyAndPreview"}));
    owner.log.clear();
    Child<QPushButton>("preview")->click();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"ApplyLoop"}));
    // The owner here only logs, so it is the dialog itself that locks the loop box when a preview
    // starts.
    EXPECT_FALSE(Child("loop")->isEnabled());
    owner.log.clear();
    Child<QPushButton>("record")->click();
    Child<QPushButton>("cameraReset")->click();
    Child<QPushButton>("resetPosition")->click();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"ToggleRecording", "CancelRecording", "CancelRecording"}));

    // Switching to a camera path carries the shot's time and name along.
    dialog.SetDuration(5.0);
    dialog.SetShotName(QStringLiteral("A"));
    // SetDuration put 5 in both boxes; the edit to 8 must win, and timeToNext must hold it after
    // the switch.
    Child<QDoubleSpinBox>("duration")->setValue(8.0);
    owner.log.clear();
    Child<QComboBox>("sequenceType")->setCurrentIndex(1);
    EXPECT_EQ(Child<QDoubleSpinBox>("timeToNext")->value(), 8.0);
    EXPECT_EQ(dialog.GetDuration(), 8.0);
    // The apply has to come first; UpdateDialog may follow anywhere after it.
    EXPECT_EQ(owner.log.front(), "ApplyAndPreview");
    EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), "UpdateDialog"), owner.log.end());
}

TEST_F(ShotDialogTest, ChangingTheTotalDurationRescalesOnlyWhenAccepted)
{
    owner.shotDuration = 200.0;
    // click() runs the slot before it returns, so the handler has to be in place first. The inner
    // dialog opens with the owner's 200 s, and accepting 450 passes that to SetShotDuration.
    navhosttest::WhenDialogOpens<zyl::ChangePathDurationDialog>([](zyl::ChangePathDurationDialog* d) {
        EXPECT_EQ(d->GetNewDuration(), 200.0);
        d->SetNewDuration(450.0);
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    Child<QPushButton>("changeDuration")->click();
    EXPECT_EQ(owner.newDurations, (std::vector<double>{450.0}));

    navhosttest::WhenDialogOpens<zyl::ChangePathDurationDialog>(
        [](zyl::ChangePathDurationDialog* d) { d->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click(); });
    Child<QPushButton>("changeDuration")->click();
    // Still the one entry from the accepted round, so cancelling sent nothing.
    EXPECT_EQ(owner.newDurations.size(), 1u);
}

// With no owner, a click on preview leaves the loop box enabled, distances are shown unconverted,
// and the total duration has no number to show.
TEST(ShotDialogWithoutOwner, SlotsDoNothingAndUnitsPassThrough)
{
    navhosttest::EnsureGuiApp();
    ShotPropertiesDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reelcast Shot Properties"));
    EXPECT_TRUE(dialog.isModal());
    dialog.findChild<QPushButton*>(QStringLiteral("preview"))->click();
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("loop"))->isEnabled());
    dialog.SetDistance2(12.5);
    EXPECT_EQ(dialog.GetDistance2(), 12.5);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("totalDurationValue"))->text(), QStringLiteral("n/a"));
}

} // namespace
