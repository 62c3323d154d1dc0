/*
 * Edits two records at once, the wheel's and the application's, through sliders and check boxes
 * built in code. Sizes, opacities and speed reach their integer sliders through paired static
 * conversions that lose precision, so every slider has a KeptValue that lets an untouched setting
 * survive the round trip. LoadParameters fills the controls and kept values, and StoreParameters
 * reads both back on OK. RunAndApply then has an existing wheel take up the new settings and
 * updates the layout. Without a wheel or camera operations, nothing is loaded or stored.
 */
#include "HelmringPropertiesDialog.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "DefaultApplicationParameters.h"
#include "Helmring.h"
#include "HelmringParameters.h"
#include "ViewManager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace Navora {

namespace {

QSlider* MakeSlider(int minimum, int maximum, int tickInterval, const char* name, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, maximum);
    slider->setTickInterval(tickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

// A slider with its scale labels under it: the first left-aligned, the last
// right-aligned, the others centred, with stretches between them.
QWidget* SliderWithScale(QSlider* slider, std::initializer_list<QString> labels, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slider);
    auto* row = new QHBoxLayout();
    int index = 0;
    const int last = static_cast<int>(labels.size()) - 1;
    for (const QString& text : labels) {
        // A stretch goes before each label but the first, so the labels spread over the slider's
        // width and the outer two sit at its ends.
        if (index > 0)
            row->addStretch();
        // Index 0 is tested first, so a single label is left-aligned although it is also the last.
        const Qt::Alignment align = index == 0 ? Qt::AlignLeft : index == last ? Qt::AlignRight : Qt::AlignHCenter;
        auto* label = new QLabel(text, holder);
        label->setAlignment(align);
        row->addWidget(label);
        ++index;
    }
    column->addLayout(row);
    return holder;
}

// Both targets are needed together, because loading and storing take the wheel's record from one
// and the application's record from the other.
bool HasTargets(ViewManager* viewManager)
{
    return viewManager && viewManager->GetHelmring() && viewManager->GetCameraOperations();
}

// Sets the slider and notes what it shows for the loaded setting.
void LoadSlider(QSlider* slider, int value, double setting, KeptValue& kept)
{
    // The position is read back after setValue because the slider clamps to its range. A speed of
    // 20 asks for 200 but stops at 100; noting 200 would make the untouched slider look moved, and
    // OK would replace the setting by 10.
    slider->setValue(value);
    kept.Load(setting, slider->value());
}

} // namespace

