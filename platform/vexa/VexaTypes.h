#pragma once

// Enumerations of the data access layer. The numbers are stored and passed
// around by callers (compiled filter programs, scripts, schemas), so they never
// change. The geometry type and dimensionality codes (VexaGeometryType,
// VexaDimensionality) are those of the VGF encoding, named in VgfFormat.h.

#include "VgfFormat.h"

enum VexaDataType {
    VexaDataType_Boolean = 0,
    VexaDataType_Byte = 1,
    VexaDataType_DateTime = 2,
    VexaDataType_Decimal = 3,
    VexaDataType_Double = 4,
    VexaDataType_Int16 = 5,
    VexaDataType_Int32 = 6,
    VexaDataType_Int64 = 7,
    VexaDataType_Single = 8,
    VexaDataType_String = 9,
    VexaDataType_BLOB = 10,
    VexaDataType_CLOB = 11
};

enum VexaComparisonOperations {
    VexaComparisonOperations_EqualTo = 0,
    VexaComparisonOperations_NotEqualTo = 1,
    VexaComparisonOperations_GreaterThan = 2,
    VexaComparisonOperations_GreaterThanOrEqualTo = 3,
    VexaComparisonOperations_LessThan = 4,
    VexaComparisonOperations_LessThanOrEqualTo = 5,
    VexaComparisonOperations_Like = 6
};

enum VexaBinaryLogicalOperations { VexaBinaryLogicalOperations_And = 0, VexaBinaryLogicalOperations_Or = 1 };

enum VexaUnaryLogicalOperations { VexaUnaryLogicalOperations_Not = 0 };

enum VexaBinaryOperations {
    VexaBinaryOperations_Add = 0,
    VexaBinaryOperations_Subtract = 1,
    VexaBinaryOperations_Multiply = 2,
    VexaBinaryOperations_Divide = 3
};

enum VexaUnaryOperations { VexaUnaryOperations_Negate = 0 };

// Spatial relation of a property's geometry (first) to a given geometry (second).
enum VexaSpatialOperations : int {
    VexaSpatialOperations_Contains = 0,
    VexaSpatialOperations_Crosses = 1,
    VexaSpatialOperations_Disjoint = 2,
    VexaSpatialOperations_Equals = 3,
    VexaSpatialOperations_Intersects = 4,
    VexaSpatialOperations_Overlaps = 5,
    VexaSpatialOperations_Touches = 6,
    VexaSpatialOperations_Within = 7,
    VexaSpatialOperations_CoveredBy = 8,
    VexaSpatialOperations_Inside = 9,
    VexaSpatialOperations_EnvelopeIntersects = 10
};

enum VexaDistanceOperations { VexaDistanceOperations_Beyond = 0, VexaDistanceOperations_Within = 1 };
