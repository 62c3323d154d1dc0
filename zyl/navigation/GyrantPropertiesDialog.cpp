/*
 * Builds the controls in code, fills them from a parameter record and writes them back to that
 * record on OK. LoadParameters and StoreParameters are a pair: the first also hands each coarse
 * control's true setting and shown state to a KeptValue, and the second asks it which value to
 * write. The static helpers translate between combo box indices and record values. Restoring
 * defaults goes through LoadParameters as well, so the cube's record stays untouched until accept.
 */
#include "GyrantPropertiesDialog.h"

#include "DefaultGyrantParameters.h"
#include "Gyrant.h"
#include "GyrantParameters.h"
#include "ViewManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Navora {

namespace {

// Record values of the boxes' entries, by index.
const int kScreenLocations[] = {2, 0, 3, 1}; // top left, top right, bottom left, bottom right
// Index and value coincide here, yet both directions go through the table, so its order must
// follow the entries of the size box.
const int kSizes[] = {0, 1, 2, 3, 4};        // automatic, tiny, small, medium, large
// The opacity box has entries 0 to 4, one step apart: index 3 stands for 3 * 0.25 = 0.75.
constexpr int kLastOpacityIndex = 4;
constexpr float kOpacityStep = 0.25f;

// The index whose value matches, searched from the last down to 1; 0 when
// none does, so an unknown value shows the first entry.
template <std::size_t N>
int IndexOf(const int (&table)[N], int value)
{
    // Index 0 needs no test because it is also the fallback. In kScreenLocations, 3 is found at
    // index 2, while 2 matches nothing on the way down and ends at 0, which is its own index.
    for (int i = static_cast<int>(N) - 1; i >= 1; --i) {
        if (table[i] == value)
            return i;
    }
    return 0;
}

QCheckBox* NamedCheckBox(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* NamedComboBox(const QStringList& items, const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

} // namespace

GyrantPropertiesDialog::GyrantPropertiesDialog(ViewManager* viewManager, QWidget* parent)
    : QDialog(parent)
    , viewManager(viewManager)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* outer = new QVBoxLayout(this);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto* application = new QGroupBox(tr("Application Options"), this);
    application->setFlat(true);
    auto* appLayout = new QVBoxLayout(application);
    visible = NamedCheckBox(tr("Show the Gyrant"), "visible", application);
    appLayout->addWidget(visible);
    auto* form = new QFormLayout();
    // The entries must stay in the order of kScreenLocations, since just the index is translated.
    // The names given here are for lookup and are not shown.
    position = NamedComboBox({tr("Top left"), tr("Top right"), tr("Bottom left"), tr("Bottom right")}, "position",
                             application);
    form->addRow(tr("On-screen position:"), position);
    size = NamedComboBox({tr("Automatic"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large")}, "size", application);
    form->addRow(tr("Gyrant size:"), size);
    opacity = NamedComboBox({tr("0%"), tr("25%"), tr("50%"), tr("75%"), tr("100%")}, "opacity", application);
    form->addRow(tr("Inactive opacity:"), opacity);
    appLayout->addLayout(form);
    auto* dragging = new QGroupBox(tr("When dragging on the Gyrant"), application);
    auto* dragLayout = new QVBoxLayout(dragging);
    dragSnap = NamedCheckBox(tr("Snap to closest view"), "dragSnap", dragging);
    dragLayout->addWidget(dragSnap);
    appLayout->addWidget(dragging);
    auto* clicking = new QGroupBox(tr("When clicking on the Gyrant"), application);
    auto* clickLayout = new QVBoxLayout(clicking);
    zoomToFit = NamedCheckBox(tr("Fit-to-view on view change"), "zoomToFitScene", clicking);
    animated = NamedCheckBox(tr("Use animated transitions when switching views"), "animatedTransitions", clicking);
    clickLayout->addWidget(zoomToFit);
    clickLayout->addWidget(animated);
    appLayout->addWidget(clicking);
    outer->addWidget(application);

    auto* document = new QGroupBox(tr("Document Settings"), this);
    document->setFlat(true);
    auto* docLayout = new QVBoxLayout(document);
    compass = new QGroupBox(tr("Show the compass"), document);
    compass->setObjectName(QStringLiteral("compass"));
    // The group's own check box stands for drawCompass; unchecking it also disables the angle box
    // inside.
    compass->setCheckable(true);
    auto* compassForm = new QFormLayout(compass);
    angle = new QDoubleSpinBox(compass);
    angle->setObjectName(QStringLiteral("compassAngle"));
    // The spin box clamps to this range and rounds to one decimal, so it may show something other
    // than the loaded angle. That is why the angle has a KeptValue.
    angle->setRange(0.0, 359.9);
    angle->setDecimals(1);
    angle->setSuffix(QStringLiteral(" ") + tr("degrees"));
    compassForm->addRow(tr("Angle of north:"), angle);
    docLayout->addWidget(compass);
    outer->addWidget(document);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                                   Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &GyrantPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GyrantPropertiesDialog::reject);
    // This signal comes for OK and Cancel too, so click has to filter by role. Restore Defaults
    // has the reset role, which triggers neither accepted nor rejected and leaves the dialog open.
    connect(buttons, &QDialogButtonBox::clicked, this, &GyrantPropertiesDialog::click);
    outer->addWidget(buttons);

    setWindowTitle(tr("Gyrant Properties"));
    // Loading comes last because LoadParameters uses every control created above.
    if (viewManager && viewManager->GetGyrant())
        LoadParameters(viewManager->GetGyrant()->GetParameters());
}

GyrantPropertiesDialog::~GyrantPropertiesDialog() = default;

bool GyrantPropertiesDialog::Run(ViewManager* viewManager, QWidget* parent)
{
    GyrantPropertiesDialog dialog(viewManager, parent);
    // OK has written the cube's record; the cube reads it when it draws.
    return dialog.exec() == QDialog::Accepted;
}

int GyrantPropertiesDialog::ScreenLocationOfIndex(int index)
{
    // The clamp covers the -1 a combo box reports without a selection: -1 is read as index 0 and
    // gives 2, and an index of 9 is read as 3 and gives 1.
    return kScreenLocations[std::clamp(index, 0, static_cast<int>(std::size(kScreenLocations)) - 1)];
}

int GyrantPropertiesDialog::IndexOfScreenLocation(int location)
{
    return IndexOf(kScreenLocations, location);
}

int GyrantPropertiesDialog::SizeOfIndex(int index)
{
    return kSizes[std::clamp(index, 0, static_cast<int>(std::size(kSizes)) - 1)];
}

int GyrantPropertiesDialog::IndexOfSize(int value)
{
    return IndexOf(kSizes, value);
}

// Picks the 25% step for an opacity, rounding up unless the value lies less than about a tenth of
// a step above the lower one. 0.6 gives floor(2.4 + 0.9) = 3, shown as 75%, while 0.52 gives
// floor(2.98) = 2, shown as 50%. Values outside 0 to 1 end at the first or last entry.
int GyrantPropertiesDialog::OpacityIndex(float value)
{
    const float steps = std::floor(value * 4.0f + 0.9f);
    return static_cast<int>(std::clamp(steps, 0.0f, static_cast<float>(kLastOpacityIndex)));
}

void GyrantPropertiesDialog::LoadParameters(const GyrantParameters& record)
{
    position->setCurrentIndex(IndexOfScreenLocation(record.screenLocation));
    size->setCurrentIndex(IndexOfSize(record.size));
    angle->setValue(record.compassAngle);
    // The shown value is read back from the box after setValue, not taken from the record: 12.34
    // shows as 12.3, and comparing against 12.34 would make an untouched box look edited.
    keptAngle.Load(record.compassAngle, angle->value());
    zoomToFit->setChecked(record.zoomToFitScene);
    dragSnap->setChecked(record.dragSnap);
    visible->setChecked(record.visible);
    compass->setChecked(record.drawCompass);
    opacity->setCurrentIndex(OpacityIndex(record.minOpacity));
    keptOpacity.Load(record.minOpacity, opacity->currentIndex());
    animated->setChecked(record.transitionDuration > 0.0f);
    // The check box can tell just zero from a positive duration, so its state is noted as 1 or 0
    // beside the real duration.
    keptTransition.Load(record.transitionDuration, animated->isChecked() ? 1.0 : 0.0);
}

void GyrantPropertiesDialog::StoreParameters(GyrantParameters& record) const
{
    // Get receives the control's present state and the value to use if the user changed it;
    // otherwise the loaded setting comes back. An untouched 12.34 is thus stored as 12.34, not as
    // 12.3.
    record.compassAngle = static_cast<float>(keptAngle.Get(angle->value(), angle->value()));
    record.dragSnap = dragSnap->isChecked();
    record.drawCompass = compass->isChecked();
    record.visible = visible->isChecked();
    record.zoomToFitScene = zoomToFit->isChecked();
    // Limits the index before it is multiplied, so a box without a selection (-1) yields 0 and not
    // a negative opacity.
    const int opacityIndex = std::clamp(opacity->currentIndex(), 0, kLastOpacityIndex);
    record.minOpacity = static_cast<float>(keptOpacity.Get(opacity->currentIndex(), opacityIndex * kOpacityStep));
    record.screenLocation = ScreenLocationOfIndex(position->currentIndex());
    record.size = SizeOfIndex(size->currentIndex());
    const bool animate = animated->isChecked();
    // With the box left checked, a loaded duration of 2.0 survives; unchecking gives 0, and
    // checking a box that was loaded unchecked gives kTransitionSeconds.
    record.transitionDuration =
        static_cast<float>(keptTransition.Get(animate ? 1.0 : 0.0, animate ? kTransitionSeconds : 0.0f));
    // No control edits this flag: OK sets it whatever the record held.
    record.preserveSceneUp = true;
}

void GyrantPropertiesDialog::accept()
{
    // The record is written before the base class closes the dialog, so Run's caller finds it
    // updated. Cancel goes through reject and skips this.
    if (viewManager && viewManager->GetGyrant())
        StoreParameters(viewManager->GetGyrant()->GetParameters());
    QDialog::accept();
}

void GyrantPropertiesDialog::click(QAbstractButton* button)
{
    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
        restoreDefaults();
}

void GyrantPropertiesDialog::restoreDefaults()
{
    const zyl::DefaultGyrantParameters defaults;
    // Besides moving the controls, this reloads the kept values, so a following OK stores the
    // exact defaults and not the settings loaded at the start.
    LoadParameters(defaults);
}

} // namespace Navora
