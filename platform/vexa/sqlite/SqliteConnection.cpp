#include "SqliteConnection.h"

#include "../VexaCatch.h"
#include "../VexaConnectionString.h"
#include "../VexaException.h"
#include "../VexaICommandCapabilities.h"
#include "../VexaITransaction.h"
#include "../VexaText.h"
#include "../data/Utf8.h"
#include "SqliteCommands.h"
#include "SqliteDb.h"
#include "SqliteCommon.h"
#include "SqliteFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

namespace vexasqlite {

namespace {

// SQLite keeps memory statistics under one mutex for the whole process,
// taken on every allocation and free (Debian's SQLite has no lookaside
// memory, so even parsing a statement allocates dozens of times): threads
// that each read their own connection queued on it. Nothing reads those
// statistics, so they are switched off when this library is loaded, before
// anything opens a database (SQLite accepts the setting only before it
// starts; later it answers SQLITE_MISUSE and keeps them).
[[maybe_unused]] const int g_memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

class SqliteTransaction : public VexaITransaction {
public:
    explicit SqliteTransaction(SqliteConnection* c) : m_conn(c) { m_conn->AddRef(); }
    ~SqliteTransaction() override
    {
        if (m_active) {
            VexaCatch([&] { Rollback(); });
        }
        m_conn->Release();
    }
    void Commit() override
    {
        if (!m_active)
            throw VexaException::Create(L"The transaction has ended already.");
        // The R*Tree entries held back go in first. When they cannot be
        // written the transaction stays open (and is rolled back on release):
        // rows without their entries are never committed.
        m_conn->WriteHeldBoxes();
        Finish("COMMIT");
    }
    void Rollback() override
    {
        if (!m_active)
            throw VexaException::Create(L"The transaction has ended already.");
        m_conn->DropHeldBoxes();
        Finish("ROLLBACK");
    }

private:
    void Finish(char const* sql)
    {
        m_active = false;
        m_conn->EndTransaction();
        Exec(m_conn->Db(), sql);
    }
    SqliteConnection* m_conn;
    bool m_active = true;
};

// The page cache of a connection, in MiB, unless the connection string says.
int64_t const kDefaultCacheMb = 64;

std::string JournalMode(sqlite3* db)
{
    Stmt s(db, "PRAGMA journal_mode");
    return s.Step() ? Utf8(s.Text(0)) : std::string();
}

} // namespace

SqliteConnection* SqliteConnection::Create()
{
    return new SqliteConnection();
}

SqliteConnection::SqliteConnection() : VexaIConnection(L"Tesmo.SQLite") {}

SqliteConnection::~SqliteConnection()
{
    Close();
}

std::wstring SqliteConnection::FilePath() const
{
    VexaConnectionString cs(m_connectionString.c_str());
    wchar_t const* file = cs.Get(L"File");
    return file ? file : L"";
}

wchar_t const* SqliteConnection::GetConnectionString()
{
    return m_db ? m_normalised.c_str() : m_connectionString.c_str();
}

VexaConnectionState SqliteConnection::Open()
{
    if (m_db)
        return VexaConnectionState_Open;
    VexaConnectionString cs(m_connectionString.c_str());
    wchar_t const* file = cs.Get(L"File");
    if (!file || !*file)
        throw VexaException::Create(L"The SQLite connection string names no File.");
    std::string const path = vexadata::ToUtf8(file);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw VexaException::Create((L"The SQLite file '" + std::wstring(file) + L"' does not exist.").c_str());
    // A file of no bytes is no database (SQLite would make it one at the
    // first write): refused, so that a damaged or unfinished copy is never
    // mistaken for an empty model.
    if (st.st_size == 0)
        throw VexaException::Create((L"The SQLite file '" + std::wstring(file) + L"' is empty.").c_str());
    bool const readOnly = cs.GetFlag(L"ReadOnly", false);
    int const flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    bool wal = false;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::wstring const msg = vexadata::FromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        throw VexaException::Create((L"Cannot open the SQLite file '" + std::wstring(file) + L"': " + msg).c_str());
    }
    // A file in WAL mode is read through its shared-memory file, which a
    // read-only connection cannot make on a file system mounted read-only
    // (or in a folder it may not write): such a file is read as immutable,
    // which it is to this process.
    if (readOnly && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        std::string uri = "file:";
        for (unsigned char c : path) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
                uri += char(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", unsigned(c));
                uri += hex;
            }
        }
        uri += "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            std::wstring const msg = vexadata::FromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close_v2(db);
            throw VexaException::Create((L"Cannot open the SQLite file '" + std::wstring(file) + L"': " + msg).c_str());
        }
    }
    try {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_extended_result_codes(db, 1);
        // Reading the schema also proves that the file is a database.
        Exec(db, "SELECT count(*) FROM sqlite_master");
        // Opening changes nothing in the file: WAL mode is set when this
        // provider creates a model database (it stays in the file), never
        // on a file someone else wrote. In WAL mode a commit need not sync
        // the log at once (a connection setting, nothing is written).
        wal = JournalMode(db) == "wal";
        if (wal)
            Exec(db, "PRAGMA synchronous=NORMAL");
        // The page cache: SQLite's default of 2 MB makes the upkeep of the
        // R*Tree and the indexes of a large model reread pages all the time
        // (inserts grow faster than n log n). Held boxes are packed into the
        // R*Tree, not inserted one by one, so more than 64 MB only grows the
        // memory of a large import (the pages of every row it wrote stay).
        // Pages are taken as used, so a small file costs no more.
        // "CacheSizeMB" in the connection string sets another size.
        int64_t cacheMb = kDefaultCacheMb;
        if (wchar_t const* text = cs.Get(L"CacheSizeMB")) {
            double v = 0.0;
            if (vexatext::ParseReal(std::wstring(text), v) && v >= 1 && v <= 65536)
                cacheMb = static_cast<int64_t>(v);
        }
        Exec(db, "PRAGMA cache_size=-" + std::to_string(cacheMb * 1024));
        // Statement journals in memory: a write inside a transaction keeps
        // the pages it changes in a statement journal (every update of a
        // table with a trigger does). SQLite spills one that outgrows 64 KB
        // into a temporary file and keeps writing that file, page by page
        // through system calls, for the rest of the transaction; after one
        // large statement (marking all features of a source) each later row
        // paid that. Temporary tables and sorts stay in memory too.
        Exec(db, "PRAGMA temp_store=MEMORY");
        RegisterFunctions(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    // A large commit need not wait for the log's pages to be copied into
    // the database: that runs beside it.
    if (wal && !readOnly)
        m_checkpointer.Attach(db, path);
    m_db = db;
    VexaConnectionString normal;
    normal.Set(L"File", file);
    if (cs.Has(L"ReadOnly"))
        normal.Set(L"ReadOnly", readOnly ? L"TRUE" : L"FALSE");
    if (cs.Has(L"UseVexaMetadata"))
        normal.Set(L"UseVexaMetadata", cs.GetFlag(L"UseVexaMetadata", true) ? L"TRUE" : L"FALSE");
    m_normalised = normal.ToString();
    InvalidateSchema();
    return VexaConnectionState_Open;
}

void SqliteConnection::Close()
{
    if (!m_db)
        return;
    m_prepared.clear();
    m_retired.clear();
    m_endedQueries.clear();
    DropHeldBoxes();
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The last connection to close copies what the log still holds.
    m_checkpointer.Stop();
    // Statements of commands that outlive the connection close it at the end.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_transaction = false;
    InvalidateSchema();
}

Stmt& SqliteConnection::Prepared(std::string const& sql)
{
    sqlite3* db = Db();
    // A few dozen texts at most are in use at once; past that (or after a
    // schema change) the cache starts again rather than grow with texts made
    // per call. The statements it held are kept one more round, so that a
    // caller holding two of them never finds the first one gone.
    if (m_preparedVersion != m_schemaVersion || m_prepared.size() >= 64) {
        m_retired = std::move(m_prepared);
        m_prepared.clear();
        m_preparedVersion = m_schemaVersion;
    }
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end())
        found = m_prepared.emplace(sql, Stmt(db, sql)).first;
    else
        found->second.Reset();
    return found->second;
}

