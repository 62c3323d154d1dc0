/*
 * Drives the application of a difference one class at a time. OnClass resolves the table, creates
 * a reader and opens a savepoint; OnDiffLine feeds the reader, which hands decoded rows back to
 * this object's OnFeature, where the derived class writes them. Refused writes and undecodable
 * lines are only counted in m_classFailures on the way. OnEndClass then uses that count to keep or
 * roll back the whole class. A null m_table means that no class is open, and lines arriving then
 * are ignored.
 */
#include "DbDiffCallbackBase.h"

#include <memory>

#include "Database.h"
#include "DatabaseDef.h"
#include "DbJournal.h"
#include "DiffStat.h"
#include "IJournalIterator.h"
#include "JsonFeatureReader.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

namespace zyl {

namespace {

// One fixed name is enough because OnClass ends an open class before it starts the next.
const wchar_t kSavepoint[] = L"pvgit_class";

} // namespace

DbDiffCallbackBase::DbDiffCallbackBase(vexa::Database* database, DiffStat* stat, bool keepJournal,
                                       const vexa::DatabaseDef* versionSchema)
    : m_database(database)
    , m_versionSchema(versionSchema)
    , m_stat(stat)
    , m_keepJournal(keepJournal)
{
}

DbDiffCallbackBase::~DbDiffCallbackBase()
{
    // In a destructor the virtual call reaches only this class's OnEndClass. A derived class with
    // work of its own at the end must therefore end the class in its own destructor, as
    // DbDiffUpdater does.
    if (m_table)
        OnEndClass();
    delete m_reader;
    delete m_scratchRow;
}

void DbDiffCallbackBase::OnClass(const wchar_t* className)
{
    if (m_table)
        OnEndClass();
    m_className = className ? className : L"";
    // Cleared before the early returns below, so that the lines of a class that is not opened are
    // dropped instead of reaching the previous table.
    m_currentClass = nullptr;
    m_table = nullptr;
    if (!m_database)
        return;
    const vexa::DatabaseDef& dbSchema = m_database->Def();
    const vexa::DatabaseDef& governing = m_versionSchema ? *m_versionSchema : dbSchema;
    int versionIndex = governing.IndexOf(m_className.c_str());
    int dbIndex = dbSchema.IndexOf(m_className.c_str());
    if (m_versionSchema && versionIndex < 0 && dbIndex >= 0)
        return; // a table the version does not have yet: the database's rows stay
    if (versionIndex < 0 || dbIndex < 0 || DbJournal::IsJournalTable(m_className.c_str())) {
        ZYL_LOG_WARN(L"The difference changes the class \"" << m_className << L"\", which the database does not have.");
        ++m_failures;
        return;
    }
    m_currentClass = &governing[versionIndex];
    m_table = &(*m_database)[dbIndex];

    delete m_scratchRow;
    // Needed only for converting: it has the database's layout, while the decoded rows follow the
    // version's.
    m_scratchRow = m_versionSchema ? new vexa::Row(&m_table->Def()) : nullptr;
    delete m_reader;
    m_reader = new JsonFeatureReader(dbSchema[dbIndex], this, nullptr, m_versionSchema ? m_currentClass : nullptr);

    if (m_stat)
        m_stat->AddClass(m_className.c_str());

    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(m_database);
    m_classFailures = 0;
    m_savepoint = false;
    if (connection) {
        try {
            VexaSql::Exec(connection.get(), std::wstring(L"SAVEPOINT ") + kSavepoint);
            // Set only after the statement went through, since EndSavepoint must not release a
            // savepoint that was never opened.
            m_savepoint = true;
        } catch (const VexaSqlError& e) {
            ZYL_LOG_WARN(e.Message());
        }
    }
    m_table->BeginWrite();
}

void DbDiffCallbackBase::OnFile(int64_t) {}

void DbDiffCallbackBase::OnDiffLine(const char* line)
{
    // The reader outlives its class until the next one replaces it, so m_table is what tells
    // whether a class is open.
    if (!m_reader || !m_table)
        return;
    if (!m_reader->ParseDiffLine(line))
        ++m_classFailures;
    if (m_stat) {
        const DBounds& r = m_reader->GetAffectedRegion();
        // An empty region holds the largest doubles with reversed signs and would ruin the
        // statistic's extent.
        if (!r.IsEmpty()) {
            double box[4] = {r.minX, r.minY, r.maxX, r.maxY};
            m_stat->AddExtent(box);
        }
    }
}

void DbDiffCallbackBase::EndSavepoint()
{
    if (!m_savepoint)
        return;
    m_savepoint = false;
    const VexaPtr<VexaIConnection> connection = VexaSql::ConnectionOf(m_database);
    try {
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE has to follow in
        // both cases.
        if (m_classFailures > 0)
            VexaSql::Exec(connection.get(), std::wstring(L"ROLLBACK TO ") + kSavepoint);
        VexaSql::Exec(connection.get(), std::wstring(L"RELEASE ") + kSavepoint);
    } catch (const VexaSqlError& e) {
        ZYL_LOG_ERROR(e.Message());
        ++m_classFailures;
    }
}

void DbDiffCallbackBase::OnEndClass()
{
    if (!m_table)
        return;
    m_table->EndQuery();
    // Clearing happens inside the savepoint, and only for a class without failures; the ids noted
    // before a failed class must survive.
    if (!m_keepJournal && m_currentClass && m_classFailures == 0) {
        try {
            std::unique_ptr<IJournalIterator> journal(
                DbJournal::CreateJournalIterator(m_database, m_className.c_str()));
            journal->Clear();
        } catch (const VexaSqlError& e) {
            ZYL_LOG_WARN(e.Message());
        }
    }
    m_currentClass = nullptr;
    m_table->CommitWrite();
    m_table = nullptr;
    if (m_classFailures > 0)
        ZYL_LOG_ERROR(L"The difference of the class \"" << m_className << L"\" could not be applied: "
                                                        << m_classFailures
                                                        << L" refused change(s); the class was left as it was.");
    // Runs after the write batch has ended and before the count is read again, because a failing
    // RELEASE adds to it.
    EndSavepoint();
    // A class counts once, however many changes were refused: three refused writes raise
    // m_failures by 1.
    if (m_classFailures > 0)
        ++m_failures;
    m_classFailures = 0;
}

void DbDiffCallbackBase::OnStyleFile(const wchar_t* name)
{
    if (m_stat)
        m_stat->AddCatalog(name);
}

} // namespace zyl
