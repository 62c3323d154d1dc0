/*
 * Takes a point data file through a form to a list of bookmarks and on to one camera sequence in a
 * storyboard. Choosing a file runs onFileChosen, which opens it, binds the expression fields to
 * its first table and enables the settings. OK runs accept, which checks the form, adds the
 * model's system and origin and has LoadFile append to the caller's list. That list is held by
 * reference, so it must outlive the dialog. ImportBookmarkFile drives the whole from outside: it
 * binds the path, runs the dialog and builds the sequence from the filled list.
 */
#include "VEXA2BookmarksDialog.h"
#include "Utils/DialogRunner.h"

#include "GrafoView.h"
#include "Model/ModelCity.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "ui_VEXA2BookmarksDialog.h"

#include "File.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "wexception.h"

#include "CityDatabase.h"
#include "Layer.h"

#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "TableDef.h"
#include "VexaException.h"

#include "CameraOperations.h"
#include "CameraParameters.h"
#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"
#include "ZylNavoraManager.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace zyl {

namespace {

// More bookmarks than this need the user's confirmation.
constexpr size_t kConfirmAbove = 100;

// Serves both onFileChosen and accept, so a suffix refused when the file is bound is refused again
// on OK.
bool Supported(const QFileInfo& file)
{
    // Compared as written: "roads.SHP" is not a supported file.
    return FileExtensionRegistry::ExtensionsAsText(VEXA2BookmarksDialog::SupportedExtensions(), QString())
        .contains(file.suffix());
}

// The model's system and origin: those of its first layer; empty and zero
// when it has none. Throws what the data layer throws.
void ModelFrame(ZylDocument* document, VEXA2Bookmarks::Config& config)
{
    const std::shared_ptr<ModelCity> city = document ? document->City() : nullptr;
    // Without a document or an open city database config keeps its empty targetCS and zero origin.
    // LoadFile then throws if the points need a transform, and accept shows that text in its error
    // box.
    if (!city || !city->Db())
        return;
    // One readNext is enough, because the first layer stands for the whole model. With no layer at
    // all the query is still ended and config stays as it came.
    Layer layer(city->Db());
    layer.querySequential(nullptr, nullptr, true);
    if (layer.readNext()) {
        config.targetCS = SRSCoordSys::Create(layer.getSrsWkt());
        layer.getOrigin(config.origin[0], config.origin[1], config.origin[2]);
    }
    layer.endQuery();
}

// Gives free-standing message texts the dialog's translation context, the same one that tr uses
// inside its members.
QString Translated(const char* text)
{
    return VEXA2BookmarksDialog::tr(text);
}

} // namespace

VEXA2BookmarksDialog::VEXA2BookmarksDialog(std::vector<Navora::BookmarkInfo>& bookmarks, ZylDocument* document,
                                           QWidget* parent, const QString& path)
    : QDialog(parent)
    , ui(std::make_shared<Ui::VEXA2BookmarksDialog>())
    , m_document(document)
    , m_bookmarks(bookmarks)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->btnBrowse, &QToolButton::released, this, &VEXA2BookmarksDialog::chooseFile);
    // editingFinished comes on Return or when the field loses focus, not on each keystroke, so a
    // half-typed path is not opened.
    connect(ui->leFilePath, &QLineEdit::editingFinished, this, &VEXA2BookmarksDialog::onFileChosen);
    connect(ui->rbSetSpeed, &QRadioButton::toggled, this, &VEXA2BookmarksDialog::onSetSpeedChecked);
    setDefaultMappings();
    // The mapping fields stay locked until onFileChosen has bound a file.
    setSettingsEnabled(false);
    // setText does not emit editingFinished, so the path is merely shown here. The caller has to
    // run onFileChosen to bind it, as ImportBookmarkFile does before it shows the dialog.
    if (!path.isEmpty())
        ui->leFilePath->setText(path);
}

VEXA2BookmarksDialog::~VEXA2BookmarksDialog() = default;

FileExtensionRegistry::FileExts VEXA2BookmarksDialog::SupportedExtensions()
{
    return FileExtensionRegistry::Db | FileExtensionRegistry::Sdf | FileExtensionRegistry::Sqlite |
           FileExtensionRegistry::Shp;
}

