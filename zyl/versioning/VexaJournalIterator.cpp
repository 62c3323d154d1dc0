#include "VexaJournalIterator.h"

#include "DbJournal.h"
#include "Log.h"
#include "VersioningNames.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

namespace zyl {

VexaJournalIterator::VexaJournalIterator(vexa::Database* db, const wchar_t* table)
    : m_connection(VexaSql::ConnectionOf(db))
    , m_journal(DbJournal::JournalName(table))
{
    if (!m_connection)
        throw VexaSqlError(L"The database has no journal: it is not a model database.");
    // Read in one pass; the reader is closed before the caller queries the
    // feature table on the same connection.
    VexaSql::QueryInts(m_connection.get(), L"SELECT id FROM " + QuoteSqlIdentifier(m_journal) + L" ORDER BY id", m_ids);
}

VexaJournalIterator::~VexaJournalIterator() = default;

bool VexaJournalIterator::Next(int64_t& id)
{
    if (m_next >= m_ids.size())
        return false;
    id = m_ids[m_next++];
    return true;
}

void VexaJournalIterator::Clear()
{
    // A journal that was empty when read needs no statement: committing an
    // unchanged table costs one read.
    if (m_ids.empty())
        return;
    const size_t kPerStatement = 2000;
    const std::wstring journal = QuoteSqlIdentifier(m_journal);
    // A savepoint, so that the clearing also works inside a caller's
    // transaction (a switch empties journals in its own).
    // Outside a transaction the savepoint begins a deferred one: its first
    // statement must be a write, which waits (the busy timeout) while
    // another process writes the model. A read first would hold a snapshot
    // that such a write outdates, and the later delete would fail at once
    // with "database is locked".
    try {
        VexaSql::ExecKeepingSchema(m_connection.get(),
                                   L"SAVEPOINT pvgit_clear; UPDATE " + journal + L" SET id = id WHERE 0");
    } catch (const VexaSqlError& e) {
        m_clearFailed = true;
        ZYL_LOG_ERROR(e.Message());
        return;
    }
    try {
        // Only triggers and Clear change a journal, and the ids read are all
        // still in it: when it holds no more than those, one statement
        // empties it. Otherwise exactly the ids read are deleted (as literal
        // integers, in lists that keep each statement short), and an id
        // journalled meanwhile stays for the next commit.
        if (VexaSql::QueryInt(m_connection.get(), L"SELECT count(*) FROM " + journal) ==
            static_cast<int64_t>(m_ids.size())) {
            VexaSql::ExecKeepingSchema(m_connection.get(), L"DELETE FROM " + journal);
        } else {
            for (size_t from = 0; from < m_ids.size(); from += kPerStatement) {
                std::wstring list;
                for (size_t i = from; i < m_ids.size() && i < from + kPerStatement; ++i) {
                    if (!list.empty())
                        list += L',';
                    list += std::to_wstring(m_ids[i]);
                }
                VexaSql::ExecKeepingSchema(m_connection.get(),
                                           L"DELETE FROM " + journal + L" WHERE id IN (" + list + L")");
            }
        }
        VexaSql::ExecKeepingSchema(m_connection.get(), L"RELEASE pvgit_clear");
    } catch (const VexaSqlError& e) {
        m_clearFailed = true;
        ZYL_LOG_ERROR(e.Message());
        try {
            VexaSql::ExecKeepingSchema(m_connection.get(), L"ROLLBACK TO pvgit_clear; RELEASE pvgit_clear");
        } catch (const VexaSqlError&) {
        }
    }
}

} // namespace zyl
