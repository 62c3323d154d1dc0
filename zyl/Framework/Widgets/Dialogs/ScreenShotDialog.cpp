/*
 * Takes a picture of a view and writes it to an image file, with or without a dialog.
 * SaveScreenShot runs the dialog for name and size, UpdateProjectThumbnail fixes both itself, and
 * both end in SaveScreenShotNoUI. That method checks the target, lets Capture draw one frame off
 * the window through the graphics context's video export, and gives the result to WritePicture.
 * Problems travel back as text, empty on success; message boxes come in addition unless the call
 * is silent. The size choices are static and pass from one accepted dialog to the next.
 */
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "Utils/DialogRunner.h"

#include "Widgets/Dialogs/OkCancelRow.h"

#include "FrameworkConstants.h"
#include "GrafoView.h"
#include "Model/ModelCity.h"
#include "Utils/ColorConversion.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "GrafoGraphicsContext.h"
#include "ICaptureFrame.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "Log.h"
#include "ModelFile.h"
#include "wexception.h"
#include "GrafoImageUtil.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

// The dialog's form: the file row, the two size choices with width, "x" and
// height, the aspect box, and the Save and Cancel row.
class Ui_ScreenShotDialogClass {
public:
    // Null until setupUi has run; the dialog owns the widgets through Qt's parent relation.
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* labelFileName = nullptr;
    QHBoxLayout* horizontalLayoutFileName = nullptr;
    QLineEdit* lineEditFileName = nullptr;
    QToolButton* toolButtonFileName = nullptr;
    QRadioButton* radioButtonWindowResolution = nullptr;
    QRadioButton* radioButtonSetResolution = nullptr;
    QHBoxLayout* horizontalLayoutResolution = nullptr;
    QSpinBox* spinBoxWidth = nullptr;
    QLabel* labelResolution = nullptr;
    QSpinBox* spinBoxHeight = nullptr;
    QCheckBox* checkBoxAspectRatio = nullptr;
    QHBoxLayout* horizontalLayoutButtons = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Builds the form with default values that the dialog's constructor replaces by the remembered
    // ones right afterwards.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ScreenShotDialogClass"));
        dialog->resize(430, 173);
        dialog->setSizeGripEnabled(false);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