const Ui::VEXA2BookmarksDialog& VEXA2BookmarksDialog::form() const
{
    return *ui;
}

// Copies the form as it stands, without checking it; accept does the checks. targetCS and origin
// are not touched, so ModelFrame can fill them before or after this call.
void VEXA2BookmarksDialog::getResult(VEXA2Bookmarks::Config& config) const
{
    config.fileName = ui->leFilePath->text().toStdWString();
    config.sourceCS = ui->editSrcCS->coordSys();
    config.nameExpression = ui->exprEditName->currentText().toStdWString();
    config.orderIndexExpression = ui->exprEditOrderIndex->currentText().toStdWString();
    config.heightExpression = ui->exprEditHeight->currentText().toStdWString();
    config.tiltExpression = ui->exprEditTilt->currentText().toStdWString();
    config.rotationExpression = ui->exprEditRotation->currentText().toStdWString();
    config.pauseExpression = ui->exprEditPause->currentText().toStdWString();
    config.addGeometryZ = ui->cbAddGeomZ->isChecked();
    config.useDuration = ui->rbSetDuration->isChecked();
    // Picks the field by the useDuration value set just above, so that line must come first. With
    // the duration button checked and "3" in its field the result is "3", whatever the speed field
    // holds.
    config.speedOrDurationExpression =
        (config.useDuration ? ui->exprEditDuration : ui->exprEditSpeed)->currentText().toStdWString();
    // Read in both modes; by the rule of Config the unit matters only while useDuration is false.
    config.speedUnit = ui->exprEditSpeed->getUnit();
}

void VEXA2BookmarksDialog::setSettingsEnabled(bool enabled)
{
    ui->editSrcCS->setEnabled(enabled);
    ui->gbBookmarkSettings->setEnabled(enabled);
    ui->labelCS->setEnabled(enabled);
}

void VEXA2BookmarksDialog::clearEntries()
{
    ui->editSrcCS->setCoordSys(nullptr);
    const vexa::TableDef none;
    for (ExpressionLineEdit* field : {ui->exprEditName, ui->exprEditHeight, ui->exprEditTilt, ui->exprEditRotation,
                                      ui->exprEditSpeed, ui->exprEditDuration}) {
        field->set(none, ClassTypeNone, nullptr);
        field->clearEditText();
    }
}

// Runs once from the constructor, with no file bound, and again after each successful binding. It
// overwrites what the user typed, so choosing another file starts the mapping afresh.
void VEXA2BookmarksDialog::setDefaultMappings()
{
    const VEXA2Bookmarks::Config defaults;
    // A bound file offers its attributes: its first one names the shot and
    // orders the path.
    const auto firstOr = [](ExpressionLineEdit* field, const std::wstring& text) {
        // A field with no entries gets the default text: the name becomes 'Unnamed Shot' and the
        // order stays empty, which means file order. With entries, index 0 is selected instead.
        if (field->count() > 0)
            field->setCurrentIndex(0);
        else
            field->setEditText(QString::fromStdWString(text));
    };
    firstOr(ui->exprEditName, defaults.nameExpression);
    firstOr(ui->exprEditOrderIndex, defaults.orderIndexExpression);
    ui->cbAddGeomZ->setChecked(defaults.addGeometryZ);
    ui->exprEditHeight->setEditText(QString::fromStdWString(defaults.heightExpression));
    ui->exprEditTilt->setEditText(QString::fromStdWString(defaults.tiltExpression));
    ui->exprEditRotation->setEditText(QString::fromStdWString(defaults.rotationExpression));
    ui->exprEditPause->setEditText(QString::fromStdWString(defaults.pauseExpression));
    ui->rbSetDuration->setChecked(defaults.useDuration);
    ui->rbSetSpeed->setChecked(!defaults.useDuration);
    const QString value = QString::fromStdWString(defaults.speedOrDurationExpression);
    // The default value belongs to one mode, and the other mode's field is emptied. As useDuration
    // defaults to true, the duration shows 3 and the speed field is blank.
    ui->exprEditDuration->setEditText(defaults.useDuration ? value : QString());
    ui->exprEditSpeed->setEditText(defaults.useDuration ? QString() : value);
    ui->exprEditSpeed->setEnabled(true);
    ui->exprEditSpeed->setUnitType(SpeedUnitType);
    ZylApplication* app = ZylApplication::Instance();
    // The application's own speed unit is preselected; without an application instance it falls
    // back to kilometres per hour.
    ui->exprEditSpeed->setUnit(app ? app->GetSpeedUnit() : KilometersPerHour);
    // Radio buttons emit toggled only when their state changes, so setting one to the state it
    // already has would leave the fields' enabling as it was. This direct call sets it in any
    // case, and false matches the default of duration.
    onSetSpeedChecked(false);
}

