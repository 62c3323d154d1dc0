/*
 * Ties one city model to its views, its selection, its edit history and its services. New and Open
 * check the path, obtain the model from the application and pass it to BindModel, which sets up
 * the selection set and the signal connections; views join afterwards through AddView. Selection
 * signals travel from the selection set through the document's own signals to its slots, which
 * tell the highlighting manager of each view what to recolour. Deletions run as edit commands,
 * which undo and redo reach through the command manager. Closing shuts the services, removes the
 * views and, with m_autoClose set, deletes the document.
 */
#include "ZylDocument.h"

#include "Commands/CommandActionMediator.h"
#include "Commands/FeatureEditCommand.h"
#include "Model/CityDirectory.h"
#include "Model/ModelCity.h"
#include "Tools/MarkupSelector.h"
#include "Utils/ColorConversion.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include "CatalogueManager.h"
#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbJournal.h"
#include "DbVersions.h"
#include "HighlightingManager.h"
#include "Log.h"
#include "NewCityModelConfig.h"
#include "Progress.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaCatch.h"
#include "VexaComparisonCondition.h"
#include "VexaFilter.h"
#include "VexaFilterParser.h"
#include "VexaIdentifier.h"
#include "VexaInt64Value.h"
#include "VexaPtr.h"
#include "VexaStringValue.h"
#include "Value.h"
#include "wexception.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <charconv>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace zyl {

