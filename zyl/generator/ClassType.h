#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pvgenerator_export.h"

namespace zyl {

class Database;

// The kind of a feature class: the type code its table carries in the model
// database's schema.
enum ClassType : int32_t {
    ClassTypeNone = 0,
    ClassTypeTerrainTextures = 101,
    ClassTypeTerrainSurfaces = 102,
    ClassTypeMarkups = 104,
    ClassTypeWaterAreas = 201,
    ClassTypeCoverages = 202,
    ClassTypeVegetation = 203,
    ClassTypeCityFurniture = 204,
    ClassTypeRoads = 205,
    ClassTypeRailways = 206,
    ClassTypeBarriers = 207,
    ClassTypeBuildings = 208,
    ClassTypePipelines = 209,
    ClassTypePipeConnectors = 210,
};

// The class questions of tile generation, answered from the schema (which
// is read-only once the model is open, so any thread may ask).
class PVGENERATOR_EXPORT CityClasses {
public:
    // The type code of the class with that id; ClassTypeNone for an id that
    // is no table of the schema.
    static ClassType GetClassType(const Database& database, int classID);
    // Terrain textures and surfaces, water areas, coverages, roads and
    // railways: the classes generated into the ground tile set.
    static bool IsGroundType(ClassType type);
    // Whether any of the classes is of a ground type.
    static bool ContainsGround(const Database& database, const std::vector<int16_t>& classIDs);

private:
    CityClasses() = delete;
};

} // namespace zyl
