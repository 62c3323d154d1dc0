#pragma once

#include <cstdint>

namespace zyl {

// The kind of a feature class: the type code its table carries in the model
// database's schema (the schema template, resources/CityModelSchema.pvschema,
// gives every class one of these). The codes are named here once; every
// library above the database uses these names, never the numbers.
enum ClassType : int32_t {
    // The model's bookkeeping tables (cities, layers, data sources, ...).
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

// Whether a type code is one of the model's feature classes (terrain,
// markups and the city features) rather than its bookkeeping.
constexpr bool IsFeatureClassType(int code)
{
    return code >= ClassTypeTerrainTextures;
}

// Whether a type code is one of the city features (water areas up to pipe
// connectors), the classes with the city object and style columns.
constexpr bool IsCityFeatureClassType(int code)
{
    return code >= ClassTypeWaterAreas;
}

// Whether a type code is one of the classes a 3D model can be imported into:
// the city features from vegetation up to pipe connectors.
constexpr bool IsModelTargetClassType(int code)
{
    return code >= ClassTypeVegetation && code <= ClassTypePipeConnectors;
}

// Terrain textures and surfaces, water areas, coverages, roads and
// railways: the classes generated into the ground tile set.
constexpr bool IsGroundClassType(int code)
{
    switch (code) {
    case ClassTypeTerrainTextures:
    case ClassTypeTerrainSurfaces:
    case ClassTypeWaterAreas:
    case ClassTypeCoverages:
    case ClassTypeRoads:
    case ClassTypeRailways: return true;
    default: return false;
    }
}

// The classes the city object generator makes: markups, vegetation, city
// furniture, barriers, pipelines and pipe connectors.
constexpr bool IsObjectClassType(int code)
{
    switch (code) {
    case ClassTypeMarkups:
    case ClassTypeVegetation:
    case ClassTypeCityFurniture:
    case ClassTypeBarriers:
    case ClassTypePipelines:
    case ClassTypePipeConnectors: return true;
    default: return false;
    }
}

} // namespace zyl
