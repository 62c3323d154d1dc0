#include "CityGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "City.h"
#include "CityDatabase.h"
#include "CityClasses.h"
#include "DatabaseDef.h"
#include "File.h"
#include "GenerationContext.h"
#include "GrafoGraphicsContext.h"
#include "IEnumeration.h"
#include "Layer.h"
#include "ModelExtent.h"
#include "ModelPlace.h"
#include "LayerTiling.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "TileCacheUpdater.h"
#include "TileSetRegion.h"
#include "TileUpdater.h"
#include "ViewSync.h"

namespace zyl {

namespace {

constexpr const wchar_t* GroundPrefix = L"Ground";
// Tiles an edit regenerates at once while the view waits.
constexpr int MaxTrackedTiles = 8;

bool IsEmptyBox(const BBox<2, double>& box)
{
    return !(box.max.x >= box.min.x) || !(box.max.y >= box.min.y);
}

BBox<2, double> EmptyBox()
{
    const double inf = std::numeric_limits<double>::infinity();
    return BBox<2, double>(Vec<2, double>(inf, inf), Vec<2, double>(-inf, -inf));
}

// The union of two valid boxes; the empty box when either is not valid.
BBox<2, double> Merge(const BBox<2, double>& a, const BBox<2, double>& b)
{
    if (IsEmptyBox(a) || IsEmptyBox(b))
        return EmptyBox();
    return BBox<2, double>(Vec<2, double>(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)),
                           Vec<2, double>(std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)));
}

// The first City record; false when the model has none.
bool ReadCity(City& city)
{
    return city.isValid() && city.read();
}

std::vector<int16_t> ToClassIDs(const std::vector<int>& ids)
{
    return std::vector<int16_t>(ids.begin(), ids.end());
}

// Removes the tile cache folder after checking that it is the folder of that
// name directly inside the model's files folder: a wrong files folder must
// never make this delete anything else.
void DeleteTileCache(const GenerationContext& context)
{
    const std::wstring filesFolder = context.CityDataPath();
    if (filesFolder.empty() || !File::IsAbsolute(filesFolder)) {
        ZYL_LOG_WARN(L"Tile cache not deleted: the model has no files folder.");
        return;
    }
    const std::wstring& name = context.TileCacheFolderName();
    const std::wstring folder = File::ConcatPaths(filesFolder, name);
    if (name.empty() || File::FileName(folder) != name ||
        File::NormalizedPathString(File::PathName(folder)) != File::NormalizedPathString(filesFolder)) {
        ZYL_LOG_ERROR(L"Tile cache not deleted: " << folder << L" is not inside " << filesFolder);
        return;
    }
    if (File::Exists(folder))
        File::DeleteFolder(folder, true);
}

struct LayerPlan {
    std::wstring wkt;
    BBox<2, double> extent;
    Vec<3, double> origin;
    double rootTileSize = 0.0;
    std::wstring generateDateTime;
};

// One row of the Layer table as the generator writes it.
struct LayerRow {
    std::wstring prefix;
    std::wstring classNames;
    std::wstring wkt;
    Vec<3, double> origin;
    std::wstring tile;
    std::wstring generateDateTime;
    bool operator==(const LayerRow& o) const
    {
        return prefix == o.prefix && classNames == o.classNames && wkt == o.wkt && origin == o.origin &&
               tile == o.tile && generateDateTime == o.generateDateTime;
    }
};

