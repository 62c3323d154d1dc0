/*
 * Edits a 3D mouse's settings as widget state and copies them from and to the controller. The
 * constructor builds the widgets, connects their signals and then loads the controller's values,
 * if there is a controller. From then on clicks change widgets only, until accept writes the
 * settings back together; rejecting writes nothing. The navigation mode limits the motion boxes:
 * in 2D mode rotation is greyed out and a click cannot leave translation switched off.
 */
#include "Cam3DControllerPropertiesDialog.h"

#include "Cam3DController.h"
#include "MyTristateCheckBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace Navora {

namespace {

// 2D navigation has no rotation to switch.
constexpr int kControllerMode2D = 3;

// A picture above a check box, both centred, as one column.
QVBoxLayout* PictureColumn(const QString& picture, QWidget* box, QWidget* parent)
{
    // The column starts without a parent and is adopted by the caller's addLayout. The label
    // belongs to parent, while box is only placed here and must already exist.
    auto* column = new QVBoxLayout();
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setPixmap(QPixmap(picture));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addWidget(box, 0, Qt::AlignHCenter);
    return column;
}

} // namespace

Cam3DControllerPropertiesDialog::Cam3DControllerPropertiesDialog(Cam3DController* controller, QWidget* parent)
    : QDialog(parent)
    , controller(controller)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("3Dconnexion Properties"));
    auto* outer = new QVBoxLayout(this);
    // The dialog keeps to the layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto* speedGroup = new QGroupBox(tr("Speed"), this);
    auto* speedLayout = new QVBoxLayout(speedGroup);
    speedLayout->setSpacing(4);
    speed = new QSlider(Qt::Horizontal, speedGroup);
    speed->setRange(1, 1000);
    speed->setTickInterval(35);
    speed->setTickPosition(QSlider::TicksBelow);
    speedLayout->addWidget(speed);
    auto* ends = new QHBoxLayout();
    ends->addWidget(new QLabel(tr("Low"), speedGroup), 0, Qt::AlignLeft);
    ends->addStretch();
    ends->addWidget(new QLabel(tr("High"), speedGroup), 0, Qt::AlignRight);
    speedLayout->addLayout(ends);
    outer->addWidget(speedGroup);

    auto* objectGroup = new QGroupBox(tr("Object Mode"), this);
    auto* objectLayout = new QVBoxLayout(objectGroup);
    keepUpright = new QCheckBox(tr("Keep Scene Upright"), objectGroup);
    // The user cannot toggle this box, yet it takes part in everything else: it shows the
    // controller's value, Restore Defaults checks it and accept writes it back.
    keepUpright->setEnabled(false);
    centerPivot = new QCheckBox(tr("Center Pivot on Selection"), objectGroup);
    objectLayout->addWidget(keepUpright);
    objectLayout->addWidget(centerPivot);
    outer->addWidget(objectGroup);

    auto* filterGroup = new QGroupBox(tr("Motion Filter"), this);
    auto* filterLayout = new QHBoxLayout(filterGroup);
    panZoom = new MyTristateCheckBox(tr("Pan/Zoom"), filterGroup);
    tiltSpinRoll = new MyTristateCheckBox(tr("Tilt/Spin/Roll"), filterGroup);
    filterLayout->addLayout(PictureColumn(QStringLiteral(":/Navora/Images/3DC_PanZoom.png"), panZoom, filterGroup));
    filterLayout->addLayout(
        PictureColumn(QStringLiteral(":/Navora/Images/3DC_TiltSpinRoll.png"), tiltSpinRoll, filterGroup));
    outer->addWidget(filterGroup);
    // setCheckState does not emit clicked, so loading, restoring and the correction inside
    // translationClicked do not run these slots again.
    connect(panZoom, &QCheckBox::clicked, this, &Cam3DControllerPropertiesDialog::translationClicked);
    connect(tiltSpinRoll, &QCheckBox::clicked, this, &Cam3DControllerPropertiesDialog::rotationClicked);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                                   Qt::Horizontal, this);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Cam3DControllerPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Cam3DControllerPropertiesDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &Cam3DControllerPropertiesDialog::help);
    connect(buttons, &QDialogButtonBox::clicked, this, &Cam3DControllerPropertiesDialog::click);

    // Comes last because loading fills the widgets created above.
    if (controller)
        LoadFromController();
}

