#pragma once

#include "../VexaIUpdate.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteUpdate : public VexaIUpdate {
public:
    explicit SqliteUpdate(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteUpdate() override;

    int64_t Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

}  // namespace vexasqlite
