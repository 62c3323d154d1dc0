#include "Model/ModelCity.h"

#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"

#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "CityGenerator.h"
#include "ClassType.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "GenerationContext.h"
#include "HighlightingManager.h"
#include "Layer.h"
#include "LayerTiling.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "TableDef.h"
#include "TileCacheUpdater.h"
#include "wexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <vector>

namespace zyl {

namespace {

std::mutex g_callsLock;
ModelCity::GeneratorCalls g_calls;

ModelCity::GeneratorCalls CurrentCalls()
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    return g_calls;
}

bool IsValidBox(const BBox<2, double>& box)
{
    return box.max.x >= box.min.x && box.max.y >= box.min.y;
}

BBox<2, double> EmptyBox()
{
    const double inf = std::numeric_limits<double>::infinity();
    return BBox<2, double>(Vec<2, double>(inf, inf), Vec<2, double>(-inf, -inf));
}

// The union of two valid boxes; the empty box when either is not valid.
BBox<2, double> Merge(const BBox<2, double>& a, const BBox<2, double>& b)
{
    if (!IsValidBox(a) || !IsValidBox(b))
        return EmptyBox();
    return BBox<2, double>(Vec<2, double>(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)),
                           Vec<2, double>(std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)));
}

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
    emit CityPropertyModified(property);
}

void ModelCity::signalDataSourceChange(int64_t id, DataSourceChangeType kind) const
{
    emit const_cast<ModelCity*>(this)->DataSourceChanged(static_cast<qint64>(id), static_cast<int>(kind));
}

void ModelCity::FinishGeneration()
{
    ZylView::pauseAnimation();
    TileCacheUpdater::Instance().forceUpdate();
    ZylView::unpauseAnimation();
}

bool ModelCity::HasExtentChanged() const
{
    BBox<2, double> extent = getExtent(true);
    if (!IsValidBox(extent))
        return true;
    const std::shared_ptr<Database>& db = Db();
    Layer layer(db);
    if (!layer.isValid())
        return true;
    layer.querySequential(nullptr, nullptr, true);
    if (!layer.readNext()) {
        layer.endQuery();
        return true;
    }
    double rootTileSize = 0;
    BBox<2, double> layerExtent;
    LayerTiling::Parse(layer.getTile(), rootTileSize, layerExtent);
    const std::wstring layerWkt = layer.getSrsWkt();
    layer.endQuery();

    // The layer's extent is in the tile cache's system: bring the model's
    // extent there the way the generator did.
    const std::shared_ptr<SRSCoordSys> dbSystem = db->GetCoordinateSystem();
    const std::shared_ptr<SRSCoordSys> tileSystem = layerWkt.empty() ? nullptr : SRSCoordSys::Create(layerWkt);
    if (dbSystem && tileSystem && !dbSystem->IsSameAs(tileSystem.get())) {
        if (const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(dbSystem, tileSystem))
            transform->Transform(extent);
    }
    // The generator widens an extent narrower than 1 to 1 on each axis.
    for (int axis = 0; axis < 2; ++axis) {
        const double size = extent.max[axis] - extent.min[axis];
        if (size < 1.0) {
            extent.min[axis] -= (1.0 - size) / 2.0;
            extent.max[axis] += (1.0 - size) / 2.0;
        }
    }
    const double d = std::hypot(layerExtent.max.x - layerExtent.min.x, layerExtent.max.y - layerExtent.min.y);
    if (!(d > 0))
        return true;
    const double e1 = std::hypot(extent.min.x - layerExtent.min.x, extent.min.y - layerExtent.min.y) / d;
    const double e2 = std::hypot(extent.max.x - layerExtent.max.x, extent.max.y - layerExtent.max.y) / d;
    return !(std::max(e1, e2) <= 1e-12);
}

ModelCity::RegionMap ModelCity::ExtendGroundRegions(const Database& db, const RegionMap& regions, bool& extended)
{
    extended = false;
    bool haveGround = false;
    BBox<2, double> ground = EmptyBox();
    for (const auto& entry : regions) {
        const int type = db.GetClassType(db.GetDBClassName(entry.first));
        if (!IsGroundClassType(type))
            continue;
        ground = haveGround ? Merge(ground, entry.second) : entry.second;
        haveGround = true;
    }
    if (!haveGround)
        return regions;
    RegionMap copy = regions;
    const vexa::DatabaseDef& schema = db.Schema();
    for (int i = 0; i < schema.Count(); ++i) {
        if (schema[i].Tag() <= 200)
            continue;
        const short id = static_cast<short>(i);
        const auto found = copy.find(id);
        copy[id] = found == copy.end() ? ground : Merge(found->second, ground);
    }
    extended = true;
    return copy;
}

void ModelCity::Generate(const RegionMap* regions, bool start, bool reset)
{
    QCoreApplication* app = QCoreApplication::instance();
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

void ModelCity::generateOnThisThread(const RegionMap* regions, bool start, bool reset)
{
    ZylView::pauseAnimation();
    struct Resume {
        ~Resume() { ZylView::unpauseAnimation(); }
    } resume;

    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
    const GeneratorCalls calls = CurrentCalls();

    bool neverGenerated = true;
    try {
        Layer layer(Db());
        neverGenerated = !layer.isValid() || layer.queryIsEmpty(nullptr);

        if (Db() && Db()->ReadOnly()) {
            // Its tiles are what it has: nothing can be written.
            ZYL_LOG_WARN(L"A model opened read-only is shown with the tiles it has, not generated: "
                         << Db()->ReadOnlyReason());
        } else if (neverGenerated || !regions || HasExtentChanged()) {
            auto context = std::make_shared<GenerationContext>(Db(), GetResourceDataFolder().toStdWString(), gc);
            const bool generated =
                calls.generateCity ? calls.generateCity(context, start) : CityGenerator::GenerateCity(context, start);
            if (generated)
                emit CityGenerateStarted();
            else
                ZYL_LOG_ERROR(L"The model could not be generated: " << GetCityUri().toStdWString());
        } else {
            bool extended = false;
            const RegionMap handed = regions->empty() ? *regions : ExtendGroundRegions(*Db(), *regions, extended);
            if (calls.refreshCity)
                calls.refreshCity(RefreshTypeTiles, gc, &handed);
            else
                CityGenerator::RefreshCity(CityGenerator::RefreshTiles, gc, &handed);
        }
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The model could not be generated: " << ExceptionMessage(e));
    }

    if (view) {
        if (const std::shared_ptr<api::HighlightingManager> highlighting = view->getHighlightingManager())
            highlighting->featuresChanged(-1);
        if (reset || neverGenerated) {
            // A navigation tool goes to its home view itself (suspended
            // meanwhile); without one the view takes its own.
            ToolManager* tools = view->GetToolManager();
            if (auto* nav = qobject_cast<NavToolBase*>(tools ? tools->CurrentTool() : nullptr)) {
                nav->setSuspended(true);
                nav->ResetViewPoint();
                nav->setSuspended(false);
            } else {
                view->ResetViewPoint();
            }
        }
    }
}

} // namespace zyl
