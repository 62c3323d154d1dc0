/*
 * Declares the command that lists spatial contexts; it holds a shared reference, which keeps the
 * connection alive as long as the command.
 */
#pragma once

#include "../VexaIGetSpatialContexts.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteGetSpatialContexts : public VexaIGetSpatialContexts {
public:
    explicit SqliteGetSpatialContexts(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteGetSpatialContexts() override;

    VexaISpatialContextReader* Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
