#pragma once

#include "../VexaIDescribeSchemaMapping.h"
#include "../VexaPtr.h"
#include "OdbcConnection.h"

namespace vexaodbc {

// Command 5: the ODBC physical schema mappings, as new objects each time.
// The mappings always name every table and column (include-defaults has no
// other form here).
class OdbcDescribeSchemaMapping : public VexaIDescribeSchemaMapping {
public:
    explicit OdbcDescribeSchemaMapping(OdbcConnection* c) : m_conn(VexaPtr<OdbcConnection>::Share(c)) {}
    ~OdbcDescribeSchemaMapping() override;
    VexaPhysicalSchemaMappingCollection* Execute() override;

private:
    VexaPtr<OdbcConnection> m_conn;
};

} // namespace vexaodbc
