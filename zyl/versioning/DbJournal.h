#pragma once

#include <cstdint>
#include <string>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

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

} // namespace zyl