        labelFileName = new QLabel(dialog);
        labelFileName->setObjectName(QStringLiteral("labelFileName"));
        formLayout->setWidget(0, QFormLayout::LabelRole, labelFileName);
        horizontalLayoutFileName = new QHBoxLayout();
        horizontalLayoutFileName->setObjectName(QStringLiteral("horizontalLayoutFileName"));
        lineEditFileName = new QLineEdit(dialog);
        lineEditFileName->setObjectName(QStringLiteral("lineEditFileName"));
        horizontalLayoutFileName->addWidget(lineEditFileName);
        toolButtonFileName = new QToolButton(dialog);
        toolButtonFileName->setObjectName(QStringLiteral("toolButtonFileName"));
        horizontalLayoutFileName->addWidget(toolButtonFileName);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayoutFileName);

        // Both radio buttons are children of the same dialog, so Qt keeps them exclusive: checking
        // one unchecks the other.
        radioButtonWindowResolution = new QRadioButton(dialog);
        radioButtonWindowResolution->setObjectName(QStringLiteral("radioButtonWindowResolution"));
        formLayout->setWidget(1, QFormLayout::SpanningRole, radioButtonWindowResolution);

        radioButtonSetResolution = new QRadioButton(dialog);
        radioButtonSetResolution->setObjectName(QStringLiteral("radioButtonSetResolution"));
        formLayout->setWidget(2, QFormLayout::LabelRole, radioButtonSetResolution);
        horizontalLayoutResolution = new QHBoxLayout();
        horizontalLayoutResolution->setObjectName(QStringLiteral("horizontalLayoutResolution"));
        spinBoxWidth = new QSpinBox(dialog);
        spinBoxWidth->setObjectName(QStringLiteral("spinBoxWidth"));
        // The range must come before the value: a new spin box ends at 99 and would cut 800 down
        // to that. The lower end of 1 also keeps the ratio computations from dividing by zero.
        spinBoxWidth->setRange(1, zyl::ScreenShotDialog::MaxSize);
        spinBoxWidth->setValue(800);
        horizontalLayoutResolution->addWidget(spinBoxWidth);
        labelResolution = new QLabel(dialog);
        labelResolution->setObjectName(QStringLiteral("labelResolution"));
        labelResolution->setAlignment(Qt::AlignCenter);
        horizontalLayoutResolution->addWidget(labelResolution);
        spinBoxHeight = new QSpinBox(dialog);
        spinBoxHeight->setObjectName(QStringLiteral("spinBoxHeight"));
        spinBoxHeight->setRange(1, zyl::ScreenShotDialog::MaxSize);
        spinBoxHeight->setValue(600);
        horizontalLayoutResolution->addWidget(spinBoxHeight);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayoutResolution);

        checkBoxAspectRatio = new QCheckBox(dialog);
        checkBoxAspectRatio->setObjectName(QStringLiteral("checkBoxAspectRatio"));
        checkBoxAspectRatio->setChecked(true);
        formLayout->setWidget(3, QFormLayout::FieldRole, checkBoxAspectRatio);
        verticalLayout->addLayout(formLayout);

        // Creates okButton and cancelButton through the reference parameters; the tab order and
        // the texts below need them.
        horizontalLayoutButtons = zyl::AddOkCancelRow(dialog, verticalLayout, okButton, cancelButton);

        labelFileName->setBuddy(lineEditFileName);
        QWidget::setTabOrder(lineEditFileName, toolButtonFileName);
        QWidget::setTabOrder(toolButtonFileName, spinBoxWidth);
        QWidget::setTabOrder(spinBoxWidth, spinBoxHeight);
        QWidget::setTabOrder(spinBoxHeight, checkBoxAspectRatio);
        QWidget::setTabOrder(checkBoxAspectRatio, okButton);
        QWidget::setTabOrder(okButton, cancelButton);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        const char* context = "ScreenShotDialogClass";
        dialog->setWindowTitle(QApplication::translate(context, "Camera Snapshot", nullptr));
        labelFileName->setText(QApplication::translate(context, "&File name:", nullptr));
        toolButtonFileName->setText(QApplication::translate(context, "...", nullptr));
        radioButtonWindowResolution->setText(QApplication::translate(context, "Use Viewport Resolution", nullptr));
        radioButtonSetResolution->setText(QApplication::translate(context, "Set &Resolution:", nullptr));
        spinBoxWidth->setSuffix(QApplication::translate(context, " pixels", nullptr));
        labelResolution->setText(QApplication::translate(context, "x", nullptr));
        spinBoxHeight->setSuffix(QApplication::translate(context, " pixels", nullptr));
        checkBoxAspectRatio->setText(QApplication::translate(context, "Keep aspect ratio", nullptr));
        okButton->setText(QApplication::translate(context, "&Save", nullptr));
        // Has to follow setText, which derives a shortcut from the "&" letter and would replace
        // this one.
        okButton->setShortcut(QKeySequence(QApplication::translate(context, "S", nullptr)));
        cancelButton->setText(QApplication::translate(context, "&Cancel", nullptr));
    }
};

namespace zyl {

namespace {

// Keeps the frame that the graphics context hands over, read back from the
// target row by row with the target's own row pitch.
class SaveFrame : public ICaptureFrame {
public:
    // A failed read-back returns false and leaves the kept image as it was, so image() stays null
    // when no frame could be read. A later frame replaces an earlier one.
    bool sendFrame(Grafo::Devices::ATarget* target) override
    {
        IImagePtr image = GrafoImageUtil::TextureReadBack(target);
        if (!image)
            return false;
        m_image = std::move(image);
        return true;
    }
    const IImagePtr& image() const { return m_image; }

private:
    IImagePtr m_image;
};

// Silent calls show nothing; their callers get the reason in the returned text instead. The
// function belongs to no class, so it borrows the dialog's tr().
void ShowError(QWidget* parent, bool silent, const QString& text)
{
    if (silent)
        return;
    zyl::DialogRunner::Warning(parent, ScreenShotDialog::tr("Error"), text, QMessageBox::Ok);
}

} // namespace

// The choices of the last accepted dialog, shared by all dialogs while the program runs.
// checkAccept writes them and the constructor reads them; a cancelled dialog leaves them alone.
bool ScreenShotDialog::s_SetResolution = true;
bool ScreenShotDialog::s_KeepAspect = true;
uint64_t ScreenShotDialog::s_Width = 800;
uint64_t ScreenShotDialog::s_Heigth = 600;

ScreenShotDialog::ScreenShotDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_ScreenShotDialogClass>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The values are set before the signals are connected. Otherwise widthChanged would already
    // compute a height from m_aspect, which gets its value only further down.
    m_ui->spinBoxWidth->setValue(int(s_Width));
    m_ui->spinBoxHeight->setValue(int(s_Heigth));
    m_ui->radioButtonSetResolution->setChecked(s_SetResolution);
    m_ui->radioButtonWindowResolution->setChecked(!s_SetResolution);
    m_ui->checkBoxAspectRatio->setChecked(s_KeepAspect);

