#include "ZylShotEditor.h"

#include "Helmring.h"
#include "Renderer.h"
#include "Sequence.h"
#include "ShotPropertiesDialog.h"
#include "Storyboard.h"
#include "StoryboardShot.h"
#include "ZylNavoraManager.h"

#include "Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QString>

#include <array>
#include <cmath>
#include <string>

namespace Navora {

namespace {

// The dialog's choices by box index.
enum SequenceTypeChoice : int { SequenceOfShots = 0, CameraPathChoice = 1 };
enum MotionTypeChoice : int { Cinematic = 0, StillChoice = 1, RecordedWalkChoice = 2 };
enum SpeedControlChoice : int { KeepSpeedChoice = 0, TimeToNextChoice = 1, SetSpeedChoice = 2 };

// The shot type of each cinematic motion of the dialog ("Zoom in", "Zoom
// out", "Track left", "Track right", "Crane up", "Crane down", "Look
// around", "Orbit", "Pan + zoom"); the one table both directions use.
constexpr std::array<std::int32_t, 9> kTypeOfCinematicMotion = {
    StoryboardShot::ZoomIn,     StoryboardShot::ZoomOut, StoryboardShot::TrackLeft,
    StoryboardShot::TrackRight, StoryboardShot::CraneUp, StoryboardShot::CraneDown,
    StoryboardShot::LookAround, StoryboardShot::Orbit,   StoryboardShot::PanZoom,
};

// Which index of a direction box stands for the negative value of the
// parameter it signs, as the shot moves read the parameters. The crane's
// side step is negative to the "Left" (index 0); the look and orbit angles
// are negative to the "Right" and "Down" (index 1); pan and zoom is the
// other way round sideways: negative to the "Distance Right" (index 1),
// negative for "Distance Up" (index 0) and for "Percentage Out" (index 1).
constexpr int kCraneSideNegative = 0;
constexpr int kAngleNegative = 1;
constexpr int kPanSideNegative = 1;
constexpr int kPanHeightNegative = 0;
constexpr int kPanZoomNegative = 1;

// The dialog shows pan and zoom's in/out distance as a percentage.
constexpr double kPercent = 100.0;

// The renderer's text of the warning that a walk cannot be recorded.
constexpr int kWalkWarningStringId = 37;

// The magnitude from a box, negated when its direction box is at the
// negative index (zero stays zero).
double Signed(double magnitude, int direction, int negativeIndex)
{
    return direction == negativeIndex && magnitude > 0.0 ? -magnitude : magnitude;
}

// The direction box's index for a signed value: the negative index below
// zero, the other above, 0 for zero.
int DirectionOf(double value, int negativeIndex)
{
    if (value < 0.0)
        return negativeIndex;
    if (value > 0.0)
        return 1 - negativeIndex;
    return 0;
}

int CinematicMotionOf(std::int32_t type)
{
    for (std::size_t i = 0; i < kTypeOfCinematicMotion.size(); ++i)
        if (kTypeOfCinematicMotion[i] == type)
            return static_cast<int>(i);
    return -1;
}

std::int32_t ShotTypeOf(int motionType, int cinematicMotion)
{
    switch (motionType) {
    case RecordedWalkChoice: return StoryboardShot::RecordedWalk;
    case Cinematic:
        if (cinematicMotion >= 0 && static_cast<std::size_t>(cinematicMotion) < kTypeOfCinematicMotion.size())
            return kTypeOfCinematicMotion[static_cast<std::size_t>(cinematicMotion)];
        return StoryboardShot::Still;
    default: return StoryboardShot::Still;
    }
}

// A key frame's choice as the dialog offers it: 1 and 2 as they are, any
// other value the first choice.
int Offered(std::int32_t value)
{
    return value == 1 || value == 2 ? value : 0;
}

// What the dialog shows of a shot's motion; everything a type does not
// use stays 0, unticked or at index 0.
struct MotionControls {
    int cinematicMotion = -1; // -1: left as the dialog has it
    int motionType = Cinematic;
    double distance1 = 0.0;
    double distance2 = 0.0;
    double distance3 = 0.0;
    int direction1 = 0;
    int direction2 = 0;
    int direction3 = 0;
    bool locked = false;
    int leftRightDirection = 0;
    double leftRightAngle = 0.0;
    int upDownDirection = 0;
    double upDownAngle = 0.0;
    double waitingTime = 0.0;
    int viewBehavior = 0;
    int speedControl = 0;
    double keyFrameSpeed = 1.0;
};

MotionControls ControlsOf(const StoryboardShot& shot)
{
    MotionControls c;
    c.cinematicMotion = CinematicMotionOf(shot.type);
    switch (shot.type) {
    case StoryboardShot::TrackLeft:
    case StoryboardShot::TrackRight:
        c.distance1 = shot.leftRightDistance;
        c.locked = shot.lookAtCoi;
        break;
    case StoryboardShot::ZoomIn:
    case StoryboardShot::ZoomOut: c.distance1 = shot.inOutDistance; break;
    case StoryboardShot::CraneUp:
    case StoryboardShot::CraneDown:
        c.distance1 = shot.upDownDistance;
        c.distance2 = shot.inOutDistance;
        c.distance3 = std::fabs(shot.leftRightDistance);
        c.direction3 = DirectionOf(shot.leftRightDistance, kCraneSideNegative);
        c.locked = shot.lookAtCoi;
        break;
    case StoryboardShot::LookAround:
    case StoryboardShot::Orbit:
        c.leftRightAngle = std::fabs(shot.leftRightAngle);
        c.leftRightDirection = DirectionOf(shot.leftRightAngle, kAngleNegative);
        c.upDownAngle = std::fabs(shot.upDownAngle);
        c.upDownDirection = DirectionOf(shot.upDownAngle, kAngleNegative);
        break;
    case StoryboardShot::PanZoom:
        c.distance1 = std::fabs(shot.leftRightDistance);
        c.direction1 = DirectionOf(shot.leftRightDistance, kPanSideNegative);
        c.distance2 = std::fabs(shot.upDownDistance);
        c.direction2 = DirectionOf(shot.upDownDistance, kPanHeightNegative);
        c.distance3 = std::fabs(kPercent * shot.inOutDistance);
        c.direction3 = DirectionOf(shot.inOutDistance, kPanZoomNegative);
        break;
    case StoryboardShot::Still: c.motionType = StillChoice; break;
    case StoryboardShot::RecordedWalk: c.motionType = RecordedWalkChoice; break;
    case StoryboardShot::KeyFrame:
        c.waitingTime = shot.waitingTime;
        c.keyFrameSpeed = shot.speed;
        c.viewBehavior = Offered(shot.viewTransition);
        c.speedControl = Offered(shot.speedControl);
        break;
    default: break;
    }
    return c;
}

} // namespace

ZylShotEditor::ZylShotEditor(QWidget* parent) : parentWidget(parent), hasParent(parent != nullptr) {}

ZylShotEditor::~ZylShotEditor()
{
    // The dialog calls back into this editor; it goes first.
    delete dialog.data();
}

ShotPropertiesDialog* ZylShotEditor::GetDialog() const
{
    return dialog.data();
}

bool ZylShotEditor::EnsureDialog()
{
    if (dialog)
        return true;
    if (dialogMade || (hasParent && !parentWidget))
        return false;
    dialog = new ShotPropertiesDialog(this, parentWidget.data());
    dialogMade = true;
    Sync(false);
    return true;
}

void ZylShotEditor::SetUnits(zyl::Unit length, zyl::Unit speed)
{
    lengthUnit = length;
    speedUnit = speed;
    if (dialog)
        dialog->UpdateUnitSuffixes();
}

// The storyboard's side.

bool ZylShotEditor::IsOpen()
{
    if (!dialog && (!sequence || !shot))
        return false;
    if (!EnsureDialog())
        return false;
    return dialog->isVisible();
}

bool ZylShotEditor::Show(bool show)
{
    if (!EnsureDialog())
        return false;
    dialog->setVisible(show);
    return true;
}

bool ZylShotEditor::Sync(bool toShot)
{
    if (!dialog || !sequence || !shot)
        return false;
    if (toShot)
        ApplyDialogToShot();
    else
        UpdateDialogFromShot();
    return true;
}

void ZylShotEditor::SetPlaybackLayout(bool on)
{
    if (!dialog)
        return;
    dialog->SetPreviewing(on);
    const QSize before = dialog->frameGeometry().size();
    if (on)
        rememberedPosition = dialog->pos();
    else
        dialog->move(rememberedPosition);
    dialog->UpdateControls();
    // The layout's size requests are posted events.
    QCoreApplication::sendPostedEvents();
    dialog->adjustSize();
    if (!on)
        return;
    // The preview layout is smaller: keep its horizontal centre and its
    // bottom edge where they were.
    const QSize after = dialog->frameGeometry().size();
    dialog->move(rememberedPosition.x() + (before.width() - after.width()) / 2,
                 rememberedPosition.y() + before.height() - after.height());
}

void ZylShotEditor::SetDisabled(bool disabled)
{
    if (dialog)
        dialog->setEnabled(!disabled);
}

void ZylShotEditor::SetRecording(bool on)
{
    if (!dialog)
        return;
    dialog->SetRecording(on);
    dialog->UpdateControls();
    // The user walks the view while recording.
    dialog->setVisible(!on);
}

bool ZylShotEditor::ConfirmKeyFrameMove(Sequence* movedIn, StoryboardShot* moved, StoryboardShot* before)
{
    if (!movedIn || !moved || movedIn->type != Sequence::CameraPathType)
        return true;
    StoryboardShot* first = movedIn->GetFirstShot();
    StoryboardShot* second = movedIn->GetShot(1);
    // A move that leaves the order as it is makes no new first key frame.
    if (before == moved || (moved == first && before == second))
        return true;
    StoryboardShot* comesFirst = nullptr;
    if (before && before == first && moved->speedControl == KeepSpeedChoice)
        comesFirst = moved;
    else if (moved == first && second && second->speedControl == KeepSpeedChoice)
        comesFirst = second;
    if (!comesFirst)
        return true;

    QMessageBox question(QMessageBox::Question,
                         QCoreApplication::translate("Navora::ZylShotEditor", "Question", "Navora"),
                         QCoreApplication::translate("Navora::ZylShotEditor",
                                                     "The first key frame in a camera cannot use \"Keep speed\" "
                                                     "speed control. Please select a different speed control.",
                                                     "Navora"),
                         QMessageBox::Ok | QMessageBox::Cancel, parentWidget.data());
    question.setDefaultButton(QMessageBox::Cancel);
    const int answer = question.exec();
    // The box took the release of a Ctrl the storyboard saw pressed.
    if (storyboard && !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
        storyboard->OnKeyUp(Storyboard::KeyControl);
    if (answer != QMessageBox::Ok)
        return false;

    // The key frame that becomes the first gets "Set speed:"; it takes the
    // choice when the dialog is next applied.
    Edit(movedIn, comesFirst, false, false);
    if (!EnsureDialog())
        return true;
    dialog->SetSpeedControl(SetSpeedChoice);
    dialog->UpdateControls();
    dialog->setVisible(true);
    return true;
}

// The dialog's side.

double ZylShotEditor::GetShotDuration()
{
    return sequence ? sequence->GetDuration() : 0.0;
}

void ZylShotEditor::SetShotDuration(double seconds)
{
    if (!sequence)
        return;
    sequence->SetDuration(seconds);
    Sync(false);
}

void ZylShotEditor::UpdateDialog()
{
    // Stores the key frame, which rebuilds the path, then shows the timing
    // the rebuild computed.
    if (!Sync(true))
        return;
    dialog->SetTotalDuration(sequence->GetDuration());
    dialog->SetDuration(shot->duration);
    dialog->SetKeyFrameSpeed(shot->speed);
}

bool ZylShotEditor::ApplyAndPreview()
{
    return ShotEditor::ApplyAndPreview();
}

void ZylShotEditor::ApplyLoop()
{
    if (dialog)
        Preview(dialog->IsLoopChecked());
}

void ZylShotEditor::ToggleRecording()
{
    if (!storyboard)
        return;
    if (storyboard->IsRecording()) {
        storyboard->CancelRecording();
        return;
    }
    if (storyboard->CanStartRecording()) {
        storyboard->StartRecording();
    } else {
        // Nothing starts; say why in the log (the dialog stays as it is).
        const std::wstring warning = renderer ? renderer->LoadStringResource(kWalkWarningStringId) : std::wstring();
        ZYL_LOG_INFO(L"ZylShotEditor: a walk cannot be recorded now"
                     << (warning.empty() ? std::wstring() : L": " + warning));
    }
    if (storyboard->IsRecording() && wheel && wheel->GetActiveWheelIndex() != HelmringNone) {
        wheel->ShowWheel(HelmringNone);
        wheel->SetVisible(false);
    }
}

void ZylShotEditor::CancelRecording()
{
    TakeCurrentCamera();
    Sync(false);
}

void ZylShotEditor::Apply()
{
    CommitEdits();
    Show(false);
}

// Moving values.

void ZylShotEditor::ApplyDialogToShot()
{
    if (!dialog || !sequence || !shot)
        return;
    shot->name = dialog->GetShotName().toStdWString();
    sequence->name = dialog->GetSequenceName().toStdWString();

    if (dialog->GetSequenceType() == CameraPathChoice) {
        sequence->type = Sequence::CameraPathType;
        // A path is entered once: its first key frame carries the
        // transition, every other key frame cuts.
        shot->transitionType = StoryboardShot::Cut;
        StoryboardShot* first = sequence->GetFirstShot();
        if (!first)
            first = shot;
        first->transitionType = dialog->GetTransition();
        first->transitionDuration = dialog->GetTransitionDuration();
        shot->type = StoryboardShot::KeyFrame;
        shot->speed = dialog->GetKeyFrameSpeed();
        shot->duration = dialog->GetDuration();
        shot->waitingTime = dialog->GetWaitingTime();
        shot->viewTransition = dialog->GetViewBehavior();
        shot->speedControl = dialog->GetSpeedControl();
        sequence->RebuildCameraPath();
        return;
    }

    sequence->type = Sequence::Shots;
    shot->type = ShotTypeOf(dialog->GetMotionType(), dialog->GetCinematicMotion());
    shot->transitionType = dialog->GetTransition();
    shot->transitionDuration = dialog->GetTransitionDuration();
    shot->targetCameraPos = dialog->GetKeyFramePlacement();
    shot->duration = dialog->GetDuration();

    shot->leftRightDistance = 0.0;
    shot->upDownDistance = 0.0;
    shot->inOutDistance = 0.0;
    shot->leftRightAngle = 0.0;
    shot->upDownAngle = 0.0;
    shot->lookAtCoi = false;
    switch (shot->type) {
    case StoryboardShot::TrackLeft:
    case StoryboardShot::TrackRight:
        shot->leftRightDistance = dialog->GetDistance1();
        shot->lookAtCoi = dialog->IsLockedOnCenter();
        break;
    case StoryboardShot::ZoomIn:
    case StoryboardShot::ZoomOut: shot->inOutDistance = dialog->GetDistance1(); break;
    case StoryboardShot::CraneUp:
    case StoryboardShot::CraneDown:
        shot->upDownDistance = dialog->GetDistance1();
        shot->inOutDistance = dialog->GetDistance2();
        if (dialog->IsDistance3Enabled())
            shot->leftRightDistance =
                Signed(dialog->GetDistance3(), dialog->GetDistance3Direction(), kCraneSideNegative);
        shot->lookAtCoi = dialog->IsLockedOnCenter();
        break;
    case StoryboardShot::LookAround:
    case StoryboardShot::Orbit:
        shot->leftRightAngle = Signed(dialog->GetLeftRightAngle(), dialog->GetLeftRightDirection(), kAngleNegative);
        shot->upDownAngle = Signed(dialog->GetUpDownAngle(), dialog->GetUpDownDirection(), kAngleNegative);
        break;
    case StoryboardShot::PanZoom:
        shot->leftRightDistance = Signed(dialog->GetDistance1(), dialog->GetDistance1Direction(), kPanSideNegative);
        shot->upDownDistance = Signed(dialog->GetDistance2(), dialog->GetDistance2Direction(), kPanHeightNegative);
        shot->inOutDistance =
            Signed(dialog->GetDistance3() / kPercent, dialog->GetDistance3Direction(), kPanZoomNegative);
        break;
    default: break;
    }
}

void ZylShotEditor::UpdateDialogFromShot()
{
    if (!dialog || !sequence || !shot)
        return;
    const bool path = sequence->type == Sequence::CameraPathType;
    // A path's transition is its first key frame's.
    const StoryboardShot* entry = path && sequence->GetFirstShot() ? sequence->GetFirstShot() : shot;
    const MotionControls c = ControlsOf(*shot);

    dialog->SetShotName(QString::fromStdWString(shot->name));
    dialog->SetSequenceName(QString::fromStdWString(sequence->name));
    dialog->SetSequenceType(sequence->type, sequenceTypeSelectable);
    if (c.cinematicMotion >= 0)
        dialog->SetCinematicMotion(c.cinematicMotion);
    dialog->SetTransition(entry->transitionType);
    dialog->SetTransitionDuration(entry->transitionDuration);
    dialog->SetMotionType(c.motionType);
    dialog->SetKeyFramePlacement(shot->targetCameraPos);
    dialog->SetDuration(shot->duration);
    dialog->SetDistance1(c.distance1);
    dialog->SetDistance2(c.distance2);
    dialog->SetDistance3(c.distance3);
    dialog->SetDistance1Direction(c.direction1);
    dialog->SetDistance2Direction(c.direction2);
    dialog->SetDistance3Direction(c.direction3);
    dialog->SetDistance3Enabled(c.distance3 != 0.0);
    dialog->SetLockedOnCenter(c.locked);
    dialog->SetLeftRightDirection(c.leftRightDirection);
    dialog->SetLeftRightAngle(c.leftRightAngle);
    dialog->SetUpDownDirection(c.upDownDirection);
    dialog->SetUpDownAngle(c.upDownAngle);
    dialog->SetWaitingTime(c.waitingTime);
    dialog->SetViewBehavior(c.viewBehavior);
    // The first key frame has no speed to keep.
    dialog->SetKeepSpeedAvailable(sequence->GetFirstShot() == shot);
    dialog->SetSpeedControl(c.speedControl);
    dialog->SetKeyFrameSpeed(c.keyFrameSpeed);
    UpdateThumbnail();
    dialog->UpdateControls();
}

void ZylShotEditor::UpdateThumbnail()
{
    if (!storyboard || !dialog || !manager || !shot)
        return;
    if (DynamicIcon2D* icon = storyboard->GetShotThumbnail(shot))
        dialog->SetThumbnail(manager->generatePixmapFromDynamicIcon(icon));
}

} // namespace Navora
