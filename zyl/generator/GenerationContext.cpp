/*
 * Reads the coordinate system out of the database schema once, when a context is built, and turns
 * a tile set's class ids into its layer-type bits. The context keeps the resulting system, so
 * later DatabaseSRS calls cost no schema lookup, whereas CityDataPath goes back to the database.
 */
#include "GenerationContext.h"

#include "CityDatabase.h"
#include "City.h"
#include "CityClasses.h"
#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "TableDef.h"

namespace zyl {

namespace {

std::shared_ptr<SRSCoordSys> CitySRS(const Database* database)
{
    // A context may be built without a database; it then has no coordinate system, and
    // CityDataPath returns an empty string.
    if (!database)
        return nullptr;
    const vexa::DatabaseDef& schema = database->Schema();
    const int index = schema.IndexOf(City::ClassName());
    if (index < 0 || !schema[index].HasGeom())
        return nullptr;
    const vexa::CoordSys* srs = schema[index].Geom().SRS();
    if (!srs || !srs->Wkt() || !*srs->Wkt())
        return nullptr;
    return SRSCoordSys::Create(srs->Wkt());
}

} // namespace

GenerationContext::GenerationContext(const std::shared_ptr<Database>& featureDb, const std::wstring& resourcePath,
                                     GrafoGraphicsContext* gc)
    : m_gc(gc)
    , m_featureDb(featureDb)
    , m_resourcePath(resourcePath)
    , m_databaseSRS(CitySRS(featureDb.get()))
{
}

// Copies also take over the preferred level of detail and the cache folder name; setting either on
// one copy afterwards does not reach the other.
GenerationContext::GenerationContext(const GenerationContext&) = default;
GenerationContext& GenerationContext::operator=(const GenerationContext&) = default;
GenerationContext::~GenerationContext() = default;

std::wstring GenerationContext::CityDataPath() const
{
    return m_featureDb ? m_featureDb->FilesPath() : std::wstring();
}

TileSetInfo::TileSetType layerTypeMask(const Database& database, const std::vector<int16_t>& classIDs)
{
    // Must come before the switch, which looks at the first id only: a building class followed by
    // a road class has to give 0x309E, not 1. An empty list ends in the default branch with 0.
    if (CityClasses::ContainsGround(database, classIDs))
        return TileSetInfo::TileSetType(LayerTypeGround);
    const ClassType type = classIDs.empty() ? ClassTypeNone : CityClasses::GetClassType(database, classIDs[0]);
    switch (type) {
    case ClassTypeTerrainTextures: return TileSetInfo::TileSetType(LayerTypeTerrainTexture);
    case ClassTypeMarkups: return TileSetInfo::TileSetType(LayerTypeMarkups);
    case ClassTypeVegetation: return TileSetInfo::TileSetType(LayerTypeTrees);
    case ClassTypeCityFurniture: return TileSetInfo::TileSetType(LayerTypeCityFurniture);
    case ClassTypeBarriers: return TileSetInfo::TileSetType(LayerTypeBarriers);
    case ClassTypeBuildings: return TileSetInfo::TileSetType(LayerTypeBuildings);
    // Pipe connectors share the pipes' bit here.
    case ClassTypePipelines:
    case ClassTypePipeConnectors: return TileSetInfo::TileSetType(LayerTypePipes);
    default: ZYL_LOG_WARN(L"unexpected class type!"); return TileSetInfo::TileSetType(0);
    }
}

} // namespace zyl