    connect(m_ui->okButton, &QPushButton::clicked, this, &ScreenShotDialog::checkAccept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->toolButtonFileName, &QToolButton::clicked, this, &ScreenShotDialog::chooseFileName);
    connect(m_ui->lineEditFileName, &QLineEdit::textChanged, this, &ScreenShotDialog::fileNameChanged);
    // One connection is enough for both radio buttons, because toggled comes when this one is
    // checked and when it is unchecked.
    connect(m_ui->radioButtonSetResolution, &QRadioButton::toggled, this, &ScreenShotDialog::updateUI);
    connect(m_ui->spinBoxWidth, QOverload<int>::of(&QSpinBox::valueChanged), this, &ScreenShotDialog::widthChanged);
    connect(m_ui->spinBoxHeight, QOverload<int>::of(&QSpinBox::valueChanged), this, &ScreenShotDialog::heightChanged);
    // The starting ratio comes from the remembered size, 800 / 600 = 1.333 at first. It is kept as
    // a number of its own and not taken from the fields each time, where rounded sizes would shift
    // it.
    m_aspect = double(m_ui->spinBoxWidth->value()) / double(m_ui->spinBoxHeight->value());
    m_typedName = false;
    updateUI();
}

ScreenShotDialog::~ScreenShotDialog() = default;

uint64_t ScreenShotDialog::getWidth() const
{
    return uint64_t(m_ui->spinBoxWidth->value());
}

uint64_t ScreenShotDialog::getHeight() const
{
    return uint64_t(m_ui->spinBoxHeight->value());
}

bool ScreenShotDialog::isSetResolution() const
{
    return m_ui->radioButtonSetResolution->isChecked();
}

QString ScreenShotDialog::getFileName() const
{
    return m_ui->lineEditFileName->text();
}

void ScreenShotDialog::setFileName(const QString& fileName)
{
    m_ui->lineEditFileName->setText(fileName);
}

// The size fields count only for a size of one's own and are greyed out otherwise. Save needs a
// file name of at least one character.
void ScreenShotDialog::updateUI()
{
    const bool set = m_ui->radioButtonSetResolution->isChecked();
    m_ui->spinBoxWidth->setEnabled(set);
    m_ui->spinBoxHeight->setEnabled(set);
    m_ui->labelResolution->setEnabled(set);
    m_ui->checkBoxAspectRatio->setEnabled(set);
    m_ui->okButton->setEnabled(!m_ui->lineEditFileName->text().isEmpty());
}

// Runs for each change of the text, by the user or by code. The mark makes checkAccept complete
// the name and ask before replacing a file; chooseFileName takes it back for names from the
// picker.
void ScreenShotDialog::fileNameChanged()
{
    m_typedName = true;
    updateUI();
}

