#pragma once

#include "pvcoreapi_export.h"

#include "SchemaTemplate.h"

#include <map>
#include <string>
#include <vector>

namespace vexa {
class DatabaseDef;
}

namespace zyl {

class Database;

namespace api {

// Brings a model made by an older program up to the schema template the
// program ships: every column that the template gives a class of the model
// and the model's table of that class lacks is added. Rows are kept (the
// new columns are null in them), classes the template does not know and
// columns the template no longer lists stay as they are, and no class is
// added (class ids are positions; the template's new classes are for new
// models). The widened schema becomes a version of its own in every version
// of the model ("Apply database schema modification.", DbVersions::
// ApplySchemaChange); the model's copy of the schema information is
// replaced by the template, so the new columns have their names and units.
//
// The caller opens the model again afterwards: the open model's schema and
// every other pooled connection's still have the old columns. Runs on the
// thread that opened the model, before anyone else uses it.
class PVCOREAPI_EXPORT SchemaUpgrade {
public:
    // Class name to the template's columns that its table lacks, in
    // template order; classes of the template that the model lacks are left
    // out.
    using MissingColumns = std::map<std::wstring, std::vector<SchemaColumnSpec>>;
    static MissingColumns Missing(const vexa::DatabaseDef& schema, const SchemaTemplate& schemaTemplate);

    // Adds the missing columns in one transaction and commits the versions.
    // changed tells whether a column was added. False, with the reason in
    // error (may be null) and an ERROR line, when the template cannot be
    // read or the columns cannot be added (then the model is as it was), or
    // when the versions could not all be brought up to date (the columns
    // are added then).
    static bool Apply(Database& model, const std::wstring& templatePath, bool* changed, std::wstring* error);
};

} // namespace api
} // namespace zyl