Cam3DControllerPropertiesDialog::~Cam3DControllerPropertiesDialog() = default;

QCheckBox* Cam3DControllerPropertiesDialog::panZoomBox() const
{
    return panZoom;
}

QCheckBox* Cam3DControllerPropertiesDialog::tiltSpinRollBox() const
{
    return tiltSpinRoll;
}

// Position 450 gives 450 * 0.000002 = 0.0009.
double Cam3DControllerPropertiesDialog::SensitivityOfSlider(int value)
{
    return value * kSensitivityPerStep;
}

// 0.0012345 gives 617.25 and so position 617. Because of that lost fraction the dialog keeps the
// exact value beside the slider.
int Cam3DControllerPropertiesDialog::SliderOfSensitivity(double value)
{
    return static_cast<int>(value * kSliderPerSensitivity);
}

// Without a controller the answer is false, so restoreDefaults then treats rotation as available.
bool Cam3DControllerPropertiesDialog::Is2DMode() const
{
    return controller && controller->GetNavigationMode() == kControllerMode2D;
}

// Needs a controller; the constructor tests for one before calling.
void Cam3DControllerPropertiesDialog::LoadFromController()
{
    const double value = controller->GetParameters().sensitivity;
    speed->setValue(SliderOfSensitivity(value));
    // Uses the position read back from the slider, which may have been clamped: 0.005 maps to
    // 2500, but the slider then stands at 1000.
    sensitivity.Load(value, speed->value());
    keepUpright->setChecked(controller->GetParameters().keepSceneUpright);
    centerPivot->setChecked(controller->GetCenterPivotOnSelection());
    deviceSettingsChanged();
}

// The controller is written before QDialog::accept, so whatever runs on acceptance already finds
// the new settings.
void Cam3DControllerPropertiesDialog::accept()
{
    if (controller) {
        // With the slider still at 617 the loaded 0.0012345 goes back; moved to 618 it becomes 618
        // * 0.000002 = 0.001236.
        controller->SetSensitivity(sensitivity.Get(speed->value(), SensitivityOfSlider(speed->value())));
        controller->SetKeepSceneUpright(keepUpright->isChecked());
        controller->SetCenterPivotOnSelection(centerPivot->isChecked());
        // A partly checked box counts as on.
        controller->SetTranslationEnabled(panZoom->checkState() != Qt::Unchecked);
        controller->SetRotationEnabled(tiltSpinRoll->checkState() != Qt::Unchecked);
    }
    QDialog::accept();
}

void Cam3DControllerPropertiesDialog::click(QAbstractButton* button)
{
    // Ok and Cancel arrive here too. Restore Defaults is the one button of this box with the reset
    // role.
    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
        restoreDefaults();
}

void Cam3DControllerPropertiesDialog::help() {}

void Cam3DControllerPropertiesDialog::restoreDefaults()
{
    speed->setValue(kDefaultSlider);
    // Replaces the value loaded from the controller and pairs the exact default with its position,
    // so that accept need not compute it from the slider.
    sensitivity.Load(kDefaultSensitivity, kDefaultSlider);
    keepUpright->setChecked(true);
    centerPivot->setChecked(true);
    panZoom->setCheckState(Qt::Checked);
    // In 2D mode the rotation box is disabled and keeps the state it has.
    if (!Is2DMode())
        tiltSpinRoll->setCheckState(Qt::Checked);
}

void Cam3DControllerPropertiesDialog::translationClicked(bool)
{
    // In 2D mode there is no rotation, so translation must stay on.
    if (panZoom->checkState() == Qt::Unchecked && Is2DMode())
        panZoom->setCheckState(Qt::Checked);
}

void Cam3DControllerPropertiesDialog::rotationClicked(bool) {}

void Cam3DControllerPropertiesDialog::deviceSettingsChanged()
{
    if (!controller)
        return;
    // The greyed box still shows the controller's rotation flag, and accept writes what it shows.
    tiltSpinRoll->setEnabled(!Is2DMode());
    panZoom->setCheckState(controller->GetParameters().translationEnabled ? Qt::Checked : Qt::Unchecked);
    tiltSpinRoll->setCheckState(controller->GetParameters().rotationEnabled ? Qt::Checked : Qt::Unchecked);
}

} // namespace Navora
