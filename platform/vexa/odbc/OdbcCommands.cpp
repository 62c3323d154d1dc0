/*
 * Maps a numeric command type to a new command bound to the connection.
 */
#include "OdbcCommands.h"

#include "OdbcDescribeSchema.h"
#include "OdbcDescribeSchemaMapping.h"
#include "OdbcGetSpatialContexts.h"
#include "OdbcListDataStores.h"
#include "OdbcSelect.h"
#include "OdbcSelectAggregates.h"

namespace vexaodbc {

VexaICommand* CreateOdbcCommand(OdbcConnection* conn, int type)
{
    // The cases must match the list in OdbcConnection::GetCommandCapabilities.
    switch (type) {
    case 0: return new OdbcSelect(conn);
    case 4: return new OdbcDescribeSchema(conn);
    case 5: return new OdbcDescribeSchemaMapping(conn);
    case 11: return new OdbcGetSpatialContexts(conn);
    case 47: return new OdbcSelectAggregates(conn);
    case 50: return new OdbcListDataStores(conn);
    // OdbcConnection::CreateCommand turns this null into an exception.
    default: return nullptr;
    }
}

} // namespace vexaodbc
