#pragma once

#include "ClassType.h"
#include "TileSetInfo.h"
#include "pvframework_export.h"

#include <memory>

namespace zyl {

class Database;

// Maps the type of a feature class to the bit of the tile sets that show
// it (the generator's layer-type bits); 0 for a type without tiles.
class PVFRAMEWORK_EXPORT TileSetTypeMapper {
public:
    TileSetTypeMapper() = delete;

    static TileSetInfo::TileSetType GetTileSetType(ClassType type);
    // The class looked up by name in the database's schema; 0 when unknown.
    static TileSetInfo::TileSetType GetTileSetType(const std::shared_ptr<Database>& database, const wchar_t* className);
};

} // namespace zyl
