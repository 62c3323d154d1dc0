#pragma once

// Enumerations of schemas, commands and connections. The numbers are passed
// by callers (command type numbers, class types) and never change.

enum VexaClassType { VexaClassType_Class = 0, VexaClassType_FeatureClass = 1 };

enum VexaPropertyType {
    VexaPropertyType_DataProperty = 0,
    VexaPropertyType_ObjectProperty = 1,
    VexaPropertyType_GeometricProperty = 2
};

// Bits of a geometric property's geometry types mask.
enum VexaGeometricType {
    VexaGeometricType_Point = 1,
    VexaGeometricType_Curve = 2,
    VexaGeometricType_Surface = 4,
    VexaGeometricType_Solid = 8,
    VexaGeometricType_All = 15
};

enum VexaOrderingOption { VexaOrderingOption_Ascending = 0, VexaOrderingOption_Descending = 1 };

// Command type numbers of VexaIConnection::CreateCommand.
enum VexaCommandType {
    VexaCommandType_Select = 0,
    VexaCommandType_Insert = 1,
    VexaCommandType_Delete = 2,
    VexaCommandType_Update = 3,
    VexaCommandType_DescribeSchema = 4,
    VexaCommandType_DescribeSchemaMapping = 5,
    VexaCommandType_ApplySchema = 6,
    VexaCommandType_CreateSpatialContext = 9,
    VexaCommandType_GetSpatialContexts = 11,
    VexaCommandType_SQLCommand = 12,
    VexaCommandType_SelectAggregates = 47,
    VexaCommandType_CreateDataStore = 48,
    VexaCommandType_ListDataStores = 50,
    VexaCommandType_ExtendedSelect = 53
};

enum VexaConnectionState { VexaConnectionState_Closed = 0, VexaConnectionState_Open = 1 };
