/*
 * Gives AggregateRows a function that opens a filtered reader over all properties; each call runs
 * a SELECT of its own.
 */
#include "OdbcSelectAggregates.h"

#include "../data/ReaderAggregates.h"
#include "OdbcReader.h"

namespace vexaodbc {

OdbcSelectAggregates::~OdbcSelectAggregates() = default;

VexaIDataReader* OdbcSelectAggregates::Execute()
{
    return vexadata::AggregateRows(m_properties,
                                   [&] { return OdbcReader::Open(m_conn.get(), m_className, m_filter, nullptr); });
}

} // namespace vexaodbc
