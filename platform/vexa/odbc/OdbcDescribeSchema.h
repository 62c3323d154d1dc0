#pragma once

#include "../VexaIDescribeSchema.h"
#include "../VexaPtr.h"
#include "OdbcConnection.h"

namespace vexaodbc {

// Command 4: the schemas the connection serves, as new objects each time
// (a caller may change them freely).
class OdbcDescribeSchema : public VexaIDescribeSchema {
public:
    explicit OdbcDescribeSchema(OdbcConnection* c) : m_conn(VexaPtr<OdbcConnection>::Share(c)) {}
    ~OdbcDescribeSchema() override;
    VexaFeatureSchemaCollection* Execute() override;

private:
    VexaPtr<OdbcConnection> m_conn;
};

} // namespace vexaodbc
