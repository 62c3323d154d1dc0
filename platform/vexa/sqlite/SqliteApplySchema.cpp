/*
 * Applies the command's schema to the database, then drops the connection's cached schema, whether
 * that succeeded or threw.
 */
#include "SqliteApplySchema.h"

#include "SqliteSchema.h"

namespace vexasqlite {

SqliteApplySchema::~SqliteApplySchema() = default;

void SqliteApplySchema::Execute()
{
    auto const current = m_conn->GetSchema();
    try {
        ApplySchema(m_conn->Db(), m_schema, *current);
    } catch (...) {
        m_conn->InvalidateSchema();
        throw;
    }
    m_conn->InvalidateSchema();
}

} // namespace vexasqlite
