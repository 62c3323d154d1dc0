/*
 * Refuses any ordering, then leaves the class name, filter and property list to OpenReader, which
 * builds the reader on its own handle.
 */
#include "OgrSelect.h"

#include "../VexaException.h"
#include "../VexaIdentifierCollection.h"
#include "OgrLayers.h"
#include "OgrReader.h"

namespace vexaogr {

OgrSelect::~OgrSelect() = default;

VexaIFeatureReader* OgrSelect::Execute()
{
    if (m_orderingList->GetCount() > 0)
        throw VexaException::Create(L"This provider does not order features.");
    return OpenReader(m_conn.get(), m_className, m_filter, m_properties);
}

} // namespace vexaogr
