#pragma once

#include "../VexaIGetSpatialContexts.h"
#include "../VexaPtr.h"
#include "OdbcConnection.h"

namespace vexaodbc {

// Command 11: the configuration's spatial contexts, or the one context
// "Default" (no coordinate system) of a data source read without one.
class OdbcGetSpatialContexts : public VexaIGetSpatialContexts {
public:
    explicit OdbcGetSpatialContexts(OdbcConnection* c) : m_conn(VexaPtr<OdbcConnection>::Share(c)) {}
    ~OdbcGetSpatialContexts() override;
    VexaISpatialContextReader* Execute() override;

private:
    VexaPtr<OdbcConnection> m_conn;
};

} // namespace vexaodbc
