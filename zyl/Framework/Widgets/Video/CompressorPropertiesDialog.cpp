/*
 * Shows compressor settings in a form and reads them back. The caller fills it with setSettings,
 * runs it and, once it is accepted, calls getSettings. Toggling the quality button runs updateUI,
 * which leaves just the chosen mode's spin box enabled.
 */
#include "Widgets/Video/CompressorPropertiesDialog.h"

#include "ui_CompressorPropertiesDialog.h"

namespace zyl {

CompressorPropertiesDialog::CompressorPropertiesDialog(const QString& compressorName, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CompressorPropertiesDialogClass>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("%1 Properties").arg(compressorName));
    connect(ui->okButton, &QPushButton::clicked, this, &CompressorPropertiesDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &CompressorPropertiesDialog::reject);
    connect(ui->radioButtonQuality, &QRadioButton::toggled, this, &CompressorPropertiesDialog::updateUI);
    updateUI();
}

// Defined here because unique_ptr needs the complete form class to delete it, and the header only
// declares that class.
CompressorPropertiesDialog::~CompressorPropertiesDialog() = default;

void CompressorPropertiesDialog::setSettings(const CompressorDetails::Settings& settings)
{
    if (settings.mode == CompressorDetails::Mode::Quality)
        ui->radioButtonQuality->setChecked(true);
    else
        ui->radioButtonBitRate->setChecked(true);
    ui->spinBoxQuality->setValue(settings.quality);
    // The box counts in thousands: 5000000 becomes 5000, and 1234567 becomes 1234, losing the
    // remainder.
    ui->spinBoxBitRate->setValue(settings.bitRate / 1000);
    // setChecked emits toggled only on a change, so this covers a mode that was already selected.
    updateUI();
}

CompressorDetails::Settings CompressorPropertiesDialog::getSettings() const
{
    CompressorDetails::Settings settings;
    settings.mode =
        ui->radioButtonQuality->isChecked() ? CompressorDetails::Mode::Quality : CompressorDetails::Mode::BitRate;
    settings.quality = ui->spinBoxQuality->value();
    settings.bitRate = ui->spinBoxBitRate->value() * 1000;
    return settings;
}

void CompressorPropertiesDialog::updateUI()
{
    const bool quality = ui->radioButtonQuality->isChecked();
    ui->spinBoxQuality->setEnabled(quality);
    ui->spinBoxBitRate->setEnabled(!quality);
}

} // namespace zyl
