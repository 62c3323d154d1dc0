#pragma once

#include "../VexaIInsert.h"
#include "../VexaPtr.h"
#include "SqliteConnection.h"
#include "SqliteDb.h"

namespace vexasqlite {

class SqliteInsert : public VexaIInsert {
public:
    explicit SqliteInsert(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteInsert() override;

    VexaIFeatureReader* Execute() override;

private:
    void Prepare(sqlite3* db, Class const& cls, std::vector<int> const& props);
    // True when the values name the prepared properties, in their order.
    bool SameProperties(Class const& cls) const;

    VexaPtr<SqliteConnection> m_conn;
    Stmt m_insert, m_rtree;
    std::vector<int> m_props;    // property of each value, as prepared
    std::vector<int> m_columns;  // property of each bound column
    std::vector<vexadata::Cell> m_defaults;       // of the columns after the values
    std::vector<vexadata::Column> m_idColumns;    // of the identity reader
    std::vector<vexadata::Cell> m_cells;          // the row being written
    std::wstring m_class;
    uint64_t m_version = 0;
};

}  // namespace vexasqlite