// Enables the speed field and its label or the duration pair, never both, in step with the
// expression that getResult will take.
void VEXA2BookmarksDialog::onSetSpeedChecked(bool speed)
{
    ui->exprEditSpeed->setEnabled(speed);
    ui->labelSpeed->setEnabled(speed);
    ui->exprEditDuration->setEnabled(!speed);
    ui->labelDuration->setEnabled(!speed);
}

void VEXA2BookmarksDialog::chooseFile()
{
    const QString filter = FileExtensionRegistry::QtNameFilter(SupportedExtensions(), tr("Supported Geometry Files"));
    const QString path = zyl::DialogRunner::OpenFileName(this, tr("Select Data File"),
                                                         ZylNavoraManager::GetSequenceStorageFolder(), filter);
    // An empty path means the user cancelled; the bound file and the remembered folder stay as
    // they are.
    if (path.isEmpty())
        return;
    ui->leFilePath->setText(path);
    // Called by hand because setText does not trigger editingFinished. When the field later loses
    // focus the path equals m_lastFileName, and the file is not opened a second time.
    onFileChosen();
    ZylNavoraManager::SetSequenceStorageFolder(QFileInfo(path).absolutePath());
}

bool VEXA2BookmarksDialog::onFileChosen()
{
    const QString path = ui->leFilePath->text();
    // m_lastFileName starts empty, so an empty path field also ends here and never reaches the
    // file checks.
    if (path == m_lastFileName)
        return false;
    // Stored before the checks, so a path that fails is remembered too. Leaving the field again
    // does not repeat the same error box; another path must come in between for a new try.
    m_lastFileName = path;
    // Locked first, so each early return and each failure below leaves the settings off. Only the
    // end of the method turns them on again.
    setSettingsEnabled(false);
    clearEntries();
    const QFileInfo file(path);
    // No message here: the user may still be correcting the path, and accept lists the reason if
    // OK is pressed.
    if (!file.isFile() || !Supported(file))
        return false;
    try {
        const std::wstring name = path.toStdWString();
        vexa::DbHandle db(vexa::DbPool::GetConnection(name.c_str(), nullptr, nullptr, true, true));
        if (!db) {
            zyl::DialogRunner::Critical(this, tr("Invalid File"), tr("The file: '%1' could not be opened.").arg(path));
            return false;
        }
        // db keeps the connection for the length of the try block; database and def are borrowed
        // from it and must not be used after it.
        vexa::Database* database = db;
        // Table 0 is used because LoadFile reads the first feature class too, so the offered
        // attributes fit the expressions compiled later. A file with no tables skips the binding,
        // yet its settings are still enabled below.
        if (database->Def().Count() > 0) {
            const vexa::TableDef& def = database->Def()[0];
            std::shared_ptr<SRSCoordSys> system;
            // The last test looks at the first character of the text, so an empty definition
            // counts as no system. The editor then gets null, and the user has to supply a system
            // before accept lets the form pass.
            if (def.HasGeom() && def.Geom().SRS() && *def.Geom().SRS()->Wkt())
                system = SRSCoordSys::Create(def.Geom().SRS()->Wkt());
            ui->editSrcCS->setCoordSys(system);
            for (ExpressionLineEdit* field :
                 {ui->exprEditName, ui->exprEditOrderIndex, ui->exprEditHeight, ui->exprEditTilt, ui->exprEditRotation,
                  ui->exprEditSpeed, ui->exprEditDuration, ui->exprEditPause})
                field->set(def, ClassTypeNone, nullptr);
        }
    } catch (VexaException* e) {
        // The data layer throws this type by pointer, so the std::exception handler below would
        // not catch it. The text is copied into a QString before Release, as the message may go
        // with the exception.
        const wchar_t* message = e->GetExceptionMessage();
        const QString text = QString::fromWCharArray(message ? message : L"");
        e->Release();
        zyl::DialogRunner::Warning(this, tr("Error Reading File"),
                                   tr("Chosen file could not be opened. \nMessage: %1").arg(text));
        return false;
    } catch (const std::exception& e) {
        zyl::DialogRunner::Warning(
            this, tr("Error Reading File"),
            tr("Chosen file could not be opened. \nMessage: %1").arg(QString::fromStdWString(ExceptionMessage(e))));
        return false;
    }
    setSettingsEnabled(true);
    // Must follow the binding above: the name and order defaults depend on whether their fields
    // have entries by now.
    setDefaultMappings();
    return true;
}

