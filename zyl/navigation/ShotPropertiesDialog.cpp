/*
 * Builds the modal dialog that edits either a shot or a key frame of a camera path, and keeps its
 * controls in step with the choice. The owner fills it through setters that block the input
 * controls' signals and reads it through getters; the user's edits reach the slots, which call the
 * owner and refresh the controls through UpdateControls. The sequence type decides which of two
 * parallel sets of controls counts. Lengths and speeds cross the interface in metres and metres
 * per second but are shown in the owner's units, and the exact settings are remembered beside the
 * rounded ones.
 */
#include "ShotPropertiesDialog.h"

#include "ChangePathDurationDialog.h"
#include "ShotDialogOwner.h"
#include "UnitConverter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Navora {

namespace {

// Sequence types, motion types and cinematic motions by box index.
constexpr int kCameraPath = 1;
// Index 1 of the motion type box, the still shot, has no constant because nothing here tests for
// it.
constexpr int kCinematic = 0;
constexpr int kRecordedWalk = 2;
// An index of the transition box, unrelated to the recorded walk although both are 2.
constexpr int kCut = 2;
// The values must follow the order of the items that BuildMotionGroup puts into the cinematic
// motion box, because UpdateMotionGrid switches on the raw index.
enum CinematicMotion : int {
    MotionZoomIn = 0,
    MotionZoomOut = 1,
    MotionTrackLeft = 2,
    MotionTrackRight = 3,
    MotionCraneUp = 4,
    MotionCraneDown = 5,
    MotionLookAround = 6,
    MotionOrbit = 7,
    MotionPanZoom = 8,
};
// The numbers GetSpeedControl and SetSpeedControl exchange with their callers. They do not follow
// the order of the radio buttons on screen, where the speed comes before the time.
enum SpeedControl : int { KeepSpeed = 0, TimeToNext = 1, SetSpeed = 2 };

// Returns the widget with its own type, so that it can be created, named and stored in a single
// expression.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// One decimal is shown, so 2.46 seconds appears as 2.5. The minimum is left to the caller: a
// duration needs at least 0.1, while a waiting time may be zero.
QDoubleSpinBox* TimeBox(double minimum, const QString& suffix, const char* name, QWidget* parent)
{
    auto* box = Named(new QDoubleSpinBox(parent), name);
    box->setDecimals(1);
    box->setRange(minimum, ShotPropertiesDialog::kMaximumSeconds);
    box->setSuffix(suffix);
    return box;
}

// Sets no suffix: the distances and the speed get theirs from UpdateUnitSuffixes, and the angles
// stay without one.
QDoubleSpinBox* RangeBox(double minimum, double maximum, const char* name, QWidget* parent)
{
    auto* box = Named(new QDoubleSpinBox(parent), name);
    box->setDecimals(1);
    box->setRange(minimum, maximum);
    return box;
}

// Adding items to an empty box selects the first, so each box built here starts at index 0.
QComboBox* Combo(const QStringList& items, const char* name, QWidget* parent)
{
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

// The unit's abbreviation as a suffix (" m"), translated as the unit
// converter's texts are.
QString UnitSuffix(zyl::Unit unit)
{
    const char* abbr = zyl::UnitConverter::UnitToEnglishAbbr(unit);
    // With no abbreviation the suffix is empty and the box shows a bare number.
    if (!abbr)
        return QString();
    return QStringLiteral(" %1").arg(QCoreApplication::translate("zyl::UnitConverter", abbr));
}

// Radio buttons refuse to uncheck the checked one while exclusive; the
// three are unchecked freely between these two calls.
void SetExclusive(std::initializer_list<QRadioButton*> buttons, bool on)
{
    // Qt applies this exclusivity among buttons of the same parent, so all three speed buttons
    // must stay children of the same group box and be passed together.
    for (QRadioButton* b : buttons)
        b->setAutoExclusive(on);
}

} // namespace

// The owner is not owned and may be null; each use in this class checks for that. A given owner
// has to outlive the dialog.
ShotPropertiesDialog::ShotPropertiesDialog(ShotDialogOwner* owner, QWidget* parent) : QDialog(parent), owner(owner)
{
    setWindowTitle(tr("Reelcast Shot Properties"));
    setModal(true);
    BuildSequenceTypeRow();
    BuildKeyFrameGroup();
    BuildGeneralGroup();
    // Has to come after BuildKeyFrameGroup: it ends by setting the unit suffixes, and one of them
    // goes to the speed box, which that method creates.
    BuildMotionGroup();

    auto* previewRow = new QWidget(this);
    auto* previewLayout = new QHBoxLayout(previewRow);
    previewLayout->setContentsMargins(20, 20, 20, 20);
    preview = Named(new QPushButton(tr("Preview"), previewRow), "preview");
    loop = Named(new QCheckBox(tr("Loop"), previewRow), "loop");
    previewLayout->addStretch();
    previewLayout->addWidget(preview);
    previewLayout->addWidget(loop);
    previewLayout->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    // The accept role makes a click arrive as the button box's accepted signal, which is connected
    // to accept below.
    closeButton = Named(buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole), "close");

