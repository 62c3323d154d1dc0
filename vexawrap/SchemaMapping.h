#pragma once

#include "vexawrap_export.h"

class VexaClassDefinition;
class VexaFeatureSchema;

// The mapping between the data access layer's feature schemas and the
// wrapper's definitions.
//
// A column's data type is the layer's data type number (0 to 11), -1 for a
// geometry and -2 for a property of another kind. A table's tag is kept in
// the store as the description of the class's identity property, in
// decimal; 0 writes no description, and a missing or non-numeric
// description reads as 0. A geometry column names its coordinate system
// through the spatial context association of its property.
namespace vexa {

class CoordSys;
class DatabaseDef;
class TableDef;

// A new class definition (one reference for the caller): a feature class
// when the table has a geometry column, else a plain class.
VEXAWRAP_EXPORT VexaClassDefinition* TableDefToVexaClass(TableDef const& def);

// Fills def with one table per class of the schema, in class order.
VEXAWRAP_EXPORT void SchemaToDbDef(DatabaseDef& def, VexaFeatureSchema* schema, CoordSys const* systems, int count);

// One class into one table definition; the coordinate system of a geometry
// column is the first of systems whose name is the property's spatial
// context association.
void ClassDefToTableDef(wchar_t const* schemaName, TableDef& def, VexaClassDefinition* cls, CoordSys const* systems,
                        int count);

} // namespace vexa
