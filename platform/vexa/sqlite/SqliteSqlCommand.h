#pragma once

#include "../VexaISQLCommand.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"

namespace vexasqlite {

class SqliteSqlCommand : public VexaISQLCommand {
public:
    explicit SqliteSqlCommand(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteSqlCommand() override;

    int64_t ExecuteNonQuery() override;
    VexaISQLDataReader* ExecuteReader() override;

private:
    // Binds the parameter values by name (:name, @name, $name) or, for
    // names that are numbers, by position.
    void Bind(sqlite3_stmt* s);

    VexaPtr<SqliteConnection> m_conn;
};

} // namespace vexasqlite