    auto* outer = new QVBoxLayout(this);
    // Ties the window to its size hint, so it shrinks and grows as UpdateControls hides and shows
    // groups, and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(sequenceTypeRow);
    outer->addWidget(generalGroup);
    outer->addWidget(keyFrameGroup);
    outer->addWidget(motionGroup);
    outer->addWidget(previewRow);
    outer->addWidget(buttons);

    // Signals are connected only now, after all boxes have been filled, so that building the
    // dialog runs no slot against half-made controls. Moving from one radio button to another
    // toggles both, so the update runs twice and the second run sees the final state.
    for (QRadioButton* b : {keepSpeed, setSpeed, setTime})
        connect(b, &QRadioButton::toggled, this, &ShotPropertiesDialog::UpdateControlStates);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(transition, indexChanged, this, &ShotPropertiesDialog::comboBoxChanged);
    connect(placement, indexChanged, this, &ShotPropertiesDialog::comboBoxChanged);
    connect(motionType, indexChanged, this, &ShotPropertiesDialog::shotTypeChanged);
    connect(cinematicMotion, indexChanged, this, &ShotPropertiesDialog::shotTypeChanged);
    connect(sequenceType, indexChanged, this, &ShotPropertiesDialog::sequenceTypeChanged);
    connect(preview, &QPushButton::clicked, this, &ShotPropertiesDialog::previewButtonClicked);
    connect(record, &QPushButton::clicked, this, &ShotPropertiesDialog::recordButtonClicked);
    // The shot and the key frame each have a reset button, and both lead to the same slot because
    // only one of the two groups is on screen at a time.
    connect(cameraReset, &QPushButton::clicked, this, &ShotPropertiesDialog::cameraResetButtonClicked);
    connect(resetPosition, &QPushButton::clicked, this, &ShotPropertiesDialog::cameraResetButtonClicked);
    connect(distance3Check, &QCheckBox::stateChanged, this, &ShotPropertiesDialog::wantDistance3Changed);
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    // Only the key frame's timing boxes are followed live. The shot's own duration box is not
    // connected and is read when the owner asks for it.
    connect(speed, valueChanged, this, &ShotPropertiesDialog::updateSequence);
    connect(timeToNext, valueChanged, this, &ShotPropertiesDialog::updateSequence);
    connect(waitingTime, valueChanged, this, &ShotPropertiesDialog::updateSequence);
    connect(changeDuration, &QPushButton::clicked, this, &ShotPropertiesDialog::changeTotalDurationClicked);
    connect(buttons, &QDialogButtonBox::accepted, this, &ShotPropertiesDialog::accept);
    // Pressing Enter therefore stores the values, the same as a click on Close.
    closeButton->setDefault(true);
}

ShotPropertiesDialog::~ShotPropertiesDialog() = default;

// The label and the box sit in a widget of their own so that one setVisible call hides the whole
// row.
void ShotPropertiesDialog::BuildSequenceTypeRow()
{
    sequenceTypeRow = Named(new QWidget(this), "sequenceTypeRow");
    sequenceTypeRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(sequenceTypeRow);
    row->setContentsMargins(0, 0, 0, 0);
    sequenceType = Combo({tr("Sequence of shots"), tr("Camera path")}, "sequenceType", sequenceTypeRow);
    row->addWidget(new QLabel(tr("Sequence type:"), sequenceTypeRow));
    row->addWidget(sequenceType);
}

// Serves both sequence types. UpdateControls hides the shot name for a camera path, renames the
// sequence label and shows the total duration only there.
void ShotPropertiesDialog::BuildGeneralGroup()
{
    generalGroup = Named(new QGroupBox(tr("General"), this), "generalGroup");
    auto* form = new QFormLayout(generalGroup);
    shotNameLabel = Named(new QLabel(tr("Shot name:"), generalGroup), "shotNameLabel");
    shotName = Named(new QLineEdit(generalGroup), "shotName");
    form->addRow(shotNameLabel, shotName);
    sequenceNameLabel = Named(new QLabel(tr("Sequence name:"), generalGroup), "sequenceNameLabel");
    sequenceName = Named(new QLineEdit(generalGroup), "sequenceName");
    form->addRow(sequenceNameLabel, sequenceName);

    auto* grid = new QGridLayout();
    transition = Combo({tr("Fade from black into shot"), tr("Fade from white into shot"), tr("Cut to shot")},
                       "transition", generalGroup);
    transitionTime = TimeBox(0.1, QStringLiteral(" ") + tr("seconds"), "transitionTime", generalGroup);
    // Prefix and suffix make the box read on from the transition beside it, as in "Fade from black
    // into shot over 1.0 seconds".
    transitionTime->setPrefix(QStringLiteral(" ") + tr("over") + QStringLiteral(" "));
    grid->addWidget(new QLabel(tr("Transition in:"), generalGroup), 0, 0);
    grid->addWidget(transition, 0, 1);
    grid->addWidget(transitionTime, 0, 2);
    totalDurationLabel = Named(new QLabel(tr("Total duration:"), generalGroup), "totalDurationLabel");
    // Stays "n/a" until SetTotalDuration has been called.
    totalDurationValue = Named(new QLabel(tr("n/a"), generalGroup), "totalDurationValue");
    totalDurationValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    changeDuration = Named(new QPushButton(tr("Change..."), generalGroup), "changeDuration");
    grid->addWidget(totalDurationLabel, 1, 0);
    grid->addWidget(totalDurationValue, 1, 1);
    grid->addWidget(changeDuration, 1, 2);
    form->addRow(grid);
}