Stmt SqliteConnection::QueryStatement(std::string const& sql)
{
    sqlite3* db = Db();
    if (m_endedQueriesVersion == m_schemaVersion) {
        if (Stmt statement = m_endedQueries.take(sql))
            return statement;
    }
    return Stmt(db, sql);
}

void SqliteConnection::KeepQuery(std::string sql, Stmt statement, uint64_t schemaVersion)
{
    if (!m_db || !statement || schemaVersion != m_schemaVersion)
        return;
    statement.Reset();
    if (m_endedQueriesVersion != m_schemaVersion) {
        m_endedQueries.clear();
        m_endedQueriesVersion = m_schemaVersion;
    }
    // Queries built per call (a filter's texts vary) do not pile up: a few
    // dozen stay, those ended last.
    m_endedQueries.keep(std::move(sql), std::move(statement));
}

VexaConnectionState SqliteConnection::GetConnectionState()
{
    return m_db ? VexaConnectionState_Open : VexaConnectionState_Closed;
}

VexaICommandCapabilities* SqliteConnection::GetCommandCapabilities()
{
    return VexaICommandCapabilities::Create(
        {VexaCommandType_Select, VexaCommandType_Insert, VexaCommandType_Delete, VexaCommandType_Update,
         VexaCommandType_DescribeSchema, VexaCommandType_ApplySchema, VexaCommandType_CreateSpatialContext,
         VexaCommandType_GetSpatialContexts, VexaCommandType_SQLCommand, VexaCommandType_SelectAggregates,
         VexaCommandType_CreateDataStore, VexaCommandType_ListDataStores, VexaCommandType_ExtendedSelect});
}