void ScreenShotDialog::widthChanged(int width)
{
    // With the box checked the height follows and m_aspect stays unchanged. At 800 x 600, a width
    // of 1024 gives 768 and 1001 gives 750.75, cut to 750; a width of 1 gives 0, which the spin
    // box raises to 1. Typing 1024 digit by digit passes through heights of 1, 7 and 76 and still
    // ends at 768.
    if (m_ui->checkBoxAspectRatio->isChecked()) {
        // Without the blocker the new height would run heightChanged, which would compute the
        // width again and overwrite what the user is typing.
        const QSignalBlocker block(m_ui->spinBoxHeight);
        m_ui->spinBoxHeight->setValue(int(double(width) / m_aspect));
        return;
    }
    // With the box unchecked both fields are free and each change renews the ratio, so checking
    // the box later holds the size shown at that moment.
    m_aspect = double(width) / double(m_ui->spinBoxHeight->value());
}

// The mirror of widthChanged: at a ratio of 800 / 600, a height of 300 gives a width of 400. A
// result above MaxSize is cut to it by the spin box, while the ratio stays as it was.
void ScreenShotDialog::heightChanged(int height)
{
    if (m_ui->checkBoxAspectRatio->isChecked()) {
        const QSignalBlocker block(m_ui->spinBoxWidth);
        m_ui->spinBoxWidth->setValue(int(double(height) * m_aspect));
        return;
    }
    m_aspect = double(m_ui->spinBoxWidth->value()) / double(height);
}

void ScreenShotDialog::chooseFileName()
{
    const QString chosen = zyl::DialogRunner::SaveFileName(
        this, tr("Select image file"), getFileName(),
        tr("JPG images (*.jpg);;PNG images (*.png);;TIFF images (*.tif);;All files (*.*)"));
    if (chosen.isEmpty())
        return;
    // Setting the text runs fileNameChanged, which marks the name as typed. The mark therefore has
    // to be cleared after this line and not before it.
    m_ui->lineEditFileName->setText(chosen);
    // The picker has asked about replacing an existing file already.
    m_typedName = false;
    updateUI();
}