// Holds the controls that count for a camera path. Its name, thumbnail and time to the next key
// frame are counterparts of the shot's controls, and the setters fill both sides.
void ShotPropertiesDialog::BuildKeyFrameGroup()
{
    keyFrameGroup = Named(new QGroupBox(tr("Key frame"), this), "keyFrameGroup");
    auto* column = new QVBoxLayout(keyFrameGroup);
    auto* nameForm = new QFormLayout();
    keyFrameName = Named(new QLineEdit(keyFrameGroup), "keyFrameName");
    nameForm->addRow(tr("Name:"), keyFrameName);
    column->addLayout(nameForm);

    auto* row = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    keyFrameThumbnail = Named(new QLabel(keyFrameGroup), "keyFrameThumbnail");
    keyFrameThumbnail->setAlignment(Qt::AlignCenter);
    resetPosition = Named(new QPushButton(tr("Reset Position"), keyFrameGroup), "resetPosition");
    left->addWidget(keyFrameThumbnail);
    left->addWidget(resetPosition);
    row->addLayout(left);

    auto* right = new QVBoxLayout();
    auto* control = new QGroupBox(tr("Camera speed control"), keyFrameGroup);
    auto* controlForm = new QFormLayout(control);
    controlForm->setLabelAlignment(Qt::AlignLeft);
    keepSpeed = Named(new QRadioButton(tr("Keep speed"), control), "keepSpeed");
    setSpeed = Named(new QRadioButton(tr("Set speed:"), control), "setSpeed");
    setTime = Named(new QRadioButton(tr("Set time to\nnext key frame:"), control), "setTime");
    // The lower limit keeps a zero speed from being entered.
    speed = RangeBox(0.1, kMaximumDistance, "speed", control);
    timeToNext = TimeBox(0.1, QStringLiteral(" ") + tr("seconds"), "timeToNext", control);
    controlForm->addRow(keepSpeed);
    controlForm->addRow(setSpeed, speed);
    controlForm->addRow(setTime, timeToNext);
    right->addWidget(control);
    auto* timing = new QFormLayout();
    waitingTime = TimeBox(0.0, QStringLiteral(" ") + tr("seconds"), "waitingTime", keyFrameGroup);
    viewBehavior = Combo({tr("Interpolate direction"), tr("Interpolate focus point"), tr("Look along path")},
                         "viewBehavior", keyFrameGroup);
    timing->addRow(tr("Waiting time:"), waitingTime);
    timing->addRow(tr("View behavior:"), viewBehavior);
    right->addLayout(timing);
    row->addLayout(right);
    column->addLayout(row);
}

// Creates the controls of all motions at once in one grid; UpdateMotionGrid later shows those that
// the chosen motion uses.
void ShotPropertiesDialog::BuildMotionGroup()
{
    motionGroup = Named(new QGroupBox(tr("Camera Motion"), this), "motionGroup");
    auto* column = new QVBoxLayout(motionGroup);
    auto* typeForm = new QFormLayout();
    motionType = Combo({tr("Cinematic (one keyframe plus path)"), tr("Still (no motion)"), tr("Recorded walk")},
                       "motionType", motionGroup);
    typeForm->addRow(tr("Motion type:"), motionType);
    column->addLayout(typeForm);

    auto* row = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    // UpdateControls picks the text of the reset button by this index, so the item order must
    // match its list of texts.
    placement = Combo({tr("Start here"), tr("Half-way point"), tr("End here")}, "placement", motionGroup);
    shotThumbnail = Named(new QLabel(motionGroup), "shotThumbnail");
    shotThumbnail->setAlignment(Qt::AlignCenter);
    cameraReset = Named(new QPushButton(tr("Reset Start"), motionGroup), "cameraReset");
    left->addWidget(placement);
    left->addWidget(shotThumbnail);
    left->addWidget(cameraReset);
    row->addLayout(left);

    auto* right = new QVBoxLayout();
    cinematicMotion = Combo({tr("Zoom in"), tr("Zoom out"), tr("Track left"), tr("Track right"), tr("Crane up"),
                             tr("Crane down"), tr("Look around"), tr("Orbit"), tr("Pan + zoom")},
                            "cinematicMotion", motionGroup);
    right->addWidget(cinematicMotion);
    auto* durationForm = new QFormLayout();
    duration = TimeBox(0.1, QStringLiteral(" ") + tr("seconds"), "duration", motionGroup);
    durationForm->addRow(tr("Duration:"), duration);
    right->addLayout(durationForm);

    auto* grid = new QGridLayout();
    distanceLabel1 = Named(new QLabel(motionGroup), "distanceLabel1");
    distanceLabel2 = Named(new QLabel(motionGroup), "distanceLabel2");
    direction1 = Combo({tr("Distance Left"), tr("Distance Right")}, "direction1", motionGroup);
    direction2 = Combo({tr("Distance Up"), tr("Distance Down")}, "direction2", motionGroup);
    // These two texts are only the first filling: UpdateMotionGrid replaces them according to the
    // motion.
    direction3 = Combo({tr("Distance Left"), tr("Distance Right")}, "direction3", motionGroup);
    distance1 = RangeBox(0.0, kMaximumDistance, "distance1", motionGroup);
    distance2 = RangeBox(0.0, kMaximumDistance, "distance2", motionGroup);
    distance3 = RangeBox(0.0, kMaximumDistance, "distance3", motionGroup);
    distance3Check = Named(new QCheckBox(motionGroup), "distance3Check");
    leftRight = Combo({tr("Left"), tr("Right")}, "leftRight", motionGroup);
    // Angles are entered as sizes from 0 to 360; the box beside them carries the direction.
    leftRightAngle = RangeBox(0.0, 360.0, "leftRightAngle", motionGroup);
    upDown = Combo({tr("Up"), tr("Down")}, "upDown", motionGroup);
    upDownAngle = RangeBox(0.0, 360.0, "upDownAngle", motionGroup);
    grid->addWidget(distanceLabel1, 0, 0);
    grid->addWidget(direction1, 0, 1);
    grid->addWidget(distance1, 0, 2);
    grid->addWidget(distanceLabel2, 1, 0);
    grid->addWidget(direction2, 1, 1);
    grid->addWidget(distance2, 1, 2);
    grid->addWidget(distance3Check, 2, 0);
    grid->addWidget(direction3, 2, 1);
    grid->addWidget(distance3, 2, 2);
    grid->addWidget(leftRight, 3, 0);
    grid->addWidget(leftRightAngle, 3, 1);
    grid->addWidget(upDown, 4, 0);
    grid->addWidget(upDownAngle, 4, 1);
    right->addLayout(grid);
    lockOnCenter = Named(new QCheckBox(tr("Lock camera on center-of-interest"), motionGroup), "lockOnCenter");
    // Created without a text, which UpdateControls supplies according to whether a recording is
    // running.
    record = Named(new QPushButton(motionGroup), "record");
    right->addWidget(lockOnCenter);
    right->addWidget(record);
    row->addLayout(right);
    column->addLayout(row);
    UpdateUnitSuffixes();
}

