#pragma once

class VexaICommand;

namespace vexaodbc {

class OdbcConnection;

// Select (0), describe schema (4), describe schema mapping (5), spatial
// contexts (11), aggregates (47) and list data stores (50); null for other
// types.
VexaICommand* CreateOdbcCommand(OdbcConnection* conn, int type);

} // namespace vexaodbc
