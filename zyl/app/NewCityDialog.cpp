/*
 * Collects the values for a new model, checks them on OK and clears away a model file that already
 * has the chosen path. Edits to the folder and name decide whether OK is enabled, and a change of
 * coordinate system is passed on to the extent group. OK leads to CheckValues, which ends at the
 * first bad entry with the dialog still open. Its last step, ReplaceExistingModel, is the one that
 * can close documents and delete files, and accept follows only when it returns true.
 */
#include "NewCityDialog.h"
#include "Utils/DialogRunner.h"

#include "AppMessageBox.h"
#include "CityPropertiesDialog.h"
#include "File.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SchemaInfo.h"
#include "Utils/CursorOverride.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "Model/CityDirectory.h"
#include "Model/ModelCity.h"
#include "ui_NewCityDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace zyl {

namespace {

constexpr int kRecentModels = 5;

// The same file, also when one text is relative or names it through a link.
bool SameFile(const QString& a, const QString& b)
{
    // The canonical path resolves links and relative parts but is empty for a file that does not
    // exist, so it is compared only when both have one. With /data as the current folder, "a/x"
    // and "/data/a/x" are the same file either way.
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

NewCityDialog::NewCityDialog(QWidget* parent) : QDialog(parent), m_ui(std::make_shared<Ui_NewCityDialogClass>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Both states are set by hand because the signals connected below fire on changes only, and
    // the form starts with no folder or name entered.
    m_ui->okButton->setEnabled(false);
    m_ui->groupBoxCityExtent->setEnabled(false);
    connect(m_ui->checkBoxExtent, &QCheckBox::toggled, m_ui->groupBoxCityExtent, &QWidget::setEnabled);
    connect(m_ui->okButton, &QPushButton::clicked, this, &NewCityDialog::CheckValues);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->toolButtonCityURI, &QToolButton::clicked, this, &NewCityDialog::ShowURIPicker);
    connect(m_ui->toolButtonSchemaTemplateURI, &QToolButton::clicked, this,
            &NewCityDialog::ShowSchemaTemplateURIPicker);
    connect(m_ui->lineEditCS, &CSLineEdit::coordSysChanged, this, &NewCityDialog::UpdateCoordSys);
    connect(m_ui->lineEditDataURI, &QLineEdit::textChanged, this, &NewCityDialog::EnableOkButton);
    connect(m_ui->lineEditCityName, &QLineEdit::textChanged, this, &NewCityDialog::EnableOkButton);
    m_ui->lineEditCS->setText(QStringLiteral("LL84"));
    // Called directly so that the extent group has its coordinate system from the start, whether
    // or not setting the text emitted coordSysChanged.
    UpdateCoordSys();
    m_ui->lineEditCityName->setFocus();
}

NewCityDialog::~NewCityDialog() = default;

QString NewCityDialog::DataURI() const
{
    return m_ui->lineEditDataURI->text();
}
void NewCityDialog::SetDataURI(const QString& text)
{
    m_ui->lineEditDataURI->setText(text);
}
QString NewCityDialog::CityName() const
{
    return m_ui->lineEditCityName->text();
}
void NewCityDialog::SetCityName(const QString& text)
{
    m_ui->lineEditCityName->setText(text);
}
QString NewCityDialog::CityDescription() const
{
    return m_ui->textEditCityDescription->toPlainText();
}
void NewCityDialog::SetCityDescription(const QString& text)
{
    m_ui->textEditCityDescription->setPlainText(text);
}
QString NewCityDialog::SchemaTemplateURI() const
{
    return m_ui->lineEditSchemaTemplateURI->text();
}
void NewCityDialog::SetSchemaTemplateURI(const QString& text)
{
    m_ui->lineEditSchemaTemplateURI->setText(text);
}
QString NewCityDialog::CoordSysWkt() const
{
    return m_ui->lineEditCS->coordSysWkt();
}

void NewCityDialog::SetCoordSysWkt(const QString& wkt)
{
    m_ui->lineEditCS->setCoordSysWkt(wkt);
    UpdateCoordSys();
}

BBox<2, double> NewCityDialog::Extent() const
{
    // Numbers typed before the box was unchecked stay in the form but are not returned.
    if (!m_ui->checkBoxExtent->isChecked())
        return BBox<2, double>();
    return m_ui->groupBoxCityExtent->extent();
}

void NewCityDialog::SetExtent(const BBox<2, double>& box)
{
    m_ui->groupBoxCityExtent->setExtent(box);
    // A change of the check mark also enables or disables the extent group through the toggled
    // connection.
    m_ui->checkBoxExtent->setChecked(!box.isEmpty());
}

void NewCityDialog::ShowURIPicker()
{
    const QString folder =
        zyl::DialogRunner::ExistingDirectory(this, tr("Select Data URI"), m_ui->lineEditDataURI->text(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the picker was cancelled; the entry then stays as it was.
    if (!folder.isEmpty())
        m_ui->lineEditDataURI->setText(folder);
}

void NewCityDialog::ShowSchemaTemplateURIPicker()
{
    // The filter follows the default schema file's name: were that "base.abc", the picker would
    // list "*.abc".
    const QString extension = QFileInfo(QString::fromWCharArray(SchemaInfo::DefaultSchemaFileName)).suffix();
    const QString file = zyl::DialogRunner::OpenFileName(this, tr("Select Schema Template File"), QString(),
                                                         tr("Schema Template Files (*.%1)").arg(extension), nullptr,
                                                         QFileDialog::DontResolveSymlinks);
    if (!file.isEmpty())
        m_ui->lineEditSchemaTemplateURI->setText(file);
}

// The order matters: the checks that merely read come first and the step that may delete comes
// last. With a wrong template path, for example, the user is told so before being asked about
// replacing, and the old model is untouched.
void NewCityDialog::CheckValues()
{
    if (!File::IsDir(DataURI().toStdWString())) {
        AppMessageBox::Inform(this, tr("Invalid Data URI"),
                              tr("Please enter a valid path to an existing data directory."));
        return;
    }
    QString error;
    if (!ModelCity::ValidateCityName(CityName(), error)) {
        AppMessageBox::Inform(this, tr("Invalid Model Name"),
                              tr("Please enter a valid model name.") + QStringLiteral("\n") + error);
        return;
    }
    if (!m_ui->lineEditCS->isValidCoordSys()) {
        AppMessageBox::Inform(this, tr("Invalid Coordinate System"),
                              tr("Please enter a valid coordinate system code."));
        return;
    }
    if (m_ui->checkBoxExtent->isChecked()) {
        const BBox<2, double> extent = m_ui->groupBoxCityExtent->extent();
        // An empty box is caught here with its own message, before ValidateExtent tests the box
        // against the coordinate system.
        if (extent.isEmpty()) {
            AppMessageBox::Inform(this, tr("Invalid Extent"), tr("Please enter a valid extent for the model."));
            return;
        }
        if (!CityPropertiesDialog::ValidateExtent(this, m_ui->lineEditCS->coordSys(), extent))
            return;
    }
    const QString schema = SchemaTemplateURI();
    // An empty entry is valid and stands for the default schema.
    if (!schema.isEmpty() && !QFile::exists(schema)) {
        AppMessageBox::Inform(this, tr("Invalid Schema Template URI"),
                              tr("Please select a schema template file or leave this entry empty for default schema."));
        return;
    }
    if (!ReplaceExistingModel())
        return;
    accept();
}

// True means the path is free for the new model: nothing was there, or the old model has been
// deleted. False sends the user back to the open dialog.
bool NewCityDialog::ReplaceExistingModel()
{
    const CityDirectory directory(DataURI());
    const QString path = directory.cityPath(CityName());
    if (path.isEmpty() || !File::Exists(path.toStdWString()))
        return true;
    ZylApplication* app = ZylApplication::Instance();
    const QString appName = app ? app->GetName() : QCoreApplication::applicationName();
    const auto answer = AppMessageBox::Ask(QMessageBox::Question, this, appName,
                                           tr("%1 already exists.<br>Do you want to replace it?").arg(path),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default button, and every answer other than Yes keeps the old model.
    if (answer != QMessageBox::Yes)
        return false;
    WaitCursor wait;
    // Only the document of this very file is closed (a model of the same
    // name elsewhere is another model); when it refuses, nothing is deleted.
    if (app) {
        // Runs from the end because closing a document shortens the list. When document 1 of 0 to
        // 2 closes, the former 2 moves to 1, which a forward loop would step over; going down, the
        // next index is 0 and is still right.
        for (int i = app->DocumentCount() - 1; i >= 0; --i) {
            ZylDocument* document = app->DocumentAt(i);
            if (!document || !SameFile(document->Uri(), path))
                continue;
            // The address is read before the close, after which document must not be used. The
            // reference in city ends with this pass of the loop, so it is gone before
            // isOpenCityModel is asked below.
            const std::shared_ptr<ModelCity> city = document->City();
            const QString uri = city ? city->GetCityUri() : document->Uri();
            if (!app->CloseDocument(document)) {
                ZYL_LOG_INFO(L"New model: the open model that would be replaced was not closed: "
                             << path.toStdWString());
                return false;
            }
            app->UpdateMRUList(QStringLiteral("Mru.Cities"), uri, kRecentModels, true);
        }
        // A model still held elsewhere (a script, a tool) is not unlinked
        // under its holder.
        if (app->isOpenCityModel(path.toStdWString().c_str())) {
            ZYL_LOG_INFO(L"New model: the model to replace is still open: " << path.toStdWString());
            return false;
        }
    }
    // A failed deletion also returns false, so the dialog is not accepted over a model that is
    // still there.
    return directory.deleteCity(CityName());
}

void NewCityDialog::UpdateCoordSys()
{
    m_ui->groupBoxCityExtent->setCoordSys(m_ui->lineEditCS->coordSys());
}

// Tests only that both entries have text; a folder that does not exist still enables OK and is
// caught by CheckValues. The text passed by the signal is ignored, so one slot serves both fields.
void NewCityDialog::EnableOkButton(const QString&)
{
    m_ui->okButton->setEnabled(!DataURI().isEmpty() && !CityName().isEmpty());
}

} // namespace zyl
