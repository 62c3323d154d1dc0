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
    case 0: return new OgrSelect(conn);
    case 4: return new OgrDescribeSchema(conn);
    case 11: return new OgrGetSpatialContexts(conn);
    case 47: return new OgrSelectAggregates(conn);
    case 50: return new OgrListDataStores(conn);
    default: return nullptr;
    }
}

}  // namespace vexaogr
