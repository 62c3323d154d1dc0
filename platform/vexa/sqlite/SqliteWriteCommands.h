#pragma once

class VexaICommand;

namespace vexasqlite {

class SqliteConnection;

// Insert (1), update (3) and delete (2); null for other types.
VexaICommand* CreateSqliteWriteCommand(SqliteConnection* conn, int type);

}  // namespace vexasqlite
