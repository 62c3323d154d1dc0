#pragma once

#include "../VexaIListDataStores.h"
#include "../VexaPtr.h"
#include "OdbcConnection.h"

namespace vexaodbc {

// Command 50 (also on a closed connection): the data source names that the
// driver manager knows (user and system ones), each with its driver as the
// description.
class OdbcListDataStores : public VexaIListDataStores {
public:
    explicit OdbcListDataStores(OdbcConnection* c) : m_conn(VexaPtr<OdbcConnection>::Share(c)) {}
    ~OdbcListDataStores() override;
    VexaIDataStoreReader* Execute() override;

private:
    VexaPtr<OdbcConnection> m_conn;
};

} // namespace vexaodbc