HelmringPropertiesDialog::HelmringPropertiesDialog(ViewManager* viewManager, QWidget* parent)
    : QDialog(parent)
    , viewManager(viewManager)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto* big = new QGroupBox(tr("Big Wheels"), this);
    auto* bigForm = new QFormLayout(big);
    // Slider positions are 100 times the base-2 logarithm of the pixel size, so every tick doubles
    // it: 600, 700 and 800 stand for 64, 128 and 256 pixels, one for each label.
    largeSize = MakeSlider(600, 800, 100, "largeSize", big);
    bigForm->addRow(tr("Size:"), SliderWithScale(largeSize, {tr("Small"), tr("Normal"), tr("Large")}, big));
    // The four labels fall on the ticks 0, 100, 200 and 300, which OpacityOfSlider turns into the
    // factors 0.5, 1, 2 and 3.
    largeOpacity = MakeSlider(0, 300, 100, "largeOpacity", big);
    bigForm->addRow(tr("Opacity:"), SliderWithScale(largeOpacity, {tr("25%"), tr("50%"), tr("75%"), tr("90%")}, big));
    outer->addWidget(big);

    auto* mini = new QGroupBox(tr("Mini Wheels"), this);
    auto* miniForm = new QFormLayout(mini);
    // Starts one doubling lower than the big wheels, at 2^5 = 32 pixels, and ends at the same 256.
    miniSize = MakeSlider(500, 800, 100, "miniSize", mini);
    miniForm->addRow(tr("Size:"),
                     SliderWithScale(miniSize, {tr("Small"), tr("Normal"), tr("Large"), tr("Extra")}, mini));
    miniOpacity = MakeSlider(0, 300, 100, "miniOpacity", mini);
    miniForm->addRow(tr("Opacity:"), SliderWithScale(miniOpacity, {tr("25%"), tr("50%"), tr("75%"), tr("90%")}, mini));
    outer->addWidget(mini);

    auto* messages = new QVBoxLayout();
    showMessages = AddCheckBox(tr("Show Tool Messages (always ON for Basic wheels)"), "showHUDMessages", this);
    showToolTips = AddCheckBox(tr("Show Wheel Tool Tips (always ON for Basic wheels)"), "showToolTips", this);
    showCursorText = AddCheckBox(tr("Show Tool Cursor Text (always ON for Basic wheels)"), "showToolCursorText", this);
    for (QCheckBox* box : {showMessages, showToolTips, showCursorText})
        messages->addWidget(box, 0, Qt::AlignHCenter);
    // With a navigation bar this box is not created and its pointer stays null, so loading and
    // storing test it and leave the setting alone.
    if (!viewManager || !viewManager->GetNavigationBar()) {
        alwaysShowWelcome = AddCheckBox(tr("Always Show the Pinned Wheel on Startup"), "alwaysShowWelcome", this);
        messages->addWidget(alwaysShowWelcome, 0, Qt::AlignHCenter);
    }
    outer->addLayout(messages);

    auto* row = new QHBoxLayout();
    keepUpright = AddCheckBox(tr("Keep Scene Upright"), "preserveSceneUp", this);
    // Shown for information: the user cannot toggle it, so OK writes back the loaded state, or the
    // default after a restore.
    keepUpright->setEnabled(false);
    row->addWidget(keepUpright);
    auto* look = new QGroupBox(tr("Look Tool"), this);
    auto* lookLayout = new QVBoxLayout(look);
    invertVertical = AddCheckBox(tr("Invert Vertical Axis"), "invertVerticalAxis", look);
    lookLayout->addWidget(invertVertical);
    row->addWidget(look);
    auto* orbit = new QGroupBox(tr("Orbit Tool"), this);
    auto* orbitLayout = new QVBoxLayout(orbit);
    centerPivot = AddCheckBox(tr("Center Pivot on Selection"), "toolSelectionSensitivity", orbit);
    orbitLayout->addWidget(centerPivot);
    row->addWidget(orbit);
    outer->addLayout(row);

    auto* walk = new QGroupBox(tr("Walk Tool"), this);
    auto* walkLayout = new QVBoxLayout(walk);
    constrainWalk = AddCheckBox(tr("Constrain Walk Movement Angle to Ground Plane"), "flyPlanarMotion", walk);
    walkLayout->addWidget(constrainWalk);
    auto* speedForm = new QFormLayout();
    auto* speedRow = new QHBoxLayout();
    // Positions are tenths of the factor, so the range covers 0.1 to 10.
    speedFactor = MakeSlider(1, 100, 10, "speedFactor", walk);
    speedLabel = new QLabel(walk);
    speedLabel->setObjectName(QStringLiteral("speedLabel"));
    speedLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Never narrower than the widest value the slider gives.
    speedLabel->setText(QString::number(speedFactor->maximum()));
    speedLabel->setMinimumSize(speedLabel->sizeHint());
    speedRow->addWidget(speedFactor);
    speedRow->addWidget(speedLabel);
    speedForm->addRow(tr("Speed Factor:"), speedRow);
    walkLayout->addLayout(speedForm);
    // Connected before the first load, so moving the slider in LoadParameters already rewrites the
    // label.
    connect(speedFactor, &QSlider::valueChanged, this, &HelmringPropertiesDialog::walkSpeedFactorChanged);
    outer->addWidget(walk);

    auto* zoom = new QGroupBox(tr("Zoom Tool"), this);
    auto* zoomLayout = new QVBoxLayout(zoom);
    incrementalZoom =
        AddCheckBox(tr("Enable Incremental Zoom-in (always ON for Basic wheels)"), "incrementalZoom", zoom);
    zoomLayout->addWidget(incrementalZoom);
    outer->addWidget(zoom);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                                   Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &HelmringPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HelmringPropertiesDialog::reject);
    connect(buttons, &QDialogButtonBox::clicked, this, &HelmringPropertiesDialog::click);
    outer->addWidget(buttons);

    setWindowTitle(tr("Helmrings Properties"));
    // Has to follow the creation of the controls, since LoadParameters uses them; the one optional
    // box is tested there.
    if (HasTargets(viewManager))
        LoadParameters(viewManager->GetHelmring()->GetParameters(),
                       *viewManager->GetCameraOperations()->GetApplicationParameters());
}

