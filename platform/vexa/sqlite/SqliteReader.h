#pragma once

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

protected:
    SqliteReader(SqliteConnection* conn, Stmt stmt, std::vector<vexadata::Column> columns,
                 VexaClassDefinition* classDef, VexaFilter* residual, int visible);
    ~SqliteReader() override;
    bool FetchRow() override;
    void CloseSource() override;

private:
    SqliteConnection* m_conn;
    Stmt m_stmt;
};

}  // namespace vexasqlite
