#pragma once

class VexaICommand;

namespace vexasqlite {

class SqliteConnection;

// A new command of the type for the connection; null for a type the
// provider does not have.
VexaICommand* CreateSqliteCommand(SqliteConnection* conn, int type);

} // namespace vexasqlite