// Asked from the owner on each call and not stored. If the owner's unit changes, conversions
// follow at once, but the suffixes follow only when UpdateUnitSuffixes runs.
zyl::Unit ShotPropertiesDialog::LengthUnit() const
{
    return owner ? owner->GetLengthUnit() : zyl::Undefined;
}

zyl::Unit ShotPropertiesDialog::SpeedUnit() const
{
    return owner ? owner->GetSpeedUnit() : zyl::Undefined;
}

// An index outside the items is ignored and the old choice stays; this includes -1, which Qt would
// take as "nothing selected". Signals are blocked because a slot such as shotTypeChanged would
// make the owner apply the dialog while it is still being filled. The price is that dependent
// controls do not change until UpdateControls runs.
void ShotPropertiesDialog::SetIndex(QComboBox* box, int index)
{
    if (index < 0 || index >= box->count())
        return;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
}

void ShotPropertiesDialog::ShowValue(QDoubleSpinBox* box, double shown, double setting)
{
    const QSignalBlocker blocker(box);
    box->setValue(shown);
    // A value the box clamped reads back clamped.
    if (shown >= box->minimum() && shown <= box->maximum())
        kept[box].Load(setting, box->value());
    else
        kept.erase(box);
}

// The caller passes fromBox already converted to the getter's unit; it is the answer when the box
// has no remembered setting. Otherwise the entry receives the box's present value as well, to tell
// an edited box from an untouched one.
double ShotPropertiesDialog::ReadValue(QDoubleSpinBox* box, double fromBox) const
{
    auto it = kept.find(box);
    return it == kept.end() ? fromBox : it->second.Get(box->value(), fromBox);
}

// Accessors.

int ShotPropertiesDialog::GetSequenceType() const
{
    return sequenceType->currentIndex();
}

void ShotPropertiesDialog::SetSequenceType(int type, bool selectable)
{
    // Returning here also leaves the selectable flag and the row's visibility as they were, which
    // the range check in SetIndex alone would not do.
    if (type < 0 || type > kCameraPath)
        return;
    SetIndex(sequenceType, type);
    sequenceTypeSelectable = selectable;
    sequenceTypeRow->setVisible(selectable);
}

QString ShotPropertiesDialog::GetShotName() const
{
    // The key frame's name stands in for the shot's when a camera path is edited.
    return GetSequenceType() != 0 ? keyFrameName->text() : shotName->text();
}

// Writes both name fields, so the name is right whichever sequence type is showing.
void ShotPropertiesDialog::SetShotName(const QString& name)
{
    const QSignalBlocker first(shotName);
    const QSignalBlocker second(keyFrameName);
    shotName->setText(name);
    keyFrameName->setText(name);
}

QString ShotPropertiesDialog::GetSequenceName() const
{
    return sequenceName->text();
}

void ShotPropertiesDialog::SetSequenceName(const QString& name)
{
    const QSignalBlocker blocker(sequenceName);
    sequenceName->setText(name);
}

int ShotPropertiesDialog::GetCinematicMotion() const
{
    return cinematicMotion->currentIndex();
}

void ShotPropertiesDialog::SetCinematicMotion(int index)
{
    SetIndex(cinematicMotion, index);
}

int ShotPropertiesDialog::GetTransition() const
{
    return transition->currentIndex();
}