HelmringPropertiesDialog::~HelmringPropertiesDialog() = default;

QCheckBox* HelmringPropertiesDialog::AddCheckBox(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

bool HelmringPropertiesDialog::RunAndApply(ViewManager* viewManager, QWidget* parent)
{
    HelmringPropertiesDialog dialog(viewManager, parent);
    // By the time exec returns Accepted, accept has already stored the controls in the records, so
    // what remains is to make the wheel use them.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Helmring* wheel = viewManager ? viewManager->GetHelmring() : nullptr;
    // A wheel that was never created has no renderings to apply to; it
    // reads its record when it is.
    if (wheel && wheel->GetMenu(0)) {
        wheel->ApplyParameters();
        viewManager->UpdateLayout();
    }
    return true;
}

// Computes 100 * log2(pixels) and cuts off the fraction. 200 pixels give 764.38, so 764, and
// SizeOfSlider(764) gives 199: the way back can lose a pixel, which the kept value hides for
// untouched sliders. The size must be positive, because the logarithm of 0 has no int value.
int HelmringPropertiesDialog::SliderOfSize(int pixels)
{
    return static_cast<int>(100.0 * std::log(static_cast<double>(pixels)) / std::log(2.0));
}

// Raises 2 to a hundredth of the position and truncates to whole pixels: 650 gives 2^6.5 = 90.5,
// so 90.
int HelmringPropertiesDialog::SizeOfSlider(int value)
{
    return static_cast<int>(std::pow(2.0, value * 0.01));
}

// The scale has two slopes that meet at factor 1, position 100. From 1 up, a position is 100 times
// the factor, so 2.0 gives 200; between 0.5 and 1 the half unit is stretched over 0 to 100, so
// 0.75 gives 50. Factors of 0.5 and below sit at 0.
int HelmringPropertiesDialog::SliderOfOpacity(double factor)
{
    if (factor >= 1.0)
        return static_cast<int>(100.0 * factor);
    if (factor > 0.5)
        return static_cast<int>(100.0 * (factor - 0.5) / 0.5);
    return 0;
}

// Inverse of SliderOfOpacity with the same break at 100: 50 gives 0.5 + 0.25 = 0.75, and 200 gives
// 2.0. Position 0 means 0.5, so a loaded factor of 0.3 survives just through its kept value.
// Change both functions together.
double HelmringPropertiesDialog::OpacityOfSlider(int value)
{
    return value >= 100 ? value * 0.01 : 0.5 + 0.5 * (value * 0.01);
}

// Cuts off below a tenth: 2.55 becomes 25, which SpeedOfSlider reads as 2.5.
int HelmringPropertiesDialog::SliderOfSpeed(double factor)
{
    return static_cast<int>(10.0 * factor);
}

double HelmringPropertiesDialog::SpeedOfSlider(int value)
{
    return value * 0.1;
}

void HelmringPropertiesDialog::LoadParameters(const HelmringParameters& wheel, const ApplicationParameters& application)
{
    LoadSlider(largeSize, SliderOfSize(wheel.largeWheelSize), wheel.largeWheelSize, keptLargeSize);
    LoadSlider(largeOpacity, SliderOfOpacity(wheel.largeWheelOpacityFactor), wheel.largeWheelOpacityFactor,
               keptLargeOpacity);
    LoadSlider(miniSize, SliderOfSize(wheel.miniWheelSize), wheel.miniWheelSize, keptMiniSize);
    LoadSlider(miniOpacity, SliderOfOpacity(wheel.miniWheelOpacityFactor), wheel.miniWheelOpacityFactor,
               keptMiniOpacity);
    // The label has to be set after this call. Moving the slider fires walkSpeedFactorChanged,
    // which would leave "10" for a setting of 20, and a slider already at the right position fires
    // nothing and would leave the old text.
    LoadSlider(speedFactor, SliderOfSpeed(wheel.speedFactor), wheel.speedFactor, keptSpeed);
    // The setting itself, which the slider may not reach (20 shows "20").
    speedLabel->setText(QString::number(wheel.speedFactor));
    showMessages->setChecked(wheel.showHUDMessages);
    showToolTips->setChecked(wheel.showToolTips);
    showCursorText->setChecked(wheel.showToolCursorText);
    if (alwaysShowWelcome)
        alwaysShowWelcome->setChecked(wheel.alwaysShowWelcome);
    keepUpright->setChecked(wheel.preserveSceneUp);
    invertVertical->setChecked(wheel.invertVerticalAxis);
    centerPivot->setChecked(application.toolSelectionSensitivity);
    constrainWalk->setChecked(application.flyPlanarMotion);
    incrementalZoom->setChecked(wheel.incrementalZoom);
}

void HelmringPropertiesDialog::StoreParameters(HelmringParameters& wheel, ApplicationParameters& application) const
{
    // Get is given the present position and the size computed from it, and returns the loaded size
    // if the slider was not moved: 200 stays 200, where the conversion alone would give 199. The
    // kept values are doubles, hence the cast back to int.
    wheel.largeWheelSize = static_cast<int>(keptLargeSize.Get(largeSize->value(), SizeOfSlider(largeSize->value())));
    wheel.largeWheelOpacityFactor = keptLargeOpacity.Get(largeOpacity->value(), OpacityOfSlider(largeOpacity->value()));
    wheel.miniWheelSize = static_cast<int>(keptMiniSize.Get(miniSize->value(), SizeOfSlider(miniSize->value())));
    wheel.miniWheelOpacityFactor = keptMiniOpacity.Get(miniOpacity->value(), OpacityOfSlider(miniOpacity->value()));
    wheel.speedFactor = keptSpeed.Get(speedFactor->value(), SpeedOfSlider(speedFactor->value()));
    wheel.showHUDMessages = showMessages->isChecked();
    wheel.showToolTips = showToolTips->isChecked();
    wheel.showToolCursorText = showCursorText->isChecked();
    // Where the box was not created, the record keeps the value it had.
    if (alwaysShowWelcome)
        wheel.alwaysShowWelcome = alwaysShowWelcome->isChecked();
    wheel.preserveSceneUp = keepUpright->isChecked();
    wheel.invertVerticalAxis = invertVertical->isChecked();
    application.toolSelectionSensitivity = centerPivot->isChecked();
    application.flyPlanarMotion = constrainWalk->isChecked();
    wheel.incrementalZoom = incrementalZoom->isChecked();
}

void HelmringPropertiesDialog::accept()
{
    // Stores before the base class closes the dialog, because RunAndApply applies the wheel's
    // record right after exec. Cancel goes through reject and leaves both records as they were.
    if (HasTargets(viewManager))
        StoreParameters(viewManager->GetHelmring()->GetParameters(),
                        *viewManager->GetCameraOperations()->GetApplicationParameters());
    QDialog::accept();
}

void HelmringPropertiesDialog::click(QAbstractButton* button)
{
    // The clicked signal also arrives for OK and Cancel, which have their own connections; the
    // role singles out Restore Defaults.
    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
        restoreDefaults();
}

void HelmringPropertiesDialog::restoreDefaults()
{
    const DefaultHelmringParameters wheel;
    const zyl::DefaultApplicationParameters application;
    // Fills the controls and kept values from temporary default records. The live records change
    // on OK, so Cancel still drops the restored defaults.
    LoadParameters(wheel, application);
}

void HelmringPropertiesDialog::walkSpeedFactorChanged(int value)
{
    // Shows the factor and not the raw position: 37 appears as 3.7.
    speedLabel->setText(QString::number(SpeedOfSlider(value)));
}

} // namespace Navora
