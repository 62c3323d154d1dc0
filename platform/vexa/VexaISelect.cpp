/*
 * Creates two separate identifier lists, for the properties to read and for the ordering. Callers
 * fill them through the accessors, and both start empty.
 */
#include "VexaISelect.h"

#include "VexaIdentifierCollection.h"

VexaISelect::VexaISelect()
    : m_properties(VexaIdentifierCollection::Create())
    , m_orderingList(VexaIdentifierCollection::Create())
{
}

VexaISelect::~VexaISelect()
{
    m_properties->Release();
    m_orderingList->Release();
}

VexaIdentifierCollection* VexaISelect::GetPropertyNames()
{
    m_properties->AddRef();
    return m_properties;
}

VexaIdentifierCollection* VexaISelect::GetOrdering()
{
    // This reference belongs to the caller; the command's own goes in the destructor.
    m_orderingList->AddRef();
    return m_orderingList;
}
