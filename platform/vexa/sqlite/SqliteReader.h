#pragma once

#include <string>

#include "../data/CellReader.h"
#include "SqliteDb.h"

namespace vexasqlite {

class SqliteConnection;

// A feature reader over a prepared statement whose columns are the reader's
// columns in order (geometric ones as WKB).
class SqliteReader : public vexadata::CellReader {
public:
    static SqliteReader* Create(SqliteConnection* conn, Stmt stmt, std::vector<vexadata::Column> columns,
                                VexaClassDefinition* classDef, VexaFilter* residual, int visible = -1);
    // Gives the statement back to the connection when the reader ends, for
    // the next query of the same text (SqliteConnection::QueryStatement).
    void ReturnStatementAs(std::string sql, uint64_t schemaVersion)
    {
        m_sql = std::move(sql);
        m_schemaVersion = schemaVersion;
    }

protected:
    SqliteReader(SqliteConnection* conn, Stmt stmt, std::vector<vexadata::Column> columns,
                 VexaClassDefinition* classDef, VexaFilter* residual, int visible);
    ~SqliteReader() override;
    bool FetchRow() override;
    void CloseSource() override;

private:
    SqliteConnection* m_conn;
    Stmt m_stmt;
    std::string m_sql; // empty: the statement is not given back
    uint64_t m_schemaVersion = 0;
};

} // namespace vexasqlite