// The layers of a plan: the ground layer first (all classes of a ground
// type), then one layer per other class with a type above 100, each in
// schema order.
std::vector<LayerRow> PlannedLayers(const Database& db, const LayerPlan& plan)
{
    const vexa::DatabaseDef& schema = db.Schema();
    std::wstring groundNames;
    std::vector<std::wstring> separate;
    for (int i = 0; i < schema.Count(); ++i) {
        const int type = schema[i].Tag();
        if (type <= 100)
            continue;
        if (CityClasses::IsGroundType(ClassType(type)))
            groundNames += (groundNames.empty() ? L"" : L";") + std::wstring(schema[i].Name());
        else
            separate.push_back(schema[i].Name());
    }
    const auto row = [&](const std::wstring& prefix, const std::wstring& classNames) {
        return LayerRow{prefix,
                        classNames,
                        plan.wkt,
                        plan.origin,
                        LayerTiling::Format(plan.rootTileSize, plan.extent),
                        plan.generateDateTime};
    };
    std::vector<LayerRow> rows{row(GroundPrefix, groundNames)};
    for (const std::wstring& name : separate)
        rows.push_back(row(L"_" + name, name));
    return rows;
}

// The rows of the Layer table in id order.
std::vector<LayerRow> StoredLayers(const std::shared_ptr<Database>& db)
{
    std::vector<LayerRow> rows;
    Layer layer(db);
    if (!layer.isValid())
        return rows;
    layer.querySequential(nullptr, DatabaseObject::_ID(), true);
    while (layer.readNext()) {
        LayerRow row;
        row.prefix = layer.getNamePrefix();
        row.classNames = layer.getClassNames();
        row.wkt = layer.getSrsWkt();
        layer.getOrigin(row.origin.x, row.origin.y, row.origin.z);
        row.tile = layer.getTile();
        if (!layer.isNull(Layer::_GenerateDateTime()))
            row.generateDateTime = layer.getStringValue(Layer::_GenerateDateTime());
        rows.push_back(row);
    }
    return rows;
}

// Replaces the rows of the Layer table by the plan's, in one transaction.
// Throws std::runtime_error when the table cannot be written; the old rows
// then stay.
void ReplaceLayers(const std::shared_ptr<Database>& db, const LayerPlan& plan)
{
    Layer layer(db);
    if (!layer.isValid() || !layer.beginBulk())
        throw std::runtime_error("The layer table cannot be written.");
    bool ok = layer.remove(static_cast<VexaFilter*>(nullptr)) >= 0;
    for (const LayerRow& row : PlannedLayers(*db, plan)) {
        if (!ok)
            break;
        layer.clear();
        ok = layer.setNamePrefix(row.prefix) && layer.setClassNames(row.classNames) && layer.setSrsWkt(row.wkt) &&
             layer.setOrigin(row.origin.x, row.origin.y, row.origin.z) && layer.setValue(Layer::_Tile(), row.tile);
        if (ok && !row.generateDateTime.empty())
            ok = layer.setValue(Layer::_GenerateDateTime(), row.generateDateTime);
        ok = ok && layer.insert(nullptr);
    }
    if (!ok) {
        layer.cancelBulk();
        throw std::runtime_error("The layer table could not be rewritten.");
    }
    if (!layer.endBulk())
        throw std::runtime_error("The layer table could not be committed.");
}

// The tiling of a city of that extent (database coordinates): the UTM
// projection, the extent in it (at least 1 by 1), origin and root tile
// size. False with an ERROR when there is none.
bool PlanLayers(GenerationContext& context, const City& city, const BBox<2, double>& dbExtent, LayerPlan& plan)
{
    const std::shared_ptr<SRSCoordSys> dbSrs = context.DatabaseSRS();
    const std::shared_ptr<SRSCoordSys> utm = dbSrs ? dbSrs->GetBestFittingUTM84Projection(dbExtent) : nullptr;
    if (!utm) {
        ZYL_LOG_ERROR(L"Could not determine target UTM projection -- generation failed\n");
        return false;
    }
    BBox<2, double> extent = dbExtent;
    if (!dbSrs->IsSameAs(utm.get())) {
        const std::shared_ptr<SRSTransform> toUtm = SRSTransform::Create(dbSrs, utm);
        if (!toUtm || !toUtm->Transform(extent) || IsEmptyBox(extent)) {
            ZYL_LOG_ERROR(L"Failed to generate model\nThe city's extent cannot be transformed to " << utm->GetWkt()
                                                                                                   << L"\n");
            return false;
        }
    }
    const double w = extent.max.x - extent.min.x;
    const double h = extent.max.y - extent.min.y;
    const double ex = std::max(0.0, 1.0 - w) / 2.0;
    const double ey = std::max(0.0, 1.0 - h) / 2.0;
    extent.min.x -= ex;
    extent.min.y -= ey;
    extent.max.x += ex;
    extent.max.y += ey;

    plan.wkt = utm->GetWkt();
    plan.extent = extent;
    plan.origin = Vec<3, double>(extent.min.x, extent.min.y, 0.0);
    const double width = extent.max.x - extent.min.x;
    const double height = extent.max.y - extent.min.y;
    plan.rootTileSize = width >= height ? width : height;
    if (!city.isNull(City::_GenerateDateTime()))
        plan.generateDateTime = city.getGenerateDateTime();
    return true;
}