sqlite3* SqliteConnection::Db()
{
    if (!m_db)
        throw VexaException::Create(L"The SQLite connection is not open.");
    if (m_heldCount)
        WriteHeldBoxes();
    return m_db;
}

sqlite3* SqliteConnection::InsertDb()
{
    if (!m_db)
        throw VexaException::Create(L"The SQLite connection is not open.");
    return m_db;
}

namespace {

// Past this many held entries they are written (memory: 40 bytes each,
// and about as much again while they are packed): an import of millions of
// features holds at most 20 MB of them, and each later batch goes into the
// tree as leaves of its own.
size_t const kMostHeld = size_t(1) << 19;

// Fewer entries than this go in one by one: packing pays for its checks of
// the tree from about 50 entries on (64 boxes took 0.12 ms packed into an
// empty tree against 0.17 ms one by one, 256 boxes 0.17 against 0.65).
size_t const kFewestPacked = 64;

} // namespace

void SqliteConnection::HoldBox(std::wstring const& rtree, int64_t id, double const box[4])
{
    if (m_heldCount >= kMostHeld)
        WriteHeldBoxes();
    if (m_held.empty() || m_held.back().rtree != rtree) {
        auto found = std::find_if(m_held.begin(), m_held.end(), [&](HeldBoxes const& h) { return h.rtree == rtree; });
        if (found == m_held.end()) {
            m_held.push_back({rtree, {}});
        } else {
            // The one in use goes last, where the next row looks first.
            std::rotate(found, found + 1, m_held.end());
        }
    }
    RtreeEntry e{id, {box[0], box[1], box[2], box[3]}};
    m_held.back().entries.push_back(e);
    ++m_heldCount;
}

void SqliteConnection::DropHeldBoxes()
{
    m_held.clear();
    m_heldCount = 0;
}