void ScreenShotDialog::checkAccept()
{
    if (m_typedName) {
        QString name = getFileName();
        const QFileInfo info(name);
        // Only a name without any dot gets the extension: "shot" becomes "shot.jpg". "shot." has
        // an empty suffix too but differs from its base name, and it stays as typed, like
        // "shot.xyz".
        if (info.suffix().isEmpty() && info.fileName() == info.completeBaseName()) {
            name += QLatin1String(".jpg");
            // The completed name goes back into the field because SaveScreenShot reads it from
            // there after the dialog has closed. The signal is held back, as neither the mark nor
            // the buttons change by this.
            const QSignalBlocker block(m_ui->lineEditFileName);
            m_ui->lineEditFileName->setText(name);
        }
        if (QFileInfo::exists(name)) {
            const QMessageBox::StandardButton answer = zyl::DialogRunner::Question(
                this, tr("Confirm Save As"), tr("%1 already exists.\nDo you want to replace it?").arg(name),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // Anything but Yes returns to the open dialog. The name still counts as typed, so the
            // next Save asks again if the file is still there.
            if (answer != QMessageBox::Yes)
                return;
        }
    }
    // Reached only when nothing is left to ask; from here on the choices are remembered for the
    // next dialog.
    s_SetResolution = m_ui->radioButtonSetResolution->isChecked();
    s_KeepAspect = m_ui->checkBoxAspectRatio->isChecked();
    s_Width = getWidth();
    s_Heigth = getHeight();
    accept();
}

// Goes one above the highest number in use and fills no gaps: snapshot.jpg counts as 0, so with it
// and "snapshot (3).jpg" the proposal is "snapshot (4).jpg". With neither form present n stays -1
// and the plain name is proposed.
QString ScreenShotDialog::ProposedFileName(const QString& folder)
{
    // Hidden files are listed as well, since their names are taken just the same. The pattern also
    // lets in names such as "snapshot-old.jpg", which the tests below pass over.
    const QStringList names =
        QDir(folder).entryList(QStringList{QStringLiteral("snapshot*.jpg")}, QDir::Files | QDir::Hidden);
    int n = -1;
    for (const QString& name : names)
        if (name.compare(QLatin1String("snapshot.jpg"), Qt::CaseInsensitive) == 0)
            n = 0;
    static const QRegularExpression numbered(QStringLiteral("^snapshot \\((\\d+)\\)\\.jpg$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int number = match.captured(1).toInt(&ok, 10);
        // Digits that do not fit an int make toInt fail, and the name is ignored.
        if (ok)
            n = std::max(n, number);
    }
    return n < 0 ? QStringLiteral("snapshot.jpg") : QStringLiteral("snapshot (%1).jpg").arg(n + 1);
}

void ScreenShotDialog::SaveScreenShot(GrafoView* view)
{
    if (!view || !view->GetGC())
        return;
    ScreenShotDialog dialog(view);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QDir::separator();
    // Setting the name marks it as typed, so the proposal too is checked against existing files
    // when the user saves.
    dialog.setFileName(folder + ProposedFileName(folder));
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    // The dialog ran its own event loop, in which the context may have gone or changed, so it is
    // fetched and tested again.
    GrafoGraphicsContext* gc = view->GetGC();
    if (!gc)
        return;
    // With the viewport choice the spin boxes are ignored and the drawing surface's present size
    // is used.
    const int width = dialog.isSetResolution() ? int(dialog.getWidth()) : gc->DeviceWidth();
    const int height = dialog.isSetResolution() ? int(dialog.getHeight()) : gc->DeviceHeight();
    SaveScreenShotNoUI(view, width, height, dialog.getFileName(), false);
}

// The caller must have made sure that the view and its graphics context exist. A failure gives a
// null image with the details in why; the message box shows a shorter text. On success why is left
// untouched.
QImage ScreenShotDialog::Capture(GrafoView* view, int width, int height, bool silent, QString& why)
{
    GrafoGraphicsContext* gc = view->GetGC();
    if (width < 1 || height < 1 || width > MaxSize || height > MaxSize) {
        why = tr("the size %1 x %2 is not one of 1 to %3 pixels a side").arg(width).arg(height).arg(MaxSize);
        ShowError(view, silent, tr("Insufficient memory"));
        return QImage();
    }
    auto frame = std::make_shared<SaveFrame>();
    // The export draws at the wanted size into a target of its own, and the frame object receives
    // the result. A refusal returns before anything was started, so there is nothing to stop.
    if (!gc->startVideoExport(frame, width, height, 50.0)) {
        why = tr("the view cannot draw a picture of %1 x %2 pixels").arg(width).arg(height);
        ShowError(view, silent, tr("Insufficient memory"));
        return QImage();
    }
    // One frame is all that a still picture needs. The export has to be stopped before any of the
    // returns below, or it would stay active after a failed capture.
    gc->renderNextVideoFrame();
    gc->stopVideoExport();
    // The window's own frames go on at the window's size.
    view->update();
    const IImagePtr image = frame->image();
    if (!image) {
        why = tr("no image has been captured");
        ShowError(view, silent, tr("No image has been captured"));
        return QImage();
    }
    ImageUtil::ClearAlpha(image, 255);
    QImage picture;
    try {
        picture = ColorConversion::ConvertToQImage(image);
    } catch (const std::exception& e) {
        // The picture stays null after an exception, so the test below reports it; this more exact
        // reason is kept there because why is no longer empty.
        why = tr("the captured image cannot be converted: %1").arg(QString::fromStdWString(ExceptionMessage(e)));
        ZYL_LOG_WARN(L"Snapshot: " << why.toStdWString());
    }
    if (picture.isNull()) {
        if (why.isEmpty())
            why = tr("the captured image cannot be converted");
        ShowError(view, silent, tr("Internal error"));
    }
    return picture;
}

// Gives the format in lower case, "png" for "Shot.PNG", or nothing when Qt has no writer for the
// suffix. Just the part after the last dot counts: "a.tar.gz" is judged by "gz".
QByteArray ScreenShotDialog::PictureFormatOf(const QString& fileName)
{
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (suffix.isEmpty())
        return QByteArray();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

// An empty result means that the folder exists and the extension names a format. The folder is
// looked at first, so with both wrong the text tells of the folder.
QString ScreenShotDialog::PictureTargetProblem(const QString& fileName)
{
    const QFileInfo target(fileName);
    if (!QFileInfo(target.absolutePath()).isDir())
        return tr("the folder %1 does not exist").arg(target.absolutePath());
    if (!PictureFormatOf(fileName).isEmpty())
        return QString();
    QStringList known;
    for (const QByteArray& name : QImageWriter::supportedImageFormats())
        known << QString::fromLatin1(name);
    return (target.suffix().isEmpty() ? tr("its name has no extension, which names the format")
                                      : tr("there is no image format \"%1\"").arg(target.suffix())) +
           tr(" (one of %1)").arg(known.join(QStringLiteral(", ")));
}

QString ScreenShotDialog::WritePicture(const QImage& picture, const QString& fileName, const QByteArray& format)
{
    // Encoded whole before anything is written.
    QByteArray encoded;
    // The image is written to memory first. When the encoder fails, the method returns before the
    // target is touched, and a file already there keeps its contents.
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        return tr("it cannot be encoded: %1").arg(writer.errorString());
    std::string reason;
    if (!ModelFile::Write(QFile::encodeName(fileName).toStdString(), encoded.constData(), size_t(encoded.size()),
                          &reason))
        return QString::fromStdString(reason);
    return QString();
}

QString ScreenShotDialog::SaveScreenShotNoUI(GrafoView* view, int width, int height, const QString& fileName,
                                             bool silent)
{
    // Both markers are filled by a single arg call wherever this is used, so a "%2" inside a file
    // name is not taken for a marker.
    const QString notWritten = tr("The snapshot %1 was not written: %2");
    if (!view || !view->GetGC())
        return notWritten.arg(fileName, tr("there is no view to draw it"));
    // A missing folder is told before anything is drawn, and so is a name of
    // no format when no user can be asked about it.
    QByteArray format = PictureFormatOf(fileName);
    const QString problem = PictureTargetProblem(fileName);
    // With a user present, an unknown extension alone passes here and is asked about after the
    // capture. A silent call ends here on any problem, so it cannot reach the question below.
    if (!problem.isEmpty() && (silent || !QFileInfo(fileName).absoluteDir().exists())) {
        ShowError(view, silent, tr("Image could not be saved"));
        return notWritten.arg(fileName, problem);
    }
    QString why;
    const QImage picture = Capture(view, width, height, silent, why);
    if (picture.isNull())
        return notWritten.arg(fileName, why);
    // Yes writes JPEG data under the name as it stands: "shot.xyz" keeps its extension. Refusing
    // throws away the picture already taken.
    if (format.isEmpty()) {
        const QMessageBox::StandardButton answer = zyl::DialogRunner::Warning(
            view, tr("Warning"),
            tr("There is no image format with the specified file extension.\nDo you want to use JPEG format?\n\n"
               "Attention: An image file with uncommon extension might not get recognized by other applications."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return notWritten.arg(fileName, tr("there is no image format for its extension, and JPEG was refused"));
        format = "JPG";
    }
    why = WritePicture(picture, fileName, format);
    if (why.isEmpty())
        return QString();
    ZYL_LOG_WARN(L"Snapshot: " << fileName.toStdWString() << L" " << why.toStdWString());
    ShowError(view, silent, tr("Image could not be saved"));
    return notWritten.arg(fileName, why);
}

// Without force an existing thumbnail is kept and counts as success. Otherwise the view is drawn
// as a square of ThumbnailSize, silently, so the thumbnail's file name must carry an extension
// that Qt can write.
QString ScreenShotDialog::UpdateProjectThumbnail(ZylView* view, bool force)
{
    if (!view || !view->Document() || !view->Document()->City())
        return tr("The thumbnail was not written: the view shows no model");
    const QString path =
        QDir(view->Document()->City()->GetCityDataFolder()).filePath(QLatin1String(PropertyTexts::ThumbnailFileName));
    if (!force && QFileInfo::exists(path))
        return QString();
    const QString problem = SaveScreenShotNoUI(view, ThumbnailSize, ThumbnailSize, path, true);
    if (!problem.isEmpty())
        ZYL_LOG_WARN(problem.toStdWString());
    // The start page is renewed after a failed attempt as well. Without an application object or a
    // main window this step is passed over, and the result stays the same.
    if (ZylApplication* app = ZylApplication::Instance())
        if (ZylMainWindow* window = app->MainWindow())
            window->UpdateStartPage();
    return problem;
}

} // namespace zyl
