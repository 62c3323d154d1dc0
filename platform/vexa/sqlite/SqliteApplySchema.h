/*
 * Declares the command that applies a schema; it holds a counted reference to its connection for
 * its whole life.
 */
#pragma once

#include "../VexaIApplySchema.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteApplySchema : public VexaIApplySchema {
public:
    explicit SqliteApplySchema(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteApplySchema() override;

    void Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
