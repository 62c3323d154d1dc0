#pragma once

#include <string>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

class ISchemaSerializer;

// Hands the schema to the serializer: per table (except the change journal's
// tables) its name, its tag as description (empty for 0), identity column,
// geometry column when there is one, and every column with its data type
// (geometry columns with their coordinate system).
PVGIT_EXPORT void SerializeSchema(const vexa::DatabaseDef& def, ISchemaSerializer& serializer);

// Writes the file "schema" in the folder from the schema; true when written.
PVGIT_EXPORT bool SerializeSchema(const vexa::DatabaseDef& def, const std::wstring& folder);
PVGIT_EXPORT bool SerializeSchema(const vexa::Database* db, const std::wstring& folder);

} // namespace zyl
