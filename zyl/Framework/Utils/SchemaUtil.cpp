/*
 * Picks the resource path of a class type's icon in one switch, without any state. The result is
 * just text: nothing here opens the resource, so a mistyped path shows up only where the icon is
 * loaded.
 */
#include "Utils/SchemaUtil.h"

#include "Log.h"

namespace zyl {

QString SchemaUtil::GetDefaultIconPath(ClassType type)
{
    switch (type) {
    case ClassTypeTerrainTextures: return QStringLiteral(":/Icons/Common/surface_terrain_texture_32.png");
    case ClassTypeTerrainSurfaces: return QStringLiteral(":/Icons/Common/surface_terrain_32.png");
    case ClassTypeWaterAreas: return QStringLiteral(":/Icons/Common/watercover_32.png");
    case ClassTypeCoverages: return QStringLiteral(":/Icons/Common/coverage_32.png");
    case ClassTypeVegetation: return QStringLiteral(":/Icons/Common/trees_32.png");
    case ClassTypeCityFurniture: return QStringLiteral(":/Icons/Common/city_furniture_32.png");
    case ClassTypeRoads: return QStringLiteral(":/Icons/Common/transportation_32.png");
    case ClassTypeRailways: return QStringLiteral(":/Icons/Common/rails_32.png");
    case ClassTypeBarriers: return QStringLiteral(":/Icons/Common/barrier1_32.png");
    case ClassTypeBuildings: return QStringLiteral(":/Icons/Common/building_32.png");
    case ClassTypePipelines: return QStringLiteral(":/Icons/Common/pipe_32.png");
    case ClassTypePipeConnectors: return QStringLiteral(":/Icons/Common/pipe_connector_32x32.png");
    // Types without a case, such as ClassTypeMarkups, end here and still get a path, so callers
    // need no branch for an empty one.
    default:
        ZYL_LOG_DEBUG(L"No icon defined for feature type " << static_cast<int>(type));
        return QStringLiteral(":/Icons/Common/FeatureClass.png");
    }
}

} // namespace zyl
