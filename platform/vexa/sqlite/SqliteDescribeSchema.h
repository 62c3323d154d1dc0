/*
 * Command that describes the data store's schema through the connection pointer it holds; Execute
 * hands the caller a collection detached from its smart pointer.
 */
#pragma once

#include "../VexaIDescribeSchema.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteDescribeSchema : public VexaIDescribeSchema {
public:
    explicit SqliteDescribeSchema(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteDescribeSchema() override;

    VexaFeatureSchemaCollection* Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
