// The main window's commands on the model as a whole and the menus that are
// rebuilt each time they open: new and open model, the recent models,
// model properties with regeneration, the sky cube map, the sky menus, the
// level-of-detail menu, the attribute filter and the preferences.
#include "AtelioMainWindow.h"
#include "Utils/DialogRunner.h"

#include "CityDatabase.h"
#include "CityGenerator.h"
#include "Enumerators.h"
#include "Log.h"
#include "Markup.h"
#include "SchemaInfo.h"
#include "StringConvert.h"
#include "TileSetInfo.h"
#include "Utils/CursorOverride.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Commands/CommandActionMediator.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "ui_AtelioMainWindow.h"

#include "NewCityModelConfig.h"
#include "VexaCatch.h"
#include "VexaFilter.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QDialog>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QSettings>

#include <set>

namespace zyl {

namespace {

// Counted in QString characters after ampersands are doubled, so "&&" uses two of the fifty.
// RecentEntryText keeps the root and the file name whole and spends what is left on folders.
constexpr int kRecentTextLimit = 50;
// City texture names carry one of these two prefixes while menu entries carry bare file names, so
// FillSkyMenu strips the prefix before it compares them.
const char kDefaultSkyPrefix[] = ":/Resources/";
const char kUserSkyPrefix[] = ":/User/";
// The one choice among no sky, the default skies and the model's own: an
// exclusive group of the Sky Settings menu, made anew at each opening.
const char kSkyChoice[] = "SkyChoice";

} // namespace

// Returns false when there is no application, the open document may not be closed, or the dialog
// is missing or dismissed. Once the dialog is accepted the result is true, even if NewDocument
// then fails: that failure is reported here, so true does not tell a caller that a model exists.
bool AtelioMainWindow::ShowFileNew()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (!app)
        return false;
    // Asked before the dialog opens, so a refusal ends the command with no folder, schema or
    // document touched.
    if (!app->AllowDocumentClose(app->ActiveDocument())) {
        qDebug("New Model: The current model document can not be closed.");
        zyl::DialogRunner::Warning(this, tr("New Model"), tr("The current model document can not be closed."),
                                   QMessageBox::Close);
        return false;
    }
    NewModelChoice choice;
    // The choice goes in holding the current data folder and the default schema file as starting
    // values, and is read back below with the user's answers.
    choice.dataFolder = app->GetUserDataPath();
    choice.schemaTemplate =
        QDir(app->GetResourceDataPath()).filePath(QString::fromWCharArray(zyl::SchemaInfo::DefaultSchemaFileName));
    // The dialog is looked up as a registered function rather than called directly. With none
    // registered the command ends quietly, just as if the user had cancelled.
    const NewModelDialog::Function newModelDialog = zyl::AppServices::Get<NewModelDialog>();
    if (!newModelDialog || !newModelDialog(*this, choice))
        return false;
    // Stored before the model is created, so the chosen folder stays the user data path even if
    // NewDocument fails.
    app->SetUserDataPath(choice.dataFolder);
    zyl::api::NewCityModelConfig config;
    config.m_schemaTemplate = choice.schemaTemplate.toStdWString();
    config.m_name = choice.name.toStdWString();
    config.m_description = choice.description.toStdWString();
    config.m_coordSys = choice.coordinateSystemWkt.toStdWString();
    config.m_extent = choice.extent;
    if (app->NewDocument(config, choice.dataFolder, QString())) {
        ShowDataSourceExplorerDock(true);
    } else {
        // The log dock is opened and the entry written before the message box, because the message
        // sends the user to that window for details.
        ShowLogViewDock(true);
        ZYL_LOG_ERROR(QStringLiteral("Creating model failed: URI='%1', name='%2'")
                          .arg(choice.dataFolder, choice.name)
                          .toStdWString());
        zyl::DialogRunner::Critical(
            this, tr("Error creating model"),
            tr("An internal error occurred while creating the model. Please see the log window for details."),
            QMessageBox::Close);
    }
    return true;
}

// True only when a document was really opened. A refused close and a failed open each show a
// message, while a cancelled chooser returns false silently.
bool AtelioMainWindow::ShowFileOpen()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (!app)
        return false;
    if (!app->AllowDocumentClose(app->ActiveDocument())) {
        zyl::DialogRunner::Information(this, tr("Open City"), tr("The current City document can not be closed."),
                                       QMessageBox::Close);
        return false;
    }
    const QString filter = tr("Model Files (*.%1)").arg(QStringLiteral("sqlite"));
    const OpenModelFileChooser::Function chooser = zyl::AppServices::Get<OpenModelFileChooser>();
    // A registered chooser takes precedence; otherwise DialogRunner's file dialog is used with the
    // same title, start folder and filter. Both report a cancel as an empty path.
    const QString path = chooser
                             ? chooser(this, tr("Open Model"), app->GetUserDataPath(), filter)
                             : zyl::DialogRunner::OpenFileName(this, tr("Open Model"), app->GetUserDataPath(), filter);
    if (path.isEmpty())
        return false;
    if (app->OpenDocument(path, QString()))
        return true;
    ZYL_LOG_ERROR(QStringLiteral("There was a problem opening the model: %1").arg(path).toStdWString());
    zyl::DialogRunner::Information(this, tr("Error opening model"),
                                   tr("There was a problem opening the model:\n%1").arg(path), QMessageBox::Close);
    return false;
}

