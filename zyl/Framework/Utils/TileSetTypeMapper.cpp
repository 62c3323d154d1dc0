/*
 * Translates a feature class type into a tile set type made from one layer value. The type is
 * given directly or found through a class name in the database schema; the second way ends in the
 * first. In both, 0 is the answer when nothing matches.
 */
#include "Utils/TileSetTypeMapper.h"

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "GenerationContext.h"
#include "TableDef.h"

namespace zyl {

TileSetInfo::TileSetType TileSetTypeMapper::GetTileSetType(ClassType type)
{
    int32_t bit = 0;
    switch (type) {
    // Both terrain types share one layer, so a tile set type cannot be traced back to a single
    // class type.
    case ClassTypeTerrainTextures:
    case ClassTypeTerrainSurfaces: bit = LayerTypeTerrainTexture; break;
    case ClassTypeMarkups: bit = LayerTypeMarkups; break;
    case ClassTypeWaterAreas: bit = LayerTypeWaterAreas; break;
    case ClassTypeCoverages: bit = LayerTypeCoverages; break;
    case ClassTypeVegetation: bit = LayerTypeTrees; break;
    case ClassTypeCityFurniture: bit = LayerTypeCityFurniture; break;
    case ClassTypeRoads: bit = LayerTypeRoads; break;
    case ClassTypeRailways: bit = LayerTypeRailways; break;
    case ClassTypeBarriers: bit = LayerTypeBarriers; break;
    case ClassTypeBuildings: bit = LayerTypeBuildings; break;
    case ClassTypePipelines: bit = LayerTypePipes; break;
    case ClassTypePipeConnectors: bit = LayerTypePipeConnectors; break;
    default: break;
    }
    return TileSetInfo::TileSetType(bit);
}

TileSetInfo::TileSetType TileSetTypeMapper::GetTileSetType(const std::shared_ptr<Database>& database,
                                                           const wchar_t* className)
{
    if (!database || !className)
        return TileSetInfo::TileSetType(0);
    const vexa::TableDef* table = database->Schema()[className];
    if (!table)
        return TileSetInfo::TileSetType(0);
    // The table's tag is taken as the class type; a tag outside the cases above gives 0.
    return GetTileSetType(static_cast<ClassType>(table->Tag()));
}

} // namespace zyl
