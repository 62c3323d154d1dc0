#pragma once

#include "pvcoreapi_export.h"

namespace vexa {
class Row;
class Table;
} // namespace vexa

namespace zyl {

class SchemaInfo;

namespace api {

struct VexaDataImportConfig;

// Fills the record of one model feature from one row of a vector source,
// once per row of an import (VexaDataImporter). One mapping object serves
// one import: init, map for every row, cleanup.
//
// The target record is the importer's reused record of the target class:
// a value left undefined is not written, a null value is written as null.
// The external id set to null asks the importer for the source's identity;
// left undefined, the feature gets none (it is inserted on every import).
// A geometry set by the mapping is in source coordinates and units.
class PVCOREAPI_EXPORT IPropertyMapping {
public:
    IPropertyMapping() = default;
    IPropertyMapping(const IPropertyMapping&) = default;
    IPropertyMapping& operator=(const IPropertyMapping&) = default;
    virtual ~IPropertyMapping();

    // Prepares one import; source is open and its current row is the row
    // map will see. False: the mapping cannot run (it logged why and has
    // cleaned up).
    virtual bool init(const VexaDataImportConfig* config, const SchemaInfo& schema, const vexa::Table* source,
                      vexa::Row* target) = 0;
    // False: this row is not written.
    virtual bool map(const vexa::Row* source, vexa::Row* target) = 0;
    // True once a mapping error happened: the import stops and fails.
    virtual bool failed() = 0;
    virtual void cleanup(const vexa::Table* source, vexa::Row* target) = 0;
};

} // namespace api
} // namespace zyl
