/*
 * Delete command on one connection; the count Execute returns is of table rows, without their
 * R*Tree entries.
 */
#pragma once

#include "../VexaIDelete.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteDelete : public VexaIDelete {
public:
    explicit SqliteDelete(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteDelete() override;

    int64_t Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