void UnregisterAll(TileCacheUpdater& updater, GrafoGraphicsContext* gc)
{
    updater.pauseUpdateThread(false);
    updater.unregisterAllTileSets();
    if (gc)
        gc->UnloadAllTileCaches();
    updater.registerView(nullptr);
    updater.resumeUpdateThread();
}

// One box for the region of a TileSetRegion.
class OneBox : public IEnumeration<BBox<2, double>> {
public:
    explicit OneBox(const BBox<2, double>& box) : m_box(box) {}
    bool next(BBox<2, double>& out) override
    {
        if (m_done)
            return false;
        out = m_box;
        m_done = true;
        return true;
    }

private:
    BBox<2, double> m_box;
    bool m_done = false;
};

} // namespace

std::wstring CityGenerator::TileCacheFolder(const GenerationContext& context)
{
    return File::ConcatPaths(context.CityDataPath(), context.TileCacheFolderName()) + L"/";
}

bool CityGenerator::RegisterTileCache(const std::shared_ptr<GenerationContext>& context)
{
    GrafoGraphicsContext* gc = context->GC();
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    updater.pauseUpdateThread(false);
    updater.registerView(gc ? gc->getViewSync() : nullptr);

    const std::shared_ptr<Database>& db = context->FeatureDb();
    std::vector<std::shared_ptr<const TileSetInfo>> tileSets;
    std::vector<int> groundTileSets;
    bool sketch2D = false;
    try {
        City city(db);
        if (!db || !ReadCity(city)) {
            ZYL_LOG_ERROR(L"No models in the database -- generation failed.\n");
            updater.resumeUpdateThread();
            return false;
        }
        // The tiles go only into the model's own cache folder: a link out of
        // the model in its place is set aside first (its tiles, and their
        // stamp, are no tiles of this model).
        std::wstring problem;
        if (db->OwnFolder(context->TileCacheFolderName(), true, &problem).empty()) {
            ZYL_LOG_ERROR(L"The tile cache of the model cannot be had: " << problem << L".");
            updater.resumeUpdateThread();
            return false;
        }
        sketch2D = city.getSketch2DMode();

        const std::wstring cacheFolder = TileCacheFolder(*context);
        Layer layer(db);
        layer.querySequential(nullptr, DatabaseObject::_ID(), true);
        while (layer.readNext()) {
            auto tileSet = std::make_shared<TileSetInfo>();
            tileSet->m_classIDs = ToClassIDs(layer.getClassIDs());
            tileSet->m_type = layerTypeMask(*db, tileSet->m_classIDs);
            tileSet->m_layerID = layer.getID();
            BBox<2, double> extent;
            LayerTiling::Parse(layer.getTile(), tileSet->m_tile0Size, extent);
            tileSet->m_region = BBox<3, double>(Vec<3, double>(extent.min.x, extent.min.y, 0),
                                                Vec<3, double>(extent.max.x, extent.max.y, 0));
            layer.getOrigin(tileSet->m_origin.x, tileSet->m_origin.y, tileSet->m_origin.z);
            const std::wstring wkt = layer.getSrsWkt();
            tileSet->m_coordSys = wkt.empty() ? nullptr : SRSCoordSys::Create(wkt);
            tileSet->m_namePrefix = layer.getNamePrefix();
            tileSet->m_cacheFolder = cacheFolder;
            if (!layer.isNull(Layer::_GenerateDateTime()))
                tileSet->m_generateDateTime = layer.getStringValue(Layer::_GenerateDateTime());
            groundTileSets.push_back(tileSets.empty() ? TileUpdater::NoTileSet : 0);
            tileSets.push_back(tileSet);
        }
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Failed to refresh model\n" << A2W_SLOW(e.what()) << L"\n");
        updater.resumeUpdateThread();
        return false;
    }

    updater.registerTileSets(tileSets, groundTileSets, context, gc ? gc->Device() : nullptr,
                             gc ? gc->effectManager() : nullptr);
    if (gc) {
        for (const auto& tileSet : tileSets)
            gc->LoadTileCache(tileSet, context->CityDataPath(), nullptr, nullptr);
        gc->setLayerVisible(Layer::GetMarkupLayerID(db), sketch2D);
    }
    updater.resumeUpdateThread();
    return true;
}

