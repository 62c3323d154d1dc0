#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VexaPtr.h"
#include "VexawrapFwd.h"
#include "pvgit_export.h"

class VexaIConnection;

namespace zyl {

class IJournalIterator;

// The change journal: inside the model database, per feature table T a
// table "__journal_T" holding the set of feature ids (the rowids of T) that
// changed since the last commit, filled by three triggers on T
// ("__T_update", "__T_insert", "__T_delete"). Whoever changes a row,
// through whatever connection, journals it; a commit rewrites only the
// feature files of the journalled ids.
//
// Names reach SQL only as quoted identifiers. Every call uses the
// connection it is given, which belongs to the calling thread.
class PVGIT_EXPORT DbJournal {
public:
    static const wchar_t* const kPrefix; // "__journal_"

    // "__journal_" followed by the table name.
    static std::wstring JournalName(const wchar_t* table);

    // Creates the journal table of one table and its three triggers, all in
    // one savepoint: either all four exist afterwards or none was added. A
    // journal that exists already is left alone (WARN with the library's
    // message). True when the journal was installed.
    static bool InstallJournal(vexa::Database* db, const wchar_t* table);
    // The journal of every table of the schema that is not itself a journal.
    static void InstallJournal(vexa::Database* db, const vexa::DatabaseDef& schema);

    // Puts the id into the table's journal by hand (a merge that must
    // rewrite a feature); an id that is there already changes nothing.
    // Failures are ignored.
    static void MarkDirty(vexa::Database* db, const wchar_t* table, int64_t id);

    // True when the table's journal holds an id. Throws VexaSqlError when the
    // table has no journal.
    static bool IsDirty(vexa::Database* db, const wchar_t* table);
    // True when any table of the schema (journals excluded) has a journalled
    // id.
    static bool IsDirty(vexa::Database* db);

    // True when the name begins with "__journal_" (case-sensitive).
    static bool IsJournalTable(const wchar_t* name);

    // A new iterator over the table's journal; the caller deletes it.
    // Throws VexaSqlError when the journal cannot be read.
    static IJournalIterator* CreateJournalIterator(vexa::Database* db, const wchar_t* table);

private:
    DbJournal() = delete;
};

// The rows a bulk inserts into one table inside the caller's open
// transaction, journalled by one statement at the end instead of a
// trigger run per row. While it is active the table's insert trigger
// is dropped; Finish journals every row whose id is above the largest
// one before, and the lower ids noted, then creates the trigger again
// with its own text. The journal then holds what the trigger would
// have written, as long as each insert meanwhile took SQLite's next
// rowid or had its id noted (updates and deletes are journalled by
// their triggers as always). Rolling the transaction back brings the
// trigger back. Not active (the trigger journals each row) when the
// insert trigger is not the journal's own or the ids are near their
// end.
class PVGIT_EXPORT DeferredInsertJournal {
public:
    DeferredInsertJournal(vexa::Database* db, const wchar_t* table);
    ~DeferredInsertJournal();
    DeferredInsertJournal(const DeferredInsertJournal&) = delete;
    DeferredInsertJournal& operator=(const DeferredInsertJournal&) = delete;

    bool IsActive() const { return m_active; }
    // The id of a row inserted meanwhile; only one not above the
    // largest id before needs it.
    void Note(int64_t id)
    {
        if (Wants(id))
            m_noted.push_back(id);
    }
    // Whether Note would keep the id.
    bool Wants(int64_t id) const { return m_active && id <= m_last; }
    // Journals the rows and restores the trigger; nothing when not
    // active. False (WARN) when that fails: the transaction must then
    // be rolled back.
    bool Finish();

private:
    VexaPtr<VexaIConnection> m_connection;
    std::wstring m_table;
    int64_t m_last = 0;
    std::vector<int64_t> m_noted;
    bool m_active = false;
};

} // namespace zyl
