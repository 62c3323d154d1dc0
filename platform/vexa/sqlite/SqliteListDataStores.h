#pragma once

#include "../VexaIListDataStores.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteListDataStores : public VexaIListDataStores {
public:
    explicit SqliteListDataStores(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteListDataStores() override;

    // A file is its one data store.
    VexaIDataStoreReader* Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
