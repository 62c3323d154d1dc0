/*
 * Keeps, for each versioned table, a journal table with the ids of its changed rows, filled by
 * three SQLite triggers. InstallJournal creates the journal and its triggers together, IsDirty
 * looks for a first entry, and MarkDirty adds an id by hand. DeferredInsertJournal speeds past the
 * insert trigger: it drops the trigger, remembers the largest rowid, and Finish journals
 * everything above it in one statement before putting the trigger back. Its caller must therefore
 * run Finish after the inserts.
 */
#include "DbJournal.h"

#include <cwchar>
#include <memory>

#include "Database.h"
#include "DatabaseDef.h"
#include "Log.h"
#include "TableDef.h"
#include "VersioningNames.h"
#include "VexaIConnection.h"
#include "VexaJournalIterator.h"
#include "VexaSql.h"

namespace zyl {

namespace {

// What follows "create trigger" in the statement of a journal trigger.
std::wstring TriggerDefinition(const std::wstring& table, const wchar_t* suffix, const wchar_t* event,
                               const wchar_t* row)
{
    // For the table roads and the suffix _insert this reads, quoting aside: __roads_insert AFTER
    // INSERT ON roads BEGIN INSERT INTO __journal_roads VALUES(NEW.rowid);END.
    // DeferredInsertJournal compares it with the stored text character by character, so any change
    // here, even in spacing, makes existing triggers count as foreign.
    return QuoteSqlIdentifier(L"__" + table + suffix) + L" " + event + L" ON " + QuoteSqlIdentifier(table) +
           L" BEGIN INSERT INTO " + QuoteSqlIdentifier(DbJournal::JournalName(table.c_str())) + L" VALUES(" + row +
           L".rowid);END";
}

std::wstring TriggerStatement(const std::wstring& table, const wchar_t* suffix, const wchar_t* event,
                              const wchar_t* row)
{
    // SQLite stores the statement with its own "CREATE TRIGGER " in front and without the final
    // semicolon, which is why the definition is built separately.
    return L"create trigger " + TriggerDefinition(table, suffix, event, row) + L";";
}

// The text SQLite keeps of a trigger, or empty when there is none.
std::wstring StoredTrigger(VexaIConnection* connection, const std::wstring& name)
{
    return VexaSql::QueryText(connection, L"SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = :v", name);
}

// SQLite picks a random rowid once the largest is taken: then a new row's
// id says nothing of when it came.
constexpr int64_t kLastSequentialId = int64_t(1) << 62;

} // namespace

const wchar_t* const DbJournal::kPrefix = L"__journal_";

std::wstring DbJournal::JournalName(const wchar_t* table)
{
    return std::wstring(kPrefix) + (table ? table : L"");
}

bool DbJournal::InstallJournal(vexa::Database* db, const wchar_t* table)
{
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
    if (!connection || !table)
        return false;
    const std::wstring name = table;
    try {
        // The savepoint makes the table and its triggers appear together or not at all. If the
        // journal table already exists, the first statement fails, and what was there stays.
        VexaSql::Exec(connection.get(), L"SAVEPOINT pvgit_journal");
    } catch (const VexaSqlError& e) {
        ZYL_LOG_WARN(e.Message());
        return false;
    }
    try {
        // The conflict clause keeps one entry per row: an id updated twice is journalled once, and
        // the second insert is skipped without an error.
        VexaSql::Exec(connection.get(), L"create table " + QuoteSqlIdentifier(JournalName(table)) +
                                            L" (id INTEGER PRIMARY KEY ON CONFLICT IGNORE);");
        VexaSql::Exec(connection.get(), TriggerStatement(name, L"_update", L"AFTER UPDATE", L"NEW"));
        VexaSql::Exec(connection.get(), TriggerStatement(name, L"_insert", L"AFTER INSERT", L"NEW"));
        // A delete trigger has no NEW row, so the id comes from OLD.
        VexaSql::Exec(connection.get(), TriggerStatement(name, L"_delete", L"AFTER DELETE", L"OLD"));
        VexaSql::Exec(connection.get(), L"RELEASE pvgit_journal");
        return true;
    } catch (const VexaSqlError& e) {
        ZYL_LOG_WARN(e.Message());
        try {
            // ROLLBACK TO alone would leave the savepoint on the stack.
            VexaSql::Exec(connection.get(), L"ROLLBACK TO pvgit_journal; RELEASE pvgit_journal");
        } catch (const VexaSqlError&) {
        }
        return false;
    }
}

void DbJournal::InstallJournal(vexa::Database* db, const vexa::DatabaseDef& schema)
{
    for (int t = 0; t < schema.Count(); ++t) {
        // A table whose journal cannot be installed does not stop the others, and the caller is
        // not told. Journal tables are skipped so that no journal gets a journal of its own.
        if (!IsJournalTable(schema[t].Name()))
            InstallJournal(db, schema[t].Name());
    }
}

// Does its work quietly: when the insert fails, for instance because the table has no journal,
// nothing is logged or returned.
void DbJournal::MarkDirty(vexa::Database* db, const wchar_t* table, int64_t id)
{
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
    if (!connection || !table)
        return;
    try {
        VexaSql::ExecKeepingSchema(connection.get(),
                                   L"INSERT INTO " + QuoteSqlIdentifier(JournalName(table)) + L" (id) VALUES (:v)", id);
    } catch (const VexaSqlError&) {
    }
}

bool DbJournal::IsDirty(vexa::Database* db, const wchar_t* table)
{
    std::unique_ptr<IJournalIterator> it(CreateJournalIterator(db, table));
    int64_t id;
    // One entry is enough, so the journal is not read further.
    return it->Next(id);
}

bool DbJournal::IsDirty(vexa::Database* db)
{
    if (!db)
        return false;
    const vexa::DatabaseDef& schema = db->Def();
    for (int t = 0; t < schema.Count(); ++t) {
        if (!IsJournalTable(schema[t].Name()) && IsDirty(db, schema[t].Name()))
            return true;
    }
    return false;
}

bool DbJournal::IsJournalTable(const wchar_t* name)
{
    // Goes by the prefix alone, whether or not a table of that name exists.
    return name && std::wcsncmp(name, kPrefix, std::wcslen(kPrefix)) == 0;
}

DeferredInsertJournal::DeferredInsertJournal(vexa::Database* db, const wchar_t* table)
    : m_connection(VexaSql::ConnectionOf(db))
    , m_table(table ? table : L"")
{
    // Each early return from here on leaves m_active false: the trigger stays in place, inserts
    // are journalled row by row and Finish has nothing to do.
    if (!m_connection || m_table.empty() || DbJournal::IsJournalTable(table))
        return;
    try {
        const std::wstring trigger = L"__" + m_table + L"_insert";
        // Only a trigger that is exactly ours may be dropped, because Finish recreates ours and
        // not whatever stood there.
        if (StoredTrigger(m_connection.get(), trigger) !=
            L"CREATE TRIGGER " + TriggerDefinition(m_table, L"_insert", L"AFTER INSERT", L"NEW"))
            return;
        // Marks where the new rows begin: with 500 as the largest rowid, the next inserts get 501,
        // 502 and so on, and Finish selects those above 500. This holds only while ids grow in
        // sequence, hence the range check.
        m_last = VexaSql::QueryInt(m_connection.get(), L"SELECT max(rowid) FROM " + QuoteSqlIdentifier(m_table));
        if (m_last < 0 || m_last >= kLastSequentialId)
            return;
        VexaSql::ExecKeepingSchema(m_connection.get(), L"DROP TRIGGER " + QuoteSqlIdentifier(trigger));
        // Set last, after the trigger is really gone.
        m_active = true;
    } catch (const VexaSqlError& e) {
        ZYL_LOG_WARN(e.Message());
    }
}

// Does not call Finish: destruction alone neither fills the journal nor restores the trigger.
DeferredInsertJournal::~DeferredInsertJournal() = default;

bool DeferredInsertJournal::Finish()
{
    if (!m_active)
        return true;
    // Cleared before the work, so a second call does nothing and returns true.
    m_active = false;
    try {
        const std::wstring journal = QuoteSqlIdentifier(DbJournal::JournalName(m_table.c_str()));
        VexaSql::ExecKeepingSchema(m_connection.get(),
                                   L"INSERT INTO " + journal + L" SELECT rowid FROM " + QuoteSqlIdentifier(m_table) +
                                       L" WHERE rowid > :v",
                                   m_last);
        // Noted ids are added one by one, whatever their value; one that the statement above
        // already copied is ignored by the journal's key.
        for (const int64_t id : m_noted)
            VexaSql::ExecKeepingSchema(m_connection.get(), L"INSERT INTO " + journal + L" VALUES (:v)", id);
        m_noted.clear();
        // A savepoint rolled back meanwhile may have brought it back.
        if (StoredTrigger(m_connection.get(), L"__" + m_table + L"_insert").empty())
            VexaSql::ExecKeepingSchema(m_connection.get(),
                                       TriggerStatement(m_table, L"_insert", L"AFTER INSERT", L"NEW"));
        return true;
    } catch (const VexaSqlError& e) {
        ZYL_LOG_WARN(e.Message());
        return false;
    }
}

IJournalIterator* DbJournal::CreateJournalIterator(vexa::Database* db, const wchar_t* table)
{
    // The caller owns the iterator and has to delete it.
    return new VexaJournalIterator(db, table);
}

} // namespace zyl
