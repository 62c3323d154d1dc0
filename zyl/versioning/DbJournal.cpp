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

std::wstring TriggerStatement(const std::wstring& table, const wchar_t* suffix, const wchar_t* event,
                              const wchar_t* row)
{
    return L"create trigger " + QuoteSqlIdentifier(L"__" + table + suffix) + L" " + event + L" ON " +
           QuoteSqlIdentifier(table) + L" BEGIN INSERT INTO " +
           QuoteSqlIdentifier(DbJournal::JournalName(table.c_str())) + L" VALUES(" + row + L".rowid);END;";
}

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
        VexaSql::Exec(connection.get(), L"SAVEPOINT pvgit_journal");
    } catch (const VexaSqlError& e) {
        ZYL_LOG_WARN(e.Message());
        return false;
    }
    try {
        VexaSql::Exec(connection.get(), L"create table " + QuoteSqlIdentifier(JournalName(table)) +
                                            L" (id INTEGER PRIMARY KEY ON CONFLICT IGNORE);");
        VexaSql::Exec(connection.get(), TriggerStatement(name, L"_update", L"AFTER UPDATE", L"NEW"));
        VexaSql::Exec(connection.get(), TriggerStatement(name, L"_insert", L"AFTER INSERT", L"NEW"));
        VexaSql::Exec(connection.get(), TriggerStatement(name, L"_delete", L"AFTER DELETE", L"OLD"));
        VexaSql::Exec(connection.get(), L"RELEASE pvgit_journal");
        return true;
    } catch (const VexaSqlError& e) {
        ZYL_LOG_WARN(e.Message());
        try {
            VexaSql::Exec(connection.get(), L"ROLLBACK TO pvgit_journal; RELEASE pvgit_journal");
        } catch (const VexaSqlError&) {
        }
        return false;
    }
}

void DbJournal::InstallJournal(vexa::Database* db, const vexa::DatabaseDef& schema)
{
    for (int t = 0; t < schema.Count(); ++t) {
        if (!IsJournalTable(schema[t].Name()))
            InstallJournal(db, schema[t].Name());
    }
}

void DbJournal::MarkDirty(vexa::Database* db, const wchar_t* table, int64_t id)
{
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(db);
    if (!connection || !table)
        return;
    try {
        VexaSql::Exec(connection.get(), L"INSERT INTO " + QuoteSqlIdentifier(JournalName(table)) + L" (id) VALUES (:v)",
                      id);
    } catch (const VexaSqlError&) {
    }
}

bool DbJournal::IsDirty(vexa::Database* db, const wchar_t* table)
{
    std::unique_ptr<IJournalIterator> it(CreateJournalIterator(db, table));
    int64_t id;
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
    return name && std::wcsncmp(name, kPrefix, std::wcslen(kPrefix)) == 0;
}

IJournalIterator* DbJournal::CreateJournalIterator(vexa::Database* db, const wchar_t* table)
{
    return new VexaJournalIterator(db, table);
}

} // namespace zyl