void ShotPropertiesDialog::SetTransition(int index)
{
    SetIndex(transition, index);
}

// Answers even for a cut, when the box is hidden; GetTransition tells whether the time applies.
double ShotPropertiesDialog::GetTransitionDuration() const
{
    return ReadValue(transitionTime, transitionTime->value());
}

void ShotPropertiesDialog::SetTransitionDuration(double seconds)
{
    ShowValue(transitionTime, seconds, seconds);
}

int ShotPropertiesDialog::GetMotionType() const
{
    return motionType->currentIndex();
}

void ShotPropertiesDialog::SetMotionType(int index)
{
    SetIndex(motionType, index);
}

int ShotPropertiesDialog::GetKeyFramePlacement() const
{
    return placement->currentIndex();
}

void ShotPropertiesDialog::SetKeyFramePlacement(int index)
{
    SetIndex(placement, index);
}

double ShotPropertiesDialog::GetDuration() const
{
    // The box must be picked before reading, because each box has its own remembered setting.
    QDoubleSpinBox* box = GetSequenceType() != 0 ? timeToNext : duration;
    return ReadValue(box, box->value());
}

// Both boxes get the value, so the getter finds it for either sequence type.
void ShotPropertiesDialog::SetDuration(double seconds)
{
    ShowValue(duration, seconds, seconds);
    ShowValue(timeToNext, seconds, seconds);
}

// The conversion is only the fallback for an edited box. One metre shown in feet is 3.28, rounded
// to 3.3, and converting that back would give 1.006 metres; the remembered setting avoids this
// drift.
double ShotPropertiesDialog::GetDistance1() const
{
    return ReadValue(distance1, zyl::UnitConverter::UnitToMeters(LengthUnit(), distance1->value()));
}

double ShotPropertiesDialog::GetDistance2() const
{
    return ReadValue(distance2, zyl::UnitConverter::UnitToMeters(LengthUnit(), distance2->value()));
}

double ShotPropertiesDialog::GetDistance3() const
{
    return ReadValue(distance3, zyl::UnitConverter::UnitToMeters(LengthUnit(), distance3->value()));
}

// Takes a size, with the direction set apart. A negative length is clamped, so -2 metres shows as
// 0 and also reads back as 0.
void ShotPropertiesDialog::SetDistance1(double metres)
{
    ShowValue(distance1, zyl::UnitConverter::MetersToUnit(LengthUnit(), metres), metres);
}

void ShotPropertiesDialog::SetDistance2(double metres)
{
    ShowValue(distance2, zyl::UnitConverter::MetersToUnit(LengthUnit(), metres), metres);
}

void ShotPropertiesDialog::SetDistance3(double metres)
{
    ShowValue(distance3, zyl::UnitConverter::MetersToUnit(LengthUnit(), metres), metres);
}

// Index 0 is left and 1 is right, as the items were added.
int ShotPropertiesDialog::GetDistance1Direction() const
{
    return direction1->currentIndex();
}

int ShotPropertiesDialog::GetDistance2Direction() const
{
    return direction2->currentIndex();
}

// The index keeps its place when the texts change: 0 is left or percentage in, 1 is right or
// percentage out.
int ShotPropertiesDialog::GetDistance3Direction() const
{
    return direction3->currentIndex();
}

void ShotPropertiesDialog::SetDistance1Direction(int index)
{
    SetIndex(direction1, index);
}

void ShotPropertiesDialog::SetDistance2Direction(int index)
{
    SetIndex(direction2, index);
}

void ShotPropertiesDialog::SetDistance3Direction(int index)
{
    SetIndex(direction3, index);
}

bool ShotPropertiesDialog::IsDistance3Enabled() const
{
    return distance3Check->checkState() != Qt::Unchecked;
}

// With the signal blocked, wantDistance3Changed does not run, so the third direction and distance
// are enabled or disabled only at the next UpdateControls.
void ShotPropertiesDialog::SetDistance3Enabled(bool enabled)
{
    const QSignalBlocker blocker(distance3Check);
    distance3Check->setChecked(enabled);
}

int ShotPropertiesDialog::GetLeftRightDirection() const
{
    return leftRight->currentIndex();
}

void ShotPropertiesDialog::SetLeftRightDirection(int index)
{
    SetIndex(leftRight, index);
}

int ShotPropertiesDialog::GetUpDownDirection() const
{
    return upDown->currentIndex();
}

void ShotPropertiesDialog::SetUpDownDirection(int index)
{
    SetIndex(upDown, index);
}

double ShotPropertiesDialog::GetLeftRightAngle() const
{
    return ReadValue(leftRightAngle, leftRightAngle->value());
}

// A negative angle does not turn the direction round: -30 is clamped to 0. Callers pass the size
// here and the side to SetLeftRightDirection.
void ShotPropertiesDialog::SetLeftRightAngle(double degrees)
{
    ShowValue(leftRightAngle, degrees, degrees);
}

double ShotPropertiesDialog::GetUpDownAngle() const
{
    return ReadValue(upDownAngle, upDownAngle->value());
}

void ShotPropertiesDialog::SetUpDownAngle(double degrees)
{
    ShowValue(upDownAngle, degrees, degrees);
}

