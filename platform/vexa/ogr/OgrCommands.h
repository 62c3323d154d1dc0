#pragma once

class VexaICommand;

namespace vexaogr {

class OgrConnection;

// Select (0), describe schema (4), spatial contexts (11), aggregates (47)
// and list data stores (50); null for other types.
VexaICommand* CreateOgrCommand(OgrConnection* conn, int type);

} // namespace vexaogr
