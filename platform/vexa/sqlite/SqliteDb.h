#pragma once

// Thin RAII layer over the SQLite C API (internal). Every value goes through
// Bind; identifiers go through QuoteName, never text into SQL otherwise.

#include "../data/Cell.h"

#include <sqlite3.h>

#include <string>

namespace vexasqlite {

// "name" with embedded quotes doubled.
std::string QuoteName(std::wstring const& name);
std::string Utf8(std::wstring const& s);

[[noreturn]] void Fail(sqlite3* db, char const* what);

class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, std::string const& sql);
    Stmt(Stmt&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept;
    Stmt(Stmt const&) = delete;
    Stmt& operator=(Stmt const&) = delete;
    ~Stmt();

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    void Reset();
    // Parameters count from 1.
    void Bind(int index, vexadata::Cell const& value);
    void BindInt(int index, int64_t v) { Check(sqlite3_bind_int64(m_stmt, index, v)); }
    void BindReal(int index, double v) { Check(sqlite3_bind_double(m_stmt, index, v)); }
    void BindText(int index, std::wstring const& v);
    void BindBlob(int index, void const* data, size_t size);
    void BindNull(int index) { Check(sqlite3_bind_null(m_stmt, index)); }
    // True while there is a row.
    bool Step();
    // Runs to the end.
    void Run();
    int ColumnCount() const { return sqlite3_column_count(m_stmt); }
    int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    double Real(int col) const { return sqlite3_column_double(m_stmt, col); }
    bool IsNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    std::wstring Text(int col) const;
    // A column as a cell; blobs become geometry WKB when asked.
    vexadata::Cell Value(int col, bool geometry) const;

private:
    void Check(int rc);
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_utf8; // a text being bound, as UTF-8 (SQLite copies it)
};

void Exec(sqlite3* db, std::string const& sql);

// Makes a write atomic: a savepoint inside a running transaction, else a
// transaction of its own. Rolls back unless released.
class SqliteConnection;

class Savepoint {
public:
    explicit Savepoint(sqlite3* db);
    // The same, with the connection's prepared statements (for a command
    // that runs once per row).
    explicit Savepoint(SqliteConnection* conn);
    ~Savepoint();
    void Release();

private:
    sqlite3* m_db;
    SqliteConnection* m_conn = nullptr;
    bool m_own = false;
    bool m_open = false;
};

} // namespace vexasqlite
