/*
 * Joins a core city model to Qt: converts its texts, passes its notifications on as signals and
 * drives the making of its tiles. Generate moves to the GUI thread, then generateOnThisThread
 * chooses between the whole cache and single regions, records any problem and updates the active
 * view. The static accessors walk from the application through the active document to its model,
 * database and connection, and give an empty result where a step is missing. The replaceable
 * generator calls are shared by all models and guarded by a mutex.
 */
#include "Model/ModelCity.h"

#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"

#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "CityGenerator.h"
#include "ClassType.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "GenerationContext.h"
#include "HighlightingManager.h"
#include "Layer.h"
#include "Log.h"
#include "LogCollector.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "TileCacheChange.h"
#include "TileCacheStamp.h"
#include "TileCacheUpdater.h"
#include "wexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <exception>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zyl {

namespace {

std::mutex g_callsLock;
ModelCity::GeneratorCalls g_calls;

ModelCity::GeneratorCalls CurrentCalls()
{
    // Hands out a copy, so a generation keeps the set it started with even if SetGeneratorCalls
    // runs meanwhile.
    std::lock_guard<std::mutex> lock(g_callsLock);
    return g_calls;
}

// The tile cache folder without its closing separator when it is a folder
// of the model's own (not a link out of it); empty otherwise.
std::wstring ModelCacheFolderIfOwn(std::wstring folder)
{
    // The separator has to go before the link test: with "/a/cache/" the system would follow a
    // link named "cache" and report the folder behind it, while "/a/cache" is examined itself.
    while (!folder.empty() && folder.back() == L'/')
        folder.pop_back();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(std::filesystem::symlink_status(W2A_SLOW(folder), ec)))
        return std::wstring();
    return folder;
}

// Runs one of the core's text getters with a sink and returns the first text it delivers; a getter
// that delivers none leaves the result a null QString.
QString ReadText(bool (api::CoreCityModel::*getter)(IEnumerate<const wchar_t*>&) const, const api::CoreCityModel& model)
{
    QString text;
    StoreIntoQString sink(text);
    (model.*getter)(sink);
    return text;
}

} // namespace

bool StoreIntoQString::operator()(const wchar_t* const& text)
{
    m_target = text ? QString::fromWCharArray(text) : QString();
    return false;
}

void ModelCity::SetGeneratorCalls(const GeneratorCalls& calls)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    g_calls = calls;
}

ModelCity::ModelCity() : QObject(nullptr), api::CoreCityModel()
{
    // Lets Qt's type system resolve the type name "__int64" to its 64-bit integer type.
    QMetaType::registerTypedef("__int64", QMetaType::LongLong);
}

ModelCity::~ModelCity()
{
    vexa::DbPool::CloseAllFreeConnections();
}

const std::shared_ptr<ModelCity>& ModelCity::GetActiveCity()
{
    // Without an application or an active document there is no active
    // model: an empty one, never a null dereference.
    static const std::shared_ptr<ModelCity> none;
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    return document ? document->City() : none;
}

const std::shared_ptr<Database>& ModelCity::GetActiveCityDb()
{
    // The result is a reference, so the empty pointer must outlive the call; hence a static.
    static const std::shared_ptr<Database> none;
    const std::shared_ptr<ModelCity>& city = GetActiveCity();
    return city ? city->Db() : none;
}

vexa::Database* ModelCity::GetActiveDBsPooledConnection()
{
    const std::shared_ptr<Database>& db = GetActiveCityDb();
    return db ? db->GetPooledConnection() : nullptr;
}

bool ModelCity::ValidateCityName(const QString& name, QString& error)
{
    const std::wstring wide = name.toStdWString();
    StoreIntoQString sink(error);
    return api::CoreCityModel::ValidateCityName(wide.c_str(), sink);
}

QString ModelCity::GetName() const
{
    return ReadText(&api::CoreCityModel::getName, *this);
}

void ModelCity::SetName(const QString& name)
{
    const std::wstring wide = name.toStdWString();
    // An empty name, null or not, goes to the core as nullptr, unlike SetSkyTex, which does so
    // only for a null QString. The named wide string keeps the buffer alive during the call.
    setName(name.isEmpty() ? nullptr : wide.c_str());
}

QString ModelCity::GetDescription() const
{
    return ReadText(&api::CoreCityModel::getDescription, *this);
}

void ModelCity::SetDescription(const QString& description)
{
    const std::wstring wide = description.toStdWString();
    setDescription(description.isEmpty() ? nullptr : wide.c_str());
}