void SqliteConnection::WriteHeldBoxes()
{
    if (!m_heldCount || !m_db)
        return;
    // Outside a transaction the one they belonged to has ended without
    // them: SQLite rolls a transaction back by itself after some errors.
    if (sqlite3_get_autocommit(m_db)) {
        DropHeldBoxes();
        return;
    }
    // What the program sees as the last inserted rowid stays that of the
    // last row (the module's inserts would leave the same).
    int64_t const lastRowid = sqlite3_last_insert_rowid(m_db);
    Exec(m_db, "SAVEPOINT vexa_rtree");
    try {
        for (HeldBoxes const& h : m_held) {
            if (h.entries.size() >= kFewestPacked && AddToRtree(m_db, h.rtree, h.entries))
                continue;
            Stmt put(m_db, "INSERT OR REPLACE INTO " + QuoteName(h.rtree) +
                               " (id, minx, maxx, miny, maxy) VALUES (?, ?, ?, ?, ?)");
            for (RtreeEntry const& e : h.entries)
                PutBox(put, e.id, e.box);
        }
        Exec(m_db, "RELEASE vexa_rtree");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO vexa_rtree", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE vexa_rtree", nullptr, nullptr, nullptr);
        sqlite3_set_last_insert_rowid(m_db, lastRowid);
        throw;
    }
    sqlite3_set_last_insert_rowid(m_db, lastRowid);
    DropHeldBoxes();
}

std::shared_ptr<Schema const> SqliteConnection::GetSchema()
{
    if (!m_schema)
        m_schema = LoadSchema(Db());
    return m_schema;
}

VexaICommand* SqliteConnection::CreateCommand(int type)
{
    if (!m_db && type != VexaCommandType_CreateDataStore && type != VexaCommandType_ListDataStores)
        throw VexaException::Create(L"The SQLite connection is not open.");
    VexaICommand* c = CreateSqliteCommand(this, type);
    if (!c)
        throw VexaException::Create(
            (L"The SQLite provider has no command of type " + std::to_wstring(type) + L".").c_str());
    return c;
}

VexaITransaction* SqliteConnection::BeginTransaction()
{
    if (m_transaction || InTransaction())
        throw VexaException::Create(L"A transaction is running on this connection already.");
    Exec(Db(), "BEGIN IMMEDIATE");
    m_transaction = true;
    return new SqliteTransaction(this);
}

bool SqliteConnection::ScanStoredRows(wchar_t const* className, wchar_t const* const* properties, int count,
                                      wchar_t const* idName, int64_t first, int64_t end, bool ordered,
                                      StoredRow const& row)
{
    if (!className || !idName || (count > 0 && !properties))
        return false;
    auto const schema = GetSchema();
    Class const* cls = schema->Find(className);
    if (!cls || cls->Find(idName) < 0)
        return false;
    std::string list;
    std::vector<bool> geometric;
    for (int i = 0; i < count; ++i) {
        int const index = properties[i] ? cls->Find(properties[i]) : -1;
        if (index < 0)
            return false;
        Prop const& p = cls->props[size_t(index)];
        list += (i ? ", " : "") + QuoteName(p.name);
        geometric.push_back(p.propertyType == VexaPropertyType_GeometricProperty);
    }
    if (list.empty())
        return false;
    std::string const id = QuoteName(cls->props[size_t(cls->Find(idName))].name);
    std::string sql = "SELECT " + list + " FROM " + TableName(*cls) + " WHERE " + id + " >= ? AND " + id + " < ?";
    if (ordered)
        sql += " ORDER BY " + id;
    Stmt s(Db(), sql);
    s.BindInt(1, first);
    s.BindInt(2, end);
    std::vector<VexaStoredValue> values(static_cast<size_t>(count));
    while (s.Step()) {
        for (int i = 0; i < count; ++i) {
            VexaStoredValue& v = values[size_t(i)];
            sqlite3_stmt* const st = s.get();
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                v.kind = VexaStoredValue::Integer;
                v.integer = sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                v.kind = VexaStoredValue::Real;
                v.real = sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT:
                v.kind = VexaStoredValue::Text;
                v.bytes = sqlite3_column_text(st, i);
                v.length = sqlite3_column_bytes(st, i);
                break;
            case SQLITE_BLOB:
                v.kind = geometric[size_t(i)] ? VexaStoredValue::Wkb : VexaStoredValue::Blob;
                v.bytes = sqlite3_column_blob(st, i);
                v.length = sqlite3_column_bytes(st, i);
                break;
            default: v.kind = VexaStoredValue::Null; break;
            }
        }
        if (!row(values.data()))
            break;
    }
    return true;
}

} // namespace vexasqlite