bool ShotPropertiesDialog::IsLockedOnCenter() const
{
    return lockOnCenter->isChecked();
}

void ShotPropertiesDialog::SetLockedOnCenter(bool locked)
{
    const QSignalBlocker blocker(lockOnCenter);
    lockOnCenter->setChecked(locked);
}

// Nothing here reacts when the box is changed; its state matters only when it is asked for.
bool ShotPropertiesDialog::IsLoopChecked() const
{
    return loop->checkState() != Qt::Unchecked;
}

double ShotPropertiesDialog::GetWaitingTime() const
{
    return ReadValue(waitingTime, waitingTime->value());
}

void ShotPropertiesDialog::SetWaitingTime(double seconds)
{
    ShowValue(waitingTime, seconds, seconds);
}

int ShotPropertiesDialog::GetViewBehavior() const
{
    return viewBehavior->currentIndex();
}

void ShotPropertiesDialog::SetViewBehavior(int index)
{
    SetIndex(viewBehavior, index);
}

// As with the distances, an edited box is converted and an untouched one can answer exactly. One
// metre per second is 2.24 miles per hour, shown as 2.2, which would convert back to 0.98.
double ShotPropertiesDialog::GetKeyFrameSpeed() const
{
    return ReadValue(speed, zyl::UnitConverter::UnitToMetersPerSecond(SpeedUnit(), speed->value()));
}

// A speed of 0 lies below the box's minimum: it shows as 0.1 in the owner's unit and reads back as
// that.
void ShotPropertiesDialog::SetKeyFrameSpeed(double metresPerSecond)
{
    ShowValue(speed, zyl::UnitConverter::MetersPerSecondToUnit(SpeedUnit(), metresPerSecond), metresPerSecond);
}

int ShotPropertiesDialog::GetSpeedControl() const
{
    if (keepSpeed->isChecked())
        return KeepSpeed;
    if (setTime->isChecked())
        return TimeToNext;
    if (setSpeed->isChecked())
        return SetSpeed;
    // Reached when no button is checked, which SetKeepSpeedAvailable can leave behind.
    return TimeToNext;
}

// Falls back to the time to the next key frame for an unknown mode and for keep speed while that
// button is disabled. SetKeepSpeedAvailable therefore has to be called first, or the check would
// use the state of the previous key frame.
void ShotPropertiesDialog::SetSpeedControl(int mode)
{
    if (mode == KeepSpeed && !keepSpeed->isEnabled())
        mode = TimeToNext;
    if (mode != KeepSpeed && mode != SetSpeed)
        mode = TimeToNext;
    // Unblocked, each toggle would run UpdateControls, and for a camera path that makes the owner
    // store the dialog with its buttons half set.
    const QSignalBlocker a(keepSpeed);
    const QSignalBlocker b(setSpeed);
    const QSignalBlocker c(setTime);
    SetExclusive({keepSpeed, setSpeed, setTime}, false);
    keepSpeed->setChecked(mode == KeepSpeed);
    setSpeed->setChecked(mode == SetSpeed);
    setTime->setChecked(mode == TimeToNext);
    SetExclusive({keepSpeed, setSpeed, setTime}, true);
}

// Unchecks keep speed in both cases, even when it stays available, so a SetSpeedControl call has
// to follow to restore a choice. Exclusivity is lifted in between because the button may be the
// checked one.
void ShotPropertiesDialog::SetKeepSpeedAvailable(bool firstKeyFrame)
{
    const QSignalBlocker blocker(keepSpeed);
    SetExclusive({keepSpeed, setSpeed, setTime}, false);
    keepSpeed->setChecked(false);
    SetExclusive({keepSpeed, setSpeed, setTime}, true);
    keepSpeed->setEnabled(!firstKeyFrame);
}

// Fills the labels of both groups, so changing the sequence type needs no new picture.
void ShotPropertiesDialog::SetThumbnail(const QPixmap& pixmap)
{
    shotThumbnail->setPixmap(pixmap);
    keyFrameThumbnail->setPixmap(pixmap);
}

void ShotPropertiesDialog::SetTotalDuration(double seconds)
{
    // Formatted by the default locale with one decimal: 12.34 appears as 12.3, or as 12,3 where
    // the comma is the decimal sign.
    totalDurationValue->setText(QLocale().toString(seconds, 'f', 1) + QStringLiteral(" ") + tr("seconds"));
}

// Control states.

void ShotPropertiesDialog::UpdateUnitSuffixes()
{
    const QString length = UnitSuffix(LengthUnit());
    // This also replaces the percent sign that pan and zoom puts on the third distance.
    for (QDoubleSpinBox* box : {distance1, distance2, distance3})
        box->setSuffix(length);
    speed->setSuffix(UnitSuffix(SpeedUnit()));
}