void VEXA2BookmarksDialog::accept()
{
    // Problems are collected rather than reported one by one, so a single box shows them together.
    // A missing path yields two lines, "does not exist" and "is not a file", because isFile is
    // false for it as well.
    QString errors;
    const QString path = ui->leFilePath->text();
    const QFileInfo file(path);
    if (!file.exists())
        errors += tr("The file: '%1' does not exist.\n").arg(path);
    if (!file.isFile())
        errors += tr("'%1' is not a file.\n").arg(path);
    if (!Supported(file))
        errors += tr("The file extension '%1' is not supported.\n").arg(file.suffix());
    // Stricter than LoadFile, which takes an empty source system as the file's own: here a system
    // must be present in the form.
    if (!ui->editSrcCS->coordSys())
        errors += tr("The specified coordinate system is invalid.\n");
    // The file is read only when the form passed, so the list cannot grow while an input is still
    // wrong.
    if (errors.isEmpty()) {
        VEXA2Bookmarks::Config config;
        getResult(config);
        try {
            ModelFrame(m_document, config);
        } catch (const std::exception&) {
            ZYL_LOG_WARN(L"Shapfile-to-CameraPath import failed: Generator Coordinate System could not be identified");
            // LoadFile has not run yet, so the list is unchanged and the dialog stays open.
            return;
        }
        // LoadFile adds all bookmarks of the file or none; any failure of
        // the read becomes a line of the error box.
        try {
            VEXA2Bookmarks::LoadFile(m_bookmarks, config);
        } catch (const std::exception& e) {
            errors += tr("Error reading file: '%1' (%2)").arg(path, QString::fromStdWString(ExceptionMessage(e)));
        } catch (VexaException* e) {
            const wchar_t* message = e->GetExceptionMessage();
            errors += tr("Error reading file: '%1' (%2)").arg(path, QString::fromWCharArray(message ? message : L""));
            e->Release();
        }
    }
    if (errors.isEmpty()) {
        // The base class closes the dialog with the Accepted result, which ImportBookmarkFile
        // waits for. With errors the call is skipped, and the user can correct the form and press
        // OK again.
        QDialog::accept();
        return;
    }
    QMessageBox box(QMessageBox::Warning, tr("Configuration Error"),
                    tr("Some of the inputs are invalid and must be fixed before continuing. See details for more "
                       "information."),
                    QMessageBox::Ok, this);
    box.setDetailedText(errors);
    zyl::DialogRunner::Exec(box);
}

