#pragma once

#include "../VexaISelect.h"
#include "../VexaPtr.h"
#include "OdbcConnection.h"

namespace vexaodbc {

// Command 0, without ordering: reads the columns of the class's table and
// evaluates the filter on each row here.
class OdbcSelect : public VexaISelect {
public:
    explicit OdbcSelect(OdbcConnection* c) : m_conn(VexaPtr<OdbcConnection>::Share(c)) {}
    ~OdbcSelect() override;
    VexaIFeatureReader* Execute() override;

private:
    VexaPtr<OdbcConnection> m_conn;
};

} // namespace vexaodbc
