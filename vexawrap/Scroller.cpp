/*
 * Reads an open query to its end once, keeping only the row ids, and then serves any position by
 * querying a duplicate table for the id stored there. The list of ids is therefore fixed at
 * construction, while each record is read anew when asked for. The duplicate and its pooled
 * connection are held until destruction.
 */
#include "Scroller.h"

#include "Database.h"
#include "DbPool.h"
#include "ReportError.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

#include <string>

namespace vexa {

Scroller::Scroller(Database* db, Table* table) : m_duplicate(nullptr), m_second(nullptr)
{
    if (!db || !table) {
        ReportError(L"A scroller needs a database and a table with an open query");
        return;
    }
    m_second = DbPool::GetConnection(db->ConnectionString(), db->ProviderName(), nullptr, true);
    if (m_second)
        m_duplicate = m_second->DuplicateTable(table);
    if (!m_duplicate) {
        ReportError((L"No second table over " + std::wstring(db->ConnectionString()) + L" to scroll " +
                     table->Def().Name() +
                     (m_second ? L": its backend cannot duplicate tables" : L": no second connection"))
                        .c_str());
        if (m_second) {
            DbPool::ReleaseConnection(m_second, false);
            m_second = nullptr;
        }
        table->EndQuery();
        return;
    }
    while (Row const* row = table->Next())
        m_ids.push_back(row->ID());
}

Scroller::~Scroller()
{
    // The duplicate belongs to the second connection, so it is destroyed before that connection
    // returns to the pool.
    if (m_duplicate)
        m_second->DestroyTable(m_duplicate);
    if (m_second)
        DbPool::ReleaseConnection(m_second, false);
}

uint64_t Scroller::Count()
{
    return m_ids.size();
}

Row const* Scroller::At(uint64_t i)
{
    if (!m_duplicate || i >= m_ids.size())
        return nullptr;
    return m_duplicate->Query(m_ids[i]);
}

} // namespace vexa
