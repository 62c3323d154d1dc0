/*
 * Refuses a select with ordering before any statement is run, then leaves class, filter and
 * properties to OdbcReader::Open.
 */
#include "OdbcSelect.h"

#include "../VexaException.h"
#include "../VexaIdentifierCollection.h"
#include "OdbcReader.h"

namespace vexaodbc {

OdbcSelect::~OdbcSelect() = default;

VexaIFeatureReader* OdbcSelect::Execute()
{
    if (m_orderingList->GetCount() > 0)
        throw VexaException::Create(L"This provider does not order features.");
    return OdbcReader::Open(m_conn.get(), m_className, m_filter, m_properties);
}

} // namespace vexaodbc