QString ModelCity::GetSkyTex() const
{
    return ReadText(&api::CoreCityModel::getSkyTextureFileName, *this);
}

void ModelCity::SetSkyTex(const QString& texture)
{
    const std::wstring wide = texture.toStdWString();
    setSkyTextureFileName(texture.isNull() ? nullptr : wide.c_str());
}

QString ModelCity::GetCityUri() const
{
    return ReadText(&api::CoreCityModel::getCityUri, *this);
}

QString ModelCity::GetCityDataFolder() const
{
    return ReadText(&api::CoreCityModel::getCityDataFolder, *this);
}

QString ModelCity::GetResourceDataFolder() const
{
    return ReadText(&api::CoreCityModel::getResourceDataFolder, *this);
}

QString ModelCity::GetAssetsDataFolder() const
{
    return ReadText(&api::CoreCityModel::getAssetsDataFolder, *this);
}

QString ModelCity::GetStylesDataFolder() const
{
    return ReadText(&api::CoreCityModel::getStylesDataFolder, *this);
}

QString ModelCity::GetSkiesDataFolder() const
{
    return ReadText(&api::CoreCityModel::getSkiesDataFolder, *this);
}

QString ModelCity::SkyDirPathDefault() const
{
    ZylApplication* app = ZylApplication::Instance();
    QDir dir(app ? app->GetResourceDataPath() : QString());
    // A QDir made from an empty text means the current directory, so a missing application is
    // tested first; otherwise a "materials/Sky/" below the current directory would be accepted.
    if (!app || !dir.cd(QStringLiteral("materials/Sky/"))) {
        ZYL_LOG_WARN(L"Can't access resource sky directory");
        return QString();
    }
    return dir.absolutePath();
}

QString ModelCity::GetCurrentProposal() const
{
    const std::shared_ptr<Database>& db = Db();
    if (!db)
        return QString();
    const std::shared_ptr<DbVersions> versions = db->Versions();
    if (!versions)
        return QString();
    std::vector<std::wstring> names;
    std::wstring current;
    // A failed listing and an exception both become an empty text, so reading the CurrentProposal
    // property does not throw for them.
    try {
        if (!versions->ListVersions(names, current))
            return QString();
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"The versions of the model cannot be listed: " << ExceptionMessage(e));
        return QString();
    }
    return QString::fromStdWString(current);
}

void ModelCity::signalBranchChange() const
{
    emit const_cast<ModelCity*>(this)->BranchChanged();
}

void ModelCity::signalPropertyUpdate(const wchar_t* property)
{
    // The pointer is passed on without copying the text, so a slot should use it before returning.
    emit CityPropertyModified(property);
}

void ModelCity::signalDataSourceChange(int64_t id, DataSourceChangeType kind) const
{
    // This notification is const in the core, but emitting needs a mutable object. The id and kind
    // are converted to the plain integer types that the signal declares.
    emit const_cast<ModelCity*>(this)->DataSourceChanged(static_cast<qint64>(id), static_cast<int>(kind));
}

void ModelCity::FinishGeneration()
{
    ZylView::pauseAnimation();
    TileCacheUpdater::Instance().forceUpdate();
    ZylView::unpauseAnimation();
}

void ModelCity::Generate(const RegionMap* regions, bool start, bool reset)
{
    QCoreApplication* app = QCoreApplication::instance();
    // The thread test is essential: a blocking queued call to one's own thread would wait for
    // itself for ever. Since the caller waits, the captured regions pointer stays valid until the
    // work is done. Without an application object the work runs on the calling thread.
    if (app && QThread::currentThread() != app->thread()) {
        // The views, the animation counter and the highlighting belong to
        // the GUI thread: the work goes there and this thread waits.
        QMetaObject::invokeMethod(
            app, [this, regions, start, reset] { generateOnThisThread(regions, start, reset); },
            Qt::BlockingQueuedConnection);
        return;
    }
    generateOnThisThread(regions, start, reset);
}

std::wstring ModelCity::GenerationProblem() const
{
    std::lock_guard<std::mutex> lock(m_problemLock);
    return m_generationProblem;
}

std::wstring ModelCity::TileCacheFolder() const
{
    // Only the folder's path is wanted, so the context gets no graphics context.
    return CityGenerator::TileCacheFolder(GenerationContext(Db(), GetResourceDataFolder().toStdWString(), nullptr));
}

