#pragma once

#include "../VexaISelectAggregates.h"
#include "../VexaPtr.h"
#include "OdbcConnection.h"

namespace vexaodbc {

// Command 47: Count() and SpatialExtents(), computed over the rows read
// (the filter is evaluated here, so the data source cannot count).
class OdbcSelectAggregates : public VexaISelectAggregates {
public:
    explicit OdbcSelectAggregates(OdbcConnection* c) : m_conn(VexaPtr<OdbcConnection>::Share(c)) {}
    ~OdbcSelectAggregates() override;
    VexaIDataReader* Execute() override;

private:
    VexaPtr<OdbcConnection> m_conn;
};

} // namespace vexaodbc
