/*
 * Turns a numeric command type into one of seven command objects that manage a SQLite data store:
 * its schema, spatial contexts, database file and raw SQL. CreateSqliteSchemaCommand builds the
 * command, the caller fills in its inherited inputs, and Execute, ExecuteNonQuery or ExecuteReader
 * does the work. The commands share state only through the SqliteConnection they hold, which
 * supplies the database handle, the file path and a cached schema. Commands that change the
 * database call InvalidateSchema so that a later GetSchema does not work from outdated classes.
 */
#include "SqliteSchemaCommands.h"

#include "../VexaClassCollection.h"
#include "../VexaClassDefinition.h"
#include "../VexaConnectionString.h"
#include "../VexaException.h"
#include "../VexaFeatureSchema.h"
#include "../VexaFeatureSchemaCollection.h"
#include "../VexaIApplySchema.h"
#include "../VexaICreateDataStore.h"
#include "../VexaICreateSpatialContext.h"
#include "../VexaIDataStorePropertyDictionary.h"
#include "../VexaIDescribeSchema.h"
#include "../VexaIGetSpatialContexts.h"
#include "../VexaIListDataStores.h"
#include "../VexaISQLCommand.h"
#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "../VexaPtr.h"
#include "../data/ListReaders.h"
#include "../data/Utf8.h"
#include "SqliteCommands.h"
#include "SqliteConnection.h"
#include "SqliteDb.h"
#include "SqliteReader.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vexasqlite {

using vexadata::Cell;

