#pragma once

// The schema a "Tesmo.ODBC" connection serves (internal): feature schemas,
// the ODBC physical schema mapping and the spatial contexts, read either
// from the data source's catalog or from a configuration document; and
// where each property of a class is read from.

#include "../VexaClassDefinition.h"
#include "../VexaFeatureSchemaCollection.h"
#include "../VexaPhysicalSchemaMappingCollection.h"
#include "../VexaPtr.h"
#include "../data/SpatialContextListReader.h"

#include <string>
#include <vector>

namespace vexaodbc {

class OdbcConnection;

struct OdbcStore {
    VexaPtr<VexaFeatureSchemaCollection> schemas;
    VexaPtr<VexaPhysicalSchemaMappingCollection> mappings;
    std::vector<vexadata::SpatialContextRow> contexts;
};

// The name of the one schema of a data source read without configuration,
// and of its one spatial context (no coordinate system).
extern wchar_t const kSchemaName[];
extern wchar_t const kDefaultContext[];

// Every table and view of the data source as a class without geometry: its
// columns as data properties, its primary key as identity, one class
// override per class naming its table and columns.
OdbcStore ReadCatalog(OdbcConnection& conn);
// The schemas, the ODBC mapping and the spatial contexts of a configuration
// document; throws when it is malformed or holds no feature schema.
OdbcStore ReadConfiguration(std::string const& utf8);

// Where one property of a class is read from.
struct PropertySource {
    enum Kind {
        None,     // not stored in a column (reads as null)
        Column,   // a data property: one column
        Ordinates // a point: the X, Y and (when named) Z columns
    } kind = None;
    std::wstring column, x, y, z;
};

struct ClassSource {
    VexaPtr<VexaClassDefinition> definition;
    std::wstring owner, table;
    // One per property of the definition, in its order.
    std::vector<PropertySource> properties;
};

// The class named "Class", ":Class" or "Schema:Class"; throws when there is none.
ClassSource ResolveClass(OdbcStore const& store, std::wstring const& qualified);

} // namespace vexaodbc
