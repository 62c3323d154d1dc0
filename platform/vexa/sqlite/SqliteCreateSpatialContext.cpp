/*
 * Writes the spatial context to the connection's open database, then invalidates the cached
 * schema, which moves SchemaVersion on.
 */
#include "SqliteCreateSpatialContext.h"

#include "SqliteSchema.h"

namespace vexasqlite {

SqliteCreateSpatialContext::~SqliteCreateSpatialContext() = default;

void SqliteCreateSpatialContext::Execute()
{
    CreateSpatialContext(m_conn->Db(), {m_name, m_description, m_cs, m_wkt}, m_update);
    m_conn->InvalidateSchema();
}

} // namespace vexasqlite