void CityGenerator::UnregisterTileCache(GrafoGraphicsContext* gc, const std::wstring&)
{
    UnregisterAll(TileCacheUpdater::Instance(), gc);
}

bool CityGenerator::GenerateCity(const std::shared_ptr<GenerationContext>& context, bool batch)
{
    GrafoGraphicsContext* gc = context->GC();
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    updater.pauseUpdateThread(false);
    const std::shared_ptr<Database>& db = context->FeatureDb();
    // The update thread and every worker read the model through their own
    // connection: the connections open side by side while the layers are
    // planned, instead of in the first task of each.
    if (db)
        db->OpenConnectionsAhead(int(updater.workerCount()) + 1);

    // Everything that can make the generation fail is checked before
    // anything is deleted.
    LayerPlan plan;
    bool emptyCity = false;
    try {
        City city(db);
        if (!db || !ReadCity(city)) {
            ZYL_LOG_ERROR(L"No models in the database -- generation failed.\n");
            updater.resumeUpdateThread();
            return false;
        }
        BBox<2, double> extent = city.getExtent();
        // Features written as rows (a script's, an edit's) leave a model
        // without extent: it is their box.
        if (IsEmptyBox(extent) && ModelExtent::SetIfNone(db) && ReadCity(city))
            extent = city.getExtent();
        // An extent that is no place (left by an import of broken
        // coordinates) cannot be tiled: it is computed anew from the
        // features, leaving out those that hold such coordinates.
        if (!IsEmptyBox(extent) && !ModelPlace(db->GetCoordinateSystem()).holds(extent)) {
            if (!ModelExtent::Recompute(db) || !ReadCity(city)) {
                ZYL_LOG_ERROR(L"The model's extent " << ModelExtent::Text(extent)
                                                     << L" is no place a model can hold -- generation failed.\n");
                updater.resumeUpdateThread();
                return false;
            }
            extent = city.getExtent();
        }
        emptyCity = IsEmptyBox(extent);
        if (!emptyCity && !PlanLayers(*context, city, extent, plan)) {
            updater.resumeUpdateThread();
            return false;
        }
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Failed to generate model\n" << A2W_SLOW(e.what()) << L"\n");
        updater.resumeUpdateThread();
        return false;
    }

    // The same layers as before: the view keeps the tile sets it shows, and
    // their tiles stay drawn until the new ones are in; the scene stands
    // still while the old cache goes and the new one is registered.
    const bool sameLayers = !emptyCity && gc && StoredLayers(db) == PlannedLayers(*db, plan);
    if (sameLayers) {
        gc->modificationBegin();
        updater.pauseUpdateThread(false);
        updater.unregisterAllTileSets();
        updater.registerView(nullptr);
        updater.resumeUpdateThread();
        DeleteTileCache(*context);
        RegisterTileCache(context);
        updater.resumeUpdateThread();
        if (batch)
            updater.forceUpdate();
        gc->modificationEnd();
        return true;
    }

    UnregisterAll(updater, gc);
    try {
        if (emptyCity) {
            Layer layer(db);
            if (layer.remove(static_cast<VexaFilter*>(nullptr)) < 0)
                throw std::runtime_error("The layer table could not be emptied.");
        } else {
            ReplaceLayers(db, plan);
        }
    } catch (const std::exception& e) {
        // The old layers stay; register them again so that the view keeps
        // showing the cache it has.
        ZYL_LOG_ERROR(L"Failed to generate model\n" << A2W_SLOW(e.what()) << L"\n");
        RegisterTileCache(context);
        updater.resumeUpdateThread();
        return false;
    }
    DeleteTileCache(*context);
    if (emptyCity) {
        updater.resumeUpdateThread();
        return true;
    }

    RegisterTileCache(context);
    if (batch && gc)
        gc->modificationBegin();
    updater.resumeUpdateThread();
    if (batch) {
        updater.forceUpdate();
        if (gc)
            gc->modificationEnd();
    }
    return true;
}

