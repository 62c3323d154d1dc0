/*
 * Declares the select command, which keeps its own share of the connection and returns a feature
 * reader over one class.
 */
#pragma once

#include "../VexaIExtendedSelect.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

// Commands 0 and 53.
class SqliteSelect : public VexaIExtendedSelect {
public:
    explicit SqliteSelect(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteSelect() override;

    VexaIFeatureReader* Execute() override;

private:
    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