// Shortens a path for the menu by dropping folders after the root.
// "/data/projects/city/models/archive/downtown/final.sqlite" has 56 characters; it loses only
// "data" and becomes "/.../projects/city/models/archive/downtown/final.sqlite", 55 long.
QString AtelioMainWindow::RecentEntryText(const QString& path)
{
    QString text = path;
    // Qt menus read a single "&" as the mark of a shortcut letter and show "&&" as one ampersand.
    // It is done first so that short and shortened texts are both escaped.
    text.replace(QLatin1String("&"), QLatin1String("&&"));
    if (text.size() <= kRecentTextLimit)
        return text;
    const QString separator = text.contains(QLatin1Char('\\')) ? QStringLiteral("\\") : QStringLiteral("/");
    QStringList parts = text.split(separator, Qt::KeepEmptyParts);
    // For a path that starts with the separator the first part is empty, which makes the head
    // "/..."; with a drive it is "C:/...".
    const QString head = parts.takeFirst() + separator + QStringLiteral("...");
    // takeLast needs a non-empty list, and a long text without a separator has nothing left once
    // its first part is taken.
    const QString tail = parts.isEmpty() ? QString() : parts.takeLast();
    const int budget = kRecentTextLimit - head.size() - tail.size();
    QString middle;
    // Folders are put back from the file name towards the root, so the nearest ones survive. The
    // size is tested before each is added, so the last may pass the budget: in the example above
    // the budget is 50 - 4 - 12 = 34, the middle stands at 29, and "/projects" takes it to 38.
    while (middle.size() < budget && !parts.isEmpty())
        middle = separator + parts.takeLast() + middle;
    return head + middle + separator + tail;
}

void AtelioMainWindow::UpdateCityMRUListMenuItems()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (!app)
        return;
    zyl::WaitCursor wait;
    // At most five paths are taken, matching the five m_recent actions, which must already exist;
    // mid accepts a shorter list.
    const QStringList list = app->GetMRUStringList(QStringLiteral("Mru.Cities")).mid(0, 5);
    for (int i = 0; i < list.size(); ++i) {
        m_recent[i]->setText(RecentEntryText(list[i]));
        // The full path is kept as data because the text may be shortened and has its ampersands
        // doubled, so it can't be used to open the file.
        m_recent[i]->setData(list[i]);
        m_recent[i]->setVisible(true);
    }
    // Slots beyond the list are hidden and disabled; they still hold the text and path of an
    // earlier opening.
    for (int i = 0; i < 5; ++i) {
        m_recent[i]->setEnabled(i < list.size());
        m_recent[i]->setVisible(i < list.size());
    }
    m_ui->menu_Recent_Cities->setEnabled(!list.isEmpty());
    m_ui->menu_Recent_Cities->menuAction()->setToolTip(list.isEmpty() ? tr("No model was opened yet.") : QString());
}

int AtelioMainWindow::ExecDialog(QDialog& dialog)
{
    return zyl::DialogRunner::Exec(dialog);
}

// Tells whether anything is connected to the main window's DialogOpened signal. It asks the
// application's main window rather than this object, and answers false when there is none. The
// cast to this class is also needed because isSignalConnected is protected in QObject.
bool AtelioMainWindow::ProgramDialogsAnswered()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    auto* window = qobject_cast<AtelioMainWindow*>(app ? app->MainWindow() : nullptr);
    return window && window->isSignalConnected(QMetaMethod::fromSignal(&AtelioMainWindow::DialogOpened));
}

int AtelioMainWindow::ExecProgramDialog(QDialog& dialog)
{
    return zyl::DialogRunner::Exec(dialog);
}

void AtelioMainWindow::ShowCityProperties()
{
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = view ? view->Document() : nullptr;
    const ModelPropertiesDialog::Function modelPropertiesDialog = zyl::AppServices::Get<ModelPropertiesDialog>();
    if (!document || !modelPropertiesDialog)
        return;
    // Regeneration starts only if the dialog returns true; otherwise the model is left as it
    // stands.
    if (modelPropertiesDialog(*this, *document))
        RunGeneration(false, tr("Generating Model..."));
}

