/*
 * Connects the export form's widgets with the choices remembered between dialogs. The constructor
 * fills the widgets from the static members, and checkAccept writes them back just before
 * accepting, so a cancelled dialog changes none of them. The slots keep the file suffix in step
 * with the encoder and the two sizes in step with the aspect ratio. fileNameEdited follows the
 * file name from the slots to checkAccept, where it decides whether an existing file needs a
 * confirmation.
 */
#include "Widgets/Video/VideoExportDialog.h"

#include "Widgets/Video/VideoDialogRunner.h"
#include "ui_VideoExportDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>

namespace zyl {

// An index into the encoder list, not an identity: with a different list the same number can mean
// another encoder.
uint64_t VideoExportDialog::s_SelectedEncoder = 0;
double VideoExportDialog::s_FrameRate = 25.0;
uint64_t VideoExportDialog::s_VideoWidth = 800;
uint64_t VideoExportDialog::s_VideoHeigth = 600;
bool VideoExportDialog::s_SetResolution = true;
bool VideoExportDialog::s_KeepAspect = true;

VideoExportDialog::VideoExportDialog(const std::vector<VideoExporter::Encoder>& encoderList, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_shared<Ui_VideoExportDialogClass>())
    , encoders(&encoderList)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Items are added in list order, so a combo box index is also an index into the encoder list.
    for (const VideoExporter::Encoder& encoder : *encoders)
        ui->comboBoxEncoder->addItem(QString::fromStdWString(encoder.getName()));

    // A remembered index that no longer fits the list falls back to the first entry.
    ui->comboBoxEncoder->setCurrentIndex(s_SelectedEncoder < encoders->size() ? int(s_SelectedEncoder) : 0);
    ui->doubleSpinBoxFrameRate->setValue(s_FrameRate);
    ui->spinBoxWidth->setValue(int(s_VideoWidth));
    ui->spinBoxHeight->setValue(int(s_VideoHeigth));
    if (s_SetResolution)
        ui->radioButtonSetResolution->setChecked(true);
    else
        ui->radioButtonWindowResolution->setChecked(true);
    ui->checkBoxAspectRatio->setChecked(s_KeepAspect);

    // Connected after the widgets are filled: with the ratio locked, setting the width earlier
    // would have run widthChanged with the initial aspect of 1.0 and overwritten the height.
    connect(ui->okButton, &QPushButton::clicked, this, &VideoExportDialog::checkAccept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &VideoExportDialog::reject);
    connect(ui->toolButtonFileName, &QToolButton::clicked, this, &VideoExportDialog::chooseFileName);
    connect(ui->lineEditFileName, &QLineEdit::textChanged, this, &VideoExportDialog::fileNameChanged);
    connect(ui->comboBoxEncoder, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &VideoExportDialog::encoderChanged);
    connect(ui->pushButtonProperties, &QPushButton::clicked, this, &VideoExportDialog::showEncoderProperties);
    connect(ui->radioButtonSetResolution, &QRadioButton::toggled, this, &VideoExportDialog::updateUI);
    connect(ui->spinBoxWidth, qOverload<int>(&QSpinBox::valueChanged), this, &VideoExportDialog::widthChanged);
    connect(ui->spinBoxHeight, qOverload<int>(&QSpinBox::valueChanged), this, &VideoExportDialog::heightChanged);

    // Taken from the values the spin boxes really hold, after any clamping; 800 x 600 gives about
    // 1.333.
    aspect = double(ui->spinBoxWidth->value()) / double(ui->spinBoxHeight->value());
    fileNameEdited = false;
    updateUI();
}

VideoExportDialog::~VideoExportDialog() = default;

// Null when nothing is selected, as with an empty list. Otherwise the pointer leads into the
// caller's list and is not owned.
const VideoExporter::Encoder* VideoExportDialog::currentEncoder() const
{
    const int index = ui->comboBoxEncoder->currentIndex();
    if (index < 0 || std::size_t(index) >= encoders->size())
        return nullptr;
    return &(*encoders)[std::size_t(index)];
}

// No selection also gives 0, so the caller has to compare the result with the size of its list.
uint64_t VideoExportDialog::getSelectedEncoder() const
{
    const int index = ui->comboBoxEncoder->currentIndex();
    return index < 0 ? 0 : uint64_t(index);
}

double VideoExportDialog::getFrameRate() const
{
    return ui->doubleSpinBoxFrameRate->value();
}

uint64_t VideoExportDialog::getVideoWidth() const
{
    return uint64_t(ui->spinBoxWidth->value());
}

uint64_t VideoExportDialog::getVideoHeight() const
{
    return uint64_t(ui->spinBoxHeight->value());
}

bool VideoExportDialog::isSetResolution() const
{
    return ui->radioButtonSetResolution->isChecked();
}

QString VideoExportDialog::getFileName() const
{
    return ui->lineEditFileName->text();
}

void VideoExportDialog::setFileName(const QString& fileName)
{
    ui->lineEditFileName->setText(fileName);
}

