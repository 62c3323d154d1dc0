#pragma once

#include "../VexaIInsert.h"
#include "../VexaPtr.h"
#include "../data/MemoryReader.h"
#include "SqliteConnection.h"
#include "SqliteDb.h"
#include "SqliteValues.h"

namespace vexasqlite {

class SqliteInsert : public VexaIInsert {
public:
    explicit SqliteInsert(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteInsert() override;

    VexaIFeatureReader* Execute() override;

private:
    // The class the command names, looked up again when the schema or the
    // name changed.
    Class const& TheClass();
    // What stays from row to row while the values name these properties.
    void Prepare(Class const& cls, std::vector<int> const& props);
    // The insert statement, without the value omitted (-1: with every value).
    void PrepareInsert(sqlite3* db, Class const& cls, int omitted);
    // True when the values name the prepared properties, in their order.
    bool SameProperties(Class const& cls) const;
    // The reader of the new feature's identity (the one of the last row when
    // nobody holds that any more).
    VexaIFeatureReader* IdentityReader(std::vector<vexadata::Cell> identity);

    VexaPtr<SqliteConnection> m_conn;
    std::shared_ptr<Schema const> m_schema;
    Class const* m_cls = nullptr; // in m_schema
    std::wstring m_lookedUp;      // the name m_cls was found by
    uint64_t m_version = 0;       // of m_schema
    bool m_prepared = false;
    Stmt m_insert, m_rtree;
    int m_omitted = -1;                        // the value m_insert leaves out, or -1
    std::vector<int> m_props;                  // property of each value, as prepared
    int m_mainGeometry = -1;                   // the property whose box goes into the R*Tree
    int m_rowidValue = -1;                     // the value for the rowid (without a default), or -1
    std::vector<int> m_defaultColumns;         // properties written with their defaults
    std::vector<vexadata::Cell> m_defaults;    // their values, after the given ones
    std::vector<vexadata::Column> m_idColumns; // of the identity reader
    // Per identity column: the value (or, past them, the default) it
    // repeats, kRowid or kNone (null).
    static constexpr int kRowid = -1, kNone = -2;
    std::vector<int> m_idSources;
    std::vector<vexadata::Cell> m_cells; // the values of the row being written
    std::vector<LiteralKind> m_kinds;    // of each value
    VexaPtr<vexadata::MemoryReader> m_identity;
};

} // namespace vexasqlite
