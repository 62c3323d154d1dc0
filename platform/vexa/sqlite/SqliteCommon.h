#pragma once

// Helpers shared by the SQLite commands (internal).

#include "../data/Cell.h"
#include "SqliteDb.h"
#include "SqliteSchema.h"

#include <memory>
#include <string>
#include <vector>

namespace vexasqlite {

std::string TableName(Class const& cls);
// Throws when the schema has no such class.
Class const& FindClass(std::shared_ptr<Schema const> const& schema, std::wstring const& name);
vexadata::Column ColumnOf(Prop const& p);
void BindAll(Stmt& s, std::vector<vexadata::Cell> const& params, int first);

}  // namespace vexasqlite
