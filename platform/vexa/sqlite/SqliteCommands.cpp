/*
 * Maps a command type to a new command object bound to the given connection. The types handled
 * here and those listed by SqliteConnection::GetCommandCapabilities must stay the same, or a type
 * announced there could not be created. A null result is turned into an exception by
 * SqliteConnection::CreateCommand.
 */
#include "SqliteCommands.h"

#include "SqliteApplySchema.h"
#include "SqliteCreateDataStore.h"
#include "SqliteCreateSpatialContext.h"
#include "SqliteDelete.h"
#include "SqliteDescribeSchema.h"
#include "SqliteGetSpatialContexts.h"
#include "SqliteInsert.h"
#include "SqliteListDataStores.h"
#include "SqliteSelect.h"
#include "SqliteSelectAggregates.h"
#include "SqliteSqlCommand.h"
#include "SqliteUpdate.h"

namespace vexasqlite {

VexaICommand* CreateSqliteCommand(SqliteConnection* conn, int type)
{
    switch (type) {
    case VexaCommandType_Select:
    case VexaCommandType_ExtendedSelect: return new SqliteSelect(conn);
    case VexaCommandType_SelectAggregates: return new SqliteSelectAggregates(conn);
    case VexaCommandType_Insert: return new SqliteInsert(conn);
    case VexaCommandType_Update: return new SqliteUpdate(conn);
    case VexaCommandType_Delete: return new SqliteDelete(conn);
    case VexaCommandType_DescribeSchema: return new SqliteDescribeSchema(conn);
    case VexaCommandType_ApplySchema: return new SqliteApplySchema(conn);
    case VexaCommandType_CreateSpatialContext: return new SqliteCreateSpatialContext(conn);
    case VexaCommandType_GetSpatialContexts: return new SqliteGetSpatialContexts(conn);
    // This command and ListDataStores can be created while the connection is closed, so their
    // constructors must not need an open database.
    case VexaCommandType_CreateDataStore: return new SqliteCreateDataStore(conn);
    case VexaCommandType_ListDataStores: return new SqliteListDataStores(conn);
    case VexaCommandType_SQLCommand: return new SqliteSqlCommand(conn);
    default: return nullptr;
    }
}

} // namespace vexasqlite
