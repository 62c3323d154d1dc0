/*
 * Command that creates a spatial context, or updates one when its update flag is set, through the
 * connection pointer it holds.
 */
#pragma once

#include "../VexaICreateSpatialContext.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteCreateSpatialContext : public VexaICreateSpatialContext {
public:
    explicit SqliteCreateSpatialContext(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteCreateSpatialContext() override;

    void Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
