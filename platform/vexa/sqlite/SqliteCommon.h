#pragma once

// Helpers shared by the SQLite commands (internal).

#include "../data/Cell.h"
#include "SqliteDb.h"
#include "SqliteSchema.h"

#include <memory>
#include <string>
#include <vector>

class VexaPropertyValueCollection;

namespace vexasqlite {

std::string TableName(Class const& cls);
// Throws when the schema has no such class.
Class const& FindClass(std::shared_ptr<Schema const> const& schema, std::wstring const& name);
vexadata::Column ColumnOf(Prop const& p);
void BindAll(Stmt& s, std::vector<vexadata::Cell> const& params, int first);

class SqliteConnection;
struct SqlFilter;

bool IsInteger(VexaDataType t);
// The identity property that is the table's rowid, or -1.
int RowidIdentity(Class const& cls);
// Index of each property value's property; throws for unknown ones. The
// indexes of an earlier call (likely, may be null) are tried first: a
// command run row by row names the same properties each time.
std::vector<int> ValueProps(Class const& cls, ::VexaPropertyValueCollection* values,
                            std::vector<int> const* likely = nullptr);
// The rowids of the rows the filter selects, the part evaluated here included.
std::vector<int64_t> SelectedRowids(SqliteConnection* conn, Class const& cls, SqlFilter& filter);
// Puts a box into an R*Tree insert statement (id, minx, maxx, miny, maxy) and runs it.
void PutBox(Stmt& s, int64_t id, double const box[4]);

} // namespace vexasqlite