namespace {

// The wait cursor for the life of the scope.
class ScopedWaitCursor {
public:
    // Qt keeps override cursors on a stack, so these scopes may be nested, as long as each set is
    // matched by one restore.
    ScopedWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~ScopedWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for a single override.
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

// A text of two or more characters that begins with a network share's
// prefix ("//" or two backslashes).
bool IsUncPath(const QString& path)
{
    return path.size() >= 3 && (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")));
}

// Holds a reference to the caller's container, which must outlive the collector. Items are
// appended to what is already there, so the caller starts with an empty container or clears it.
// Returning true asks for the next item.
struct CollectPairs : IEnumerate<std::pair<short, int64_t>> {
    QVector<std::pair<short, int64_t>>& pairs;
    explicit CollectPairs(QVector<std::pair<short, int64_t>>& target) : pairs(target) {}
    bool operator()(const std::pair<short, int64_t>& item) override
    {
        pairs.append(item);
        return true;
    }
};

struct CollectClasses : IEnumerate<short> {
    std::vector<short>& ids;
    explicit CollectClasses(std::vector<short>& target) : ids(target) {}
    bool operator()(const short& id) override
    {
        ids.push_back(id);
        return true;
    }
};

struct CollectMessages : IEnumerate<const wchar_t*> {
    QStringList& messages;
    explicit CollectMessages(QStringList& target) : messages(target) {}
    bool operator()(const wchar_t* const& text) override
    {
        messages.append(QString::fromWCharArray(text ? text : L""));
        return true;
    }
};

} // namespace

QColor ZylDocument::DefaultHighlightingColor(int type)
{
    // Made once per process, before any document.
    static const QColor colors[] = {
        QColor(64, 64, 64, 132), QColor(255, 255, 16, 112), QColor(255, 0, 16, 143),
        QColor(255, 0, 16, 79),  QColor(16, 255, 0, 79),    QColor(153, 51, 136, 255),
    };
    // Types 0 to 5 have a colour; type 6 or -1 gives an invalid QColor instead of a read past the
    // table. A new type needs a table entry, a higher bound here and a higher bound in the
    // constructor's loop.
    return type >= 0 && type < 6 ? colors[type] : QColor();
}

ZylDocument::ZylDocument() : QObject(nullptr), ICommandActionTarget(), m_services(*this)
{
    m_commandManager = CommandManager::Factory();
    for (int type = 0; type < 6; ++type)
        m_highlightingColors.insert(type, DefaultHighlightingColor(type));
}

ZylDocument::~ZylDocument()
{
    // Switched off before the views go: if closing a view led back to RemoveView with no view
    // left, the document would otherwise enter CloseDocument and be deleted a second time.
    m_autoClose = false;
    removeAllViewsNow();
    // A document that closed itself (its last view went) leaves the
    // application's list, which never holds a deleted document.
    if (ZylApplication* app = ZylApplication::Instance())
        app->m_documents.removeAll(this);
}

void ZylDocument::criticalMessage(const QString& title, const QString& text)
{
    if (ZylApplication* app = ZylApplication::Instance())
        app->ShowCriticalMessage(title, text);
    else
        ZYL_LOG_ERROR((title + QStringLiteral(": ") + text).toStdWString());
}

// Creates a model and binds it to this document. The path tests come first and report their own
// messages; when the application returns no model, this method only returns false and leaves
// m_city null.
bool ZylDocument::New(const api::NewCityModelConfig& config, const QString& dataURI, const QString& credentials)
{
    const QString title = tr("Error Creating Document");
    // A network share is refused before any folder is made: here a path
    // that begins with "//" is a local path from the root, which the
    // directory would create.
    if (IsUncPath(dataURI)) {
        QString path = dataURI;
        if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('/');
        // Built for the message alone: "//server/models" and a model named Town are shown as
        // "//server/models/Town.sqlite".
        path += QString::fromStdWString(config.m_name) + QLatin1String(CityDirectory::DatabaseExtension);
        criticalMessage(title, tr("Cannot create a model using UNC path: %1.\n Use local path or mapped drive instead.")
                                   .arg(path, 0, QLatin1Char(' ')));
        return false;
    }
    // A path that names the model file itself (".sqlite", and no folder of
    // that name) makes the model there; any other path is the folder the
    // model is made in, named after the model.
    const QFileInfo asFile(dataURI);
    // "models/town.SQLITE" names a file, since case is ignored, and the model then takes that path
    // whatever config.m_name says. If a folder of that name exists, the model is made inside it
    // and named after config.m_name.
    const bool namesFile =
        dataURI.endsWith(QLatin1String(CityDirectory::DatabaseExtension), Qt::CaseInsensitive) && !asFile.isDir();
    const QString folder = namesFile ? asFile.absolutePath() : dataURI;
    const CityDirectory directory(folder);
    if (!directory.checkAndCreateCityDir()) {
        criticalMessage(title, tr("Can't create directory:<br>%1").arg(folder, 0, QLatin1Char(' ')));
        return false;
    }
    const QString path =
        namesFile ? asFile.absoluteFilePath() : directory.cityPath(QString::fromStdWString(config.m_name));
    if (path.isEmpty()) {
        criticalMessage(title, tr("Invalid model URI:<br>%1").arg(path, 0, QLatin1Char(' ')));
        return false;
    }
    // Tested again on the finished path: a relative file name carries no share prefix, but its
    // absolute form does when the working folder lies on a share.
    if (IsUncPath(path)) {
        criticalMessage(title, tr("Cannot create a model using UNC path: %1.\n Use local path or mapped drive instead.")
                                   .arg(path, 0, QLatin1Char(' ')));
        return false;
    }
    ZylApplication* app = ZylApplication::Instance();
    m_city = app ? app->NewCityModel(config, path, credentials) : nullptr;
    if (!m_city)
        return false;
    BindModel();
    return true;
}

// Opens an existing model and binds it. CanOpen must pass first; the user is then told about a
// read-only model or about versions made late, and BindModel comes last, once a model is certain.
bool ZylDocument::Open(const QString& cityURI, const QString& credentials)
{
    if (!CanOpen(cityURI))
        return false;
    // A model that cannot be written (a file system mounted read-only, a
    // file or folder of another user) is opened read-only: the model
    // database says why, and the user is told once. Its view, versions and
    // export work; what would change it refuses.
    ZylApplication* app = ZylApplication::Instance();
    m_city = app ? app->OpenCityModel(cityURI, credentials) : nullptr;
    if (!m_city)
        return false;
    if (const std::shared_ptr<Database>& db = m_city->Db(); db && db->ReadOnly() && app)
        app->AskUser(QMessageBox::Warning, tr("Model Opened Read-Only"),
                     (db->VersionsProblem().empty()
                          ? tr("The model %1 is opened read-only: %2.\n\nIt can be viewed, its versions listed and it "
                               "can be exported; nothing can be imported into it or changed.")
                          : tr("The model %1 is opened read-only: %2.\n\nIt can be viewed and exported; its versions "
                               "are not read, and nothing can be imported into it or changed."))
                         .arg(cityURI, 0, QLatin1Char(' '))
                         .arg(QString::fromStdWString(db->ReadOnlyReason()), 0, QLatin1Char(' ')),
                     QMessageBox::Ok, QMessageBox::Ok);
    // Changes stored without their version (the program ended or failed
    // before it made it) got it while the model opened: the user is told.
    if (const std::shared_ptr<Database>& db = m_city->Db(); db && db->Versions() && app) {
        QStringList made;
        for (const std::wstring& title : db->Versions()->TakeVersionsMadeAtOpen())
            made << QString::fromStdWString(title);
        if (!made.isEmpty())
            app->AskUser(QMessageBox::Information, tr("Versions Made Now"),
                         tr("Changes of the model %1 were stored without their version: the program ended or failed "
                            "before it made it. It is made now:\n\n%2")
                             .arg(cityURI, 0, QLatin1Char(' '))
                             .arg(made.join(QLatin1Char('\n')), 0, QLatin1Char(' ')),
                         QMessageBox::Ok, QMessageBox::Ok);
    }
    BindModel();
    return true;
}

// Shows the reason for a refusal itself, so a caller needs no message of its own. Only existence
// and readability are tested; a model that can be read but not written passes, and Open then deals
// with it as read-only.
bool ZylDocument::CanOpen(const QString& cityURI)
{
    const QString title = tr("Error Opening Document");
    const QString& path = cityURI;
    if (IsUncPath(path)) {
        criticalMessage(title, tr("Cannot open a model using UNC path: %1.\n Use local path or mapped drive instead.")
                                   .arg(path, 0, QLatin1Char(' ')));
        return false;
    }
    const QFileInfo file(path);
    if (!file.exists() || !file.isReadable()) {
        criticalMessage(
            title, tr("Model file %1 must exist and allow both read and write access.").arg(path, 0, QLatin1Char(' ')));
        return false;
    }
    // completeBaseName drops only the last suffix: for "town.v2.sqlite" the resource folder is
    // looked up under "town.v2", beside the model file.
    const QString resources = CityDirectory(file.absolutePath()).resourceFolder(file.completeBaseName());
    if (!QFileInfo(resources).isDir() || !QFileInfo(resources).isReadable()) {
        criticalMessage(
            title,
            tr("Model files directory %1 must allow both read and write access.").arg(resources, 0, QLatin1Char(' ')));
        return false;
    }
    return true;
}

void ZylDocument::BindModel()
{
    // The catalogue manager is one instance for the whole process, so catalogues left from another
    // model are cleared before this one is used. m_city must be set by now, as the selection set
    // and the connections below use it without a test.
    SmartCity::CatalogueManager::GetInstance().clearCatalogs();
    if (const std::shared_ptr<IGSVModel> baseLayers = Service<IGSVModel>())
        baseLayers->initModel(m_city);
    InitializeSelectionSet();
    // The edit history holds rows as they were: once another version is
    // switched to or a source is imported, undoing them would write over
    // what came in.
    const auto forgetEdits = [this] {
        if (m_commandManager)
            m_commandManager->Clear();
    };
    // With the document as context object, Qt drops these connections when it is destroyed, so the
    // lambda cannot run on a dead document even if the model lives on.
    connect(m_city.get(), &ModelCity::BranchChanged, this, forgetEdits);
    connect(m_city.get(), &ModelCity::DataSourceChanged, this, forgetEdits);
    OnDocumentModified();
}

const std::shared_ptr<ModelCity>& ZylDocument::City() const
{
    return m_city;
}

QString ZylDocument::Uri() const
{
    return m_city ? m_city->GetCityUri() : QString();
}

QString ZylDocument::Name() const
{
    return m_city ? m_city->GetName() : QString();
}

QString ZylDocument::Description() const
{
    return m_city ? m_city->GetDescription() : QString();
}

// Answers from the model's change journal. A missing model, missing versions or a failed
// connection counts as unmodified.
bool ZylDocument::IsModified() const
{
    // Every edit is written to the model file at once; the change journal
    // names the features written since the last version was made.
    const std::shared_ptr<Database> db = m_city ? m_city->Db() : nullptr;
    if (!db || !db->Versions())
        return false;
    vexa::DbHandle connection(db->GetPooledConnection());
    if (!connection)
        return false;
    bool dirty = false;
    std::wstring message;
    // dirty counts only when VexaCatch reports success. Data layer errors arrive as its message,
    // standard exceptions through the catch; both end in the warning below and in false, so false
    // can also mean that the state is unknown.
    try {
        if (VexaCatch([&] { dirty = DbJournal::IsDirty(connection); }, message))
            return dirty;
    } catch (const std::exception& e) {
        message = ExceptionMessage(e);
    }
    ZYL_LOG_WARN(L"Whether the model " << Name().toStdWString() << L" holds edits that no version holds is unknown: "
                                       << message);
    return false;
}

// The views write out their state here; the result is true in every case, so saving cannot hold up
// a close.
bool ZylDocument::SaveModified()
{
    // A modified model has its edits in its file already: there is nothing
    // to save and nothing to ask.
    for (ZylView* view : m_views)
        view->writeReelcastState();
    return true;
}

// m_exports counts the running exports; one is enough to refuse.
bool ZylDocument::AllowClose()
{
    // The model is held by a running export: the document stays open. Its
    // edits are in the model file: closing loses none of them.
    return m_exports <= 0;
}

// The order matters: listeners hear of the change while everything is still there, the style model
// is fetched and reset while the services are open, and the services close last.
void ZylDocument::WillBeClosed()
{
    emit Modified(this);
    // The style catalogues go with the model that loaded them, whoever
    // still holds the style model.
    if (const std::shared_ptr<IStyleModel> styles = FindService<IStyleModel>())
        styles->reset(true);
    m_services.Close();
}

// After this call the document may be gone: with m_autoClose set it deletes itself, so neither the
// last line here nor a caller may touch a member afterwards.
void ZylDocument::CloseDocument()
{
    WillBeClosed();
    const bool autoClose = m_autoClose;
    // RemoveAllViews calls CloseDocument once no view is left and m_autoClose is set. Clearing the
    // flag for that call prevents endless recursion and a second delete; the saved value then
    // decides about the delete here.
    m_autoClose = false;
    RemoveAllViews();
    m_autoClose = autoClose;
    if (m_autoClose)
        delete this;
}

int ZylDocument::ViewCount() const
{
    return m_views.size();
}

bool ZylDocument::AddView(ZylView* view)
{
    // Refuses null, a widget whose window system window has not been created yet, and a view that
    // is already in the list. A second entry would double the connections and leave one behind on
    // removal.
    if (!view || !view->testAttribute(Qt::WA_WState_Created) || m_views.contains(view))
        return false;
    m_views.append(view);
    view->SetDocument(this);
    // These connections are matched by text at run time: renaming a signal or slot still compiles,
    // and Qt then only prints a warning. Without a model the first one is not made, so the model
    // should be bound before views are added.
    if (m_city)
        connect(m_city.get(), SIGNAL(CityGenerateStarted()), view, SLOT(onCityGenerateStarted()));
    connect(this, SIGNAL(UserCsHasChanged()), view, SLOT(onUserCsHasChanged()));
    emit ViewAdded(view);
    // The models of the services receive the city again with each view that joins, if the service
    // exists.
    if (const std::shared_ptr<IThemingModel> themes = Service<IThemingModel>())
        themes->setModel(m_city);
    if (const std::shared_ptr<IModelExplorerModel> explorer = Service<IModelExplorerModel>())
        explorer->setModel(m_city);
    if (m_selectionSet) {
        if (const std::shared_ptr<api::HighlightingManager> highlighting = view->getHighlightingManager()) {
            // A view takes over the current selection colour and the shared selection set when it
            // joins, so it shows a selection made before it was there.
            highlighting->setSelectionColor(HighlightingColor4B(SelectionColor));
            highlighting->setSelectionSet(std::static_pointer_cast<api::SelectionSet>(m_selectionSet));
            highlighting->setDatabase(m_selectionSet->getDatabase());
        }
    }
    return true;
}

// Saves the themes and writes the thumbnail from the given view. Both are optional: without the
// theming service or a registered writer that part is skipped.
void ZylDocument::Commit(ZylView* view)
{
    if (const std::shared_ptr<IThemingModel> themes = Service<IThemingModel>())
        themes->saveThemes();
    if (const ThumbnailWriter::Function writeThumbnail = AppServices::Get<ThumbnailWriter>())
        writeThumbnail(view, false);
}

// Takes one view out without closing or deleting it, which stays with the caller. An unknown view
// is ignored.
void ZylDocument::RemoveView(ZylView* view)
{
    const int index = IndexOfView(view);
    if (index < 0)
        return;
    // The thumbnail and the listeners need the view while it is still bound, so both steps come
    // before unbindView. The index found above is used again below, so slots of ViewWillBeRemoved
    // must leave the list of views as it is.
    Commit(view);
    emit ViewWillBeRemoved(view);
    unbindView(view);
    m_views.removeAt(index);
    // The last view closes a document that has m_autoClose set. CloseDocument then deletes this
    // object, so nothing may follow this call.
    if (m_views.isEmpty() && m_autoClose)
        CloseDocument();
}

void ZylDocument::RemoveAllViews()
{
    // The loop itself never closes the document, which lets the destructor use it too; the closing
    // is decided here.
    removeAllViewsNow();
    if (m_views.isEmpty() && m_autoClose)
        CloseDocument();
}

void ZylDocument::removeAllViewsNow()
{
    while (!m_views.isEmpty()) {
        ZylView* view = m_views.last();
        emit ViewWillBeRemoved(view);
        unbindView(view);
        // The view leaves the list before it is closed. A RemoveView that its closing sets off
        // then finds no index and returns, so the view is handled once.
        m_views.removeLast();
        // Read before close, since the view may no longer exist afterwards.
        const bool deletesItself = view->testAttribute(Qt::WA_DeleteOnClose);
        QPointer<ZylView> guard(view);
        view->close();
        // Qt deletes a view with WA_DeleteOnClose itself. Any other view is deleted here, unless
        // the guard has turned null because closing already destroyed it.
        if (!deletesItself && guard)
            delete view;
    }
}

void ZylDocument::unbindView(ZylView* view)
{
    view->SetDocument(nullptr);
    // The connections AddView made go with the view.
    if (m_city)
        disconnect(m_city.get(), nullptr, view, nullptr);
    // The wildcard drops every connection from the document to the view, including those that
    // other code made; the same holds for the model above.
    disconnect(this, nullptr, view, nullptr);
}

int ZylDocument::IndexOfView(const ZylView* view) const
{
    for (int i = 0; i < m_views.size(); ++i)
        if (m_views[i] == view)
            return i;
    return -1;
}

ZylView* ZylDocument::ViewAt(int index) const
{
    // An index out of range gives null, so the -1 that IndexOfView returns for an unknown view may
    // be passed on.
    return index >= 0 && index < m_views.size() ? m_views[index] : nullptr;
}

void ZylDocument::UpdateViews()
{
    for (ZylView* view : m_views)
        view->Update();
}

CommandManagerPtr ZylDocument::GetCommandManager()
{
    return m_commandManager;
}

QObject* ZylDocument::ThisQObject()
{
    return this;
}

std::shared_ptr<IStyleModel> ZylDocument::GetStyleModel()
{
    const std::shared_ptr<IStyleModel> styles = Service<IStyleModel>();
    if (styles)
        styles->init(m_city, false);
    return styles;
}

void ZylDocument::OnDocumentModified()
{
    emit Modified(this);
}

// --- Selection and highlighting.

void ZylDocument::InitializeSelectionSet()
{
    // Needs a bound model with an open database, as both are used without a test. Called once per
    // document by BindModel: a second call would repeat the document's connections to itself and
    // run each slot twice per signal.
    m_selectionSet = std::make_shared<SelectionSet>(m_city->Db(), nullptr);
    if (const std::shared_ptr<IModelExplorerModel> explorer = Service<IModelExplorerModel>()) {
        QStringList unselectable;
        explorer->getUnselectableFeatures(unselectable);
        const vexa::DatabaseDef& schema = m_city->Db()->Schema();
        for (const QString& name : unselectable) {
            const std::wstring wide = name.toStdWString();
            const int index = schema.IndexOf(wide.c_str());
            // A name the schema does not have gives a negative index and is skipped, so the
            // explorer's list may name classes this model lacks.
            if (index >= 0)
                m_selectionSet->setSelectableClassID(static_cast<short>(index), false);
        }
    }
    SelectionSet* set = m_selectionSet.get();
    // The set's signals are passed on as the document's own, so others can listen to the document
    // without knowing the set. Direct connections run the slots within the emit;
    // OnSelectionWillChange depends on that, since it must read the selection before it changes.
    connect(set, &SelectionSet::SelectionWillChange, this, &ZylDocument::SelectionWillChange, Qt::DirectConnection);
    connect(set, &SelectionSet::SelectionChanged, this, &ZylDocument::SelectionChanged, Qt::DirectConnection);
    connect(set, &SelectionSet::SelectableClassIDsHaveChanged, this, &ZylDocument::SelectableClassIDsHaveChanged,
            Qt::DirectConnection);
    connect(this, &ZylDocument::SelectionWillChange, this, &ZylDocument::OnSelectionWillChange, Qt::DirectConnection);
    connect(this, &ZylDocument::SelectionChanged, this, &ZylDocument::OnSelectionChanged, Qt::DirectConnection);
    connect(this, &ZylDocument::SelectableClassIDsHaveChanged, this, &ZylDocument::OnSelectableClassIDsHaveChanged,
            Qt::DirectConnection);
    connect(this, &ZylDocument::FeaturesChanged, this, &ZylDocument::OnFeaturesChanged, Qt::DirectConnection);
    connect(this, &ZylDocument::FeatureChanged, this, &ZylDocument::OnFeatureChanged, Qt::DirectConnection);
}

std::shared_ptr<SelectionSet> ZylDocument::GetSelectionSet()
{
    return m_selectionSet;
}

void ZylDocument::OnSelectionWillChange(int classId)
{
    if (!m_selectionSet)
        return;
    // Remembers which features were selected, so that they can be recoloured once they are not.
    // The threshold limits the query: a list that reaches it tells OnSelectionChanged that there
    // were too many to handle one by one.
    CollectPairs sink(m_featuresBeforeSelectionChange);
    m_selectionSet->queryClassFeatureIDs(sink, static_cast<short>(classId), RecolourClassThreshold);
}

void ZylDocument::OnSelectionChanged(int classId)
{
    const short classID = static_cast<short>(classId);
    for (ZylView* view : m_views) {
        const std::shared_ptr<api::HighlightingManager> highlighting = view->getHighlightingManager();
        if (!highlighting)
            continue;
        bool single = false;
        QVector<std::pair<short, int64_t>> now;
        // Features are recoloured one by one only if both the old and the new selection stay below
        // the threshold. With 3 features before and 5 now, both below it, the view gets 8 calls,
        // and a feature in both lists is named twice. If either list reaches the threshold, the
        // whole class is recoloured in one call under the wait cursor.
        if (m_featuresBeforeSelectionChange.size() < RecolourClassThreshold && m_selectionSet) {
            CollectPairs sink(now);
            m_selectionSet->queryClassFeatureIDs(sink, classID, RecolourClassThreshold);
            single = now.size() < RecolourClassThreshold;
        }
        if (single) {
            for (const auto& pair : m_featuresBeforeSelectionChange)
                highlighting->featureChanged(pair.first, pair.second);
            for (const auto& pair : now)
                highlighting->featureChanged(pair.first, pair.second);
        } else {
            ScopedWaitCursor wait;
            highlighting->featuresChanged(classID);
        }
    }
    // Cleared after the loop because all views share the list. Entries left in it would be mixed
    // with those the next OnSelectionWillChange appends.
    m_featuresBeforeSelectionChange.clear();
}

void ZylDocument::OnSelectableClassIDsHaveChanged() {}

void ZylDocument::OnFeaturesChanged(int classId)
{
    ScopedWaitCursor wait;
    // The themes are told before the views, so that highlighting which depends on a theme meets
    // its updated state. The slot for a single feature below keeps the same order.
    if (const std::shared_ptr<IThemingModel> themes = Service<IThemingModel>())
        themes->onFeaturesChanged(classId);
    for (ZylView* view : m_views)
        if (const std::shared_ptr<api::HighlightingManager> highlighting = view->getHighlightingManager())
            highlighting->featuresChanged(static_cast<short>(classId));
}

void ZylDocument::OnFeatureChanged(int classId, qint64 featureId)
{
    ScopedWaitCursor wait;
    if (const std::shared_ptr<IThemingModel> themes = Service<IThemingModel>())
        themes->onFeatureChanged(classId, featureId);
    for (ZylView* view : m_views)
        if (const std::shared_ptr<api::HighlightingManager> highlighting = view->getHighlightingManager())
            highlighting->featureChanged(static_cast<short>(classId), featureId);
}

QColor ZylDocument::HighlightingColor(HighlightingColorTypes type)
{
    // Indexing a type that has no entry gives a default, invalid QColor. The constructor fills
    // types 0 to 5.
    return m_highlightingColors[static_cast<int>(type)];
}

Color4B ZylDocument::HighlightingColor4B(HighlightingColorTypes type)
{
    return ColorConversion::QColor2Color4B(HighlightingColor(type));
}

void ZylDocument::SetHighlightingColor(const QColor& color, HighlightingColorTypes type)
{
    // The colour is only stored. A view receives the selection colour in AddView, so views already
    // open are not told here.
    m_highlightingColors[static_cast<int>(type)] = color;
}

// The result says whether the deletion touched a class with geometry, not whether it succeeded.
// False comes back on refusal, on an empty selection and on failure, but also after deleting
// features of classes without geometry.
bool ZylDocument::DeleteSelection()
{
    ZylApplication* app = ZylApplication::Instance();
    // Without an application there is nobody to ask, and the answer counts as Yes.
    const int answer = app ? app->AskUser(QMessageBox::Question, tr("Delete Selected Features"),
                                          tr("Do you want to delete all currently selected features?"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                           : QMessageBox::Yes;
    if (answer != QMessageBox::Yes)
        return false;
    if (!m_selectionSet || !m_city)
        return false;
    ScopedWaitCursor wait;

    const std::shared_ptr<Database>& db = m_city->Db();
    // Runs before the selection is read, so that what it adds to the set is part of the list and
    // is deleted too.
    MarkupSelector(db).SelectMarkup(*m_selectionSet);
    QVector<std::pair<short, int64_t>> selected;
    CollectPairs collect(selected);
    // Here -1 stands for every class and for no limit on the number of features.
    m_selectionSet->queryClassFeatureIDs(collect, -1, -1);
    if (selected.isEmpty())
        return false;
    bool withRegion = false;
    // Every class is deleted in one transaction: a failing class leaves
    // every class as it was.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Database* database = connection;
        if (!database)
            throw wexception(L"the model cannot be connected");
        for (const auto& feature : selected) {
            // An id outside the schema is skipped without failing the deletion; indexing the
            // database with it would not be valid.
            if (feature.first < 0 || feature.first >= database->Def().Count())
                continue;
            // The row is registered while it still exists, ahead of the delete, because the
            // command has to know it as it was.
            rows.Touch(feature.first, feature.second);
            vexa::Table& table = (*database)[feature.first];
            withRegion = withRegion || table.Def().HasGeom();
            // Throwing, rather than going on, makes the whole run fail, so that the rows already
            // deleted come back too.
            if (!table.Delete(feature.second))
                throw wexception(L"feature " + std::to_wstring(feature.second) + L" of " +
                                 db->GetDBClassName(feature.first) + L" could not be deleted");
        }
        return true;
    };
    if (!FeatureEditCommand::Run(m_city, this, tr("Delete Features"), change)) {
        ZYL_LOG_ERROR(L"The selected features were not deleted.");
        return false;
    }
    // Reached only after success: a failed deletion keeps the selection, so the user can try
    // again.
    m_selectionSet->clear(-1);
    return withRegion;
}

// Replaces the selection by what the filter matches in the selectable classes. True means that the
// filter fitted at least one class, even if it matches no feature there. Reasons and hints are
// appended to messages.
bool ZylDocument::DoScriptSelection(const QString& expression, QStringList& messages)
{
    Progress progress(L"Applying filter-based selection...", 0, Progress::InterruptCancel);
    if (!m_selectionSet || !m_city)
        return false;

    // The filter is read and matched to the selectable classes first: a
    // filter that does not parse, or fits no class, keeps the selection.
    std::vector<short> applicable;
    std::wstring error;
    const std::wstring text = expression.toStdWString();
    VexaPtr<VexaFilter> filter;
    const bool ok = VexaCatch(
        [&] {
            filter = VexaPtr<VexaFilter>(VexaFilter::Parse(text.c_str()));
            VexaFilterParser parser;
            filter->Process(&parser);
            std::vector<short> selectable;
            CollectClasses collect(selectable);
            m_selectionSet->getSelectableClassIDs(collect);
            // The set puts the class ids in ascending order and removes duplicates, so no class is
            // tested or filtered twice.
            const std::set<short> ordered(selectable.begin(), selectable.end());
            const vexa::DatabaseDef& schema = m_city->Db()->Schema();
            CollectMessages sink(messages);
            // The range is tested before schema[classID] is read. The sink gathers what the parser
            // reports about a class, so messages can hold entries even when other classes fit and
            // the call succeeds.
            for (const short classID : ordered)
                if (classID >= 0 && classID < schema.Count() && parser.IsFilterApplicable(schema[classID], sink))
                    applicable.push_back(classID);
        },
        error);
    if (!ok) {
        messages.append(tr("Invalid VEXA expression: %1").arg(QString::fromStdWString(error), 0, QLatin1Char(' ')));
        return false;
    }
    if (applicable.empty()) {
        messages.append(tr("No selectable feature classes where filter can be applied to."));
        return false;
    }
    // Starting from an empty set, Add joins the matches of one class after another; any other
    // combination would depend on what was selected before.
    m_selectionSet->clear(-1);
    for (const short classID : applicable)
        m_selectionSet->combineFilter(api::FeatureSet::Add, filter.get(), classID);
    return true;
}

// Parses the text and throws the filter away. True says that the syntax is right, not that a class
// has the columns it names; DoScriptSelection tests that.
bool ZylDocument::IsFilterText(const QString& text)
{
    const std::wstring filterText = text.toStdWString();
    std::wstring error;
    return VexaCatch([&] { VexaPtr<VexaFilter> parsed(VexaFilter::Parse(filterText.c_str())); }, error);
}

namespace {

// The selectable classes of the selection set, ascending, that the schema
// has.
std::vector<short> SelectableClasses(const std::shared_ptr<SelectionSet>& selection, const vexa::DatabaseDef& schema)
{
    std::vector<short> selectable;
    CollectClasses collect(selectable);
    if (selection)
        selection->getSelectableClassIDs(collect);
    // Collected ids 7, 2, 7 and -1 with a schema of 10 classes give 2 and 7. A null selection
    // gives an empty list.
    std::set<short> ordered;
    for (const short id : selectable)
        if (id >= 0 && id < schema.Count())
            ordered.insert(id);
    return std::vector<short>(ordered.begin(), ordered.end());
}

// The class's string column "Name", or null.
const vexa::ColumnDef* StringNameColumn(const vexa::TableDef& table)
{
    const vexa::ColumnDef* name = table[L"Name"];
    return name && name->Type() == vexa::ColumnDef::String ? name : nullptr;
}

// "Name LIKE '%text%' OR <id> = text" for the class, as far as it has a name
// and the text is a whole number; null when neither applies. Built from
// values, so that no text of the user's is read as filter syntax.
VexaFilter* NameOrIdFilter(const vexa::TableDef& table, const std::wstring& text)
{
    // The caller owns one reference to the result and must release it, as DoNameSelection does by
    // putting it straight into a VexaPtr. The parts made here are released when their own pointers
    // go out of scope.
    VexaPtr<VexaFilter> byName, byId;
    if (const vexa::ColumnDef* name = StringNameColumn(table))
        byName = VexaPtr<VexaFilter>(VexaComparisonCondition::Create(
            VexaPtr<VexaIdentifier>(VexaIdentifier::CreateName(name->Name())).get(), VexaComparisonOperations_Like,
            VexaPtr<VexaStringValue>(VexaStringValue::Create((L"%" + text + L"%").c_str())).get()));
    // Only a text that is a number to its last character is taken as an id. "12" gives the name
    // part and id 12; "12a" stops at the "a", so end is not the end of the text; a number too
    // large for 64 bits sets an error. The last two search by name alone.
    const std::string digits = QString::fromStdWString(text).trimmed().toStdString();
    int64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size())
        byId = VexaPtr<VexaFilter>(VexaComparisonCondition::Create(
            VexaPtr<VexaIdentifier>(VexaIdentifier::CreateName(table.ID().Name())).get(),
            VexaComparisonOperations_EqualTo, VexaPtr<VexaInt64Value>(VexaInt64Value::Create(id)).get()));
    if (byName && byId)
        return VexaBinaryLogicalOperator::Create(byName.get(), VexaBinaryLogicalOperations_Or, byId.get());
    VexaFilter* only = byName ? byName.get() : byId.get();
    if (only)
        only->AddRef();
    return only;
}

// Runs a read of the model; false with the reason in error when the data
// layer failed.
template <typename Read>
bool GuardedRead(std::wstring& error, Read read)
{
    try {
        // VexaCatch turns errors of the data layer into false and a text, and the catch below does
        // the same for standard exceptions. A read that returns early counts as a success and
        // leaves error empty.
        return VexaCatch(read, error);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what()).toStdWString();
        return false;
    }
}

} // namespace

// Selects the features whose name holds the text or whose id equals it, and returns how many
// matched. 0 stands for blank text, no model, a failed read or no match; the last two also append
// a message, and in all of these cases the selection stays as it is.
int64_t ZylDocument::DoNameSelection(const QString& text, QStringList& messages)
{
    if (!m_selectionSet || !m_city || !m_city->Db())
        return 0;
    const std::wstring wanted = text.trimmed().toStdWString();
    if (wanted.empty())
        return 0;
    const std::shared_ptr<Database>& db = m_city->Db();
    const vexa::DatabaseDef& schema = db->Schema();
    // Counted first: a search that finds nothing keeps the selection.
    std::vector<std::pair<short, VexaPtr<VexaFilter>>> found;
    int64_t count = 0;
    std::wstring error;
    const bool ok = GuardedRead(error, [&] {
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Database* database = connection;
        if (!database)
            return;
        // Counting and selecting are separate passes: 3 matches in class 2 and 4 in class 5 make a
        // count of 7 and two entries in found. Each filter moves into found, so that the second
        // pass can use it after the connection has been given back.
        for (const short classID : SelectableClasses(m_selectionSet, schema)) {
            VexaPtr<VexaFilter> filter(NameOrIdFilter(schema[classID], wanted));
            if (!filter)
                continue;
            const int64_t n = (*database)[classID].GetRowCount(filter.get(), true);
            if (n <= 0)
                continue;
            count += n;
            found.emplace_back(classID, std::move(filter));
        }
    });
    if (!ok) {
        messages.append(tr("The names could not be searched: %1").arg(QString::fromStdWString(error)));
        return 0;
    }
    if (count == 0) {
        // The id is mentioned in the message only if the text reads as a whole number, as no id
        // was searched for otherwise.
        bool number = false;
        text.trimmed().toLongLong(&number);
        messages.append((number ? tr("No feature of the selectable classes has a name that holds \"%1\" or the id %1.")
                                : tr("No feature of the selectable classes has a name that holds \"%1\"."))
                            .arg(text.trimmed(), 0, QLatin1Char(' ')));
        return 0;
    }
    m_selectionSet->clear(-1);
    for (const auto& [classID, filter] : found)
        m_selectionSet->combineFilter(api::FeatureSet::Add, filter.get(), classID);
    return count;
}

// Gives up to limit different names from the selectable classes, sorted. A limit of zero or less
// gives an empty list.
QStringList ZylDocument::SelectableFeatureNames(int limit) const
{
    QStringList names;
    if (!m_selectionSet || !m_city || !m_city->Db() || limit <= 0)
        return names;
    const std::shared_ptr<Database>& db = m_city->Db();
    const vexa::DatabaseDef& schema = db->Schema();
    std::set<QString> distinct;
    std::wstring error;
    GuardedRead(error, [&] {
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Database* database = connection;
        if (!database)
            return;
        for (const short classID : SelectableClasses(m_selectionSet, schema)) {
            const vexa::ColumnDef* name = StringNameColumn(schema[classID]);
            if (!name)
                continue;
            std::set<vexa::Value> values;
            (*database)[classID].GetDistinctValues(values, name->Name(), false, nullptr);
            for (const vexa::Value& value : values) {
                const wchar_t* raw = value.AsString();
                // Trimming comes before the insert, so "Elm" and " Elm" from two classes become
                // one entry, and names made of blanks alone are left out.
                const QString text = raw ? QString::fromWCharArray(raw).trimmed() : QString();
                if (!text.isEmpty())
                    distinct.insert(text);
            }
        }
    });
    // A failed read is only logged; the names gathered up to then are still returned.
    if (!error.empty())
        ZYL_LOG_WARN(L"The feature names of the quick search could not be read: " << error);
    // The limit applies after sorting and not while reading: Oak, Elm and Ash with a limit of 2
    // give Ash and Elm, whatever order the classes delivered them in. All names are therefore read
    // even for a small limit.
    for (const QString& text : distinct) {
        if (names.size() >= limit)
            break;
        names << text;
    }
    return names;
}

// --- Command actions.

bool ZylDocument::UpdateCommandAction(QAction* action)
{
    CommandActionMediator* mediator = CommandActionMediator::Instance();
    if (!action || !mediator->IsRegistered(action))
        return false;
    const QString name = mediator->CommandName(action);
    const CommandManagerPtr manager = GetCommandManager();
    // The state goes with the text: an entry with nothing to do is
    // disabled and says why.
    if (name == QLatin1String("Command.Edit.Undo")) {
        // A missing command manager counts as nothing to undo, so the pointer is used below only
        // when can is true.
        const bool can = manager && manager->CanUndo();
        action->setEnabled(can);
        action->setToolTip(can ? QString() : tr("Nothing to undo."));
        if (can) {
            action->setText(tr("Undo %1").arg(manager->UndoDescription(), 0, QLatin1Char(' ')));
            return true;
        }
        // The plain text replaces the description of the last command, which would otherwise stay
        // on the disabled entry.
        action->setText(tr("Undo"));
        return false;
    }
    if (name == QLatin1String("Command.Edit.Redo")) {
        const bool can = manager && manager->CanRedo();
        action->setEnabled(can);
        action->setToolTip(can ? QString() : tr("Nothing to redo."));
        if (can) {
            action->setText(tr("Redo %1").arg(manager->RedoDescription(), 0, QLatin1Char(' ')));
            return true;
        }
        action->setText(tr("Redo"));
        return false;
    }
    return false;
}

bool ZylDocument::ExecuteCommandAction(QAction* action)
{
    CommandActionMediator* mediator = CommandActionMediator::Instance();
    if (!action || !mediator->IsRegistered(action))
        return false;
    const QString name = mediator->CommandName(action);
    const CommandManagerPtr manager = GetCommandManager();
    // Asked again here, because the history may have changed since the action was last updated;
    // BindModel, for one, clears it when the branch changes. With nothing to undo or redo the call
    // falls through to false, which tells the caller that the action was not carried out.
    if (name == QLatin1String("Command.Edit.Undo") && manager && manager->CanUndo()) {
        manager->Undo();
        return true;
    }
    if (name == QLatin1String("Command.Edit.Redo") && manager && manager->CanRedo()) {
        manager->Redo();
        return true;
    }
    return false;
}

} // namespace zyl