bool ModelCity::TilesNeedRemaking() const
{
    const std::shared_ptr<Database>& db = Db();
    if (!db || db->ReadOnly())
        return false;
    try {
        Layer layer(db);
        // An invalid or empty layer means that the model was never generated, so there is nothing
        // to make again; Generate recognises that case by the same test.
        if (!layer.isValid() || layer.queryIsEmpty(nullptr))
            return false;
    } catch (const std::exception&) {
        // If the layers cannot be read, no remaking is asked for.
        return false;
    }
    // A cache folder that is not there, or a link out of the model (set
    // aside when the cache is registered), holds no tile of it: the tiles
    // are made from the model as it is.
    const std::wstring folder = ModelCacheFolderIfOwn(TileCacheFolder());
    return !folder.empty() && !TileCacheStamp::IsComplete(db, folder);
}

// Does the work of Generate in three stages: make or refresh the tiles, store the problem text,
// then bring the active view up to date. Exceptions from the first stage become the problem text,
// so the other two run after a failure as well.
void ModelCity::generateOnThisThread(const RegionMap* regions, bool start, bool reset)
{
    ZylView::pauseAnimation();
    // Its destructor resumes the animation however this function is left, including by an
    // exception from the view code at the end.
    struct Resume {
        ~Resume() { ZylView::unpauseAnimation(); }
    } resume;

    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
    const GeneratorCalls calls = CurrentCalls();

    // Starts as true, so if the layer cannot even be examined the view is still sent to its home
    // view point below.
    bool neverGenerated = true;
    std::wstring problem;
    try {
        Layer layer(Db());
        neverGenerated = !layer.isValid() || layer.queryIsEmpty(nullptr);

        // Comes before the choice of work, so a read-only model is not generated even when it has
        // no tiles at all.
        if (Db() && Db()->ReadOnly()) {
            // Its tiles are what it has: nothing can be written.
            problem = L"a model opened read-only is shown with the tiles it has, not generated: " +
                      std::wstring(Db()->ReadOnlyReason());
            ZYL_LOG_WARN(problem);
        } else if (neverGenerated || !regions || CityGenerator::ExtentChanged(Db())) {
            auto context = std::make_shared<GenerationContext>(Db(), GetResourceDataFolder().toStdWString(), gc);
            // Lives to the end of this branch, so it spans the generator call and the reading of
            // its outcome.
            const TileCacheChange regeneration(CityGenerator::TileCacheFolder(*context));
            // Must exist before the generator is called, because its text is used afterwards as
            // the reason for a failure.
            FailureCauses causes(1);
            const bool generated =
                calls.generateCity ? calls.generateCity(context, start) : CityGenerator::GenerateCity(context, start);
            if (generated) {
                emit CityGenerateStarted();
                // A generation that ran at once has made its tiles, or
                // says which it could not make.
                if (start)
                    problem = TileCacheUpdater::Instance().runProblem();
            } else {
                const std::wstring why = causes.text();
                problem = L"the model could not be generated" + (why.empty() ? std::wstring() : L": " + why);
                ZYL_LOG_ERROR(L"The model could not be generated: " << GetCityUri().toStdWString());
            }
        } else {
            const TileCacheChange regeneration(TileCacheFolder());
            // The extended regions are a local map, so the caller's map is unchanged; the pointer
            // given to the refresh is valid only during that call.
            const RegionMap handed = CityGenerator::ExtendGroundRegions(*Db(), *regions);
            if (calls.refreshCity)
                calls.refreshCity(RefreshTypeTiles, gc, &handed);
            else
                CityGenerator::RefreshCity(CityGenerator::RefreshTiles, gc, &handed);
        }
    } catch (const std::exception& e) {
        problem = L"the model could not be generated: " + ExceptionMessage(e);
        ZYL_LOG_ERROR(L"The model could not be generated: " << ExceptionMessage(e));
    }
    {
        // Stored on each run, so a success clears the text of an earlier failure. The lock covers
        // only the assignment, so GenerationProblem does not wait for a whole generation.
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_generationProblem = problem;
    }

    if (view) {
        if (const std::shared_ptr<api::HighlightingManager> highlighting = view->getHighlightingManager())
            highlighting->featuresChanged(-1);
        // neverGenerated still holds the state from before this run, so a first generation moves
        // the view even when reset is false.
        if (reset || neverGenerated) {
            // A navigation tool goes to its home view itself (suspended
            // meanwhile); without one the view takes its own.
            ToolManager* tools = view->GetToolManager();
            if (auto* nav = qobject_cast<NavToolBase*>(tools ? tools->CurrentTool() : nullptr)) {
                nav->setSuspended(true);
                nav->ResetViewPoint();
                view->FollowGroundUnderHome();
                nav->setSuspended(false);
            } else {
                view->ResetViewPoint();
            }
        }
    }
}

} // namespace zyl
