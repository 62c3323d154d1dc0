#pragma once

class VexaICommand;

namespace vexasqlite {

class SqliteConnection;

// Describe (4) and apply (6) schema, spatial contexts (9, 11), create (48)
// and list (50) data stores, SQL (12); null for other types.
VexaICommand* CreateSqliteSchemaCommand(SqliteConnection* conn, int type);

}  // namespace vexasqlite