void CityGenerator::RefreshCity(RefreshType type, GrafoGraphicsContext* gc, const RegionMap* regions)
{
    if (gc)
        gc->modificationBegin();
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    const std::shared_ptr<SRSTransform> toTileCache = updater.db2TileCache();
    Vec<2, double> origin;
    double rootTileSize = 0.0;
    if (!updater.getTilingParams(origin, rootTileSize)) {
        if (gc)
            gc->modificationEnd();
        return;
    }

    std::unique_ptr<TileSetRegion> region;
    std::set<int64_t> layers;
    const std::set<int64_t>* layerFilter = nullptr;
    if (regions) {
        std::set<short> classIds;
        BBox<2, double> all;
        bool invalid = false;
        for (const auto& [classId, box] : *regions) {
            classIds.insert(classId);
            if (IsEmptyBox(box)) {
                invalid = true;
                continue;
            }
            if (invalid)
                continue;
            Vec<2, double> a(box.min.x, box.min.y);
            Vec<2, double> b(box.max.x, box.max.y);
            if (toTileCache) {
                toTileCache->Transform(a);
                toTileCache->Transform(b);
            }
            all.grow(Vec<2, double>(std::min(a.x, b.x), std::min(a.y, b.y)));
            all.grow(Vec<2, double>(std::max(a.x, b.x), std::max(a.y, b.y)));
        }
        updater.findLayers(layers, classIds);
        if (!invalid) {
            OneBox boxes(all);
            region = std::make_unique<TileSetRegion>(origin, rootTileSize, boxes);
        }
        layerFilter = &layers;
    }

    std::set<TileCoords> changedTiles;
    updater.newTransaction(region.get(), layerFilter, MaxTrackedTiles, changedTiles);
    if (type == RefreshBatch)
        updater.forceUpdate();
    if (gc) {
        gc->tilesModified(region.get(), type == RefreshRegions ? nullptr : &changedTiles, layerFilter);
        gc->modificationEnd();
    }
}

bool CityGenerator::ExtentChanged(const std::shared_ptr<Database>& db)
{
    City city(db);
    if (!db || !ReadCity(city))
        return true;
    BBox<2, double> extent = city.getExtent();
    if (IsEmptyBox(extent))
        return true;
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

CityGenerator::RegionMap CityGenerator::ExtendGroundRegions(const Database& db, const RegionMap& regions)
{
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
    return copy;
}

void CityGenerator::SetGeneratorLOD(TileSetInfo::GeneratorLOD lod)
{
    TileCacheUpdater::Instance().setGeneratorLOD(lod);
}

TileSetInfo::GeneratorLOD CityGenerator::GetGeneratorLOD()
{
    return TileCacheUpdater::Instance().getGeneratorLOD();
}

} // namespace zyl