void AtelioMainWindow::ShowCubeMapEditor()
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    const CubeMapDialog::Function cubeMapDialog = zyl::AppServices::Get<CubeMapDialog>();
    if (app && app->ActiveDocument() && cubeMapDialog)
        cubeMapDialog(*this);
}

void AtelioMainWindow::ShowAppPreferences()
{
    if (const PreferencesDialog::Function preferencesDialog = zyl::AppServices::Get<PreferencesDialog>())
        preferencesDialog(*this);
}

// --- Skies.

void AtelioMainWindow::UpdateSkyMenu()
{
    // The entries go with their menus' clearing; the group of the last
    // opening goes here, so that openings leave nothing behind.
    delete m_ui->menu_View_Sky_Settings->findChild<QActionGroup*>(QLatin1String(kSkyChoice),
                                                                  Qt::FindDirectChildrenOnly);
    // The group must exist before the two fill calls, which find it by this name under the Sky
    // Settings menu. It spans both submenus, so "No Sky", the default skies and the model's own
    // exclude one another.
    auto* choice = new QActionGroup(m_ui->menu_View_Sky_Settings);
    choice->setObjectName(QLatin1String(kSkyChoice));
    choice->setExclusive(true);
    FillDefaultSkyMenu();
    m_ui->menu_View_Sky_User->clear();
    FillSkyMenu(true, m_ui->menu_View_Sky_User);
    // Judged by the entries just made, so a missing city, a missing folder and a folder without
    // sky files all disable the submenu.
    const bool userSkies = !m_ui->menu_View_Sky_User->actions().isEmpty();
    m_ui->menu_View_Sky_User->setEnabled(userSkies);
    m_ui->menu_View_Sky_User->menuAction()->setToolTip(
        userSkies ? QString() : tr("The model has no skies of its own: Create Sky Cubemap... makes one."));
}

void AtelioMainWindow::FillDefaultSkyMenu()
{
    QMenu* menu = m_ui->menu_View_Sky_Default;
    menu->clear();
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    QAction* none = menu->addAction(tr("No Sky"));
    none->setCheckable(true);
    // Without a city this stays unchecked, since there is then no sky type to compare.
    none->setChecked(city && city->getSkyType() == zyl::api::CoreCityModel::None);
    // All sky entries share one object name and one command; these two properties are what tells
    // them apart. The empty file name stands for no sky in SetSky.
    none->setProperty("View.Sky.DDSFile", QString());
    none->setProperty("View.Sky.IsUserSky", false);
    none->setObjectName(QStringLiteral("Action.View.SetSky"));
    if (auto* choice = m_ui->menu_View_Sky_Settings->findChild<QActionGroup*>(QLatin1String(kSkyChoice)))
        choice->addAction(none);
    Bind(none, QStringLiteral("Command.View.SetSky"));
    menu->addSeparator();
    FillSkyMenu(false, menu);
}

// Adds one checkable entry for each .dds file in the city's own or default sky folder. It neither
// clears the menu nor creates the group, so UpdateSkyMenu's order matters; without a city it adds
// nothing.
void AtelioMainWindow::FillSkyMenu(bool userSkies, QMenu* menu)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    if (!city)
        return;
    zyl::WaitCursor wait;
    const QDir folder(userSkies ? city->GetSkiesDataFolder() : city->SkyDirPathDefault());
    QString current = city->GetSkyTex();
    if (current.startsWith(QLatin1String(kDefaultSkyPrefix)))
        current.remove(QLatin1String(kDefaultSkyPrefix));
    else
        current.remove(QLatin1String(kUserSkyPrefix));
    // With the prefix gone, ":/Resources/Noon.dds" becomes "Noon.dds" inside the folder being
    // listed. An empty texture name resolves to the folder itself, which matches no file.
    const QString currentPath = folder.absoluteFilePath(current);
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.dds")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QActionGroup* choice = m_ui->menu_View_Sky_Settings->findChild<QActionGroup*>(QLatin1String(kSkyChoice));
    for (const QFileInfo& file : files) {
        // baseName stops at the first dot, so "Noon.v2.dds" is shown as "Noon"; the property below
        // keeps the full file name for the command.
        QAction* entry = new QAction(file.baseName(), menu);
        entry->setCheckable(true);
        // The sky type is tested too, because a texture name still set while the type is None
        // would otherwise check a sky alongside "No Sky".
        entry->setChecked(file.absoluteFilePath() == currentPath &&
                          city->getSkyType() != zyl::api::CoreCityModel::None);
        entry->setProperty("View.Sky.DDSFile", file.fileName());
        entry->setProperty("View.Sky.IsUserSky", userSkies);
        entry->setObjectName(QStringLiteral("Action.View.SetSky"));
        if (choice)
            choice->addAction(entry);
        menu->addAction(entry);
        Bind(entry, QStringLiteral("Command.View.SetSky"));
    }
}