bool VEXA2BookmarksDialog::ImportBookmarkFile(QWidget* parent, ZylDocument* document, const QString& path,
                                              Navora::Storyboard& storyboard)
{
    // Sequences go into the storyboard's story; without one there is no
    // place for them.
    if (!storyboard.GetStory()) {
        ZYL_LOG_ERROR(L"Camera bookmark import: the storyboard has no story to add the path to.");
        return false;
    }
    // Declared before the dialog, which keeps a reference to it, so that it is destroyed after the
    // dialog.
    std::vector<Navora::BookmarkInfo> bookmarks;
    VEXA2BookmarksDialog dialog(bookmarks, document, parent, path);
    // Binds the path before anything is shown; a file that cannot be bound ends the import without
    // opening the dialog.
    if (!dialog.onFileChosen())
        return false;
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return false;
    // Exactly 100 bookmarks pass without a question; 101 ask.
    if (bookmarks.size() > kConfirmAbove) {
        QMessageBox question(QMessageBox::Warning, Translated("Warning"),
                             Translated("Selected file contains more than ") + QString::number(kConfirmAbove) +
                                 Translated(" Points. Do you want to continue?"),
                             QMessageBox::NoButton, parent);
        question.addButton(Translated("Continue"), QMessageBox::ActionRole);
        QPushButton* cancel = question.addButton(QMessageBox::Cancel);
        zyl::DialogRunner::Exec(question);
        // "Continue" is a custom button with no standard result code, so the clicked button is
        // compared instead. Escape counts as Cancel, because QMessageBox takes its Cancel button
        // as the escape button.
        if (question.clickedButton() == cancel)
            return false;
    }
    // LoadFile does not throw when the file holds no feature class, it just appends nothing, so
    // the empty list has to be caught here.
    if (bookmarks.empty()) {
        zyl::DialogRunner::Warning(parent, Translated("Error Reading File"),
                                   Translated("Camera Path could not be created. Selected file does not contain Point "
                                              "geometry."));
        return false;
    }
    // Without camera operations the sequence is built from default-constructed parameters.
    Navora::CameraParameters camera;
    if (Navora::CameraOperations* operations = storyboard.GetCameraOperations())
        operations->QueryCameraParameters(camera);
    VEXA2Bookmarks::Config config;
    // Here config serves to name the sequence. The path is read from the form, not from the
    // argument, because the user may have chosen another file in the dialog.
    dialog.getResult(config);
    std::unique_ptr<Navora::Sequence> sequence =
        VEXA2Bookmarks::CreateBookmarkSequence(bookmarks, File::BaseName(config.fileName), camera);
    // A path needs two key frames; nothing reaches the storyboard without.
    if (!sequence) {
        zyl::DialogRunner::Warning(
            parent, Translated("Error Reading File"),
            Translated("Camera Path could not be created. Selected file contains a single point; "
                       "a camera path needs at least two."));
        return false;
    }
    // release hands the sequence over to the storyboard; the unique_ptr must not delete it
    // afterwards.
    storyboard.AddSequence(sequence.release());
    return true;
}

void VEXA2BookmarksDialog::ImportBookmarkShapefile(GrafoView* view, ZylDocument* document, const QString& path)
{
    ZylNavoraManager* navora = view ? view->navoraManager() : nullptr;
    Navora::Storyboard* storyboard = navora ? navora->getStoryBoard() : nullptr;
    if (!storyboard)
        return;
    // The result is dropped, as this command has nothing further to do whether or not a sequence
    // was added.
    ImportBookmarkFile(view, document, path, *storyboard);
}

void VEXA2BookmarksDialog::ImportFromStoryboard(GrafoView* view)
{
    // qobject_cast yields null for a null view and for one of another class, so both end at the
    // check below.
    auto* documentView = qobject_cast<ZylView*>(view);
    ZylDocument* document = documentView ? documentView->Document() : nullptr;
    ZylNavoraManager* navora = view ? view->navoraManager() : nullptr;
    if (!document || !navora)
        return;
    const FileExtensionRegistry::FileExts bookmarks = SupportedExtensions();
    const FileExtensionRegistry::FileExts all = bookmarks | FileExtensionRegistry::Xml;
    const QString filter =
        QStringList{FileExtensionRegistry::QtNameFilter(all, GrafoView::tr("All supported files")),
                    FileExtensionRegistry::QtNameFilter(FileExtensionRegistry::FileExts(FileExtensionRegistry::Xml),
                                                        GrafoView::tr("Sequence files")),
                    FileExtensionRegistry::QtNameFilter(bookmarks, GrafoView::tr("Supported geometry files"))}
            .join(QStringLiteral(";;"));
    const QString file = zyl::DialogRunner::OpenFileName(view, GrafoView::tr("Select File"),
                                                         ZylNavoraManager::GetSequenceStorageFolder(), filter);
    if (file.isEmpty())
        return;
    ZylNavoraManager::SetSequenceStorageFolder(QFileInfo(file).absolutePath());
    // The suffix alone decides: a storyboard file goes straight to the manager and never meets the
    // bookmark dialog.
    if (QFileInfo(file).suffix() == QLatin1String("xml")) {
        if (!navora->readReelcastState(file, false))
            zyl::DialogRunner::Warning(view, GrafoView::tr("Error Reading File"),
                                       GrafoView::tr("Chosen file is not a valid sequence file."));
        return;
    }
    ImportBookmarkShapefile(view, document, file);
}

} // namespace zyl
