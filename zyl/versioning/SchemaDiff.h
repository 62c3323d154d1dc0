#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

// What a newer schema has that an older one lacks: new tables (in the newer
// schema's order) and, per table, new columns. Removed tables and columns
// and changed types are not represented.
struct PVGIT_EXPORT SchemaDiff {
    std::vector<std::wstring> newTables;
    std::map<std::wstring, std::set<std::wstring>> newColumns;
};

// Adds to diff (not emptied first) what newer has and older lacks, journal
// tables left out, with one INFO line per new table and per new column.
// True when diff holds anything afterwards.
PVGIT_EXPORT bool DiffSchemas(SchemaDiff* diff, const vexa::DatabaseDef& newer, const vexa::DatabaseDef& older);

} // namespace zyl
