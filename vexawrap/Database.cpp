#include "Database.h"

#include "DatabaseDef.h"
#include "ReportError.h"
#include "Table.h"

namespace vexa {

Database::Database()
    : m_tables(nullptr)
    , m_def(nullptr)
{
}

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

DatabaseDef const& Database::Def() const
{
    static DatabaseDef const empty;
    return m_def ? *m_def : empty;
}

int Database::Count() const
{
    return m_def ? m_def->Count() : 0;
}

Table* Database::operator[](wchar_t const* name)
{
    if (!m_def || !m_tables)
        return nullptr;
    int i = m_def->IndexOf(name);
    return i >= 0 ? m_tables[i] : nullptr;
}

void Database::ClearSchema()
{
    if (!m_def)
        return;
    if (m_tables) {
        for (int i = 0; i < m_def->Count(); ++i)
            delete m_tables[i];
        delete[] m_tables;
        m_tables = nullptr;
    }
    m_def->Cleanup();
    delete m_def;
    m_def = nullptr;
}

} // namespace vexa
