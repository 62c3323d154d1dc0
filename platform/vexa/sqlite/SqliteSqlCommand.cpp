/*
 * Runs SQL text supplied by the caller, with named parameters, on the connection's database.
 * ExecuteNonQuery works through all statements in the text, while ExecuteReader prepares one
 * statement and hands it to a SqliteReader. Both bind the parameters before the first step. No
 * savepoint is taken here, so a failing statement does not undo those before it.
 */
#include "SqliteSqlCommand.h"

#include "../VexaException.h"
#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "../data/Utf8.h"
#include "SqliteDb.h"
#include "SqliteReader.h"
#include "SqliteValues.h"

#include <sqlite3.h>

namespace vexasqlite {

using vexadata::Cell;

namespace {

// Finalizes the statement however the loop body is left, also when Bind throws.
struct StmtHolder {
    sqlite3_stmt* s;
    ~StmtHolder() { sqlite3_finalize(s); }
};

} // namespace

SqliteSqlCommand::~SqliteSqlCommand() = default;

int64_t SqliteSqlCommand::ExecuteNonQuery()
{
    sqlite3* db = m_conn->Db();
    std::string const sql = vexadata::ToUtf8(m_sql);
    char const* tail = sql.c_str();
    char const* const end = sql.c_str() + sql.size();
    int64_t changes = 0;
    bool schemaChanged = false;
    // SQLite compiles one statement per call and points next at the text behind it, so two
    // statements take two rounds.
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        char const* next = nullptr;
        if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &raw, &next) != SQLITE_OK)
            Fail(db, "SQL statement failed");
        tail = next;
        if (!raw)
            continue; // blanks or a comment
        StmtHolder h{raw};
        // Bind throws for a name it cannot find, so each statement in the text must have all the
        // parameters given.
        Bind(raw);
        // Once set, the flag stays set, so a later failure still invalidates the schema for an
        // earlier statement that wrote.
        schemaChanged = schemaChanged || (m_changesSchema && !sqlite3_stmt_readonly(raw));
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) {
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

VexaISQLDataReader* SqliteSqlCommand::ExecuteReader()
{
    sqlite3* db = m_conn->Db();
    Stmt s(db, vexadata::ToUtf8(m_sql));
    Bind(s.get());
    std::vector<vexadata::Column> columns;
    // The columns are known once the statement is prepared, so an empty result is described too.
    for (int i = 0; i < s.ColumnCount(); ++i) {
        vexadata::Column c;
        c.name = vexadata::FromUtf8(sqlite3_column_name(s.get(), i));
        c.computed = true;
        c.dataType = VexaDataType_String;
        columns.push_back(c);
    }
    return SqliteReader::Create(m_conn.get(), std::move(s), std::move(columns), nullptr, nullptr);
}

void SqliteSqlCommand::Bind(sqlite3_stmt* s)
{
    for (int i = 0; i < m_parameters->GetCount(); ++i) {
        VexaPtr<VexaPropertyValue> pv(m_parameters->GetItem(i));
        std::string const name = vexadata::ToUtf8(pv->NameText());
        int index = 0;
        // SQLite's parameter names include the prefix, and index 0 means not found. The first hit
        // counts: id finds :id before @id, and 2 finds ?2.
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
            // SQLite must copy the text, as u is gone before the statement is stepped.
            rc = sqlite3_bind_text(s, index, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            // A null pointer would bind NULL, so an empty blob passes a literal's address with
            // length 0.
            rc = sqlite3_bind_blob64(s, index, c.b.empty() ? "" : static_cast<void const*>(c.b.data()), c.b.size(),
                                     SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            Fail(sqlite3_db_handle(s), "SQL parameter failed");
    }
}

} // namespace vexasqlite