// Swaps the texts but keeps the chosen position, so "Right" at index 1 becomes "Percentage Out".
// The index is saved first because clear resets it, and signals are blocked because clearing and
// refilling would report changes. The texts are translated here, so callers mark them with
// QT_TR_NOOP.
void ShotPropertiesDialog::RefillComboBox(QComboBox* box, std::initializer_list<const char*> texts)
{
    const int index = box->currentIndex();
    const QSignalBlocker blocker(box);
    box->clear();
    for (const char* text : texts)
        box->addItem(tr(text));
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

// Expects both distance labels to have been cleared by UpdateControls, since several motions set
// only one text or none.
void ShotPropertiesDialog::UpdateMotionGrid(int motion)
{
    // Every control of the grid, hidden first; the motion shows its own.
    QWidget* const grid[] = {distanceLabel1, direction1,     distance1,  distanceLabel2, direction2,
                             distance2,      distance3Check, direction3, distance3,      leftRight,
                             leftRightAngle, upDown,         upDownAngle};
    // Starting from nothing visible means that each case lists just its own controls and none is
    // left over from the previous motion.
    for (QWidget* w : grid)
        w->setVisible(false);
    direction3->setEnabled(false);
    distance3->setEnabled(false);
    lockOnCenter->setVisible(false);
    // A still shot and a recorded walk have no path to describe, so the grid stays empty.
    if (GetMotionType() != kCinematic)
        return;

    // Shown for every cinematic motion; a label without text is simply blank.
    distanceLabel1->setVisible(true);
    distanceLabel2->setVisible(true);
    const bool third = IsDistance3Enabled();
    switch (motion) {
    case MotionZoomIn:
    case MotionZoomOut:
    case MotionTrackLeft:
    case MotionTrackRight:
        distanceLabel1->setText(tr("Distance:"));
        distance1->setVisible(true);
        lockOnCenter->setVisible(motion == MotionTrackLeft || motion == MotionTrackRight);
        break;
    case MotionCraneUp:
    case MotionCraneDown:
        distanceLabel1->setText(motion == MotionCraneUp ? tr("Distance Up:") : tr("Distance Down:"));
        distanceLabel2->setText(motion == MotionCraneUp ? tr("Distance Back:") : tr("Distance Forward:"));
        distance1->setVisible(true);
        distance2->setVisible(true);
        distance3Check->setVisible(true);
        direction3->setVisible(true);
        distance3->setVisible(true);
        // The sideways distance of a crane is optional and follows its check box.
        direction3->setEnabled(third);
        distance3->setEnabled(third);
        lockOnCenter->setVisible(true);
        // Undoes the percentage of pan and zoom.
        UpdateUnitSuffixes();
        RefillComboBox(direction3, {QT_TR_NOOP("Left"), QT_TR_NOOP("Right")});
        break;
    // The left/right and up/down boxes name the values themselves, so the labels stay empty here.
    case MotionLookAround:
    case MotionOrbit:
        for (QWidget* w : {static_cast<QWidget*>(leftRight), static_cast<QWidget*>(leftRightAngle),
                           static_cast<QWidget*>(upDown), static_cast<QWidget*>(upDownAngle)})
            w->setVisible(true);
        break;
    case MotionPanZoom:
        for (QWidget* w :
             {static_cast<QWidget*>(distance1), static_cast<QWidget*>(direction1), static_cast<QWidget*>(distance2),
              static_cast<QWidget*>(direction2), static_cast<QWidget*>(direction3), static_cast<QWidget*>(distance3)})
            w->setVisible(true);
        // The third value belongs to this motion itself, so it is enabled whatever the check box
        // says, and the check box stays hidden.
        direction3->setEnabled(true);
        distance3->setEnabled(true);
        distance3->setSuffix(QStringLiteral(" %"));
        RefillComboBox(direction3, {QT_TR_NOOP("Percentage In"), QT_TR_NOOP("Percentage Out")});
        break;
    default: break;
    }
}

// Derives visibility, enabling and texts from the current choices and the previewing and recording
// states, so it can be run again after any change. During a preview both branches hide their
// groups, leaving the preview row and the Close button.
void ShotPropertiesDialog::UpdateControls()
{
    transitionTime->setVisible(GetTransition() != kCut);
    if (GetSequenceType() != 0) {
        generalGroup->setTitle(tr("Camera path"));
        sequenceNameLabel->setText(tr("Name:"));
        shotName->setVisible(false);
        shotNameLabel->setVisible(false);
        motionGroup->setVisible(false);
        totalDurationLabel->setVisible(true);
        totalDurationValue->setVisible(true);
        changeDuration->setVisible(true);
        keyFrameGroup->setVisible(!previewing);
        // Only the texts change; the index stays, so the chosen transition survives a change of
        // sequence type.
        transition->setItemText(0, tr("Fade from black into path"));
        transition->setItemText(1, tr("Fade from white into path"));
        transition->setItemText(2, tr("Cut to path"));
        // Only the box beside the checked radio button can be edited; with keep speed neither can.
        timeToNext->setEnabled(setTime->isChecked());
        speed->setEnabled(setSpeed->isChecked());
        // A total of zero offers nothing to rescale, so the button is disabled then.
        changeDuration->setEnabled(owner && owner->GetShotDuration() != 0.0);
        // Lets the owner store the key frame and show its timing. Values it writes back through
        // the setters raise no signals, so they do not lead into this method again.
        if (owner)
            owner->UpdateDialog();
    } else {
        generalGroup->setTitle(tr("General"));
        sequenceNameLabel->setText(tr("Sequence name:"));
        totalDurationLabel->setVisible(false);
        totalDurationValue->setVisible(false);
        changeDuration->setVisible(false);
        keyFrameGroup->setVisible(false);
        shotName->setVisible(true);
        shotNameLabel->setVisible(true);
        motionGroup->setVisible(!previewing);
        transition->setItemText(0, tr("Fade from black into shot"));
        transition->setItemText(1, tr("Fade from white into shot"));
        transition->setItemText(2, tr("Cut to shot"));
        const int motion = GetMotionType();
        const bool cinematic = motion == kCinematic;
        cinematicMotion->setVisible(cinematic);
        placement->setVisible(cinematic);
        if (cinematic) {
            const QString resets[] = {tr("Reset Start"), tr("Reset Half-way"), tr("Reset End")};
            const int at = GetKeyFramePlacement();
            // An index outside the three placements uses the first text and never reads past the
            // list.
            cameraReset->setText(resets[at >= 0 && at < 3 ? at : 0]);
        } else {
            cameraReset->setText(tr("Reset Position"));
        }
        // For a recorded walk the record button takes the place of the camera reset button;
        // exactly one of them is visible.
        if (motion == kRecordedWalk) {
            record->setText(recording ? tr("Cancel Recording") : tr("Start Recording"));
            record->setVisible(true);
            cameraReset->setVisible(false);
        } else {
            record->setVisible(false);
            cameraReset->setVisible(true);
        }
        // Must happen before UpdateMotionGrid, which writes only the texts its motion needs;
        // otherwise "Distance Back:" from a crane would remain beside an orbit.
        distanceLabel1->clear();
        distanceLabel2->clear();
        UpdateMotionGrid(GetCinematicMotion());
    }
    preview->setText(previewing ? tr("Stop Preview") : tr("Preview"));
    loop->setEnabled(!previewing);
    // Two conditions meet here: the row returns after a preview only if SetSequenceType allowed a
    // choice.
    sequenceTypeRow->setVisible(sequenceTypeSelectable && !previewing);
    generalGroup->setVisible(!previewing);
}

// Slots.

void ShotPropertiesDialog::UpdateControlStates()
{
    UpdateControls();
}

void ShotPropertiesDialog::comboBoxChanged()
{
    UpdateControls();
}

void ShotPropertiesDialog::shotTypeChanged()
{
    // The owner rebuilds the element from the new choice before the controls are refreshed. Its
    // result is not used, so the controls follow the choice either way.
    if (owner)
        owner->ApplyAndPreview();
    UpdateControls();
}

void ShotPropertiesDialog::sequenceTypeChanged()
{
    if (owner)
        owner->ApplyAndPreview();
    // The element's time and name move to the controls of the new type; a
    // changed time still reaches updateSequence.
    QDoubleSpinBox* from = GetSequenceType() != 0 ? duration : timeToNext;
    QDoubleSpinBox* to = GetSequenceType() != 0 ? timeToNext : duration;
    // ShowValue blocks the signal that would report the change, so the old value is kept for the
    // comparison below.
    const double before = to->value();
    // Passes both the rounded number and the exact setting behind it: a box showing 2.5 for 2.46
    // hands over both, and the precision is not lost in the move.
    ShowValue(to, from->value(), ReadValue(from, from->value()));
    if (GetSequenceType() != 0)
        keyFrameName->setText(shotName->text());
    else
        shotName->setText(keyFrameName->text());
    if (to == timeToNext && to->value() != before)
        updateSequence();
    UpdateControls();
}

// The same button starts and stops, and the owner decides which. The loop box is disabled before
// the call; the next UpdateControls sets it again by the previewing state.
void ShotPropertiesDialog::previewButtonClicked()
{
    if (!owner)
        return;
    loop->setEnabled(false);
    owner->ApplyLoop();
}

void ShotPropertiesDialog::recordButtonClicked()
{
    if (owner)
        owner->ToggleRecording();
}

void ShotPropertiesDialog::cameraResetButtonClicked()
{
    if (owner)
        owner->CancelRecording();
}

// Updates just the two dependent controls at once, without a full UpdateControls.
void ShotPropertiesDialog::wantDistance3Changed(int state)
{
    const bool on = state == Qt::Checked;
    direction3->setEnabled(on);
    distance3->setEnabled(on);
}

// For a sequence of shots these boxes belong to a hidden group, so their changes are not passed
// on.
void ShotPropertiesDialog::updateSequence()
{
    if (owner && GetSequenceType() != 0)
        owner->UpdateDialog();
}

void ShotPropertiesDialog::changeTotalDurationClicked()
{
    if (!owner)
        return;
    // Both fields start from the present total, read once before the dialog opens. On cancel the
    // owner is not called and nothing changes.
    zyl::ChangePathDurationDialog dialog(this);
    const double current = owner->GetShotDuration();
    dialog.SetCurrentDuration(current);
    dialog.SetNewDuration(current);
    if (dialog.exec() == QDialog::Accepted)
        owner->SetShotDuration(dialog.GetNewDuration());
}

// Replaces QDialog::accept without calling it, so no dialog result is set here and hiding is up to
// the owner. With no owner the Close button has no effect.
void ShotPropertiesDialog::accept()
{
    // The owner stores the values and hides the dialog.
    if (owner)
        owner->Apply();
}

// Closing the window stores the values just as the Close button does and does not discard them.
void ShotPropertiesDialog::closeEvent(QCloseEvent* event)
{
    accept();
    event->accept();
}

} // namespace Navora
