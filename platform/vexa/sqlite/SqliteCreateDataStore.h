#pragma once

#include "../VexaICreateDataStore.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteCreateDataStore : public VexaICreateDataStore {
public:
    explicit SqliteCreateDataStore(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteCreateDataStore() override;

    // Makes a new database file with the provider's tables; an existing file
    // is never touched.
    void Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