// Sets the enabled states afresh from the widgets, so it can be called after a change in whatever
// order. OK needs both a file name and an encoder.
void VideoExportDialog::updateUI()
{
    const VideoExporter::Encoder* encoder = currentEncoder();
    ui->pushButtonProperties->setEnabled(encoder && encoder->hasPropertyPage());
    const bool custom = ui->radioButtonSetResolution->isChecked();
    ui->spinBoxWidth->setEnabled(custom);
    ui->labelResolution->setEnabled(custom);
    ui->spinBoxHeight->setEnabled(custom);
    ui->checkBoxAspectRatio->setEnabled(custom);
    ui->okButton->setEnabled(!ui->lineEditFileName->text().isEmpty() && encoder);
    ui->labelWarning_FileName->hide();
}

// Runs for changes made by code too. A name proposed through setFileName thus counts as edited and
// is checked for an existing file.
void VideoExportDialog::fileNameChanged()
{
    fileNameEdited = true;
    updateUI();
}

void VideoExportDialog::encoderChanged()
{
    if (const VideoExporter::Encoder* encoder = currentEncoder()) {
        const QString extension = QString::fromStdWString(encoder->getDefaultExtension());
        QString name = ui->lineEditFileName->text();
        const QFileInfo info(name);
        const QString suffix = info.suffix();
        // The comparison is case-sensitive: "clip.AVI" becomes "clip.avi" for the extension "avi".
        if (suffix != extension) {
            // The suffix is the part after the last dot of the file's name.
            if (!suffix.isEmpty() || info.fileName().endsWith(QLatin1Char('.')))
                name.chop(suffix.size() + 1);
            name += QLatin1Char('.') + extension;
            ui->lineEditFileName->setText(name);
            fileNameEdited = true;
        }
    }
    updateUI();
}

// With 800 x 600 locked, a width of 1001 gives 750.75, cut to a height of 750. The aspect itself
// is not recomputed from the cut value, so rounding does not build up over several changes.
void VideoExportDialog::widthChanged(int width)
{
    if (ui->checkBoxAspectRatio->isChecked()) {
        // Without the blocker heightChanged would run in turn and compute the width back from 750,
        // below the 1001 just entered.
        const QSignalBlocker blocker(ui->spinBoxHeight);
        ui->spinBoxHeight->setValue(int(width / aspect));
    } else {
        // While unlocked the ratio follows the entered sizes, so locking it later keeps the
        // proportions shown at that moment.
        aspect = double(width) / double(ui->spinBoxHeight->value());
    }
}

// Mirror of widthChanged: at a ratio of 800 to 600, a height of 751 gives 1001.33, cut to a width
// of 1001.
void VideoExportDialog::heightChanged(int height)
{
    if (ui->checkBoxAspectRatio->isChecked()) {
        const QSignalBlocker blocker(ui->spinBoxWidth);
        ui->spinBoxWidth->setValue(int(height * aspect));
    } else {
        aspect = double(ui->spinBoxWidth->value()) / double(height);
    }
}

void VideoExportDialog::showEncoderProperties()
{
    if (const VideoExporter::Encoder* encoder = currentEncoder())
        encoder->doPropertyPage(this);
}

void VideoExportDialog::chooseFileName()
{
    const VideoExporter::Encoder* encoder = currentEncoder();
    // With no current selection the first encoder supplies the extension for the file filter.
    if (!encoder && !encoders->empty())
        encoder = &encoders->front();
    const QString extension = encoder ? QString::fromStdWString(encoder->getDefaultExtension()) : QString();
    QFileDialog chooser(this, tr("Select video file"), ui->lineEditFileName->text(),
                        tr("Video files (*.%1);;All files (*.*)").arg(extension));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    if (VideoDialogRunner::Exec(chooser) != QDialog::Accepted)
        return;
    const QString name = chooser.selectedFiles().value(0);
    if (name.isEmpty())
        return;
    // Setting the text runs fileNameChanged, which marks the name as edited; the flag must
    // therefore be cleared after this call, not before it.
    ui->lineEditFileName->setText(name);
    // The file dialog has asked about replacing already.
    fileNameEdited = false;
    updateUI();
}

void VideoExportDialog::checkAccept()
{
    const VideoExporter::Encoder* encoder = currentEncoder();
    if (!encoder)
        return;
    if (fileNameEdited) {
        const QString extension = QString::fromStdWString(encoder->getDefaultExtension());
        QString name = ui->lineEditFileName->text();
        const QFileInfo info(name);
        // The two are equal when the name has no dot: "clip" becomes "clip.avi", while "clip.v2"
        // stays as typed.
        if (!extension.isEmpty() && info.fileName() == info.completeBaseName()) {
            name += QLatin1Char('.') + extension;
            ui->lineEditFileName->setText(name);
        }
        // Tested after the extension was added, so the question concerns the name that will be
        // written. Answering No leaves the dialog open with the flag still set, and the next
        // attempt asks again.
        if (QFileInfo::exists(name)) {
            QMessageBox question(QMessageBox::Question, tr("Confirm Save As"),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(name),
                                 QMessageBox::Yes | QMessageBox::No, this);
            question.setDefaultButton(QMessageBox::No);
            if (VideoDialogRunner::Exec(question) != QMessageBox::Yes)
                return;
        }
    }
    s_SelectedEncoder = getSelectedEncoder();
    s_SetResolution = isSetResolution();
    s_KeepAspect = ui->checkBoxAspectRatio->isChecked();
    s_VideoWidth = getVideoWidth();
    s_VideoHeigth = getVideoHeight();
    s_FrameRate = getFrameRate();
    accept();
}

} // namespace zyl
