/*
 * Maps a command type number to a new command object bound to the given connection. A type without
 * a case gives null, which OgrConnection::CreateCommand turns into an exception; the cases match
 * the types that GetCommandCapabilities reports.
 */
#include "OgrCommands.h"

#include "OgrDescribeSchema.h"
#include "OgrGetSpatialContexts.h"
#include "OgrListDataStores.h"
#include "OgrSelect.h"
#include "OgrSelectAggregates.h"

namespace vexaogr {

VexaICommand* CreateOgrCommand(OgrConnection* conn, int type)
{
    switch (type) {
    case VexaCommandType_Select: return new OgrSelect(conn);
    case VexaCommandType_DescribeSchema: return new OgrDescribeSchema(conn);
    case VexaCommandType_GetSpatialContexts: return new OgrGetSpatialContexts(conn);
    case VexaCommandType_SelectAggregates: return new OgrSelectAggregates(conn);
    case VexaCommandType_ListDataStores: return new OgrListDataStores(conn);
    default: return nullptr;
    }
}

} // namespace vexaogr
