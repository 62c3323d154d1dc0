/*
 * Feeds a CellReader from a running SQLite statement, one row per FetchRow. The reader holds a
 * reference on the connection, and at the end CloseSource either hands the statement back for
 * reuse or drops it.
 */
#include "SqliteReader.h"

#include "SqliteConnection.h"

namespace vexasqlite {

SqliteReader* SqliteReader::Create(SqliteConnection* conn, Stmt stmt, std::vector<vexadata::Column> columns,
                                   VexaClassDefinition* classDef, VexaFilter* residual, int visible)
{
    return new SqliteReader(conn, std::move(stmt), std::move(columns), classDef, residual, visible);
}

SqliteReader::SqliteReader(SqliteConnection* conn, Stmt stmt, std::vector<vexadata::Column> columns,
                           VexaClassDefinition* classDef, VexaFilter* residual, int visible)
    : CellReader(std::move(columns), classDef, residual, visible)
    , m_conn(conn)
    , m_stmt(std::move(stmt))
{
    m_conn->AddRef();
}

SqliteReader::~SqliteReader()
{
    // Must come before Release, as it still uses the connection, and the statement must not
    // outlive it.
    CloseSource();
    m_conn->Release();
}

bool SqliteReader::FetchRow()
{
    // Inserts made since the query started are in its R*Tree before it reads on.
    if (m_conn->HoldsBoxes())
        m_conn->WriteHeldBoxes();
    if (!m_stmt || !m_stmt.Step())
        return false;
    m_row.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_row[i] = m_stmt.Value(static_cast<int>(i), m_columns[i].propertyType == VexaPropertyType_GeometricProperty);
    return true;
}

void SqliteReader::CloseSource()
{
    if (m_stmt && !m_sql.empty())
        m_conn->KeepQuery(std::move(m_sql), std::move(m_stmt), m_schemaVersion);
    // Leaves an empty statement, so a second close does nothing and a later FetchRow returns
    // false.
    m_stmt = Stmt();
}

} // namespace vexasqlite
