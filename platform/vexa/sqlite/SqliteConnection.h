#pragma once

#include "../VexaIConnection.h"
#include "SqliteCheckpointer.h"
#include "SqliteDb.h"
#include "SqliteEndedQueries.h"
#include "SqliteRtreePack.h"
#include "SqliteSchema.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexasqlite {

// A connection of "Tesmo.SQLite" to one database file.
// Connection string: File="<path>" (required), ReadOnly=TRUE|FALSE,
// UseVexaMetadata=TRUE (accepted; metadata is always kept).
// The database runs in WAL mode, so connections on other threads read while
// one writes. Outside a transaction every write command is atomic on its own;
// inside one (BeginTransaction) the whole batch commits at once.
class SqliteConnection : public VexaIConnection {
public:
    static SqliteConnection* Create();

    wchar_t const* GetConnectionString() override;
    VexaConnectionState Open() override;
    void Close() override;
    VexaConnectionState GetConnectionState() override;
    VexaICommandCapabilities* GetCommandCapabilities() override;
    VexaICommand* CreateCommand(int type) override;
    VexaITransaction* BeginTransaction() override;
    // One statement over the table; a text column's bytes as SQLite holds
    // them, a blob (geometry WKB included) as stored.
    bool ScanStoredRows(wchar_t const* className, wchar_t const* const* properties, int count, wchar_t const* idName,
                        int64_t first, int64_t end, bool ordered, StoredRow const& row) override;

    // For the commands: the open database (throws when closed), the schema
    // as last read, and its invalidation after changes. Db() first writes
    // the R*Tree entries held back (below): whatever a command does next
    // sees the trees complete.
    sqlite3* Db();
    // The open database as it is, for inserts (which may hold entries back).
    sqlite3* InsertDb();
    std::shared_ptr<Schema const> GetSchema();
    void InvalidateSchema()
    {
        m_schema.reset();
        ++m_schemaVersion;
    }
    // Changes whenever the schema may have changed (for statement caches).
    uint64_t SchemaVersion() const { return m_schemaVersion; }
    // The File value of the connection string.
    std::wstring FilePath() const;
    bool InTransaction() const override { return m_db && !sqlite3_get_autocommit(m_db); }
    void EndTransaction() { m_transaction = false; }
    // The connection's prepared statement of the SQL text, reset and its
    // bindings cleared, kept for the next call with the same text: a write
    // command run row by row parses its SQL once. Only for statements that
    // are stepped to their end before the next call hands them out again
    // (writes, and queries read to the end at once); the caller resets it
    // after use, so that no read stays open. The cache is emptied when the
    // schema changes and when the connection closes.
    Stmt& Prepared(std::string const& sql);
    // A query's statement of the SQL text: one that an ended reader gave
    // back (KeepQuery), else a new one. A lookup by id run row by row (an
    // import's matching) then parses its SQL once; a query still reading
    // holds its own statement, so the same text may run twice at once.
    Stmt QueryStatement(std::string const& sql);
    // Takes back the statement of an ended query, reset and unbound (so no
    // read stays open), for the next query of its text; the ones used last
    // are kept (the one unused longest gives way), and none across a schema
    // change or after the connection closed.
    void KeepQuery(std::string sql, Stmt statement, uint64_t schemaVersion);

    // R*Tree entries of the rows inserted in the running transaction, not
    // yet written. An insert in a transaction keeps its row's box here;
    // everything else on the connection goes through Db(), which writes
    // them first, and so does committing; rolling back forgets them. Boxes
    // written together are packed into the tree at once (see
    // SqliteRtreePack.h), far faster than inserting them one by one.
    void HoldBox(std::wstring const& rtree, int64_t id, double const box[4]);
    bool HoldsBoxes() const { return m_heldCount != 0; }
    // Writes them (no savepoint left behind; on failure they are still held
    // and nothing of them is written).
    void WriteHeldBoxes();
    void DropHeldBoxes();

protected:
    SqliteConnection();
    ~SqliteConnection() override;

private:
    sqlite3* m_db = nullptr;
    std::shared_ptr<Schema const> m_schema;
    uint64_t m_schemaVersion = 1;
    std::wstring m_normalised;
    bool m_transaction = false;
    std::unordered_map<std::string, Stmt> m_prepared, m_retired;
    uint64_t m_preparedVersion = 0;
    EndedQueries<Stmt> m_endedQueries;
    uint64_t m_endedQueriesVersion = 0;
    struct HeldBoxes {
        std::wstring rtree;
        std::vector<RtreeEntry> entries;
    };
    std::vector<HeldBoxes> m_held; // per R*Tree, the one used last at the end
    size_t m_heldCount = 0;
    SqliteCheckpointer m_checkpointer; // a writer's in WAL mode
};

} // namespace vexasqlite
