#include "OgrSelectAggregates.h"

#include "../data/ReaderAggregates.h"

#include "OgrLayers.h"
#include "OgrReader.h"

namespace vexaogr {

OgrSelectAggregates::~OgrSelectAggregates() = default;

VexaIDataReader* OgrSelectAggregates::Execute()
{
    return vexadata::AggregateRows(m_properties,
                                   [&] { return OpenReader(m_conn.get(), m_className, m_filter, nullptr); });
}

}  // namespace vexaogr