void AtelioMainWindow::SetSky(const QString& file, bool userSky)
{
    // The view shows the sky at once and writes it to the model (a cube map
    // as a box, another picture as a sphere); an empty name is no sky.
    if (zyl::ZylView* view = ActiveDocumentView())
        view->SetSky(file, userSky);
}

// --- Level of detail.

void AtelioMainWindow::SetGeneratorLod(int lod)
{
    // The number is cast without a range check, so callers must pass a valid level; the menu's
    // entries carry 0 to 2. The setting belongs to the generator, not to one document.
    zyl::CityGenerator::SetGeneratorLOD(zyl::TileSetInfo::GeneratorLOD(lod));
}

int AtelioMainWindow::GeneratorLod() const
{
    return int(zyl::CityGenerator::GetGeneratorLOD());
}

void AtelioMainWindow::UpdateLODMenu()
{
    // The three levels are one exclusive choice, made at the first opening;
    // each opening shows which one the generator works at (their command's
    // state) and whether a view lets them be chosen.
    QMenu* menu = m_ui->menu_View_LOD;
    // An empty menu is the sign that the entries were not made yet, so anything else added to this
    // menu beforehand would keep them from being created.
    if (menu->actions().isEmpty()) {
        auto* group = new QActionGroup(menu);
        group->setExclusive(true);
        const char* names[] = {"Low", "Medium", "High"};
        for (int lod = 0; lod < 3; ++lod) {
            QAction* entry = group->addAction(tr(names[lod]));
            // The level is the position in the names: Low is 0, Medium 1 and High 2. Reordering
            // the names would change which level each entry stands for.
            entry->setData(lod);
            entry->setObjectName(QStringLiteral("Action.View.PreferredLOD"));
            entry->setCheckable(true);
            Bind(entry, QStringLiteral("Command.View.PreferredLOD"));
        }
        // The group owns these actions and the menu owns the group, so they last as long as the
        // menu and, unlike the sky entries, are reused at each opening.
        menu->addActions(group->actions());
    }
    for (QAction* entry : menu->actions())
        UpdateCommandAction(entry);
}

// --- The attribute filter.

void AtelioMainWindow::ShowVexaExpressionEditor()
{
    // Turns a typed expression into a selection: collect the selectable classes, let the dialog
    // edit a query over their tables, parse it, then add the matches class by class.
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
    const ExpressionDialog::Function expressionDialog = zyl::AppServices::Get<ExpressionDialog>();
    if (!document || !db || !expressionDialog)
        return;
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    if (!selection)
        return;
    // The set removes duplicate ids and keeps them sorted, so the dialog's tables come in a stable
    // order.
    std::set<short> ids;
    zyl::EnumerateIntoInsertContainer<short, std::set<short>> sink(ids);
    selection->getSelectableClassIDs(sink);
    const int markup = db->GetClassID(zyl::Markup::ClassName());
    QStringList tables;
    std::vector<short> classes;
    for (short id : ids) {
        // Markup is left out of both lists, so it is neither offered in the dialog nor reached by
        // the filter below.
        if (id == markup)
            continue;
        classes.push_back(id);
        tables << QString::fromStdWString(db->GetDBClassName(id));
    }
    // The answer has three cases: a null string is a cancel and leaves the selection alone, an
    // empty one only clears it, and any other text replaces it.
    const QString query = expressionDialog(*this, *document, tables);
    if (query.isNull())
        return; // cancelled
    // Cleared before parsing, because the filters below are combined with Add and would otherwise
    // extend the old selection. A query that does not parse therefore still costs the former
    // selection.
    selection->clear(-1);
    if (query.isEmpty())
        return;
    VexaFilter* filter = nullptr;
    std::wstring message;
    // VexaCatch turns a parse failure into false and a message. The wide string is a temporary
    // that lives only until Parse returns.
    if (!VexaCatch([&] { filter = VexaFilter::Parse(query.toStdWString().c_str()); }, message)) {
        ZYL_LOG_WARN(L"The attribute filter does not parse: " << query.toStdWString() << L": " << message);
        return;
    }
    // Parsing can also end without an error and without a filter; there is then nothing to add or
    // release.
    if (!filter)
        return;
    for (short id : classes)
        selection->combineFilter(zyl::api::FeatureSet::Add, filter, id);
    // One filter object serves all the classes, so it is released once, after the last of them has
    // been combined.
    filter->Release();
    OnSelectionChanged();
}

} // namespace zyl