namespace {

class SqliteDescribeSchema : public VexaIDescribeSchema {
public:
    explicit SqliteDescribeSchema(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    VexaFeatureSchemaCollection* Execute() override
    {
        // An empty m_schema means no filter. As the store has exactly one schema, any other name
        // than kSchemaName is an error rather than an empty result.
        if (!m_schema.empty() && m_schema != kSchemaName)
            throw VexaException::Create((L"The data store has no schema '" + m_schema + L"'.").c_str());
        auto const schema = m_conn->GetSchema();
        VexaPtr<VexaFeatureSchemaCollection> result(VexaFeatureSchemaCollection::Create());
        VexaPtr<VexaFeatureSchema> fs(VexaFeatureSchema::Create(kSchemaName, nullptr));
        VexaPtr<VexaClassCollection> classes(fs->GetClasses());
        for (auto const& c : schema->classes) {
            VexaPtr<VexaClassDefinition> def(ToClassDefinition(c));
            classes->Add(def.get());
        }
        result->Add(fs.get());
        // Detach hands the collection to the caller; without it the smart pointer would release
        // the result on return.
        return result.Detach();
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

class SqliteApplySchema : public VexaIApplySchema {
public:
    explicit SqliteApplySchema(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    void Execute() override
    {
        // Read outside the try block: if this fails, nothing has been applied and the cache can
        // stay.
        auto const current = m_conn->GetSchema();
        try {
            ApplySchema(m_conn->Db(), m_schema, *current);
        } catch (...) {
            // A failed apply drops the cache too, so no later command relies on classes read
            // before the attempt.
            m_conn->InvalidateSchema();
            throw;
        }
        m_conn->InvalidateSchema();
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

class SqliteCreateSpatialContext : public VexaICreateSpatialContext {
public:
    explicit SqliteCreateSpatialContext(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    void Execute() override
    {
        CreateSpatialContext(m_conn->Db(), {m_name, m_description, m_cs, m_wkt}, m_update);
        // Reached only when CreateSpatialContext did not throw.
        m_conn->InvalidateSchema();
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

class SqliteGetSpatialContexts : public VexaIGetSpatialContexts {
public:
    explicit SqliteGetSpatialContexts(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    VexaISpatialContextReader* Execute() override
    {
        // The rows are copied into a list first, so the returned reader walks memory and not an
        // open SQL statement.
        std::vector<vexadata::SpatialContextRow> rows;
        for (auto const& sc : ReadSpatialContexts(m_conn->Db()))
            rows.push_back({sc.name, sc.description, sc.cs, sc.wkt});
        return vexadata::SpatialContextListReader::Create(std::move(rows));
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

// Works on a database handle of its own, opened and closed within Execute; the connection serves
// only as a source for the file path.
class SqliteCreateDataStore : public VexaICreateDataStore {
public:
    explicit SqliteCreateDataStore(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    // Makes a new database file with the provider's tables; an existing file
    // is never touched.
    void Execute() override
    {
        // The File property wins; the connection's own path is the fallback when the property is
        // null or empty.
        wchar_t const* file = m_properties->GetProperty(L"File");
        std::wstring path = file ? file : L"";
        if (path.empty())
            path = m_conn->FilePath();
        if (path.empty())
            throw VexaException::Create(L"Create data store needs the property File.");
        std::string const native = vexadata::ToUtf8(path);
        // Any entry at this path counts as existing, a directory included. The cleanup further
        // down deletes the file by name, so it depends on this refusal.
        struct stat st;
        if (::stat(native.c_str(), &st) == 0)
            throw VexaException::Create((L"The file '" + path + L"' exists already.").c_str());
        sqlite3* db = nullptr;
        int const rc = sqlite3_open_v2(native.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
        if (rc != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. SQLite leaves
            // db null when it could not allocate a handle, hence the fixed text.
            std::wstring const msg = vexadata::FromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close_v2(db);
            throw VexaException::Create((L"Cannot create the SQLite file '" + path + L"': " + msg).c_str());
        }
        try {
            // SQLite cannot switch to WAL inside a transaction, so this must come before BEGIN.
            Exec(db, "PRAGMA journal_mode=WAL");
            Exec(db, "BEGIN");
            EnsureMetadata(db);
            Exec(db, "COMMIT");
        } catch (...) {
            // Close before unlinking, so that SQLite no longer uses the files. WAL mode keeps two
            // companions beside the database: for a.db they are a.db-wal and a.db-shm.
            sqlite3_close_v2(db);
            ::unlink(native.c_str());
            ::unlink((native + "-wal").c_str());
            ::unlink((native + "-shm").c_str());
            throw;
        }
        sqlite3_close_v2(db);
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

class SqliteListDataStores : public VexaIListDataStores {
public:
    explicit SqliteListDataStores(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    // A file is its one data store.
    VexaIDataStoreReader* Execute() override
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        std::wstring const file = m_conn->FilePath();
        // Without a file path the reader is simply empty.
        if (!file.empty())
            rows.emplace_back(file, L"SQLite database file");
        return vexadata::DataStoreListReader::Create(std::move(rows));
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

class SqliteSqlCommand : public VexaISQLCommand {
public:
    explicit SqliteSqlCommand(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}

    // Runs every statement in the text, one after the other. No transaction is opened here, so
    // when a later statement fails, earlier ones are not undone by this method.
    int64_t ExecuteNonQuery() override
    {
        sqlite3* db = m_conn->Db();
        std::string const sql = vexadata::ToUtf8(m_sql);
        char const* tail = sql.c_str();
        char const* const end = sql.c_str() + sql.size();
        int64_t changes = 0;
        bool schemaChanged = false;
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            char const* next = nullptr;
            // Compiles only the first statement from tail on and sets next just behind it. In
            // "CREATE TABLE t(a); INSERT INTO t VALUES(1)" the INSERT is compiled after the CREATE
            // has run, which it needs to find t.
            if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &raw, &next) != SQLITE_OK)
                Fail(db, "SQL statement failed");
            // Must advance before the continue below, or a trailing comment would loop forever.
            tail = next;
            if (!raw)
                continue;  // blanks or a comment
            StmtHolder h{raw};
            // The full parameter set is bound to each statement, so a statement that lacks one of
            // the names makes Bind throw.
            Bind(raw);
            // Coarser than the name suggests: an INSERT sets it as well as a CREATE TABLE, and
            // once set it stays set.
            schemaChanged = schemaChanged || !sqlite3_stmt_readonly(raw);
            int rc;
            // Result rows are discarded, but stepping must go on until the statement is done for
            // it to take full effect.
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                // Statements before the failing one may have changed tables already, so the cache
                // is dropped before the error is raised.
                if (schemaChanged)
                    m_conn->InvalidateSchema();
                Fail(db, "SQL statement failed");
            }
            changes += sqlite3_changes(db);
        }
        if (schemaChanged)
            m_conn->InvalidateSchema();
        return changes;
    }

    VexaISQLDataReader* ExecuteReader() override
    {
        sqlite3* db = m_conn->Db();
        Stmt s(db, vexadata::ToUtf8(m_sql));
        Bind(s.get());
        std::vector<vexadata::Column> columns;
        // Columns are described before s is moved into the reader. Every column is declared as a
        // computed string, whatever its values hold.
        for (int i = 0; i < s.ColumnCount(); ++i) {
            vexadata::Column c;
            c.name = vexadata::FromUtf8(sqlite3_column_name(s.get(), i));
            c.computed = true;
            c.dataType = VexaDataType_String;
            columns.push_back(c);
        }
        return SqliteReader::Create(m_conn.get(), std::move(s), std::move(columns), nullptr, nullptr);
    }

private:
    // Finalizes the statement at the end of each loop pass, also when Bind or Fail throws.
    struct StmtHolder {
        sqlite3_stmt* s;
        ~StmtHolder() { sqlite3_finalize(s); }
    };

    // Binds the parameter values by name (:name, @name, $name) or, for
    // names that are numbers, by position.
    void Bind(sqlite3_stmt* s)
    {
        for (int i = 0; i < m_parameters->GetCount(); ++i) {
            VexaPtr<VexaPropertyValue> pv(m_parameters->GetItem(i));
            std::string const name = vexadata::ToUtf8(pv->NameText());
            int index = 0;
            // SQLite numbers parameters from 1 and returns 0 for an unknown name, so 0 means keep
            // trying. For "id" it looks up :id, @id, $id and ?id in turn and the first match wins;
            // "2" is found as ?2.
            for (char const* prefix : {":", "@", "$", "?"})
                if (!index)
                    index = sqlite3_bind_parameter_index(s, (prefix + name).c_str());
            if (!index)
                throw VexaException::Create(
                    (L"The SQL statement has no parameter '" + std::wstring(pv->NameText()) + L"'.").c_str());
            Cell const c = NaturalValue(pv->PeekValue());
            int rc = SQLITE_OK;
            switch (c.kind) {
            case Cell::Null: rc = sqlite3_bind_null(s, index); break;
            case Cell::Int: rc = sqlite3_bind_int64(s, index, c.i); break;
            case Cell::Real: rc = sqlite3_bind_double(s, index, c.d); break;
            case Cell::Text: {
                std::string const u = vexadata::ToUtf8(c.s);
                // SQLITE_TRANSIENT makes SQLite take its own copy, needed because u is gone before
                // the statement is stepped.
                rc = sqlite3_bind_text(s, index, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                // A null pointer would bind SQL NULL, so an empty blob passes a non-null pointer
                // with length 0 and stays a zero-length blob.
                rc = sqlite3_bind_blob64(s, index, c.b.empty() ? "" : static_cast<void const*>(c.b.data()),
                                         c.b.size(), SQLITE_TRANSIENT);
                break;
            }
            if (rc != SQLITE_OK)
                Fail(sqlite3_db_handle(s), "SQL parameter failed");
        }
    }

    VexaPtr<SqliteConnection> m_conn;
};

}  // namespace

// Returns a newly allocated command, or null for a type not handled here, so callers must check
// the result.
VexaICommand* CreateSqliteSchemaCommand(SqliteConnection* conn, int type)
{
    switch (type) {
    case VexaCommandType_DescribeSchema: return new SqliteDescribeSchema(conn);
    case VexaCommandType_ApplySchema: return new SqliteApplySchema(conn);
    case VexaCommandType_CreateSpatialContext: return new SqliteCreateSpatialContext(conn);
    case VexaCommandType_GetSpatialContexts: return new SqliteGetSpatialContexts(conn);
    case VexaCommandType_CreateDataStore: return new SqliteCreateDataStore(conn);
    case VexaCommandType_ListDataStores: return new SqliteListDataStores(conn);
    case VexaCommandType_SQLCommand: return new SqliteSqlCommand(conn);
    default: return nullptr;
    }
}

}  // namespace vexasqlite
