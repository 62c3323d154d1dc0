/*
 * Turns SQLite result codes into exceptions and ties statements and transactions to the lifetime
 * of objects. A Stmt is prepared from SQL text, bound, stepped and read by column; its destructor
 * finalizes it. A Savepoint opens in its constructor and rolls back in its destructor unless
 * Release got through, so an exception thrown by a Stmt between the two undoes the write.
 */
#include "SqliteDb.h"

#include "SqliteConnection.h"

#include "../VexaException.h"
#include "../VexaUtf8.h"
#include "../data/Utf8.h"

namespace vexasqlite {

std::string Utf8(std::wstring const& s)
{
    return vexadata::ToUtf8(s);
}

std::string QuoteName(std::wstring const& name)
{
    std::string out = "\"";
    for (char c : Utf8(name)) {
        if (c == '"')
            out += '"';
        // A zero byte would end the SQL text early, so it is dropped; a"b comes out as "a""b".
        if (c == '\0')
            continue;
        out += c;
    }
    return out + "\"";
}

void Fail(sqlite3* db, char const* what)
{
    std::string msg = what;
    if (db) {
        msg += ": ";
        msg += sqlite3_errmsg(db);
    }
    throw VexaException::Create(vexadata::FromUtf8(msg).c_str());
}

Stmt::Stmt(sqlite3* db, std::string const& sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the handle is dealt with here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        Fail(db, "SQLite statement failed");
    }
}

Stmt& Stmt::operator=(Stmt&& o) noexcept
{
    // Moving a statement onto itself would finalize the handle and then keep it.
    if (this != &o) {
        sqlite3_finalize(m_stmt);
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

Stmt::~Stmt()
{
    sqlite3_finalize(m_stmt);
}

void Stmt::Check(int rc)
{
    if (rc != SQLITE_OK)
        Fail(m_db, "SQLite bind failed");
}

void Stmt::Reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps the bindings; without this a parameter left unbound would carry the
    // value of the previous run.
    sqlite3_clear_bindings(m_stmt);
}

void Stmt::BindText(int index, std::wstring const& v)
{
    VexaUtf8::EncodeTo(v.data(), v.size(), m_utf8);
    Check(sqlite3_bind_text(m_stmt, index, m_utf8.data(), static_cast<int>(m_utf8.size()), SQLITE_TRANSIENT));
}

void Stmt::BindBlob(int index, void const* data, size_t size)
{
    // A null pointer would bind NULL, and an empty vector's data() may be null; the literal makes
    // it a blob of length zero.
    Check(sqlite3_bind_blob64(m_stmt, index, size ? data : "", size, SQLITE_TRANSIENT));
}

void Stmt::Bind(int index, vexadata::Cell const& v)
{
    switch (v.kind) {
    case vexadata::Cell::Null: BindNull(index); break;
    case vexadata::Cell::Int: BindInt(index, v.i); break;
    case vexadata::Cell::Real: BindReal(index, v.d); break;
    case vexadata::Cell::Text: BindText(index, v.s); break;
    // Blob and Wkb cells are both stored as plain blobs, so Value needs its geometry flag to tell
    // them apart again.
    default: BindBlob(index, v.b.data(), v.b.size()); break;
    }
}

bool Stmt::Step()
{
    int const rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run; sqlite3_reset reports the same error again, so the message Fail reads
    // still fits.
    sqlite3_reset(m_stmt);
    Fail(m_db, "SQLite statement failed");
}

void Stmt::Run()
{
    while (Step()) {}
}

std::wstring Stmt::Text(int col) const
{
    auto const* t = reinterpret_cast<char const*>(sqlite3_column_text(m_stmt, col));
    // The byte count is asked for after sqlite3_column_text, so it is the length of the UTF-8
    // form; NULL gives an empty string.
    return t ? vexadata::FromUtf8(t, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col))) : std::wstring();
}

vexadata::Cell Stmt::Value(int col, bool geometry) const
{
    using vexadata::Cell;
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return Cell::OfInt(Int(col));
    case SQLITE_FLOAT: return Cell::OfReal(Real(col));
    case SQLITE_TEXT: return Cell::OfText(Text(col));
    case SQLITE_BLOB: {
        auto const* p = static_cast<uint8_t const*>(sqlite3_column_blob(m_stmt, col));
        int const n = sqlite3_column_bytes(m_stmt, col);
        return Cell::OfBytes(geometry ? Cell::Wkb : Cell::Blob, std::vector<uint8_t>(p, p + n));
    }
    default: return Cell();
    }
}

void Exec(sqlite3* db, std::string const& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = "SQLite statement failed: ";
        msg += err ? err : "unknown error";
        sqlite3_free(err);
        throw VexaException::Create(vexadata::FromUtf8(msg).c_str());
    }
}

Savepoint::Savepoint(sqlite3* db) : m_db(db)
{
    // Outside a transaction the write lock is taken at once: a deferred
    // transaction that reads first could not upgrade after another
    // connection's commit.
    m_own = sqlite3_get_autocommit(db) != 0;
    Exec(db, m_own ? "BEGIN IMMEDIATE" : "SAVEPOINT vexa_write");
    m_open = true;
}

Savepoint::~Savepoint()
{
    if (!m_open)
        return;
    if (m_own) {
        // Results are ignored here: a destructor running during an exception must not throw
        // another.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    sqlite3_exec(m_db, "ROLLBACK TO vexa_write", nullptr, nullptr, nullptr);
    // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; RELEASE takes it off.
    sqlite3_exec(m_db, "RELEASE vexa_write", nullptr, nullptr, nullptr);
}

Savepoint::Savepoint(SqliteConnection* conn) : m_db(conn->Db()), m_conn(conn)
{
    // Db() has written the held R*Tree entries by now, so they lie before this savepoint and its
    // rollback keeps them.
    m_own = sqlite3_get_autocommit(m_db) != 0;
    m_conn->Prepared(m_own ? "BEGIN IMMEDIATE" : "SAVEPOINT vexa_write").Run();
    m_open = true;
}

void Savepoint::Release()
{
    if (m_conn)
        m_conn->Prepared(m_own ? "COMMIT" : "RELEASE vexa_write").Run();
    else
        Exec(m_db, m_own ? "COMMIT" : "RELEASE vexa_write");
    // Reached only when the statement succeeded; after a failed COMMIT m_open is still true and
    // the destructor rolls back.
    m_open = false;
}

} // namespace vexasqlite
