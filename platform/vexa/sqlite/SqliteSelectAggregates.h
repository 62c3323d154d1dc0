/*
 * Declares the aggregate select command, which keeps its own share of the connection and returns
 * its one result row through a data reader.
 */
#pragma once

#include "../VexaISelectAggregates.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

// Command 47.
class SqliteSelectAggregates : public VexaISelectAggregates {
public:
    explicit SqliteSelectAggregates(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteSelectAggregates() override;

    VexaIDataReader* Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
