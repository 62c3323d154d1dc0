/*
 * Supplies what backends share: lookup of tables through the definition's index, release of the
 * schema, and transaction calls that refuse with a report unless overridden.
 */
#include "Database.h"

#include "DatabaseDef.h"
#include "ReportError.h"
#include "Table.h"

namespace vexa {

Database::Database() = default;

// A backend's own part is already destroyed here, so tables that need its connection must be
// released in the backend's destructor.
Database::~Database()
{
    ClearSchema();
}

bool Database::BeginTransaction()
{
    ReportError(L"This database has no transactions");
    return false;
}

bool Database::CommitTransaction()
{
    ReportError(L"This database has no transactions");
    return false;
}

bool Database::RollbackTransaction()
{
    ReportError(L"This database has no transactions");
    return false;
}

bool Database::InTransaction() const
{
    return false;
}

DatabaseDef const& Database::Def() const
{
    // One static object, so the returned reference stays valid without a schema.
    static DatabaseDef const empty;
    return m_def ? *m_def : empty;
}

int Database::Count() const
{
    return m_def ? m_def->Count() : 0;
}

Table* Database::operator[](wchar_t const* name)
{
    if (!m_def)
        return nullptr;
    int i = m_def->IndexOf(name);
    // The size check covers a definition that has no table object yet.
    return i >= 0 && i < static_cast<int>(m_tables.size()) ? m_tables[static_cast<size_t>(i)].get() : nullptr;
}

void Database::ClearSchema()
{
    // The tables point into the definition: they go first.
    m_tables.clear();
    if (!m_def)
        return;
    m_def->Cleanup();
    m_def.reset();
}

} // namespace vexa
