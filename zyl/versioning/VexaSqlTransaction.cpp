#include "VexaSqlTransaction.h"

#include "VexaSql.h"

namespace zyl {

VexaSqlTransaction::VexaSqlTransaction(VexaIConnection* connection) : m_connection(connection)
{
    VexaSql::Exec(m_connection, L"BEGIN IMMEDIATE");
}

VexaSqlTransaction::~VexaSqlTransaction()
{
    if (!m_active)
        return;
    try {
        Rollback();
    } catch (const VexaSqlError&) {
    }
}

void VexaSqlTransaction::Commit()
{
    m_active = false;
    try {
        VexaSql::Exec(m_connection, L"COMMIT");
    } catch (const VexaSqlError&) {
        // A COMMIT that failed (busy, disk full) leaves the transaction
        // open; end it so that the connection is usable again.
        try {
            VexaSql::Exec(m_connection, L"ROLLBACK");
        } catch (const VexaSqlError&) {
        }
        throw;
    }
}

void VexaSqlTransaction::Rollback()
{
    m_active = false;
    VexaSql::Exec(m_connection, L"ROLLBACK");
}

} // namespace zyl
